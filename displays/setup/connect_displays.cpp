
/*
 * Connects the display panel's menu items, mouse and resize events, scale labels and readouts to
 * their handlers on the main window. Menu items are found by name and given a handler. The
 * spectrum, the graticule and the four kHz labels pass the button and position on to the
 * click-to-tune and notch handlers. The readouts hand the focus back to the transmit window. The
 * window's existing resize handler is kept and run before the display's own layout.
 */
#include "displays/setup/display_menus.h"
#include "displays/setup/frm_default_audio.h"
#include "displays/setup/frm_markers.h"
#include "displays/setup/frm_sensitivity.h"
#include "displays/spectrum/click_filter.h"
#include "displays/spectrum/readouts.h"
#include "displays/spectrum/scale.h"
#include "displays/spectrum/scale_clicks.h"
#include "displays/windows/aux_window.h"
#include "displays/windows/tuning_window.h"
#include "platform/widgets/menuitem.h"
#include "platform/widgets/picturebox.h"
#include "state/main_window_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTextEdit>

void ConnectDisplays(MainWindowControls& w)
{
    // Looks the menu item up by its object name through w.mnu and replaces its click handler with
    // fn.
    auto handle = [&w](const char* name, std::function<void()> fn) {
        w.mnu(QString::fromLatin1(name)).setHandler(std::move(fn));
    };
    handle("mnuDisplayWidth", mnuDisplayWidth_Click);
    handle("mnuDisplayPen1", mnuDisplayPen1_Click);
    handle("mnuDisplayPen2", mnuDisplayPen2_Click);
    handle("mnuSpectrum", mnuSpectrum_Click);
    handle("mnuWaterfall", mnuWaterfall_Click);
    // The four marker items share one handler and are told apart by k, captured by value, so the
    // items call it with 1 to 4.
    for (int k = 1; k <= 4; ++k)
        w.mnu(QStringLiteral("mnuMarker%1").arg(k)).setHandler([k] { mnuMarker_Click(k); });
    handle("mnuAudioFreq", mnuAudioFreq_Click);
    handle("mnuWaterfallColors", mnuWaterfallColors_Click);
    handle("mnuOnTop", mnuOnTop_Click);
    handle("mnuDisplay", mnuDisplay_Click);

    // The channel windows, the tuning window and the settings dialogs.
    handle("mnuAux1", mnuAux1_Click);
    handle("mnuAux2", mnuAux2_Click);
    handle("mnuTuningWindow", mnuTuningWindow_Click);
    handle("mnuWaterfallSensitivity", mnuWaterfallSensitivity_Click);
    // Two menu names lead to the same waterfall sensitivity handler.
    handle("mnuSensitivity", mnuWaterfallSensitivity_Click);
    handle("mnuSpectrumSensitivity", mnuSpectrumSensitivity_Click);
    handle("mnuPresetAudio", mnuPresetAudio_Click);
    handle("mnuMark", mnuMark_Click);

    // The display and its scale.
    w.Spectrum->onMouseDown = Spectrum_MouseDown;
    w.Spectrum->setToolTip(TuneClickHelp(0));
    w.Spectrum->onResize = doAdjustScale;
    // The vertical position is dropped because the notch handlers need only x.
    w.Graticule->onMouseDown = [](int button, int shift, double x, double) { Graticule_MouseDown(button, shift, x); };
    w.Graticule->onClick = Graticule_Click;
    w.Graticule->onResize = RedrawSpectrumScale;
    // k numbers the labels in the order they are listed, so Label1000 is 1 and Label4000 is 4.
    // ScaleLabel_MouseDown uses it to place the notch at that label's position.
    int k = 1;
    for (QLabel* label : {w.Label1000, w.Label2000, w.Label3000, w.Label4000}) {
        ClickFilter* f = ClickFilter::attach(label);
        f->onMouseDown = [k](int button, int, double) { ScaleLabel_MouseDown(k, button); };
        f->onClick = [k] { ScaleLabel_Click(k); };
        ++k;
    }
    ClickFilter::attach(w.Label3)->onClick = Label3_Click;

    // The readouts are never edited: the focus goes straight back to the transmit window.
    auto toTx = [&w] {
        if (w.TxWindow)
            w.TxWindow->setFocus();
    };
    ClickFilter* audio = ClickFilter::attach(w.AudioFreqBox);
    audio->onClick = AudioFreqBox_Click;
    audio->onFocus = toTx;
    ClickFilter* imd = ClickFilter::attach(w.IMDBox);
    imd->onClick = IMDBox_Click;
    imd->onFocus = toTx;

    // Layout: the window's size and the display panel's splitter.
    std::function<void()> previous = w.onResize;
    w.onResize = [previous] {
        if (previous)
            previous();
        DisplayForm_Resize();
    };
    // Only moves of the handle at index 1 reach Label_SplitterMoved; moves of any other handle of
    // this splitter are ignored.
    QObject::connect(w.TextSplitter, &QSplitter::splitterMoved, w.Window, [](int, int index) {
        if (index == 1)
            Label_SplitterMoved();
    });
}
