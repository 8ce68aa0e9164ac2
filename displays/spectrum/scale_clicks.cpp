/*
 * Handles mouse input on the spectrum display and its scale. A left click on the display tunes one
 * of three receive channels at the clicked position, and the modifier keys choose which channel. A
 * right click works out a new dial frequency and sends it to the radio control component or to the
 * Logger. Clicks on the graticule and on the kHz labels come in two steps: the press stores
 * LastMouseButton and LastMouseX, and the click reads them back in NotchClick, so the press must
 * come first. In PSK mode the notch handlers do nothing.
 */
#include "displays/spectrum/scale_clicks.h"

#include "displays/drawing/display_math.h"
#include "displays/spectrum/display_hooks.h"
#include "displays/spectrum/readouts.h"
#include "displays/spectrum/scale.h"
#include "platform/processes/winmsg.h"
#include "platform/vb/vbnum.h"
#include "platform/widgets/menuitem.h"
#include "state/declarations.h"
#include "state/links.h"
#include "state/main_window_controls.h"
#include "state/psk_api.h"

#include <QTextEdit>

namespace {

void FocusToTx()
{
    if (MainWindowControls* w = ExistingMainWindow())
        if (w->TxWindow)
            w->TxWindow->setFocus();
}

// The radio moves so that the clicked audio frequency comes to the preset receive frequency.
void QSYToClick(MainWindowControls& w, double x)
{
    // Nothing moves unless the dial reads above 1800 and the automatic radio item is checked.
    // DialFrequency is in kHz, since the Hz offset is divided by 1000 before it is added. The
    // negated comparison also turns away a NaN dial.
    if (!(DialFrequency > 1800) || !w.mnu(QStringLiteral("mnuRadioAuto")).checked())
        return;
    // The offset is the clicked audio frequency minus the preset receive frequency, in Hz. For
    // example, with HzPerTwip 0.5, x 3000 and a preset of 1000 the offset is 500 Hz, so a 14070
    // dial becomes 14070.5 on Normal sideband and 14069.5 on the other.
    const double offset = x * HzPerTwip - vb::Val(PresetRxAudioFreq);
    const double dial = SidebandOrientation == QLatin1String("Normal") ? DialFrequency + offset / 1000
                                                                       : DialFrequency - offset / 1000;
    const QString formatted = FormatHash(dial, 2);
    PendingQSYFrequency = formatted;
    if (w.mnu(QStringLiteral("mnuStandalone")).checked()) {
        QVariantList args{PendingQSYFrequency};
        APIResult = disp::RoundClamp(RigCall(QStringLiteral("setRadioFrequency"), args).toDouble(),
                                     -2147483647, 2147483647);
        PendingQSYFrequency = formatted; // the component rewrote the text it was handed
    } else {
        DisplayHooks().SendToLogger(QStringLiteral("Set Frequency=") + PendingQSYFrequency);
    }
}

void NotchClick()
{
    if (PSKModeActive)
        return;
    // Any button other than the left acts only when bit 0x40 of MMTTYFlags is set. It then posts
    // code 11 to the MMTTY window with the flags XORed by 0x40, which clears that bit.
    if (LastMouseButton != 1) {
        if (MMTTYFlags & 0x40)
            win::PostMessage(MMTTYhWnd, MMTTYMessage, 11, MMTTYFlags ^ 0x40);
        return;
    }
    // With the left button, the notch is centred and then set at the x stored by the press.
    DisplayHooks().CentreNotchPosition(LastMouseX);
    DisplayHooks().SetNotchAt(LastMouseX);
}

} // namespace

void Spectrum_MouseDown(int button, int shift, double x, double)
{
    MainWindowControls* w = ExistingMainWindow();
    if (!w)
        return;
    if (button == 1) {
        // A position beyond 16 bits lies far above the passband.
        if (const auto p = disp::Round16(x)) {
            // Only shift values 0, 1, 2 and 4 tune a channel; any other combination tunes nothing,
            // but the focus still returns to the transmit window.
            if (shift == 0)
                SetRxFrequencyFromPixel(*p, true);
            else if (shift == 1 || shift == 4) // many desktops take Alt+click to move windows
                SetAux1RxFrequencyFromPixel(*p, true);
            else if (shift == 2)
                SetAux2RxFrequencyFromPixel(*p, true);
        }
        FocusToTx();
    } else if (button == 2) {
        QSYToClick(*w, x);
        FocusToTx();
    }
}

QString TuneClickHelp(int channel)
{
    switch (channel) {
    case 1: return QStringLiteral("Shift+click (or Alt+click) a signal on the display to tune Aux 1.");
    case 2: return QStringLiteral("Ctrl+click a signal on the display to tune Aux 2.");
    default:
        // The default case joins the general line with the two channel lines, so the display's
        // tool tip shows all three ways to tune.
        return QStringLiteral("Click a signal to tune the receiver.\n") + TuneClickHelp(1) + QStringLiteral("\n")
               + TuneClickHelp(2);
    }
}

void Graticule_MouseDown(int button, int, double x)
{
    if (PSKModeActive)
        return;
    LastMouseButton = static_cast<std::int16_t>(button);
    LastMouseX = static_cast<float>(x);
}

void Graticule_Click()
{
    NotchClick();
}

void ScaleLabel_MouseDown(int k, int button)
{
    if (PSKModeActive)
        return;
    LastMouseButton = static_cast<std::int16_t>(button);
    // The label stands centred on its own frequency: that is where the notch goes.
    LastMouseX = static_cast<float>(ScaleLabelPosition(k));
}

void ScaleLabel_Click(int)
{
    NotchClick();
}

void Label3_Click()
{
    if (PSKModeActive) {
        // The main receiver goes back to the preset audio frequency. The preset in Hz is divided
        // by FFTBinHz/ScaleWidth, the Hz per position, to give a position; the zero checks keep
        // that division defined. The transmit frequency is set only when the library provides that
        // function.
        if (FFTBinHz != 0 && ScaleWidth != 0)
            if (const auto p = disp::Round16(vb::Val(PresetRxAudioFreq) / (FFTBinHz / ScaleWidth)))
                SetRxFrequencyFromPixel(*p, true);
        if (Psk().fnSetTXFrequency)
            Psk().fnSetTXFrequency(disp::RoundClamp(vb::Val(PresetTxAudioFreq), -2147483647, 2147483647));
        TxAudioFreqText = PresetTxAudioFreq;
    } else {
        // Outside PSK mode the Reset label resets the shift instead.
        DisplayHooks().ResetRTTYShift();
    }
    FocusToTx();
}
