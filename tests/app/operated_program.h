#pragma once
// The real program run as a separate process, operated through the stand-in of operator_shim.cpp,
// on a Kenwood radio simulator (COM1) and a PTT port with nothing but its lines (COM2), both
// pseudo-terminals. Set to transmit in a mode with a PTT kind, then ended by a way out.
#include "radio_control/radio_simulator.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct WayOut {
    const char* way;  // an operator's line ("menu mnuExit", "close") or a signal's name
                      // ("SIGQUIT", "SIGRTMIN+2")
    const char* mode; // "BPSK", "RTTY"
    const char* ptt;  // "Serial Port", "By Command", "By Shared Port"
};

// The number of a signal named as in WayOut (0: not a signal).
int SignalNumber(const QString& name);
// A signal the program does not end on: after it, the way out is File > Exit.
bool SignalIgnored(const QString& name);

class OperatedProgram {
public:
    // `executable`: another build of the program (empty: this build's).
    explicit OperatedProgram(const WayOut& c, const QString& executable = {});
    ~OperatedProgram();

    // Starts the program and clicks its "Receive" indicator until the transmitter is keyed;
    // false (with the reason in `failure`) when it never is.
    bool startTransmitting();
    // Takes the way out; the monotonic time it was taken, in nanoseconds. After a signal the
    // program does not end on, File > Exit follows (and its time is given), if the program
    // went on transmitting.
    qint64 takeWayOut();
    // After such a signal: the program was still running and transmitting.
    bool wentOnAfterSignal() const { return wentOnAfterSignal_; }
    // An operator's line to the stand-in, and its answer ("" when it has none or did not answer
    // within ms).
    QString ask(const QString& line, int ms = 5000);
    // Waits for the program to end; false when it does not within the time.
    bool waitForEnd(int ms);
    // The transmitter as left: released, and when (monotonic nanoseconds; 0 when not known).
    // Waits up to `ms` for a release that comes late (the RTTY engine ends after the program).
    bool released(int ms, qint64* when = nullptr);

    QProcess& process() { return program_; }
    RadioSimulator& radio() { return radio_; }
    QString failure;

private:
    bool keyed();

    WayOut case_;
    QString executable_;
    bool serial_;
    bool command_;
    QTemporaryDir home_;
    RadioSimulator radio_{RadioSimulator::Kenwood};
    int lineMaster_ = -1;
    QString linePath_;
    QProcess program_;
    bool wentOnAfterSignal_ = false;
    QByteArray output_; // the stand-in's answers not yet taken
};
