// The RTTY toolbar and the RTTY menus.
#include "core/rtty/rtty_link.h"

#include "core/modes/modeselection.h"
#include "core/receive/rxtext.h"
#include "core/transmit/transmit.h"
#include "displays/spectrum/scale_clicks.h"
#include "platform/vb/vbnum.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/menuitem.h"
#include "settings/inistuff.h"
#include "state/declarations.h"
#include "state/main_window_controls.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// One toolbar entry, where a null caption marks a separator; separators also leave the tip null.
struct ButtonDesign {
    const char* caption; // nullptr: a separator
    const char* tip;
};

// Entry n-1 describes toolbar button n. Separators sit at 6, 9, 11 and 14, and entry 17 is the
// profile drop-down, so Toolbar_ButtonClick's case numbers depend on this order.
const ButtonDesign kButtons[17] = {
    {"SQ On", "Squelch On/Off"}, {"BPF On", "Band Pass Filter On/Off"}, {"Normal", "Normal / Reverse"},
    {"XY Off", "X/Y Scope On/Off"}, {"UOS Off", "UOS On/Off"}, {nullptr, nullptr},
    {"FIGS", "Figures shift"}, {"LTRS", "Letters shift"}, {nullptr, nullptr},
    {"Setup", "MMTTY Setup"}, {nullptr, nullptr}, {"Net On", "Net On/OFF"},
    {"AFC On", "AFC On/Off"}, {nullptr, nullptr}, {"Reset", ""},
    {"Abort", "Abort Transmission"}, {"Profile", "User Profiles"},
};

// Looks an entry up by its object name "ButtonN", so it can also return a separator's action. It
// returns null when there is no main window, no toolbar or no such name.
QAction* button(int n)
{
    MainWindowControls* w = ExistingMainWindow();
    return w && w->Toolbar ? w->Toolbar->findChild<QAction*>(QStringLiteral("Button%1").arg(n)) : nullptr;
}

QString onOff(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

void writeRtty(const char* key, const QString& value)
{
    WriteINI(QStringLiteral("RTTY"), QString::fromLatin1(key), value);
}

MenuItem& item(const char* name)
{
    return MainWindow().mnu(QString::fromLatin1(name));
}

// Checks exactly the item whose name matches checkedItem and unchecks the other two. It saves the
// setting, swaps the two smoothing bits of the view word for setBits and posts the whole word as
// command 14. Example: a word of 0x10C0 with setBits 0x40 becomes 0x1040.
void smoothing(const char* checkedItem, const char* setting, std::int32_t setBits)
{
    for (const char* n : {"mnuRTTYNoSmoothing", "mnuRTTYLittleSmoothing", "mnuRTTYHeavySmoothing"})
        item(n).setChecked(qstrcmp(n, checkedItem) == 0);
    writeRtty("Display Smoothing", QString::fromLatin1(setting));
    MMTTYViewWord = (MMTTYViewWord & ~(0x40 | 0x80)) | setBits;
    PostMMTTY(14, MMTTYViewWord);
}

} // namespace

// Adds the 17 entries in table order and names each "ButtonN". SetToolbarButton and
// StartRTTYEngine find them by that name later.
void BuildRttyToolbar(MainWindowControls& w)
{
    QToolBar* bar = w.Toolbar;
    for (int n = 1; n <= 17; ++n) {
        const ButtonDesign& d = kButtons[n - 1];
        if (!d.caption) {
            // The separator is named too, so the numbers of later buttons still match their table
            // index.
            bar->addSeparator()->setObjectName(QStringLiteral("Button%1").arg(n));
            continue;
        }
        auto* a = new QAction(QString::fromLatin1(d.caption), bar);
        a->setObjectName(QStringLiteral("Button%1").arg(n));
        a->setToolTip(QString::fromLatin1(d.tip));
        bar->addAction(a);
        // Button 17 gets a menu of 11 entries, "Profile 0" to "Profile 10". Entry e reaches
        // mnuRTTY_Click with index e-1, and the button's own click does nothing.
        if (n == 17) {
            auto* menu = new QMenu(bar);
            for (int e = 1; e <= 11; ++e) {
                QAction* entry = menu->addAction(QStringLiteral("Profile %1").arg(e - 1));
                entry->setParent(bar); // found by name like the buttons
                entry->setObjectName(QStringLiteral("ButtonMenu%1").arg(e));
                QObject::connect(entry, &QAction::triggered, bar, [e] { Toolbar_ButtonMenuClick(e); });
            }
            a->setMenu(menu);
            // InstantPopup opens the menu on a plain click. Without a tool button widget the
            // default popup mode stays.
            if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                tb->setPopupMode(QToolButton::InstantPopup);
            continue;
        }
        // The pressed look follows the engine's reports, never the click itself.
        if (n <= 5 || n == 12 || n == 13)
            a->setCheckable(true);
        // Qt flips a checkable action before triggered fires. Flipping it back leaves the state
        // unchanged until SetToolbarButton sets it.
        QObject::connect(a, &QAction::triggered, bar, [a, n] {
            if (a->isCheckable())
                a->setChecked(!a->isChecked());
            Toolbar_ButtonClick(n);
        });
    }
}

// Switch buttons post the flag or view word with one bit toggled, but leave MMTTYFlags and
// MMTTYViewWord themselves as they are. Example: button 2 with MMTTYFlags 0x80 posts 11 with 0xA0.
void Toolbar_ButtonClick(int n)
{
    switch (n) {
    case 1: PostMMTTY(11, MMTTYFlags ^ 0x80); break;
    case 2: PostMMTTY(11, MMTTYFlags ^ 0x20); break;
    case 3: PostMMTTY(11, MMTTYFlags ^ 0x100); break;
    case 4: PostMMTTY(14, MMTTYViewWord ^ 0x1000); break;
    case 5: PostMMTTY(11, MMTTYFlags ^ 0x200); break;
    case 7:
        // Command 17 takes 1 for figures shift and 0 for letters shift. The tag is echoed only
        // while the Show Commands menu is checked.
        PostMMTTY(17, 1);
        if (ShowCommands)
            EchoToRxWindow(QStringLiteral("<FIGS>"));
        break;
    case 8:
        PostMMTTY(17, 0);
        if (ShowCommands)
            EchoToRxWindow(QStringLiteral("<LTRS>"));
        break;
    case 10: PostMMTTY(13, 0); break;
    case 12: NetBox_Click(); break;
    case 13: AFCBox_Click(); break;
    case 15: Label3_Click(); break;
    case 16: AbortTransmit(); break;
    default: break; // separators; the profile button only opens its drop-down
    }
}

// Menu entries are numbered 1..11 and profile indexes 0..10.
void Toolbar_ButtonMenuClick(int entry)
{
    mnuRTTY_Click(entry - 1);
}

// Does nothing if no action named "ButtonN" exists.
void SetToolbarButton(int n, bool pressed, const QString& caption)
{
    if (QAction* a = button(n)) {
        a->setChecked(pressed);
        a->setText(caption);
    }
}

// The menu check is the source of truth; ShowCommands and the "On"/"Off" setting follow it.
void mnuRTTYCommands_Click()
{
    MenuItem& m = item("mnuRTTYCommands");
    m.setChecked(!m.checked());
    ShowCommands = m.checked();
    writeRtty("Show Commands", onOff(ShowCommands));
}

// The three smoothing levels map to view bits 0, 0x40 and 0x80.
void mnuRTTYNoSmoothing_Click() { smoothing("mnuRTTYNoSmoothing", "No Smoothing", 0); }
void mnuRTTYLittleSmoothing_Click() { smoothing("mnuRTTYLittleSmoothing", "Medium Smoothing", 0x40); }
void mnuRTTYHeavySmoothing_Click() { smoothing("mnuRTTYHeavySmoothing", "Heavy Smoothing", 0x80); }

// A cancelled dialog returns no value and leaves the colour and the setting unchanged.
void mnuRTTYScopeColor_Click()
{
    if (const auto c = dlg::Dialogs::instance().colour(XYScopeColor)) {
        XYScopeColor = *c;
        writeRtty("XY Scope Color", QString::number(XYScopeColor));
    }
}

// After either branch the layout is recomputed, because showing or hiding the toolbar changes the
// available height.
void mnuRTTYToolbar_Click()
{
    MainWindowControls& w = MainWindow();
    MenuItem& m = item("mnuRTTYToolbar");
    if (m.checked()) {
        m.setChecked(false);
        ShowRttyToolbar(false);
        ToolbarOn = false;
        writeRtty("Toolbar", QStringLiteral("Off"));
    } else {
        m.setChecked(true);
        ShowRttyToolbar(true);
        ToolbarOn = true;
        writeRtty("ToolBar", QStringLiteral("On"));
    }
    VerticalAdjustLayout();
}

// Turning the watchdog off posts command 25 with 0. Turning it on only saves the setting; the time
// is posted by mnuWatchdogDelay_Click or at the next engine start.
void mnuRTTYWatchdog_Click()
{
    MenuItem& m = item("mnuRTTYWatchdog");
    if (m.checked()) {
        m.setChecked(false);
        writeRtty("Watchdog", QStringLiteral("Off"));
        PostMMTTY(25, 0);
    } else {
        m.setChecked(true);
        writeRtty("Watchdog", QStringLiteral("On"));
    }
}

void mnuWatchdogDelay_Click()
{
    const auto answer = dlg::Dialogs::instance().input(
        QStringLiteral("Please enter the value (in seconds) for the RTTY Watchdog timer.  Maximum value is 999 seconds."),
        QStringLiteral("Watchdog Timer setting"), QString::number(WatchdogTime));
    // A cancelled, empty or longer-than-three-character answer is ignored.
    if (!answer || answer->isEmpty() || answer->size() > 3)
        return;
    const double v = vb::Val(*answer);
    // Only 1..999 seconds pass, so "0" or a non-numeric answer is dropped, and "45" becomes 45.
    if (!(v > 0 && v < 1000))
        return;
    WatchdogTime = vb::CInt(v);
    writeRtty("Watchdog Time", QString::number(WatchdogTime));
    // A new time reaches the engine at once only while the watchdog is on.
    if (item("mnuRTTYWatchdog").checked())
        PostMMTTY(25, WatchdogTime);
}

// On sets bit 0x20000 and clears 0x40000, while off clears both. Unlike the toolbar switches, the
// global MMTTYFlags is updated here before being posted as command 11.
void mnuRTTYWord_Click()
{
    MenuItem& m = item("mnuRTTYWord");
    if (!m.checked()) {
        m.setChecked(true);
        writeRtty("Word boundary", QStringLiteral("On"));
        MMTTYFlags = (MMTTYFlags & ~0x40000) | 0x20000;
    } else {
        m.setChecked(false);
        writeRtty("Word boundary", QStringLiteral("Off"));
        MMTTYFlags &= ~(0x20000 | 0x40000);
    }
    // The next engine start hands the engine what the menu now shows.
    WordBoundary = m.checked();
    PostMMTTY(11, MMTTYFlags);
}
