// The RTTY engine's start, RTTY selection, the shift reset and the notch.
#include "core/rtty/rtty_link.h"

#include "core/modes/modeselection.h"
#include "core/receive/rx_links.h"
#include "core/rtty/engine_process.h"
#include "core/rtty/frmaddprofile.h"
#include "displays/windows/aux_window.h"
#include "engines/rtty/engine_window.h"
#include "platform/processes/peerlink.h"
#include "platform/processes/winmsg.h"
#include "platform/system/events.h"
#include "platform/vb/resume_next.h"
#include "platform/vb/text1252.h"
#include "platform/vb/units.h"
#include "platform/vb/vbnum.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/menuitem.h"
#include "platform/widgets/picturebox.h"
#include "settings/inistuff.h"
#include "state/declarations.h"
#include "state/links.h"
#include "state/main_window_controls.h"
#include "state/mmtty_block.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <cmath>
#include <memory>

namespace {

constexpr int kLowestNotchHz = 300;
constexpr int kHighestNotchHz = 3500;

// The production hooks. current() keeps a replaceable copy that RttyLinks exposes and
// ResetRttyLinks restores.
RttyLinkHooks realHooks()
{
    RttyLinkHooks h;
    h.StartProcess = [](const QString& commandLine, int& number, QString& description) {
        return StartEngineProcess(commandLine, number, description);
    };
    h.UnloadAuxWindow = [](int channel) { UnloadAuxWindow(channel); };
    h.ShowAddProfile = [] { ::ShowAddProfile(); };
    return h;
}

RttyLinkHooks& current()
{
    static RttyLinkHooks hooks = realHooks();
    return hooks;
}

// A single process-wide server, created lazily by EnsurePeerServer and destroyed by
// ClosePeerServer.
std::unique_ptr<peer::PeerServer>& peerServer()
{
    static std::unique_ptr<peer::PeerServer> server;
    return server;
}

// Returns null when there is no window or no such menu, so setEnabled then does nothing.
MenuItem* menu(const QString& name)
{
    MainWindowControls* w = ExistingMainWindow();
    return w && w->hasMenu(name) ? &w->mnu(name) : nullptr;
}

void setEnabled(const char* name, bool on)
{
    if (MenuItem* m = menu(QString::fromLatin1(name)))
        m->setEnabled(on);
}

void focusTx()
{
    if (MainWindowControls* w = ExistingMainWindow())
        if (w->TxWindow)
            w->TxWindow->setFocus();
}

// The notch marker is a label named "NotchPosition" inside the graticule; the functions below do
// nothing, or report hidden, when it is absent.
QLabel* notchMarker()
{
    MainWindowControls* w = ExistingMainWindow();
    return w && w->Graticule ? w->Graticule->findChild<QLabel*>(QStringLiteral("NotchPosition")) : nullptr;
}

} // namespace

RttyLinkHooks& RttyLinks()
{
    return current();
}

void ResetRttyLinks()
{
    current() = realHooks();
}

QString RttyEngineProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sondrel-rtty");
}

// A server that fails to listen is dropped and false returned, so the next call tries again.
bool EnsurePeerServer()
{
    auto& server = peerServer();
    // The link's name follows the program folder (tests change folders).
    if (server && server->fullName() != peer::PeerServer::resolveName(peer::PeerServer::defaultName()))
        server.reset();
    if (!server) {
        server = std::make_unique<peer::PeerServer>();
        if (!server->listen()) {
            server.reset();
            return false;
        }
    }
    return true;
}

void ClosePeerServer()
{
    peerServer().reset();
}

// Splits the command line on spaces with no quoting; the first word is the program and the rest
// are arguments. Error 53 means the program is not executable, and error 75 means it did not start
// within 5 s. Once it has started the result is true, even if the engine window never appears
// within waitMs.
bool StartEngineProcess(const QString& commandLine, int& errorNumber, QString& description, int waitMs)
{
    QStringList parts = commandLine.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    QString program = parts.takeFirst();
    if (program.compare(QLatin1String("MMTTY.EXE"), Qt::CaseInsensitive) == 0)
        program = RttyEngineProgram();
    if (!QFileInfo(program).isExecutable()) {
        errorNumber = 53;
        description = QStringLiteral("File not found");
        return false;
    }
    // The start goes ahead whatever this returns.
    EnsurePeerServer();
    if (!MMTTYBlockName.isEmpty())
        parts << QStringLiteral("--block") << MMTTYBlockName;
    // The process is owned by the application object and deletes itself when it finishes.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(program, parts);
    if (!process->waitForStarted(5000)) {
        process->deleteLater();
        errorNumber = 75;
        description = QStringLiteral("Path/File access error");
        return false;
    }
    KeepEngineProcess(process);
    // The engine's window comes up once it has linked to the program; the commands that follow
    // the start need it.
    const QString title = rtty::EngineTitle(MMTTYView);
    QElapsedTimer waited;
    waited.start();
    // Waits in 20 ms slices without user input. It stops early when the window appears, the
    // process stops running, waitMs passes or the program is closing.
    while (win::FindWindow(title) == 0 && process->state() == QProcess::Running && waited.elapsed() < waitMs
           && !events::ProgramClosing())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    return true;
}

// Every post leaves its result in APIResult.
void PostMMTTY(std::int32_t code, std::int32_t value)
{
    APIResult = win::PostMessage(MMTTYhWnd, MMTTYMessage, code, value);
}

void StartRTTYEngine(const QString& logText, const QString& displayName)
{
    MainWindowControls* w = ExistingMainWindow();
    if (!w)
        return;
    BusyPointer busy;
    // 2. Leave the PSK engine.
    if (PSKModeActive) {
        ResumeNext([] { LastRxAudioFreq = QString::number(EngineFreqParam); });
        ResumeNext([] { APIResult = Links().fnStopSoundCard(); });
        // The spectrum is held while the auxiliary windows unload, then put back to its earlier
        // state.
        const bool held = SpectrumHold;
        SpectrumHold = true;
        ResumeNext([] {
            if (Aux1Open) {
                RttyLinks().UnloadAuxWindow(1);
                Aux1Reopen = true;
            }
        });
        ResumeNext([] {
            if (Aux2Open) {
                RttyLinks().UnloadAuxWindow(2);
                Aux2Reopen = true;
            }
        });
        SpectrumHold = held; // a program that is closing stays closing
        setEnabled("mnuAux1", false);
        setEnabled("mnuAux2", false);
        QThread::msleep(100);
    }
    // 3..5.
    for (const char* name : {"mnuRTTYToolbar", "mnuRTTYCommands", "mnuSetupRTTYProfiles"})
        setEnabled(name, true);
    // The XY button (Button4) is enabled only when the toolbar is shown and the Display menu is
    // checked.
    if (ToolbarOn) {
        w->mnu(QStringLiteral("mnuRTTYToolbar")).setChecked(true);
        ShowRttyToolbar(true);
        if (w->mnu(QStringLiteral("mnuDisplay")).checked())
            if (auto* xy = w->Toolbar->findChild<QAction*>(QStringLiteral("Button4")))
                xy->setEnabled(true);
    } else {
        ShowRttyToolbar(false);
    }
    VerticalAdjustLayout();
    PSKModeActive = false;
    ResumeNext([] { RxLinks().LoadMacroSet(kRttyMacroSection); });
    if (w->IMDBox) {
        QPalette p = w->IMDBox->palette();
        p.setColor(QPalette::Text, Qt::black);
        w->IMDBox->setPalette(p);
    }
    // 6..7.
    if (MMTTYView) {
        // The port name is written into the shared block, padded to 8. Example: PTTPortNum 3 gives
        // "COM3", and 0 or less gives "NONE".
        const QByteArray port = PTTPortNum > 0 ? "COM" + QByteArray::number(PTTPortNum) : QByteArray("NONE");
        mmtty::PutPaddedText(MMTTYView + mmtty::kPortName, port.constData(), 8);
    }
    MMTTYSwitchSyncPending = true;
    // 8.
    int number = 0;
    QString description;
    // A failed start only shows a box; the mode label, settings and handle lookup below still run.
    if (!RttyLinks().StartProcess(QStringLiteral("MMTTY.EXE -m -p"), number, description))
        dlg::MsgBox(QStringLiteral("Error # %1 %2\r\n\r\nUnable to start MMTTY RTTY Engine.").arg(number).arg(description),
                    dlg::OKOnly, dlg::applicationTitle());
    // 9..10.
    const QString shown = vb::Trim(displayName);
    w->ModeLabel->setText(shown);
    ModeText = LogMode = vb::Trim(logText);
    WriteINI(QStringLiteral("Mode"), QStringLiteral("Mode"), shown);
    RTTYMarkLast = 0;
    // The handle is looked up after the start's wait; while no window has that title it is 0 and
    // the posts below go to that handle.
    MMTTYhWnd = win::FindWindow(rtty::EngineTitle(MMTTYView));
    // 11..13.
    PostMMTTY(0, MainWindowHandle);
    PostMMTTY(1, 0);
    if (w->mnu(QStringLiteral("mnuRTTYWatchdog")).checked())
        PostMMTTY(25, WatchdogTime);
    focusTx();
    MMTTYRunning = true;
}

// Ignored while transmitting or for an index outside 0..10. The engine starts only if not already
// running, and a zero shift defaults to 170 Hz.
void mnuRTTY_Click(int index)
{
    if (TxActive || index < 0 || index > 10)
        return;
    PSKMode = 4;
    CheckModeMenu(QStringLiteral("mnuRTTY(%1)").arg(index));
    if (!MMTTYRunning)
        StartRTTYEngine(QStringLiteral("RTTY"), QStringLiteral("RTTY"));
    // With profiles available the index is posted as profile command 24; otherwise command 12 with
    // 0.
    if (ProfilesAvailable)
        PostMMTTY(24, index);
    else
        PostMMTTY(12, 0);
    if (RTTYShiftHz == 0)
        RTTYShiftHz = 170;
    WriteINI(QStringLiteral("RTTY"), QStringLiteral("Default Profile"), vb::Str(index));
    DefaultProfile = static_cast<std::int16_t>(index);
}

// Re-centres mark and space on the current shift. Example: mark 2125 and space 2295 give centre
// 2210; a shift of 170 posts 2295 as code 10 and 2125 as code 9.
void ResetRTTYShift()
{
    const double centre = (RTTYMarkHz + RTTYSpaceHz) / 2.0;
    ResumeNext([&] { PostMMTTY(10, vb::CInt(centre + RTTYShiftHz / 2.0)); });
    ResumeNext([&] { PostMMTTY(9, vb::CInt(centre - RTTYShiftHz / 2.0)); });
    focusTx();
}

bool NotchVisible()
{
    QLabel* m = notchMarker();
    return m && !m->isHidden();
}

void SetNotchVisible(bool visible)
{
    if (QLabel* m = notchMarker())
        m->setVisible(visible);
}

void PlaceNotch(double centreTwips)
{
    QLabel* m = notchMarker();
    // Non-finite positions and positions beyond ±1e7 twips are ignored.
    if (!m || !std::isfinite(centreTwips) || std::abs(centreTwips) > 1e7)
        return;
    // Centres the marker horizontally on the position and keeps its y.
    m->move(twips::toPixels(centreTwips) - m->width() / 2, m->y());
}

void NotchPosition_MouseDown(int button, int, float x, float)
{
    QLabel* m = notchMarker();
    // The click x inside the marker is added to the marker's left edge in twips, giving a
    // graticule position; with no marker only x is kept.
    LastMouseX = static_cast<float>((m ? twips::fromPixels(m->x()) : 0) + x);
    LastMouseButton = static_cast<std::int16_t>(button);
}

void NotchPosition_Click()
{
    // Button 1 moves the notch to the pressed position. Any other button turns an active notch off
    // by posting the flags without 0x40, leaving MMTTYFlags unchanged.
    if (LastMouseButton == 1) {
        PlaceNotch(LastMouseX);
        SetNotchAt(LastMouseX);
    } else if (MMTTYFlags & 0x40) {
        PostMMTTY(11, MMTTYFlags & ~0x40);
    }
}

namespace {
constexpr std::int32_t kSwitchesCommand = 11;
constexpr std::int32_t kNotchFrequencyCommand = 23;
constexpr std::int32_t kNotchOnSwitch = 0x40;
} // namespace

// Ignored in PSK mode. The frequency is truncated to whole Hz and must lie in 300..3500 inclusive;
// example: 1500 twips at 1.0 Hz per twip gives 1500.
void SetNotchAt(float x)
{
    if (PSKModeActive)
        return;
    const double hz = std::trunc(static_cast<double>(x) * HzPerTwip);
    if (!(hz >= 300 && hz <= 3500))
        return;
    const auto notch = static_cast<std::int32_t>(hz);
    // The frequency is posted twice, one Hz above first and the exact value second.
    APIResult = win::PostMessage(MMTTYhWnd, MMTTYMessage, kNotchFrequencyCommand, notch + 1);
    APIResult = win::PostMessage(MMTTYhWnd, MMTTYMessage, kNotchFrequencyCommand, notch);
    // The notch switch bit is set in MMTTYFlags and posted only when it was off, so a notch
    // already on just moves.
    if (!(MMTTYFlags & kNotchOnSwitch)) {
        MMTTYFlags |= kNotchOnSwitch;
        APIResult = win::PostMessage(MMTTYhWnd, MMTTYMessage, kSwitchesCommand, MMTTYFlags);
    }
}
