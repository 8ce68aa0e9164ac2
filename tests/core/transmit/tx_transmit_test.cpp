/*
 * Checks how ToggleTransmit and its neighbours start, end and abort a transmission. The fixture
 * records every engine, radio-component and Logger call in `calls` (rig arguments in `rigArgs`),
 * and also records the message boxes shown and the RTTY messages posted. Each test sets the shared
 * globals (PTT mode, standalone menu, split offset, Net, squelch, mode), runs one entry point and
 * compares the recorded calls in order. The split tests run on a fake clock and use an `onYield`
 * hook that fires while the start waits, so a test can move the dial or press keys in the middle
 * of the wait. Table-driven tests clear the recorders on each pass because the state carries over.
 */
#include "tx_support.h"

#include "core/transmit/labelcolors.h"

#include <QTest>

namespace {

using TxStart = TxFixture;

// Box text expected when a split start finds no dial frequency. The 500 Hz in it is the
// SplitOffset set by the test that expects it.
const QString kNoRadio = "The radio does not appear to be connected/responding.  You have a split TX/RX "
                         "frequency of 500 Hz set.  To avoid transmitting on your receive freq, I have "
                         "abandoned the Transmit request.  Please clear the QSX Macro, execute a $simplex$ "
                         "Macro, or connect the Radio.";
// Box text expected when the radio never reaches the split transmit frequency within the wait.
const QString kStartTimeout = "The radio did not acknowledge the QSY instruction.  To avoid transmitting on "
                              "your receive freq, I have abandoned the Transmit request.";

TEST_F(TxStart, KeysPTTTheConfiguredWayThenStartsTheEngine)
{
    // Each case pairs the standalone menu state, the PTT mode and the keying line with the keying
    // calls expected before the engine is started. "Serial Port" expects no rig or Logger call at
    // all.
    struct Case {
        bool standalone;
        const char* mode;
        const char* line;
        QStringList keying;
    };
    const Case cases[] = {
        {true, "Serial Port", "RTS & DTR", {}},
        {true, "By Command", "DTR", {"rig.setPTTByCommandOn"}},
        {true, "By Shared Port", "RTS & DTR", {"rig.RTSEnable", "rig.DTREnable"}},
        {true, "By Shared Port", "RTS", {"rig.RTSEnable"}},
        {true, "By Shared Port", "DTR", {"rig.DTREnable"}},
        {false, "Serial Port", "RTS", {}},
        {false, "By Command", "RTS", {"Logger Turn PTT On"}},
        {false, "By Shared Port", "RTS & DTR", {"Logger Turn Shared PTT On"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        rigArgs.clear();
        check("mnuStandalone", c.standalone);
        PTTMode = c.mode;
        PTTKeyingLine = c.line;
        ToggleTransmit();
        // The keying calls always come first, then the two engine calls. For example, By Shared
        // Port with RTS & DTR expects RTSEnable, then DTREnable, then "fnSendTXCharacter 3 -1" and
        // "fnStartTX 0".
        EXPECT_EQ(calls, c.keying + QStringList({"fnSendTXCharacter 3 -1", "fnStartTX 0"})) << c.mode << c.line;
        // Every rig call that carries arguments must carry exactly one `true`, meaning the line or
        // command is switched on.
        for (const QVariantList& args : rigArgs) {
            if (!args.isEmpty()) {
                EXPECT_EQ(args, QVariantList({true}));
            }
        }
        EXPECT_FALSE(TxActive); // only the engine's report changes it
    }
    // No case in the table raises a box.
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(TxStart, NetAndLongSquelchShapeTheEngineCalls)
{
    struct Case {
        bool net, longSquelch;
        int mode;
        QStringList calls;
    };
    // With Net on, the transmit frequency is set first, from EngineFreqParam (1234). With
    // LongSquelch on, the "fnSendTXCharacter 3 -1" step is left out. PSKMode is passed through as
    // the fnStartTX argument.
    const Case cases[] = {
        {false, false, 0, {"fnSendTXCharacter 3 -1", "fnStartTX 0"}},
        {true, false, 1, {"fnSetTXFrequency 1234", "fnSendTXCharacter 3 -1", "fnStartTX 1"}},
        {false, true, 2, {"fnStartTX 2"}},
        {true, true, 3, {"fnSetTXFrequency 1234", "fnStartTX 3"}},
    };
    EngineFreqParam = 1234;
    // A zero HzPerTwip leaves no readout, so Net falls back to the engine's report, as the "no
    // readout" case of the next test also shows.
    HzPerTwip = 0;
    for (const Case& c : cases) {
        calls.clear();
        // Reset on each pass because a Net case rewrites it to "1234", and the non-Net cases must
        // leave it at "1500".
        TxAudioFreqText = "1500";
        NetOn = c.net;
        LongSquelch = c.longSquelch;
        PSKMode = c.mode;
        ToggleTransmit();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(TxAudioFreqText, c.net ? "1234" : "1500");
    }
}

// With Net on the over goes where the readout shows the receive frequency, whatever the engine
// last reported (nothing yet just after the start, a frequency the readout cannot show), and
// never outside the passband.
TEST_F(TxStart, NetSendsTheOverWhereTheReadoutSays)
{
    // The readout is cursor twips × 0.4 Hz. 2505 gives 1002; 3750 gives 1500; 2506 gives 1002.4,
    // which is sent as the nearest whole 1002. With no cursor, the engine's 1498 is used. With
    // neither value inside the passband, nothing is set and the text stays "1000".
    struct Case {
        const char* what;
        std::int16_t cursor; // twips on the scale (0.4 Hz each)
        std::int32_t engine; // the engine's last report
        const char* sent;    // the transmit frequency set, or "" for none
    } const cases[] = {
        {"readout and report agree", 2505, 1002, "1002"},
        {"no report yet after the start", 3750, 0, "1500"},
        {"a report the readout could not follow", 2505, 2, "1002"},
        {"a fraction of a hertz: the nearest", 2506, 1002, "1002"},
        {"no readout: the report", 0, 1498, "1498"},
        {"neither in the passband", 0, 100, ""},
    };
    HzPerTwip = 0.4;
    NetOn = true;
    // LongSquelch is on, so each expected list lacks the "fnSendTXCharacter 3 -1" step and holds
    // at most the frequency and fnStartTX.
    LongSquelch = true;
    PSKMode = 0;
    for (const Case& c : cases) {
        calls.clear();
        TxAudioFreqText = "1000";
        RxCursorX = c.cursor;
        EngineFreqParam = c.engine;
        ToggleTransmit();
        const QString set = QString::fromLatin1(c.sent);
        const QStringList expected = set.isEmpty() ? QStringList{"fnStartTX 0"} : QStringList{"fnSetTXFrequency " + set, "fnStartTX 0"};
        EXPECT_EQ(calls, expected) << c.what;
        EXPECT_EQ(TxAudioFreqText, set.isEmpty() ? "1000" : set) << c.what;
    }
    HzPerTwip = 0;
    RxCursorX = 0;
}

TEST_F(TxStart, RttyIsAskedByItsMessage)
{
    // With PSK off, no PSK engine call is made. The start goes out as one RTTY message:
    // MMTTYMessage with 3 and 2.
    PSKModeActive = false;
    ToggleTransmit();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(rttyMessages(), QList<QList<qint64>>({{MMTTYMessage, 3, 2}}));
}

TEST_F(TxStart, AFailedPTTPortStopsTheStart)
{
    // The failed port is reported by its number ("Comm  3", with two spaces) under the serial port
    // title with box style 0. No engine or rig call is made.
    PTTPortFailed = true;
    PTTPortNum = 3;
    PTTMode = "Serial Port";
    ToggleTransmit();
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_EQ(boxes.messages()[0].text, "Failed to open Comm  3.");
    EXPECT_EQ(boxes.messages()[0].title, "Serial port error");
    EXPECT_EQ(boxes.messages()[0].style, 0);
    EXPECT_TRUE(calls.isEmpty());
}

// The radio control port goes away while the program keys the radio through it: the
// transmission ends and the operator is told, once per loss, what it means and what to do.
TEST_F(TxStart, ALostRadioPortEndsTheTransmissionAndSaysWhatToDo)
{
    // Only a standalone program keying By Command or By Shared Port, with the port lost, gets the
    // box and the abort. The text differs by mode, in the part named by `says`.
    struct Case {
        bool standalone;
        const char* mode;
        bool lost;
        const char* says; // empty: nothing happens
    };
    const Case cases[] = {
        {true, "By Command", true, "it may still be transmitting.  Switch it to receive yourself now"},
        {true, "By Shared Port", true, "The PTT lines went with the port"},
        {true, "By Command", false, ""},
        {true, "Serial Port", true, ""}, // the engine keys a port of its own
        {false, "By Command", true, ""}, // the Logger keys the radio
    };
    RadioPortNumber = "4";
    for (const Case& c : cases) {
        // Label for the failure output so a failing case can be told apart from the others.
        const std::string what = std::string(c.mode) + (c.standalone ? ", standalone" : ", Logger") + (c.lost ? ", lost" : "");
        check("mnuStandalone", c.standalone);
        PTTMode = c.mode;
        portLost = c.lost;
        const qsizetype boxesBefore = boxes.messages().size();
        // ToggleTransmit followed by GoToTransmit puts the program in the keyed state. The calls
        // are then cleared so only what the port check does gets counted.
        ToggleTransmit();
        GoToTransmit();
        calls.clear();
        CheckRadioPortWhileKeyed();
        CheckRadioPortWhileKeyed(); // the same loss is told once
        // Boxes are not cleared between cases, so only the ones added during this pass are
        // compared.
        const QList<dlg::BoxCall> shown = boxes.messages().mid(boxesBefore);
        if (QString::fromLatin1(c.says).isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << what;
            EXPECT_FALSE(calls.contains("fnAbortTX")) << what;
        } else {
            ASSERT_EQ(shown.size(), 1) << what;
            EXPECT_EQ(calls.count("fnAbortTX"), 1) << what;
            EXPECT_TRUE(shown[0].text.startsWith("The radio control port, Comm 4, has gone away")) << what;
            EXPECT_TRUE(shown[0].text.contains(QString::fromLatin1(c.says))) << what;
            EXPECT_TRUE(shown[0].text.contains("Sondrel tries the port again every 2 seconds")) << what;
            EXPECT_EQ(shown[0].title, "Radio port lost") << what;
            EXPECT_EQ(shown[0].style, 48) << what;
        }
        // Each pass ends back in Receive so the next case starts unkeyed.
        GoToReceive();
        EXPECT_EQ(w->TxRxBox->text(), "Receive") << what;
        portLost = false;
        CheckRadioPortWhileKeyed(); // the port is back: a later loss is told again
    }
}

TEST_F(TxStart, SplitQsyAsksForTheTransmitFrequencyAndWaitsForIt)
{
    // The offset in Hz is added to the 14070 kHz dial, so 500 asks for 14070.5 and −1000 asks for
    // 14069. `answersAfterMs` is when, on the fake clock, the radio reports the new frequency.
    struct Case {
        bool standalone;
        int offset;
        int answersAfterMs; // -1: never
        QString asked;
        bool started;
        bool refused = false; // the component refuses the frequency (and has said why)
    };
    const Case cases[] = {
        {true, 500, 2000, "14070.5", true},
        {true, -1000, 300, "14069", true},
        {false, 500, 2000, "14070.5", true},
        {true, 500, -1, "14070.5", false},
        {false, 2500, -1, "14072.5", false},
        {true, 500, 2000, "14070.5", false, true},
    };
    for (const Case& c : cases) {
        calls.clear();
        rigArgs.clear();
        boxes.clear();
        clock.advanceMs(777); // the wait counts from wherever the clock stands
        const qint64 start = clock.monotonicMs();
        check("mnuStandalone", c.standalone);
        // A result of 1 from the radio component marks the requested frequency as refused.
        frequencyResult = c.refused ? 1 : 0;
        PTTMode = "By Command";
        SplitOffset = c.offset;
        DialFrequency = 14070;
        // The indicator is set to grey so the test can tell whether the start changed it or left
        // it alone.
        labelcolor::setBack(w->DuplexBox, 0xC0C0C0);
        // Runs on each yield of the waiting start. Once the fake clock has moved `answersAfterMs`
        // past `start`, the dial reports the asked frequency. The offset is divided by 1000
        // because the dial is in kHz.
        onYield = [&] {
            if (c.answersAfterMs >= 0 && clock.monotonicMs() - start >= c.answersAfterMs)
                DialFrequency = 14070 + c.offset / 1000.0;
        };
        // Both the wait and the onYield hook run inside this call. The clock only advances as the
        // start waits.
        ToggleTransmit();
        // The QSY request always comes first: a rig call when standalone, otherwise a Logger
        // message carrying the frequency. The keying and engine calls follow only for a started
        // transmission.
        QStringList expected;
        if (c.standalone)
            expected << "rig.setRadioFrequency";
        else
            expected << "Logger Set Frequency=" + c.asked;
        if (c.started)
            expected << (c.standalone ? "rig.setPTTByCommandOn" : "Logger Turn PTT On") << "fnSendTXCharacter 3 -1"
                     << "fnStartTX 0";
        EXPECT_EQ(calls, expected) << c.offset;
        if (c.standalone) {
            // The rig gets the frequency as a single argument, such as "14070.5" for a 500 Hz
            // offset.
            EXPECT_EQ(rigArgs.front(), QVariantList({c.asked}));
        }
        if (c.started) {
            EXPECT_TRUE(boxes.calls().isEmpty());
            // A started split turns the indicator from the grey set above to back 0xFF with fore
            // 0xFFFFFF.
            EXPECT_EQ(labelcolor::back(w->DuplexBox), 0xFF);
            EXPECT_EQ(labelcolor::fore(w->DuplexBox), 0xFFFFFF);
        } else if (c.refused) {
            // Abandoned at once, without blaming the radio for not answering.
            ASSERT_EQ(boxes.messages().size(), 1);
            EXPECT_EQ(boxes.messages()[0].text, "The radio was not tuned to the split transmit frequency of 14070.5 kHz.  "
                                                "To avoid transmitting on your receive freq, I have abandoned the Transmit "
                                                "request.  Please clear the QSX Macro, or execute a $simplex$ Macro.");
            EXPECT_EQ(boxes.messages()[0].title, "QSY refused");
            // The clock has not moved: a refusal does not wait at all.
            EXPECT_EQ(clock.monotonicMs(), start);
            EXPECT_EQ(labelcolor::back(w->DuplexBox), 0xC0C0C0);
        } else {
            ASSERT_EQ(boxes.messages().size(), 1);
            EXPECT_EQ(boxes.messages()[0].text, kStartTimeout);
            EXPECT_EQ(boxes.messages()[0].title, "Timeout");
            const qint64 waited = clock.monotonicMs() - start;
            // On timeout the wait lasts more than 4 s and at most 5 s on the fake clock. The cases
            // that answer after 2000 or 300 ms fall well inside it.
            EXPECT_GT(waited, 4000);
            EXPECT_LE(waited, 5000);
            EXPECT_EQ(labelcolor::back(w->DuplexBox), 0xC0C0C0);
        }
    }
}

TEST_F(TxStart, SplitWithoutADialFrequencyIsRefused)
{
    // A dial frequency of 0 means no radio is reporting. The split start is refused at once,
    // before any call.
    SplitOffset = 500;
    DialFrequency = 0;
    PTTMode = "By Command";
    check("mnuStandalone", true);
    ToggleTransmit();
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_EQ(boxes.messages()[0].text, kNoRadio);
    EXPECT_EQ(boxes.messages()[0].title, "Is your radio connected?");
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TxStart, AnAbortOrTheProgramClosingAbandonsAWaitingStart)
{
    // Each of the three ways is applied on the third yield, while the start is still waiting for
    // the radio.
    for (const char* how : {"Esc", "Abort label", "closing"}) {
        calls.clear();
        boxes.clear();
        SplitOffset = 500;
        DialFrequency = 14070;
        check("mnuStandalone", true);
        PTTMode = "By Command";
        int passes = 0;
        onYield = [&] {
            if (++passes != 3)
                return;
            if (QString(how) == "Esc")
                key(27, 0, 27);
            else if (QString(how) == "Abort label")
                AbortTransmit();
            else
                events::SetProgramClosing(true);
        };
        ToggleTransmit();
        // Neither the keying nor the engine start happens, and no timeout box follows. Exactly
        // three passes show the wait ended right after the abort.
        EXPECT_FALSE(calls.contains("rig.setPTTByCommandOn")) << how;
        EXPECT_FALSE(calls.contains("fnStartTX 0")) << how;
        EXPECT_TRUE(boxes.calls().isEmpty()) << how;
        EXPECT_EQ(passes, 3) << how;
        // Cleared so the next way, and later tests, do not start with the program marked as
        // closing.
        events::SetProgramClosing(false);
    }
}

TEST_F(TxStart, ASecondStartDuringTheWaitIsTheSameRequest)
{
    SplitOffset = 500;
    DialFrequency = 14070;
    check("mnuStandalone", true);
    int passes = 0;
    onYield = [&] {
        // At pass 2 Pause is pressed again mid-wait. At pass 4 the dial reaches 14070.5, which
        // lets the single start go on.
        ++passes;
        if (passes == 2)
            key(19); // Pause again while the radio moves
        if (passes == 4)
            DialFrequency = 14070.5;
    };
    ToggleTransmit();
    EXPECT_EQ(calls.count("rig.setRadioFrequency"), 1);
    EXPECT_EQ(calls.count("fnStartTX 0"), 1);
}

TEST_F(TxStart, EndingWaitsForTheBufferAndTurnsTheIndicatorBlue)
{
    // ToggleTransmit while transmitting queues "fnSendTXCharacter 1 -1" rather than stopping. The
    // indicator keeps "Transmit" in 0xFF0000 and TxActive stays true until the engine reports.
    GoToTransmit();
    calls.clear();
    ToggleTransmit();
    EXPECT_EQ(calls, QStringList({"fnSendTXCharacter 1 -1"}));
    EXPECT_EQ(labelcolor::fore(w->TxRxBox), 0xFF0000);
    EXPECT_EQ(w->TxRxBox->text(), "Transmit");
    EXPECT_TRUE(TxActive);

    // In RTTY the toggle only sets RTTYStopPending. The message 3, 1 is posted by the first
    // RequestRTTYRxAfterTx, which clears the flag, so the second call posts nothing.
    PSKModeActive = false;
    calls.clear();
    ToggleTransmit();
    EXPECT_TRUE(RTTYStopPending);
    EXPECT_TRUE(rttyMessages().isEmpty());
    RequestRTTYRxAfterTx();
    RequestRTTYRxAfterTx();
    EXPECT_EQ(rttyMessages(), QList<QList<qint64>>({{MMTTYMessage, 3, 1}}));
    EXPECT_FALSE(RTTYStopPending);
}

TEST_F(TxStart, AnAbortDuringAMacroStopsTheTypingAndClearsTheMacroState)
{
    // A macro that types one character per pass and yields, as the macro interpreter does.
    RxLinks().Command1_Mouseup = [this](int, int, int, int, int) {
        AbortMacro = false;
        ReceiveAfterTx = true;
        MacroBuffer = "rest of the macro";
        ScratchText = "scratch";
        RTTYStopPending = true;
        for (QChar c : QString("CQ CQ CQ DE TEST")) {
            if (AbortMacro)
                break;
            std::int16_t code = static_cast<std::int16_t>(c.unicode());
            TypeCharToTxWindow(code);
            // After four characters have gone out, Esc sets AbortMacro, and the check at the top
            // of the loop stops the typing at the second 'C'.
            if (sent.size() == 4)
                key(27, 0, 27); // the operator presses Esc while the macro types
        }
    };
    key(112);
    EXPECT_EQ(sent, std::vector<int>({'C', 'Q', ' ', 'C'}));
    EXPECT_EQ(tx->text(), "");
    EXPECT_TRUE(calls.contains("fnAbortTX"));
    EXPECT_TRUE(AbortMacro);
    EXPECT_FALSE(ReceiveAfterTx);
    EXPECT_FALSE(RTTYStopPending);
    EXPECT_TRUE(MacroBuffer.isEmpty());
    EXPECT_TRUE(ScratchText.isEmpty());
    EXPECT_EQ(calls.count("BreakMacroLoop"), 3); // F1, Esc, and the abort itself

    // In RTTY, AbortTransmit posts message 3, 0 instead of calling the PSK engine.
    PSKModeActive = false;
    AbortTransmit();
    EXPECT_EQ(rttyMessages(), QList<QList<qint64>>({{MMTTYMessage, 3, 0}}));
}

TEST_F(TxStart, LabelsStartAndAbort)
{
    // A click on the Transmit/Receive label starts the transmission, and a click on Label4 aborts
    // it.
    QTest::mouseClick(w->TxRxBox, Qt::LeftButton);
    EXPECT_TRUE(calls.contains("fnStartTX 0"));
    QTest::mouseClick(w->Label4, Qt::LeftButton);
    EXPECT_TRUE(calls.contains("fnAbortTX"));
}

} // namespace
