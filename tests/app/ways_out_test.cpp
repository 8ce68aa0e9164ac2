// Every way out of a transmission releases the transmitter: the real program, transmitting in
// PSK or RTTY with PTT on a serial line, by command or on the radio's own port, is ended by
// File > Exit, its window closed or a signal, SIGKILL included. By command, the last PTT
// command on the radio's wire is the release. A signal the program does not end on (SIGPIPE,
// SIGXFSZ) leaves it transmitting, and File > Exit then releases it.
#include "app/operated_program.h"
#include "support/qt_print.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <csignal>

namespace {

class WaysOut : public testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, ReleaseTheTransmitter)
{
    const WayOut c = GetParam();
    const std::string what = QStringLiteral("%1, %2, PTT %3").arg(c.way, c.mode, c.ptt).toStdString();
    OperatedProgram program(c);
    ASSERT_TRUE(program.startTransmitting()) << what << ": " << program.failure.toStdString();
    program.takeWayOut();
    ASSERT_TRUE(program.waitForEnd(20000)) << what;
    const QString way = QString::fromLatin1(c.way);
    const int sig = SignalNumber(way);
    const bool orderly = sig == 0 || sig == SIGTERM || sig == SIGINT || sig == SIGHUP || SignalIgnored(way);
    if (SignalIgnored(way))
        EXPECT_TRUE(program.wentOnAfterSignal()) << what << ": ended or stopped transmitting";
    if (orderly) {
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(program.process().exitCode(), 0) << what;
    } else {
        // The signal took its course.
        EXPECT_EQ(program.process().exitStatus(), QProcess::CrashExit) << what;
        EXPECT_EQ(program.process().exitCode(), sig) << what;
    }
    // The RTTY engine is a process of its own, which may end a moment after the program.
    EXPECT_TRUE(program.released(5000)) << what << ": still keyed";
    if (QLatin1String(c.ptt) == QLatin1String("By Command")) {
        QByteArray last;
        for (const QByteArray& sent : program.radio().commands())
            if (sent == "TX;" || sent == "RX;")
                last = sent;
        EXPECT_EQ(last, QByteArray("RX;")) << what;
    }
}

// The radio control port goes away while the program keys the radio through it: the
// transmission ends, the main window says so in a box and shows "Receive".
TEST(RadioPortGone, DuringATransmissionIsToldAndEndsIt)
{
    const WayOut cases[] = {{"", "BPSK", "By Command"}, {"", "RTTY", "By Shared Port"}};
    for (const WayOut& c : cases) {
        const std::string what = QStringLiteral("%1, PTT %2").arg(c.mode, c.ptt).toStdString();
        OperatedProgram program(c);
        ASSERT_TRUE(program.startTransmitting()) << what << ": " << program.failure.toStdString();
        QString readout;
        for (QDeadlineTimer giveUp(10000); !giveUp.hasExpired() && readout != "Transmit";)
            readout = program.ask("text TxRxBox");
        ASSERT_EQ(readout, "Transmit") << what; // the engine has reported the switch

        program.radio().unplug();
        QString box;
        for (QDeadlineTimer giveUp(10000); !giveUp.hasExpired() && (box == "none" || box.isEmpty() || readout != "Receive");) {
            box = program.ask("box");
            readout = program.ask("text TxRxBox");
        }
        EXPECT_TRUE(box.startsWith("Radio port lost | The radio control port, Comm 1, has gone away")) << what << ": " << box.toStdString();
        EXPECT_EQ(readout, "Receive") << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, WaysOut,
    testing::Values(WayOut{"menu mnuExit", "BPSK", "By Command"}, WayOut{"SIGTERM", "BPSK", "By Command"},
                    WayOut{"close", "BPSK", "Serial Port"}, WayOut{"SIGHUP", "BPSK", "By Shared Port"},
                    WayOut{"SIGINT", "BPSK", "By Command"}, WayOut{"menu mnuExit", "RTTY", "Serial Port"},
                    WayOut{"SIGTERM", "RTTY", "By Command"}, WayOut{"close", "RTTY", "By Shared Port"},
                    WayOut{"SIGHUP", "RTTY", "Serial Port"}, WayOut{"SIGINT", "RTTY", "By Shared Port"},
                    // The program killed outright: the engine it started releases its own line,
                    // the guard process what the program keyed itself.
                    WayOut{"SIGKILL", "RTTY", "Serial Port"}, WayOut{"SIGKILL", "RTTY", "By Command"},
                    WayOut{"SIGKILL", "RTTY", "By Shared Port"}, WayOut{"SIGKILL", "BPSK", "By Command"},
                    WayOut{"SIGKILL", "BPSK", "Serial Port"}, WayOut{"SIGKILL", "BPSK", "By Shared Port"},
                    // Ended at once by a signal, released first.
                    WayOut{"SIGQUIT", "BPSK", "By Command"}, WayOut{"SIGQUIT", "RTTY", "Serial Port"},
                    WayOut{"SIGUSR1", "BPSK", "By Shared Port"}, WayOut{"SIGALRM", "RTTY", "By Command"},
                    WayOut{"SIGXCPU", "BPSK", "Serial Port"}, WayOut{"SIGRTMIN+2", "RTTY", "By Shared Port"},
                    // Ignored: the program goes on until File > Exit.
                    WayOut{"SIGPIPE", "BPSK", "By Command"}, WayOut{"SIGXFSZ", "RTTY", "By Command"}));

} // namespace
