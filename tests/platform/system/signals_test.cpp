#include <gtest/gtest.h>

#include "platform/system/ptt_guard.h"
#include "platform/system/signals.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A radio's serial line: the radio's end (a pseudo-terminal's master) and the program's port.
bool openRadio(int& radio, int& port)
{
    radio = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (radio < 0 || ::grantpt(radio) != 0 || ::unlockpt(radio) != 0)
        return false;
    port = ::open(::ptsname(radio), O_RDWR | O_NOCTTY | O_NONBLOCK);
    return port >= 0;
}

TEST(TerminationSignals, ABurstClosesOnceAndNeverBlocksTheHandler)
{
    static int closes = 0; // the handler stays installed for the rest of the run
    CloseOnTerminationSignals([] { ++closes; });
    // Far more signals than the wake-up socket holds: the handler must neither block nor
    // change errno under the code it interrupted.
    for (int i = 0; i < 20000; ++i) {
        errno = EINTR;
        std::raise(i % 2 ? SIGTERM : SIGINT);
        ASSERT_EQ(errno, EINTR) << "after signal " << i;
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 2);
}

// The normal shut-down cannot run (the event loop is stuck after a termination signal, or the
// program crashes): the radio keyed by a command is released directly all the same.
TEST(TerminationSignals, TransmitterReleasedWhenTheShutDownCannotRun)
{
    CloseOnTerminationSignals([] {});
    for (const bool crash : {false, true}) {
        int radio = -1, port = -1;
        ASSERT_TRUE(openRadio(radio, port));
        pid_t child = -1;
        if (crash) {
            child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                pttguard::setReleaseCommand(port, "RX;");
                std::abort();
            }
        } else {
            pttguard::setReleaseCommand(port, "RX;");
            std::raise(SIGTERM);
        }
        QByteArray wire;
        for (int waited = 0; waited < 3000 && !wire.contains("RX;"); waited += 10) {
            pollfd p{radio, POLLIN, 0};
            char buf[16];
            if (::poll(&p, 1, 10) > 0)
                wire.append(buf, std::max<ssize_t>(0, ::read(radio, buf, sizeof buf)));
        }
        EXPECT_EQ(wire, QByteArray("RX;")) << (crash ? "crash" : "stuck");
        if (crash) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
        } else {
            EXPECT_FALSE(pttguard::keyed());
        }
        pttguard::forget(port);
        ::close(port);
        ::close(radio);
    }
}

// Every signal that ends a program, SIGKILL included, leaves the radio released within a
// second, exactly once: by the program's handler before the signal takes its course, or by the
// guard process when nothing of the program's can run (SIGKILL). SIGPIPE and SIGXFSZ end nothing: the
// release comes with the program's ordinary end. The guard ends with the program.
TEST(TerminationSignals, EverySignalThatEndsTheProgramReleasesTheTransmitter)
{
    CloseOnTerminationSignals([] {});
    // Unguarded, the release can only be the handler's. Guarded, the guard must not release
    // again what the program released itself.
    const struct {
        int sig;
        bool ends;
        bool guarded;
    } cases[] = {{SIGKILL, true, true},    {SIGQUIT, true, true},     {SIGPIPE, false, true},
                 {SIGQUIT, true, false},   {SIGABRT, true, false},    {SIGTRAP, true, false},
                 {SIGSYS, true, false},    {SIGXCPU, true, false},    {SIGUSR1, true, false},
                 {SIGUSR2, true, false},   {SIGALRM, true, false},    {SIGVTALRM, true, false},
                 {SIGPROF, true, false},   {SIGSTKFLT, true, false},  {SIGPOLL, true, false},
                 {SIGPWR, true, false},    {SIGRTMIN + 2, true, false}, {SIGRTMAX, true, false},
                 {SIGPIPE, false, false},  {SIGXFSZ, false, false}};
    for (const auto& c : cases) {
        const std::string what = std::string(::strsignal(c.sig)) + " (" + std::to_string(c.sig) + ")"
            + (c.guarded ? ", guarded" : "");
        int radio = -1, port = -1;
        ASSERT_TRUE(openRadio(radio, port));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The program: keyed by a command, then waiting for the signal.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::close(ready[0]);
            ::close(radio);
            if (c.guarded && !pttguard::startGuard())
                ::_exit(3);
            pttguard::setReleaseCommand(port, "RX;");
            // Held until the wait, so that it cannot come before it.
            sigset_t held, during;
            sigemptyset(&held);
            sigaddset(&held, c.sig);
            ::sigprocmask(SIG_BLOCK, &held, &during);
            sigdelset(&during, c.sig);
            const int guard = pttguard::guardPid();
            [[maybe_unused]] ssize_t n = ::write(ready[1], &guard, sizeof guard);
            ::sigsuspend(&during);
            pttguard::releaseAll(); // the ordinary end, after a signal that ends nothing
            ::_exit(0);
        }
        ::close(ready[1]);
        int guard = 0;
        ASSERT_EQ(::read(ready[0], &guard, sizeof guard), ssize_t(sizeof guard)) << what;
        ::close(ready[0]);
        QElapsedTimer clock;
        clock.start();
        ::kill(child, c.sig);
        QByteArray wire;
        qint64 releasedMs = -1;
        // After the release, a while longer for a second one that must not come.
        for (qint64 until = 3000; clock.elapsed() < until;) {
            pollfd p{radio, POLLIN, 0};
            char buf[16];
            if (::poll(&p, 1, 10) > 0)
                wire.append(buf, std::max<ssize_t>(0, ::read(radio, buf, sizeof buf)));
            if (releasedMs < 0 && wire.contains("RX;")) {
                releasedMs = clock.elapsed();
                until = releasedMs + 100;
            }
        }
        EXPECT_EQ(wire, QByteArray("RX;")) << what;
        EXPECT_GE(releasedMs, 0) << what;
        EXPECT_LT(releasedMs, 1000) << what;
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ends)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << what << ", status " << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ", status " << status;
        // The guard has ended (or waits to be reaped by whoever took it over).
        char state = 0;
        for (int waited = 0; c.guarded && waited < 1000; waited += 10) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(guard));
            const QByteArray fields = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            const qsizetype name = fields.lastIndexOf(')'); // "pid (name) S ..."
            state = name >= 0 && name + 2 < fields.size() ? fields[name + 2] : 0;
            if (state == 0 || state == 'Z')
                break;
            ::poll(nullptr, 0, 10);
        }
        EXPECT_TRUE(state == 0 || state == 'Z') << what << ": guard still there, state " << state;
        ::close(port);
        ::close(radio);
    }
}

// The guard keeps nothing it was not handed, and lets go of a port once it is released: the
// program's own ends (nothing kept) leave the wire untouched.
TEST(TerminationSignals, GuardReleasesOnlyWhatIsStillKept)
{
    int radio = -1, port = -1;
    ASSERT_TRUE(openRadio(radio, port));
    const struct {
        const char* name;
        bool releasedFirst;
        QByteArray wire;
    } cases[] = {{"link closed while keyed", false, "RX;"}, {"released, then a clean end", true, ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(pttguard::startGuard()) << c.name;
        pttguard::setReleaseCommand(port, "RX;");
        if (c.releasedFirst)
            pttguard::setReleaseCommand(port, QByteArray());
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(pttguard::stopGuard(1000)) << c.name;
        EXPECT_LT(clock.elapsed(), 1000) << c.name;
        ::poll(nullptr, 0, 50);
        char buf[16];
        const ssize_t n = ::read(radio, buf, sizeof buf);
        EXPECT_EQ(QByteArray(buf, std::max<ssize_t>(0, n)), c.wire) << c.name;
        pttguard::forget(port);
    }
    ::close(port);
    ::close(radio);
}

} // namespace
