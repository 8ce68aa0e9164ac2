/*
 * Sets up and tears down a main-window test. SetUp gives each test a fresh temporary home, resets
 * shared global state to fixed defaults and installs fake program links that append their names to
 * calls. TearDown unloads a window that is loaded but not yet unloaded, destroys the instance,
 * restores the links and drops the home, in that order.
 */
#include "main_window_fixture.h"

#include "platform/system/events.h"
#include "platform/system/inifile.h"
#include "settings/inistuff.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

void MainWindowFixture::SetUp()
{
    home = std::make_unique<TempHome>();
    events::SetProgramClosing(false);
    SpectrumHold = false;
    PSKModeActive = true;
    EngineFreqParam = 0;
    TxAudioFreqText.clear();
    Aux1RxFreq = Aux2RxFreq = 0;
    EnergySaverOn = false;
    RadioModel = QStringLiteral("No Radio");
    RadioPortNumber.clear();
    INIPath.clear();
    fakeLinks();
}

void MainWindowFixture::TearDown()
{
    // Form_Unload runs only when the window was loaded and not already unloaded, so a test that
    // unloaded it itself is not unloaded twice.
    if (Sondrel* w = Sondrel::existing())
        if (w->loaded() && !w->unloaded())
            w->Form_Unload();
    Sondrel::destroyInstance();
    ResetLinks();
    home.reset();
}

void MainWindowFixture::fakeLinks()
{
    ProgramLinks& l = Links();
    // note turns a name into a fake that only records that name, for links with nothing to return.
    auto note = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
    l.FindCDDrive = [this] { calls << "FindCDDrive"; return QStringLiteral("None"); };
    l.OpenLogbook = note("OpenLogbook");
    l.LoadBands = note("LoadBands");
    l.VmxClose = [this](std::int32_t) { calls << "VmxClose"; return std::int16_t{0}; };
    l.fnStopSoundCard = [this] { calls << "fnStopSoundCard"; return std::int32_t{0}; };
    // Besides recording the member and its arguments, the fake answers getCommPortLost with
    // portLost, setRadioFrequency with frequencyResult, and everything else with true.
    l.rig = [this](const QString& member, QVariantList& args) {
        calls << "rig." + member;
        rigArgs << args;
        if (member == u"getCommPortLost")
            return QVariant(portLost);
        return member == u"setRadioFrequency" ? QVariant(frequencyResult) : QVariant(true);
    };
    l.LoadDefaultPalette = note("LoadDefaultPalette");
    l.LoadRTTYProfiles = note("LoadRTTYProfiles");
    l.SetupRadioPort = note("SetupRadioPort");
    l.SetModeFromINI = note("SetModeFromINI");
    l.CloseCaptureFile = note("CloseCaptureFile");
    l.UnloadChildWindows = note("UnloadChildWindows");
}

QString MainWindowFixture::iniText() const
{
    QFile f(home->file("Sondrel.INI"));
    // An unreadable or absent INI gives an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

QString MainWindowFixture::ini(const QString& section, const QString& key) const
{
    return ini::read(home->file("Sondrel.INI"), section, key, QStringLiteral("<missing>"), 3000);
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    // Events are processed in slices of up to 20 ms; done() is checked once more at the end, so a
    // condition met just at the timeout still counts.
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
