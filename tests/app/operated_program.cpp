/*
 * Runs the program under test as a child process and operates it through a preloaded shim. The
 * constructor opens a pseudo-terminal that serves as the PTT port. startTransmitting writes the
 * settings into a temporary home, launches the program and clicks until the transmitter is keyed.
 * takeWayOut then ends the program, and released waits for the transmitter to drop. Keying is read
 * from the radio simulator's PTT state when PTT is by command, and otherwise from the RTS/DTR log
 * the shim appends for the relevant device. ask sends an operator line and scans buffered output
 * for its "done" answer.
 */
#include "app/operated_program.h"

#include "platform/system/inifile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QTest>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Uses the same monotonic clock and format as the shim's log stamps, so the two compare
    // directly; for example, 2 s and 5 ns gives 2000000005.
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The RTS/DTR state of a device as the program and its engine left it, from the stand-in's
// log: the bits now, whether they were ever raised, and when they last changed.
struct Lines {
    int now = 0;
    bool ever = false;
    qint64 changed = 0;
};

// Replays every row for this device in order; other rows are skipped, and a missing log gives an
// all-zero result.
Lines linesOf(const QString& log, const QString& device)
{
    QFile f(log);
    Lines l;
    if (!f.open(QIODevice::ReadOnly))
        return l;
    for (const QByteArray& row : f.readAll().split('\n')) {
        const QList<QByteArray> p = row.split(' ');
        if (p.size() != 5 || QString::fromLocal8Bit(p[2]) != device)
            continue;
        // Only RTS and DTR count, whatever else the ioctl carried.
        const int bits = p[4].toInt() & (TIOCM_RTS | TIOCM_DTR);
        // "S" sets bits, "C" clears them, and "=" replaces them. For example, with RTS up, a "C"
        // row with RTS|DTR gives 0.
        const int next = p[3] == "S" ? l.now | bits : p[3] == "C" ? l.now & ~bits : bits;
        // The time moves only on a real change, so a repeated "S" of raised bits keeps the earlier
        // time.
        if (next != l.now)
            l.changed = p[0].toLongLong();
        l.now = next;
        // Once raised, ever stays true, which lets released tell a drop from a line that never
        // rose.
        l.ever = l.ever || l.now != 0;
    }
    return l;
}

} // namespace

OperatedProgram::OperatedProgram(const WayOut& c, const QString& executable)
    : case_(c)
    , executable_(executable.isEmpty() ? QStringLiteral(SONDREL_EXE) : executable)
    , serial_(QLatin1String(c.ptt) == QLatin1String("Serial Port"))
    , command_(QLatin1String(c.ptt) == QLatin1String("By Command"))
{
    // The master stays open for the object's lifetime so the slave path stays usable. If any step
    // fails, linePath_ stays empty and startTransmitting fails.
    lineMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (lineMaster_ >= 0 && ::grantpt(lineMaster_) == 0 && ::unlockpt(lineMaster_) == 0)
        linePath_ = QString::fromLocal8Bit(::ptsname(lineMaster_));
}

OperatedProgram::~OperatedProgram()
{
    // A program still running is killed, with up to 5 s allowed for it to end.
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(5000);
    }
    if (lineMaster_ >= 0)
        ::close(lineMaster_);
}

bool OperatedProgram::keyed()
{
    if (command_)
        return radio_.ptt();
    // With serial PTT the lines are on the pseudo-terminal; with a shared port they are on the
    // radio's own device.
    return linesOf(home_.filePath("lines.log"), serial_ ? linePath_ : radio_.devicePath()).now != 0;
}

bool OperatedProgram::startTransmitting()
{
    if (!home_.isValid() || !radio_.isOpen() || linePath_.isEmpty()) {
        failure = QStringLiteral("no temporary folder or pseudo-terminal");
        return false;
    }
    radio_.startAutomatic(2);
    const QString ini = home_.filePath("Sondrel.INI");
    ini::write(ini, "Mode", "Mode", case_.mode);
    ini::write(ini, "PTT", "PTT Mode", case_.ptt);
    // Serial PTT uses port 2, which SONDREL_COM2 below points at the pseudo-terminal.
    ini::write(ini, "PTT", "PTT Port Num", serial_ ? "2" : "0");
    ini::write(ini, "PTT", "PTT Keying Line", "RTS & DTR");
    // Radio control runs only when PTT is not serial.
    ini::write(ini, "Radio Control", "Radio Type", serial_ ? "No Radio" : "Kenwood - all");
    ini::write(ini, "Radio Control", "Port Number", "1");
    ini::write(ini, "Radio Control", "Poll Interval", "50");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SONDREL_HOME", home_.path());
    env.insert("SONDREL_AUDIO", "null");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SONDREL_COM1", radio_.devicePath());
    env.insert("SONDREL_COM2", linePath_);
    env.insert("SONDREL_OPERATOR", "1");
    env.insert("SONDREL_LINES_LOG", home_.filePath("lines.log"));
    env.insert("LD_PRELOAD", OPERATOR_SHIM);
    // The stand-in is preloaded ahead of the sanitizers' run-time in a sanitized build.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    program_.setProcessEnvironment(env);
    // Signals whose default dumps core: no core files from the runs.
    program_.setChildProcessModifier([] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
    });
    program_.setProgram(executable_);
    program_.start();
    if (!program_.waitForStarted(10000)) {
        failure = program_.errorString();
        return false;
    }
    // A click before the engine listens starts nothing: the operator clicks again. A start
    // comes within a few engine blocks of the click, so one never lands on a transmission.
    QDeadlineTimer giveUp(60000);
    // Each round clicks once and waits up to 3 s for keying. The loop stops when keyed, after 60
    // s, or when the program stops running.
    while (!keyed() && !giveUp.hasExpired() && program_.state() == QProcess::Running) {
        program_.write("click TxRxBox\n");
        (void)QTest::qWaitFor([this] { return keyed(); }, 3000);
    }
    if (keyed())
        return true;
    // The program's output is kept with the reason to help explain why it never keyed.
    failure = QStringLiteral("never keyed: ") + QString::fromLocal8Bit(program_.readAllStandardOutput())
        + QString::fromLocal8Bit(program_.readAllStandardError());
    return false;
}

int SignalNumber(const QString& name)
{
    static const QMap<QString, int> kSignals{
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT},       {"SIGHUP", SIGHUP},       {"SIGKILL", SIGKILL},
        {"SIGQUIT", SIGQUIT}, {"SIGPIPE", SIGPIPE},     {"SIGXFSZ", SIGXFSZ},     {"SIGXCPU", SIGXCPU},
        {"SIGTRAP", SIGTRAP}, {"SIGSYS", SIGSYS},       {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
        {"SIGALRM", SIGALRM}, {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},     {"SIGSTKFLT", SIGSTKFLT},
        {"SIGIO", SIGIO},     {"SIGPWR", SIGPWR},       {"SIGABRT", SIGABRT}};
    // For example, "SIGRTMIN+2" gives SIGRTMIN + 2; a suffix that is not a number reads as 0.
    if (name.startsWith(QLatin1String("SIGRTMIN+")))
        return SIGRTMIN + name.mid(9).toInt();
    // Unknown names give 0, which callers take as an operator line rather than a signal.
    return kSignals.value(name, 0);
}

bool SignalIgnored(const QString& name)
{
    return name == QLatin1String("SIGPIPE") || name == QLatin1String("SIGXFSZ");
}

qint64 OperatedProgram::takeWayOut()
{
    const int sig = SignalNumber(QString::fromLatin1(case_.way));
    // The time is taken before the way out, so it bounds the release time from below.
    qint64 at = monotonicNs();
    if (sig == 0) {
        program_.write(QByteArray(case_.way) + '\n');
        program_.waitForBytesWritten(1000);
        return at;
    }
    ::kill(static_cast<pid_t>(program_.processId()), sig);
    if (!SignalIgnored(QString::fromLatin1(case_.way)))
        return at;
    // The program goes on transmitting; its ordinary way out releases the transmitter.
    QTest::qWait(300);
    wentOnAfterSignal_ = program_.state() == QProcess::Running && keyed();
    if (!wentOnAfterSignal_)
        return at; // it ended (or stopped transmitting) at the signal after all
    // The reported time becomes that of File > Exit, since that is what releases.
    at = monotonicNs();
    program_.write("menu mnuExit\n");
    program_.waitForBytesWritten(1000);
    return at;
}

QString OperatedProgram::ask(const QString& line, int ms)
{
    // Answers come as "done <line>" or "done <line> => <answer>".
    const QByteArray done = "done " + line.toLatin1();
    program_.write(line.toLatin1() + '\n');
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && program_.state() == QProcess::Running) {
        program_.waitForReadyRead(20);
        output_ += program_.readAllStandardOutput();
        // Only complete rows are consumed. Rows for other lines, or "failed" rows, are dropped,
        // and a partial row stays in output_ for the next call.
        for (qsizetype end; (end = output_.indexOf('\n')) >= 0;) {
            const QByteArray row = output_.left(end);
            output_.remove(0, end + 1);
            if (row == done)
                return QString();
            if (row.startsWith(done + " => "))
                return QString::fromLocal8Bit(row.mid(done.size() + 4));
        }
    }
    return QString();
}

bool OperatedProgram::waitForEnd(int ms)
{
    return program_.waitForFinished(ms);
}

bool OperatedProgram::released(int ms, qint64* when)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        qint64 at = 0;
        bool done = false;
        // By command there is no log to read, so the simulator is pumped once and the current time
        // stands for the release.
        if (command_) {
            radio_.pump(0, 1);
            at = monotonicNs();
            done = !radio_.ptt();
        } else {
            const Lines l = linesOf(home_.filePath("lines.log"), serial_ ? linePath_ : radio_.devicePath());
            // Released means the lines were raised at some point and are now down. at is the log
            // time of their last change.
            done = l.ever && l.now == 0;
            at = l.changed;
        }
        if (done) {
            if (when)
                *when = at;
            return true;
        }
        if (deadline.hasExpired())
            return false;
        // Events are processed so that Qt-driven parts such as the simulator keep running between
        // polls.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
}
