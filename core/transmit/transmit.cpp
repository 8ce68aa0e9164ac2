// Transmit start, end after the buffer, and abort. These only ask the engine; the switch-over
// runs when the engine reports that it has switched.
#include "core/transmit/transmit.h"

#include "core/receive/rx_links.h"
#include "core/transmit/labelcolors.h"
#include "core/transmit/ptt_keying.h"
#include "platform/processes/winmsg.h"
#include "platform/system/clock.h"
#include "platform/system/events.h"
#include "platform/vb/text1252.h"
#include "platform/vb/vbnum.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/menuitem.h"
#include "platform/widgets/richtext.h"
#include "state/declarations.h"
#include "state/links.h"
#include "state/main_window_controls.h"
#include "state/psk_api.h"

#include <QLabel>
#include <QTextEdit>

namespace {

constexpr std::int32_t kRed = 0xFF;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kBlue = 0xFF0000;
constexpr int kQsyTimeoutSeconds = 5;
constexpr int kLowestAudioHz = 300; // the passband a transmitter's audio must lie in
constexpr int kHighestAudioHz = 3500;

// A start waiting for the radio to reach the split frequency; a second start request meanwhile
// is the same request and is not run again.
bool g_startPending = false;
// Counts aborts, so a waiting start can tell that it was abandoned.
unsigned g_abortCount = 0;

bool standalone(MainWindowControls& w)
{
    return w.mnu(QStringLiteral("mnuStandalone")).checked();
}

// Second boundaries of the clock crossed between two readings.
qint64 secondsBetween(qint64 startMs, qint64 nowMs)
{
    auto whole = [](qint64 ms) { return ms >= 0 ? ms / 1000 : (ms - 999) / 1000; };
    return whole(nowMs) - whole(startMs);
}

// Moves the radio to the split transmit frequency and waits for it. False: start abandoned.
bool qsyToSplit(MainWindowControls& w, unsigned abortsAtStart)
{
    if (DialFrequency <= 0) {
        dlg::MsgBox(QStringLiteral("The radio does not appear to be connected/responding.  You have a "
                                   "split TX/RX frequency of ")
                        + QString::number(SplitOffset)
                        + QStringLiteral(" Hz set.  To avoid transmitting on your receive freq, I have "
                                         "abandoned the Transmit request.  Please clear the QSX Macro, "
                                         "execute a $simplex$ Macro, or connect the Radio."),
                    dlg::OKOnly, QStringLiteral("Is your radio connected?"));
        return false;
    }
    const double from = DialFrequency;
    const QString transmitKHz = vb::Text(DialFrequency + SplitOffset / 1000.0);
    if (!RequestRadioFrequency(transmitKHz)) {
        dlg::MsgBox(QStringLiteral("The radio was not tuned to the split transmit frequency of ") + transmitKHz
                        + QStringLiteral(" kHz.  To avoid transmitting on your receive freq, I have abandoned the "
                                         "Transmit request.  Please clear the QSX Macro, or execute a $simplex$ "
                                         "Macro."),
                    dlg::OKOnly, QStringLiteral("QSY refused"));
        return false;
    }
    g_startPending = true;
    const QsyResult r = WaitForDialChange(from, [abortsAtStart] { return g_abortCount != abortsAtStart; });
    g_startPending = false;
    if (r == QsyResult::TimedOut)
        dlg::MsgBox(QStringLiteral("The radio did not acknowledge the QSY instruction.  To avoid "
                                   "transmitting on your receive freq, I have abandoned the Transmit "
                                   "request."),
                    dlg::OKOnly, QStringLiteral("Timeout"));
    if (r != QsyResult::Moved)
        return false;
    labelcolor::setBack(w.DuplexBox, kRed);
    labelcolor::setFore(w.DuplexBox, kWhite);
    return true;
}

bool inPassband(double hz)
{
    return hz >= kLowestAudioHz && hz <= kHighestAudioHz;
}

// With Net on the over goes out where the readout shows the receive frequency: the engine's
// last report may be older (none yet just after the start, or the cursor just clicked) or lie
// where the readout cannot follow it. Neither in the passband: 0, the transmitter stays where it is.
std::int32_t netFrequency()
{
    const double shown = vb::RoundHalfEven(RxCursorX * HzPerTwip);
    if (inPassband(shown))
        return std::int32_t(shown);
    return inPassband(EngineFreqParam) ? EngineFreqParam : 0;
}

void startEngine()
{
    if (PSKModeActive) {
        if (NetOn) {
            if (const std::int32_t hz = netFrequency()) {
                APIResult = Psk().fnSetTXFrequency(hz);
                TxAudioFreqText = QString::number(hz);
            }
        }
        if (!LongSquelch)
            APIResult = Psk().fnSendTXCharacter(3, -1);
        APIResult = Psk().fnStartTX(PSKMode);
    } else {
        APIResult = win::PostMessage(MMTTYhWnd, MMTTYMessage, 3, 2);
    }
}

void startTransmit(MainWindowControls& w)
{
    if (PTTPortFailed) {
        dlg::MsgBox(QStringLiteral("Failed to open Comm ") + vb::Str(PTTPortNum) + QStringLiteral("."),
                    dlg::OKOnly, QStringLiteral("Serial port error"));
        return;
    }
    if (SplitOffset != 0) {
        if (g_startPending)
            return;
        if (!qsyToSplit(w, g_abortCount))
            return;
    }
    KeyProgramPTT();
    startEngine();
}

void endAfterBuffer(MainWindowControls& w)
{
    if (PSKModeActive)
        APIResult = Psk().fnSendTXCharacter(1, -1);
    else
        RTTYStopPending = true;
    labelcolor::setFore(w.TxRxBox, kBlue);
}

} // namespace

void ToggleTransmit()
{
    MainWindowControls& w = MainWindow();
    if (!TxActive)
        startTransmit(w);
    else
        endAfterBuffer(w);
}

void AbortTransmit()
{
    MainWindowControls& w = MainWindow();
    ++g_abortCount;
    AbortMacro = true;
    RxLinks().BreakMacroLoop();
    w.Tx->setText(QString());
    if (PSKModeActive)
        APIResult = Psk().fnAbortTX();
    else
        APIResult = win::PostMessage(MMTTYhWnd, MMTTYMessage, 3, 0);
    w.TxWindow->setFocus();
    ReceiveAfterTx = false;
    RTTYStopPending = false;
    ScratchText.clear();
    MacroBuffer.clear();
}

void CheckRadioPortWhileKeyed()
{
    static bool told = false; // about the loss going on
    // Asked only while we key the radio through the port: this runs on every engine tick.
    if (!ProgramPTTKeyed() || !standalone(MainWindow())
        || !RigCall(QStringLiteral("getCommPortLost")).toBool()) {
        told = false;
        return;
    }
    if (told)
        return;
    told = true; // before the box, whose wait lets further ticks in
    const bool byCommand = PTTMode == QLatin1String("By Command");
    AbortTransmit();
    const QString port = QStringLiteral("Comm ") + vb::Trim(RadioPortNumber);
    QString text = QStringLiteral("The radio control port, ") + port
        + QStringLiteral(", has gone away (its cable or USB adapter unplugged, or the radio switched off) "
                         "while the radio was keyed through it.  The transmission has been stopped.  ");
    if (byCommand)
        text += QStringLiteral("Sondrel could not tell the radio to stop transmitting: it may still be "
                               "transmitting.  Switch it to receive yourself now (its PTT or MOX button), then "
                               "reconnect ")
            + port
            + QStringLiteral(".  Sondrel tries the port again every 2 seconds, and tells the radio to "
                             "receive as soon as the port is back.");
    else
        text += QStringLiteral("The PTT lines went with the port, so the radio should be back in receive: check "
                               "that it is, then reconnect ")
            + port + QStringLiteral(".  Sondrel tries the port again every 2 seconds.");
    dlg::MsgBox(text, dlg::OKOnly | dlg::Exclamation, QStringLiteral("Radio port lost"));
}

void TxRxBox_Click()
{
    ToggleTransmit();
}

bool RequestRadioFrequency(const QString& kHzText)
{
    if (standalone(MainWindow())) {
        QVariantList args{kHzText}; // the component may rewrite its argument
        APIResult = RigCall(QStringLiteral("setRadioFrequency"), args).toInt();
        // 0: the command is on its way; any other result: refused, and the component said why.
        return APIResult == 0;
    }
    RxLinks().SendToLogger(QStringLiteral("Set Frequency=") + kHzText);
    return true;
}

QsyResult WaitForDialChange(double from, const std::function<bool()>& giveUp)
{
    const qint64 start = Clock::instance().monotonicMs();
    while (DialFrequency == from) {
        RxLinks().WaitYield();
        if (events::ProgramClosing() || (giveUp && giveUp()))
            return QsyResult::Abandoned;
        if (DialFrequency != from)
            break;
        if (secondsBetween(start, Clock::instance().monotonicMs()) >= kQsyTimeoutSeconds)
            return QsyResult::TimedOut;
    }
    return QsyResult::Moved;
}

void Label4_Click()
{
    AbortTransmit();
}
