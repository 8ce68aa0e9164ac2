/*
 * Checks the spectrum scale: click-to-tune at scale widths 5, 10 and 15, the passband limits, RTTY
 * mark and space posts, the scale labels and the graticule drawing. It also covers right-click
 * QSY, notch clicks, the reset label and the size of the display buffer. Every twip-to-hertz
 * conversion depends on HzPerTwip, so `setWidth` must run before a click when the width changes.
 * PSK engine calls land in `pskCalls`. RTTY engine commands are caught by `EngineWindow`, which
 * registers a window handle and keeps each posted message as "wParam lParam".
 */
#include "display_fixture.h"

#include "displays/spectrum/display_hooks.h"
#include "displays/spectrum/readouts.h"
#include "displays/spectrum/scale.h"
#include "displays/spectrum/scale_clicks.h"
#include "platform/processes/winmsg.h"
#include "platform/widgets/menuitem.h"
#include "state/declarations.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// A stand-in for the RTTY engine's window: records the commands posted to it.
class EngineWindow : public QObject {
public:
    // Registering gives the object the handle that posted window messages are delivered to.
    EngineWindow() { handle = win::registerWindow(this); }
    bool event(QEvent* e) override
    {
        // Every other event goes on to QObject so Qt's own handling is unchanged.
        if (e->type() != win::WindowMessageEvent::eventType())
            return QObject::event(e);
        auto* m = static_cast<win::WindowMessageEvent*>(e);
        posts << QStringLiteral("%1 %2").arg(m->wParam()).arg(m->lParam());
        return true;
    }
    QStringList take()
    {
        // Posted messages arrive through the event loop, so pending events are processed first.
        // The list is then handed back and emptied.
        QCoreApplication::processEvents();
        return std::exchange(posts, {});
    }
    win::WinHandle handle = 0;
    QStringList posts;
};

using Scale = DisplayFixture;

void setWidth(double w)
{
    // HzPerTwip is derived from ScaleWidth, so it must be recomputed after every change of width.
    ScaleWidth = w;
    ComputeHzPerTwip();
}

TEST_F(Scale, ClickToTuneAtTheThreeScaleWidths)
{
    AFCRange = 45;
    Aux1AFCRange = 0;
    Aux2AFCRange = 45;
    // The twip positions scale with the width: 3838 at width 10, 1919 at width 5 and 5757 at width
    // 15 all mean 1499.95 Hz. `first` and `last` bound the tuned channel's mini-spectrum, 64 bins
    // wide, for example 352 to 416 around 1500 Hz. Channel 1's AFC range is Aux1AFCRange, which is
    // 0 here.
    struct Case { double width; double x; int shift; const char* call; std::int16_t first, last; };
    // 1499.95 Hz in each width is sent as 1500 Hz; Shift or Alt tunes channel 1, Ctrl channel 2.
    const Case cases[] = {
        {10, 3838, 0, "fnSetRXFrequency 1500 45 0", 352, 416},
        {5, 1919, 0, "fnSetRXFrequency 1500 45 0", 352, 416},
        {15, 5757, 0, "fnSetRXFrequency 1500 45 0", 352, 416},
        {10, 3582, 4, "fnSetRXFrequency 1400 0 1", 326, 390},
        {10, 3582, 1, "fnSetRXFrequency 1400 0 1", 326, 390},
        {15, 6141.4, 2, "fnSetRXFrequency 1600 45 2", 377, 441},
    };
    for (const Case& c : cases) {
        pskCalls.clear();
        setWidth(c.width);
        Spectrum_MouseDown(1, c.shift, c.x, 0);
        EXPECT_EQ(pskCalls, QStringList{c.call}) << c.width << " " << c.x;
        const std::int16_t first = c.shift == 0 ? MiniSpectrumFirstBin : c.shift == 2 ? Aux2MiniSpectrumFirstBin
                                                                                      : Aux1MiniSpectrumFirstBin;
        const std::int16_t last = c.shift == 0 ? MiniSpectrumLastBin : c.shift == 2 ? Aux2MiniSpectrumLastBin
                                                                                    : Aux1MiniSpectrumLastBin;
        EXPECT_EQ(first, c.first) << c.width;
        EXPECT_EQ(last, c.last) << c.width;
    }
    // The cursor stays where the last main-channel click left it: width 15, 5757 twips. That is
    // 5757 / 15 = 383.8, rounded to pixel 384.
    EXPECT_EQ(RxCursorX, 5757);
    EXPECT_EQ(RxCursorPixel, 384);
    // Other keys, other buttons: nothing tuned.
    pskCalls.clear();
    // Shift states 3 and 6, and button 4, tune no channel.
    Spectrum_MouseDown(1, 3, 5000, 0);
    Spectrum_MouseDown(1, 6, 5000, 0);
    Spectrum_MouseDown(4, 0, 5000, 0);
    EXPECT_TRUE(pskCalls.isEmpty());
}

TEST_F(Scale, OnlyThePassbandCanBeTuned)
{
    ScaleWidth = FFTBinHz; // one hertz per twip
    ComputeHzPerTwip();
    // 299 Hz, 3501 Hz and −5 Hz all lie outside the 300–3500 Hz passband, for the main channel and
    // channel 1. The cursor is left untouched.
    for (std::int16_t p : {std::int16_t(299), std::int16_t(3501), std::int16_t(-5)}) {
        SetRxFrequencyFromPixel(p, true);
        SetAux1RxFrequencyFromPixel(p, true);
    }
    EXPECT_TRUE(pskCalls.isEmpty());
    EXPECT_EQ(RxCursorX, 0);
    // Both edges of the passband are inclusive.
    SetRxFrequencyFromPixel(300, true);
    SetRxFrequencyFromPixel(3500, true);
    EXPECT_EQ(pskCalls, QStringList({"fnSetRXFrequency 300 0 0", "fnSetRXFrequency 3500 0 0"}));
}

TEST_F(Scale, RttyClickPostsMarkAndSpaceAroundTheClick)
{
    EngineWindow engine;
    MMTTYhWnd = engine.handle;
    MMTTYMessage = win::RegisterWindowMessage("MMTTY");
    PSKModeActive = false;
    RTTYShiftHz = 170;
    SetRxFrequencyFromPixel(3838, true); // 1499.95 Hz, cut to 1499
    // Mark and space are set half the 170 Hz shift either side of the clicked 1499 Hz: 1414 and
    // 1584, sent as commands 9 and 10.
    EXPECT_EQ(engine.take(), QStringList({"9 1414", "10 1584"}));
    EXPECT_EQ(MiniSpectrumFirstBin, 320); // 64 bins either side
    EXPECT_EQ(MiniSpectrumLastBin, 448);
    EXPECT_TRUE(pskCalls.isEmpty());
}

TEST_F(Scale, ScaleLabelsFollowTheDialAtEveryWidth)
{
    Sondrel& w = main();
    for (double width : {5.0, 10.0, 15.0}) {
        setWidth(width);
        UpdateScaleLabels();
        // DialHzPart 0: the 1000 label stands at 1001 Hz, centred.
        const double p = 1001 / HzPerTwip;
        EXPECT_DOUBLE_EQ(ScaleLabelPosition(1), p) << width;
        // The label's pixel x is its twip position less 24 × 15 twips, then divided by 15 and
        // rounded.
        EXPECT_EQ(w.Label1000->x(), static_cast<int>(std::nearbyint((p - 24 * 15) / 15))) << width;
        EXPECT_DOUBLE_EQ(ScaleLabelPosition(4), 4001 / HzPerTwip) << width;
        EXPECT_EQ(w.Label1000->text(), "1000");
        EXPECT_EQ(w.Label4000->text(), "4000");
    }
    // With the dial at 14070 kHz, labels 1 and 4 read dial + 1 and dial + 4 kHz.
    DialKHz = 14070;
    UpdateScaleLabels();
    EXPECT_EQ(w.Label1000->text(), "14071");
    EXPECT_EQ(w.Label4000->text(), "14074");
    // Reversed, with 250 Hz of dial part, the labels count down from 14070 and label 1 stands at
    // 251 Hz.
    SidebandOrientation = "Reverse";
    DialHzPart = 250;
    UpdateScaleLabels();
    EXPECT_EQ(w.Label1000->text(), "14070");
    EXPECT_EQ(w.Label4000->text(), "14067");
    EXPECT_DOUBLE_EQ(ScaleLabelPosition(1), 251 / HzPerTwip); // c0 = 750
    // Under "Sideways" the labels keep their text even after the dial moves to 7000.
    SidebandOrientation = "Sideways";
    DialKHz = 7000;
    UpdateScaleLabels();
    EXPECT_EQ(w.Label1000->text(), "14070");
}

TEST_F(Scale, TicksMarkersAndTheirColours)
{
    Sondrel& w = main();
    setWidth(15);
    PictureBox* g = w.Graticule;
    UpdateScaleLabels();
    const QRgb black = kBlack;
    // f = 1 is a long tick (c = 0), f = 101 a short one: tick x = f / HzPerTwip / 15.
    EXPECT_EQ(pixel(g, 0, 7), black);
    // Inside the short tick's span, pixel row 7 is background grey and row 11 is black.
    EXPECT_EQ(pixel(g, 26, 7), 0xFFC0C0C0);
    EXPECT_EQ(pixel(g, 26, 11), black);
    EXPECT_EQ(pixel(g, 600, 14), black); // baseline
    // Channel markers: red main, blue channel 1 (open), nothing for a closed channel 2.
    RxCursorPixel = 400;
    Aux1CursorPixel = 300;
    Aux2CursorPixel = 200;
    Aux1Open = true;
    // Half the width of a channel marker in pixels: 15.5 Hz converted through HzPerTwip and 15
    // twips per pixel.
    const int h = static_cast<int>(std::nearbyint(15.5 / HzPerTwip / 15));
    // Frequency marker 2 at 1100 Hz in its own colour and width.
    main().mnu("mnuMarker2").setChecked(true);
    MarkerFreq[2] = 1100;
    MarkerColor[2] = "8454143";
    MarkerWidth = 3;
    RedrawSpectrumScale();
    EXPECT_EQ(pixel(g, 400 + h, 2), kRed);
    EXPECT_EQ(pixel(g, 400 - h, 2), kRed);
    EXPECT_EQ(pixel(g, 300 + h, 2), 0xFF0000FF);
    // Channel 2 is closed, so the background shows where its marker would be.
    EXPECT_EQ(pixel(g, 200 + h, 2), 0xFFC0C0C0);
    const int mx = static_cast<int>(std::nearbyint(1100 / HzPerTwip / 15));
    // Marker 2 is drawn at 1100 Hz in its own colour and spans rows near the bottom. Row 5 at the
    // same x stays grey.
    EXPECT_EQ(pixel(g, mx + 1, 15), QColor(255, 255, 128).rgb());
    EXPECT_EQ(pixel(g, mx, 5), 0xFFC0C0C0);
    // The ticks keep the pen colour saved before the markers.
    RedrawSpectrumScale();
    // A second redraw still draws the ticks black, not in a marker colour.
    EXPECT_EQ(pixel(g, 0, 7), black);
}

TEST_F(Scale, RttyMarkersShowTheShift)
{
    PSKModeActive = false;
    TuningSurfaces& t = tuningWindow(0);
    RTTYMarkHz = 1415;
    // With no space frequency there is no shift to show, so the box stays empty.
    RTTYSpaceHz = 0;
    RedrawSpectrumScale();
    EXPECT_EQ(main().IMDBox->text(), "");
    RTTYSpaceHz = 1585;
    RedrawSpectrumScale();
    // 1585 − 1415 = 170 Hz appears in both the main and tuning windows and is kept in
    // RTTYShownShiftHz.
    EXPECT_EQ(main().IMDBox->text(), "170 Hz");
    EXPECT_EQ(t.IMD->text(), "170 Hz");
    EXPECT_EQ(RTTYShownShiftHz, 170);
    const int x = static_cast<int>(std::nearbyint(1415 / HzPerTwip / 15));
    EXPECT_EQ(pixel(main().Graticule, x, 3), kRed);
}

TEST_F(Scale, RightClickMovesTheRadioToTheClickedSignal)
{
    Sondrel& w = main();
    QStringList logger;
    // Captures what a right click sends to the Logger.
    DisplayHooks().SendToLogger = [&](const QString& t) { logger << t; };
    DialFrequency = 14070;
    const double x = 3838; // 1499.95 Hz: 0.05 Hz below the preset 1500
    Spectrum_MouseDown(2, 0, x, 0);
    EXPECT_TRUE(logger.isEmpty()); // "Display frequency from radio" unchecked
    w.mnu("mnuRadioAuto").setChecked(true);
    Spectrum_MouseDown(2, 0, 3838 + 2560, 0); // + 1000.4 Hz
    // 14070 kHz plus 1000.4 Hz is sent to two decimals as 14071.00.
    EXPECT_EQ(logger, QStringList{"Set Frequency=14071.00"});
    SidebandOrientation = "Reverse";
    w.mnu("mnuStandalone").setChecked(true);
    Links().rig = [&](const QString& member, QVariantList& args) {
        logger << member + " " + args.value(0).toString();
        args[0] = "0014069000"; // the component rewrites what it is handed
        return QVariant(0);
    };
    Spectrum_MouseDown(2, 0, 3838 + 2560, 0);
    // Reversed, the clicked offset is subtracted from the dial. PendingQSYFrequency keeps the text
    // that was sent, not the string the component wrote back.
    EXPECT_EQ(logger.last(), "setRadioFrequency 14069.00");
    EXPECT_EQ(PendingQSYFrequency, "14069.00");
    logger.clear();
    DialFrequency = 1800;
    // With the dial at 1800 the same click sends nothing to the Logger or the rig.
    Spectrum_MouseDown(2, 0, x, 0);
    EXPECT_TRUE(logger.isEmpty());
}

TEST_F(Scale, NotchClicksOnTheScaleInRtty)
{
    EngineWindow engine;
    MMTTYhWnd = engine.handle;
    QStringList notch;
    DisplayHooks().SetNotchAt = [&](float x) { notch << QString::number(x); };
    UpdateScaleLabels();
    // PSK: nothing.
    Graticule_MouseDown(1, 0, 3000);
    Graticule_Click();
    EXPECT_TRUE(notch.isEmpty());
    PSKModeActive = false;
    Graticule_MouseDown(1, 0, 3000);
    Graticule_Click();
    EXPECT_EQ(notch, QStringList{"3000"});
    // A label passes its own frequency's position on the scale.
    ScaleLabel_MouseDown(2, 1);
    ScaleLabel_Click(2);
    // Label 2 passes the position of 2001 Hz, the same place ScaleLabelPosition gives for the 2
    // kHz label.
    EXPECT_FLOAT_EQ(notch.last().toFloat(), static_cast<float>(2001 / HzPerTwip));
    // Another button turns a notch that is on off.
    MMTTYFlags = 0x44;
    // With these flags, the other button posts command "11 4" to the engine and adds no notch.
    Graticule_MouseDown(2, 0, 3000);
    Graticule_Click();
    EXPECT_EQ(engine.take(), QStringList{"11 4"});
    EXPECT_EQ(notch.size(), 2);
}

TEST_F(Scale, ResetAndAbortLabels)
{
    AFCRange = 45;
    PresetRxAudioFreq = "1400.00";
    PresetTxAudioFreq = "1450.00";
    // Reset tunes receive with the AFC range and sets transmit to the presets. TxAudioFreqText
    // takes the preset text as it stands.
    Label3_Click();
    EXPECT_EQ(pskCalls, QStringList({"fnSetRXFrequency 1400 45 0", "fnSetTXFrequency 1450"}));
    EXPECT_EQ(TxAudioFreqText, "1450.00");
    int resets = 0;
    DisplayHooks().ResetRTTYShift = [&] { ++resets; };
    PSKModeActive = false;
    // In RTTY, reset calls the shift-reset hook instead of the PSK engine.
    Label3_Click();
    EXPECT_EQ(resets, 1);
}

TEST_F(Scale, TheBufferTakesTheDisplaysSize)
{
    main().Spectrum->resize(700, 180);
    // The spectrum's image buffer and SpectrumPixelHeight both follow the widget's new 700 × 180
    // size.
    doAdjustScale();
    EXPECT_EQ(main().Spectrum->image().size(), QSize(700, 180));
    EXPECT_EQ(SpectrumPixelHeight, 180);
}

} // namespace
