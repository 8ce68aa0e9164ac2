#include "platform/system/ptt_guard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pttguard {

namespace {

constexpr char kProperty[] = "sondrelPttGuard";
constexpr int kSlots = 8;
constexpr int kMaxCommand = 32; // the longest release command is 8 bytes

struct Slot {
    int fd = -1;
    int bits = 0;
    int size = 0;
    char command[kMaxCommand] = {};
};

struct Table {
    std::mutex lock;
    Slot entries[kSlots];
    int link = -1; // the program's end of the link to the guard process
};

// One slot as the guard is told it: the descriptor travels beside it (SCM_RIGHTS) while the
// slot keys something.
struct GuardMessage {
    int index;
    int bits;
    int size;
    char command[kMaxCommand];
};

pid_t g_guard = 0;

void releaseAtExit()
{
    releaseAll();
}

Table& ownTable()
{
    static Table table;
    return table;
}

// The host's table when a host published one (this code is then a plug-in's copy), else our own.
Table& table()
{
    static Table* const chosen = [] {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            const QVariant v = app->property(kProperty);
            if (v.isValid())
                return reinterpret_cast<Table*>(v.value<quintptr>());
        }
        Table* own = &ownTable();
        std::atexit(releaseAtExit);
        return own;
    }();
    return *chosen;
}

// The slot of fd, or a free one when `make`; null when there is none.
Slot* slotFor(Table& t, int fd, bool make)
{
    Slot* empty = nullptr;
    for (Slot& s : t.entries) {
        if (s.fd == fd)
            return &s;
        if (!empty && s.fd < 0)
            empty = &s;
    }
    if (make && empty)
        empty->fd = fd;
    return make ? empty : nullptr;
}

void clearIfEmpty(Slot& s)
{
    if (s.bits == 0 && s.size == 0)
        s.fd = -1;
}

// Tells the guard slot s as it is now, with a copy of its descriptor while it keys something
// (with the table locked). Never waits: a guard that takes nothing (stopped) misses the change,
// and at worst releases something twice or not at all.
void tellGuard(const Table& t, const Slot& s)
{
    if (t.link < 0)
        return;
    GuardMessage m{};
    m.index = int(&s - t.entries);
    m.bits = s.bits;
    m.size = s.size;
    std::memcpy(m.command, s.command, sizeof m.command);
    iovec data{&m, sizeof m};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (s.fd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &s.fd, sizeof(int));
    }
    [[maybe_unused]] ssize_t n = ::sendmsg(t.link, &header, MSG_DONTWAIT | MSG_NOSIGNAL);
}

int remaining(const QElapsedTimer& clock, int ms)
{
    return std::max(0, ms - int(clock.elapsed()));
}

// Writes the command to the non-blocking descriptor and waits for it to leave, both within the
// time left.
void writeAndDrain(int fd, const char* data, int size, const QElapsedTimer& clock, int ms)
{
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return;
        pollfd p{fd, POLLOUT, 0};
        if (remaining(clock, ms) == 0 || ::poll(&p, 1, std::min(10, remaining(clock, ms))) < 0)
            return;
    }
    for (;;) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0 || remaining(clock, ms) == 0)
            return;
        ::poll(nullptr, 0, 2);
    }
}

} // namespace

void setLines(int fd, int bits)
{
    if (fd < 0)
        return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (Slot* s = slotFor(t, fd, bits != 0)) {
        s->bits = bits;
        clearIfEmpty(*s);
        tellGuard(t, *s);
    }
}

void setReleaseCommand(int fd, const QByteArray& command)
{
    if (fd < 0)
        return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    const int size = command.size() <= kMaxCommand ? int(command.size()) : 0;
    if (Slot* s = slotFor(t, fd, size != 0)) {
        std::memcpy(s->command, command.constData(), size_t(size));
        s->size = size;
        clearIfEmpty(*s);
        tellGuard(t, *s);
    }
}

void forget(int fd)
{
    if (fd < 0)
        return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (Slot* s = slotFor(t, fd, false)) {
        *s = Slot();
        tellGuard(t, *s);
    }
}

bool keyed()
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    for (const Slot& s : t.entries)
        if (s.fd >= 0)
            return true;
    return false;
}

namespace {

// Drops every line and writes every release command of `entries`, within drainMs in all.
void releaseSlots(Slot* entries, int drainMs)
{
    QElapsedTimer clock;
    clock.start();
    // Every line first: they cost nothing and need no wait.
    for (int i = 0; i < kSlots; ++i)
        if (entries[i].fd >= 0 && entries[i].bits != 0)
            ::ioctl(entries[i].fd, TIOCMBIC, &entries[i].bits);
    for (int i = 0; i < kSlots; ++i)
        if (entries[i].fd >= 0 && entries[i].size > 0)
            writeAndDrain(entries[i].fd, entries[i].command, entries[i].size, clock, drainMs);
}

// With the table locked.
void releaseLocked(Table& t, int drainMs)
{
    releaseSlots(t.entries, drainMs);
    for (Slot& s : t.entries) {
        if (s.fd < 0)
            continue;
        s = Slot();
        tellGuard(t, s);
    }
}

// The guard process: keeps what it is handed until the link closes, then releases it.
[[noreturn]] void runGuard(int link)
{
    Slot held[kSlots];
    for (;;) {
        GuardMessage m{};
        iovec data{&m, sizeof m};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
        msghdr header{};
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(link, &header, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the program has ended
        int fd = -1;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const int count = int((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
            for (int i = 0; i < count; ++i) {
                int received = -1;
                std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                if (fd < 0)
                    fd = received;
                else
                    ::close(received);
            }
        }
        if (n != ssize_t(sizeof m) || m.index < 0 || m.index >= kSlots || m.size < 0 || m.size > kMaxCommand) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        Slot& s = held[m.index];
        if (s.fd >= 0)
            ::close(s.fd);
        s = Slot();
        if (fd >= 0 && (m.bits != 0 || m.size > 0)) {
            s.fd = fd;
            s.bits = m.bits;
            s.size = m.size;
            std::memcpy(s.command, m.command, sizeof s.command);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    releaseSlots(held, kDrainMs);
    for (const Slot& s : held)
        if (s.fd >= 0)
            ::close(s.fd);
    ::_exit(0);
}

// Closes first..last (-1: every descriptor from first on).
void closeRange(int first, int last)
{
    if (last >= 0 && first > last)
        return;
    if (::syscall(SYS_close_range, unsigned(first), last < 0 ? ~0U : unsigned(last), 0u) == 0)
        return;
    const int top = last >= 0 ? last : int(std::min<long>(::sysconf(_SC_OPEN_MAX), 65536)) - 1;
    for (int fd = first; fd <= top; ++fd)
        ::close(fd);
}

// In the forked child: let go of everything of the program's but the link, then guard.
[[noreturn]] void becomeGuard(int link)
{
    // Ctrl+C and Ctrl+\ go to the terminal's foreground group and its hang-up to its session:
    // the program takes them, and the guard ends with it.
    ::setsid();
    ::prctl(PR_SET_NAME, "sondrel-guard");
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &byDefault, nullptr);
    ::signal(SIGPIPE, SIG_IGN); // a radio gone away fails the write, nothing more
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Standard input and output go nowhere (standard error stays, for a sanitizer's report),
    // and no other descriptor of the program is kept open.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
    }
    if (link <= STDERR_FILENO) {
        link = ::fcntl(link, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (link < 0)
            ::_exit(1);
    }
    closeRange(STDERR_FILENO + 1, link - 1);
    closeRange(link + 1, -1);
    runGuard(link);
}

} // namespace

void releaseAll(int drainMs)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    releaseLocked(t, drainMs);
}

void releaseAllFromSignalHandler(int drainMs)
{
    Table& t = table();
    if (!t.lock.try_lock())
        return;
    releaseLocked(t, drainMs);
    t.lock.unlock();
}

bool startGuard(QString* error)
{
    Table& t = table();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (pid == 0) {
        ::close(ends[0]);
        becomeGuard(ends[1]);
    }
    ::close(ends[1]);
    std::lock_guard guard(t.lock);
    if (t.link >= 0)
        ::close(t.link);
    t.link = ends[0];
    g_guard = pid;
    // What is kept already is handed over at once.
    for (const Slot& s : t.entries)
        if (s.fd >= 0)
            tellGuard(t, s);
    return true;
}

int guardPid()
{
    return int(g_guard);
}

bool stopGuard(int ms)
{
    Table& t = table();
    {
        std::lock_guard guard(t.lock);
        if (t.link >= 0)
            ::close(t.link);
        t.link = -1;
    }
    if (g_guard <= 0)
        return true;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(g_guard, &status, WNOHANG);
        if (r == g_guard || (r < 0 && errno == ECHILD)) {
            g_guard = 0;
            return true;
        }
        if (clock.elapsed() >= ms)
            return false;
        ::poll(nullptr, 0, 2);
    }
}

void publish()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(kProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&table())));
}

} // namespace pttguard
