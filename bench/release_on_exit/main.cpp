// Time from each way out of a transmission to the transmitter's release: the real program,
// transmitting in PSK or RTTY with PTT on a serial line, by command or on the radio's own
// port, ended by File > Exit, its window closed, SIGTERM, SIGINT, SIGHUP, or any other signal
// whose default ends a program, SIGKILL included. After SIGPIPE and SIGXFSZ, which the program
// ignores, File > Exit is the way out and the time is counted from it. Prints one row per case:
// milliseconds from the way out to the release ("never" when the transmitter was left keyed)
// and to the end of the program, and how the program ended.
//
//   bench_release_on_exit [runs] [program] [ways]
//     program: another build of sondrel to measure ("" for this one)
//     ways: "all" (default), "signals" (every signal but the three the program always took),
//           or a comma-separated list of ways ("SIGQUIT,SIGKILL")
#include "app/operated_program.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const QString which = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("all");
    static const char* const kOrdinary[] = {"menu mnuExit", "close", "SIGTERM", "SIGINT", "SIGHUP"};
    static const char* const kSignals[] = {"SIGKILL", "SIGQUIT", "SIGPIPE", "SIGXFSZ", "SIGXCPU", "SIGTRAP",
                                           "SIGSYS", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGPROF",
                                           "SIGSTKFLT", "SIGIO", "SIGPWR", "SIGRTMIN+2"};
    std::vector<QByteArray> ways;
    if (which == QLatin1String("all") || which == QLatin1String("signals")) {
        if (which == QLatin1String("all"))
            for (const char* w : kOrdinary)
                ways.push_back(w);
        for (const char* w : kSignals)
            ways.push_back(w);
    } else {
        for (const QString& w : which.split(u',', Qt::SkipEmptyParts))
            ways.push_back(w.toLatin1());
    }
    std::vector<WayOut> cases;
    for (const QByteArray& way : ways)
        for (const char* mode : {"BPSK", "RTTY"})
            for (const char* ptt : {"Serial Port", "By Command", "By Shared Port"})
                cases.push_back({way.constData(), mode, ptt});

    std::printf("%-14s %-5s %-15s %12s %12s  %s\n", "way out", "mode", "PTT", "release ms", "end ms", "ended");
    for (const WayOut& c : cases) {
        std::vector<double> release, end;
        bool never = false;
        QString ended;
        for (int r = 0; r < runs; ++r) {
            OperatedProgram p(c, program);
            if (!p.startTransmitting()) {
                std::printf("%-14s %-5s %-15s  not keyed: %s\n", c.way, c.mode, c.ptt, qPrintable(p.failure.left(200)));
                never = true;
                break;
            }
            const qint64 out = p.takeWayOut();
            qint64 at = 0;
            const bool released = p.released(5000, &at);
            p.waitForEnd(20000);
            if (p.process().state() != QProcess::NotRunning)
                ended = QStringLiteral("still running");
            else if (p.process().exitStatus() == QProcess::CrashExit)
                ended = QStringLiteral("by signal %1").arg(p.process().exitCode());
            else
                ended = QStringLiteral("exit %1").arg(p.process().exitCode());
            if (SignalIgnored(QString::fromLatin1(c.way)) && !p.wentOnAfterSignal())
                ended += QStringLiteral(" (stopped transmitting at the signal)");
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            end.push_back((qint64(now.tv_sec) * 1000000000LL + now.tv_nsec - out) / 1e6);
            if (!released) {
                never = true;
                continue;
            }
            release.push_back((at - out) / 1e6);
        }
        auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
        char rel[32];
        if (never)
            std::snprintf(rel, sizeof rel, "never");
        else
            std::snprintf(rel, sizeof rel, "%.0f", worst(release));
        std::printf("%-14s %-5s %-15s %12s %12.0f  %s\n", c.way, c.mode, c.ptt, rel, worst(end), qPrintable(ended));
        std::fflush(stdout);
    }
    return 0;
}
