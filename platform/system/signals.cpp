#include "platform/system/signals.h"

#include "platform/system/ptt_guard.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
int g_watch[2] = {-1, -1};

// Only async-signal-safe work here: one byte into each non-blocking socket (a full one already
// holds a wake-up), and errno left as the interrupted code had it.
void onSignal(int)
{
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
    n = ::write(g_watch[1], &c, 1);
    errno = saved;
}

// Waits for a termination signal or the start of the shut-down; if the shut-down has not
// released the transmitter by the deadline (the event loop or an engine is stuck), releases it
// directly from this thread.
void watch()
{
    char buf[256];
    for (;;) {
        pollfd p{g_watch[0], POLLIN, 0};
        if (::poll(&p, 1, -1) < 0 && errno != EINTR)
            return;
        if (::read(g_watch[0], buf, sizeof buf) <= 0)
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(kDirectReleaseMs));
        while (::read(g_watch[0], buf, sizeof buf) > 0) {
        }
        pttguard::releaseAll();
    }
}

struct sigaction g_previous[NSIG];

// A signal that ends the program at once (a crash, Ctrl+\, a limit reached, a signal nobody
// here asked for): what still keys the transmitter is released, then the signal goes where it
// went before (the default action, or a sanitizer's report).
void onFatalSignal(int sig, siginfo_t* info, void* context)
{
    pttguard::releaseAllFromSignalHandler();
    const struct sigaction& previous = g_previous[sig];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
        return;
    }
    // Taken at once, whatever the interrupted code held blocked when the handler returns.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// A write to a pipe or socket whose reader has gone, or past the file size limit: the write
// fails with its error (EPIPE, EFBIG), which its caller reports; the program goes on. A handler
// rather than SIG_IGN, so that the programs we start get the default back.
void onIgnoredSignal(int) {}

// The crash signals: a sanitizer's handler, installed before us, is kept and chained.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every other signal whose default action ends the program.
constexpr int kEndingSignals[] = {SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPOLL, SIGPWR};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// Sends sig to onFatalSignal unless the signal is ignored (a program started with nohup, a
// background job of a shell): then it cannot end the program and stays ignored. A handler
// installed before ours (a sanitizer's) is chained.
void catchEnding(int sig)
{
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0)
        return;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
        return;
    struct sigaction fatal {};
    fatal.sa_sigaction = onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_SIGINFO;
    ::sigaction(sig, &fatal, &g_previous[sig]);
}

bool makePair(int fds[2])
{
    // Non-blocking, and not inherited by the processes the program starts.
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0;
}

} // namespace

void StartReleaseDeadline()
{
    if (g_watch[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(g_watch[1], &c, 1);
    }
}

void CloseOnTerminationSignals(std::function<void()> close)
{
    if (g_pipe[0] >= 0 || !makePair(g_pipe) || !makePair(g_watch))
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [close] {
        // Every signal that has arrived so far asks for the same one close.
        char buf[256];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        close();
        QApplication::quit();
    });
    std::thread(watch).detach();
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);

    for (int sig : kCrashSignals)
        catchEnding(sig);
    for (int sig : kEndingSignals)
        catchEnding(sig);
    // The real-time signals end a program too; one a library has taken for itself is its own.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == SIG_DFL)
            catchEnding(sig);
    }
    struct sigaction ignore {};
    ignore.sa_handler = onIgnoredSignal;
    sigemptyset(&ignore.sa_mask);
    ignore.sa_flags = SA_RESTART;
    for (int sig : kIgnoredSignals)
        sigaction(sig, &ignore, nullptr);
}
