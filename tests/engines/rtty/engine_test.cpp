// The engine as the program drives it: commands in, notifications and audio out.
#include "engines/rtty/baudot.h"
#include "engines/rtty/engine.h"
#include "engines/rtty/engine_window.h"
#include "engines/rtty/fsk.h"

#include "platform/system/inifile.h"
#include "platform/processes/winmsg.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Note = std::pair<int, std::int32_t>;

// Drives an RTTY engine the way its host program does and checks what comes back. The fixture
// gives the engine a zeroed shared block, an ini file path inside a temporary directory, and a
// callback that appends each (code, value) notification to `notes`. Tests issue numbered commands,
// feed 256-sample blocks through `processBlock`, and then check the notes, the bytes the engine
// wrote into the block, the ini file, or the audio it sent, decoded back to text. The window test
// reaches the engine only through registered window messages.
struct EngineTest : ::testing::Test {
    QTemporaryDir dir;
    // The tests read and write fixed offsets in this block (152, 156 and 12500 + 64·3), so its
    // size must cover all of them.
    std::vector<unsigned char> block = std::vector<unsigned char>(21204, 0);
    std::vector<Note> notes;
    // Members are initialised in declaration order, so `block`, `dir` and `notes` already exist
    // when the engine takes their pointer, path and callback.
    rtty::RttyEngine engine{block.data(), dir.filePath("UserPara.INI"),
                            [this](int code, std::int32_t v) { notes.emplace_back(code, v); }};

    // Notes with code 0x0B arrive from block processing in numbers that depend on how many blocks
    // ran, so the tests drop them before comparing whole sequences.
    std::vector<Note> without(int code) const
    {
        std::vector<Note> out;
        for (const Note& n : notes)
            if (n.first != code)
                out.push_back(n);
        return out;
    }
    // Runs the engine until the transmission ends; returns the audio it sent.
    std::vector<float> runTransmission(int maxBlocks = 2000)
    {
        std::vector<float> sent, in(256, 0.0f), out(256);
        // The first block always runs, whatever `transmitting()` reports; after that the loop
        // stops when transmission ends, or after `maxBlocks` (2000 × 256 samples) so a stuck
        // transmission cannot hang the test.
        for (int i = 0; i < maxBlocks && (i == 0 || engine.transmitting()); ++i) {
            engine.processBlock(in.data(), out.data(), 256);
            sent.insert(sent.end(), out.begin(), out.end());
        }
        return sent;
    }
};

TEST_F(EngineTest, CommandsAreReportedBack)
{
    struct Case {
        int code;
        std::int32_t value;
        std::vector<Note> expected;
    } cases[] = {
        {9, 1275, {{7, 1275}, {8, 2295}, {0x12, 1020}}},
        {10, 1445, {{7, 1275}, {8, 1445}, {0x12, 170}}},
        {11, 0x4000 | 0x100 | 0x20, {{9, 0x4000 | 0x100 | 0x20}}},
        {14, 0x1000 | 0x40, {{0x0A, 0x1040}}},
        {23, 1800, {{0x11, 1800}}},
        {23, 200, {}},  // no notch outside the passband
        {12, 0, {{7, 1275}, {8, 1445}, {0x12, 170}}},
        {13, 0, {}},
    };
    // The cases share one engine in order. Command 9 sets mark to 1275 against the default space
    // of 2295, giving shift 1020. Command 10 then moves space to 1445, giving shift 170, which
    // command 12 reports again.
    for (const Case& c : cases) {
        notes.clear();
        engine.command(c.code, c.value);
        EXPECT_EQ(notes, c.expected) << "command " << c.code;
    }
}

TEST_F(EngineTest, TransmissionKeysSendsEchoesAndReturns)
{
    for (char c : std::string("CQ DE K1ABC"))
        engine.command(4, c);
    // The 2 starts transmitting and the 1 that follows lets it end by itself; the ASSERT after
    // `runTransmission` depends on that.
    engine.command(3, 2);
    engine.command(3, 1);
    const std::vector<float> sent = runTransmission();
    ASSERT_FALSE(engine.transmitting());
    // PTT on (4,1), one echo (3) per character sent, then PTT off (4,0).
    std::vector<Note> expected{{4, 1}};
    for (char c : std::string("CQ DE K1ABC"))
        expected.emplace_back(3, c);
    expected.emplace_back(4, 0);
    EXPECT_EQ(without(0x0B), expected);

    // What went out decodes to the text.
    rtty::FskDemodulator demod;
    rtty::BaudotDecoder dec;
    std::vector<std::uint8_t> codes;
    // The demodulator and decoder turn the sent audio back into text; only codes that give a
    // character are kept.
    demod.process(sent.data(), static_cast<int>(sent.size()), codes);
    std::string text;
    for (auto c : codes)
        if (auto ch = dec.decode(c))
            text.push_back(static_cast<char>(*ch));
    EXPECT_EQ(text, "CQ DE K1ABC");
}

TEST_F(EngineTest, AbortClearsAndWatchdogEnds)
{
    for (int i = 0; i < 50; ++i)
        engine.command(4, 'R');
    engine.command(3, 2);
    std::vector<float> in(256), out(256);
    engine.processBlock(in.data(), out.data(), 256);
    // Aborting midway through 50 characters must drop transmit at once, with PTT off as the last
    // note.
    engine.command(3, 0);
    EXPECT_FALSE(engine.transmitting());
    EXPECT_EQ(notes.back(), Note(4, 0));

    // Watchdog: one second of idle transmission, then back to receive by itself, saying so
    // before the PTT drops; and one second of text: what was not sent (the backspace took
    // one typed character back) is counted and goes out with the next transmission.
    struct Case {
        std::string typed;
        std::size_t echoed;
        std::int32_t unsent;
    } cases[] = {{"", 0, 0}, {std::string(30, 'R') + "\r\n" + "AB\b", 4, 28}};
    for (const Case& c : cases) {
        notes.clear();
        for (char ch : c.typed)
            engine.command(4, static_cast<unsigned char>(ch));
        engine.command(25, 1);
        engine.command(3, 2);
        // At 8000 samples/s, 40 blocks of 256 samples is 1.28 s, just past the one-second
        // watchdog, so an engine that did not stop would fail the check below.
        for (int i = 0; i < 40 && engine.transmitting(); ++i)
            engine.processBlock(in.data(), out.data(), 256);
        EXPECT_FALSE(engine.transmitting());
        std::vector<Note> expected{{4, 1}};
        expected.insert(expected.end(), c.echoed, Note(3, 'R'));
        expected.insert(expected.end(), {{0x21, c.unsent}, {4, 0}});
        EXPECT_EQ(without(0x0B), expected) << c.typed;
        notes.clear();
        // Command 25 is set to 1 for the watchdog run and back to 0 before the follow-up
        // transmission, which must run to the end and echo what was held back.
        engine.command(25, 0);
        engine.command(3, 2);
        engine.command(3, 1);
        runTransmission();
        std::string rest;
        for (const Note& n : notes)
            if (n.first == 3)
                rest += static_cast<char>(n.second);
        EXPECT_EQ(rest, c.typed.substr(c.echoed));
    }
}

TEST_F(EngineTest, WordModeHoldsAWordUntilItEnds)
{
    // Command 11 with 0x20000 switches word mode on; without a space, 60 blocks give only the mode
    // report and PTT on.
    engine.command(11, 0x20000);
    for (char c : std::string("AB"))
        engine.command(4, c);
    engine.command(3, 2);
    std::vector<float> in(256), out(256);
    for (int i = 0; i < 60; ++i)
        engine.processBlock(in.data(), out.data(), 256);
    EXPECT_EQ(without(0x0B).size(), 2u); // switch word and PTT on only: no echo yet
    engine.command(4, ' ');
    for (int i = 0; i < 60; ++i)
        engine.processBlock(in.data(), out.data(), 256);
    const auto n = without(0x0B);
    // After the space, the whole word is released: mode, PTT on, then the echoes A, B and space.
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[2], Note(3, 'A'));
    EXPECT_EQ(n[4], Note(3, ' '));
}

TEST_F(EngineTest, SpectrumAndLevelGoToTheBlock)
{
    rtty::FskModulator mod;
    std::vector<float> tone;
    mod.idle(40, tone);
    std::vector<float> out(256);
    notes.clear();
    for (size_t at = 0; at + 256 <= tone.size(); at += 256)
        engine.processBlock(tone.data() + at, out.data(), 256);
    std::int32_t ready = 0;
    // Offset 152 holds a ready flag for the spectrum, and int32 bins start at 156.
    std::memcpy(&ready, block.data() + 152, 4);
    EXPECT_EQ(ready, 1);
    // The bin of 2125 Hz (8000/2047 Hz per bin) stands out; drawn as raw² / 1000.
    auto bin = [&](int i) {
        std::int32_t v = 0;
        std::memcpy(&v, block.data() + 156 + 4 * i, 4);
        return v;
    };
    // With 8000/2047 ≈ 3.908 Hz per bin, 2125 Hz falls at 543.7, which rounds to bin 544; bin 444
    // must be below half of it.
    const int peak = static_cast<int>(2125 / (8000.0 / 2047) + 0.5);
    // A value above 50 means a raw bin above about 224 (√50000).
    EXPECT_GT(bin(peak) * static_cast<double>(bin(peak)) / 1000, 50);
    EXPECT_LT(bin(peak - 100), bin(peak) / 2);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().first, 0x0B);
    EXPECT_GT(notes.back().second & 0xFFFF, 900);
}

TEST_F(EngineTest, ProfilesAreStoredSelectedAndDeleted)
{
    const char name[32] = "Contest 45";
    // The name goes in slot 3 of 64-byte entries. Command 24 with 65536+3 stores that profile as
    // Define3, plain 3 selects it, and 131072+3 deletes it.
    std::memcpy(block.data() + 12500 + 64 * 3, name, sizeof name);
    engine.command(9, 1275);
    engine.command(10, 1475);
    engine.command(24, 65536 + 3);
    const QString file = dir.filePath("UserPara.INI");
    EXPECT_EQ(ini::read(file, "Define3", "Name", "", 100), "Contest 45");
    engine.command(12, 0); // back to 170 Hz
    notes.clear();
    engine.command(24, 3);
    // Selecting the profile brings back the 1275/1475 tones it saved, even though command 12 had
    // reset the shift to 170.
    ASSERT_GE(notes.size(), 3u);
    EXPECT_EQ(notes[0], Note(7, 1275));
    EXPECT_EQ(notes[1], Note(8, 1475));
    engine.command(24, 131072 + 3);
    EXPECT_EQ(ini::read(file, "Define3", "Name", "x", 100), "");
}

// The window: hello, state report and quit through window messages.
class Sink : public QObject {
public:
    std::vector<std::pair<std::intptr_t, std::intptr_t>> got;
    bool event(QEvent* e) override
    {
        // Only window-message events are recorded, as (wParam, lParam); everything else goes to
        // the default handler.
        if (e->type() != win::WindowMessageEvent::eventType())
            return QObject::event(e);
        auto* m = static_cast<win::WindowMessageEvent*>(e);
        got.emplace_back(m->wParam(), m->lParam());
        return true;
    }
};

TEST(EngineWindow, HelloStateAndQuit)
{
    std::vector<unsigned char> block(21204, 0);
    std::memcpy(block.data() + 4, "Test RTTY Engine", 17);
    QTemporaryDir dir;
    rtty::EngineWindow window(block.data(), dir.filePath("UserPara.INI"));
    const win::WinHandle me = window.open();
    ASSERT_NE(me, 0);
    EXPECT_EQ(win::FindWindow("Test RTTY Engine"), me);
    Sink program;
    const win::WinHandle programHandle = win::registerWindow(&program);
    bool quit = false;
    QObject::connect(&window, &rtty::EngineWindow::quitRequested, [&] { quit = true; });
    const std::uint32_t msg = win::RegisterWindowMessage("MMTTY");
    // wParam 0 carries the program's handle (the hello) and wParam 1 asks for state. The replies
    // are the engine's handle (0x8000), tones 2125/2295, shift 170, then 0x8009 and 0x800A.
    win::PostMessage(me, msg, 0, programHandle);
    win::PostMessage(me, msg, 1, 0);
    QCoreApplication::sendPostedEvents();
    // A second pass delivers replies that were posted while the first batch was being delivered.
    QCoreApplication::sendPostedEvents();
    ASSERT_GE(program.got.size(), 6u);
    EXPECT_EQ(program.got[0], std::make_pair(std::intptr_t{0x8000}, std::intptr_t{me}));
    EXPECT_EQ(program.got[1], std::make_pair(std::intptr_t{0x8007}, std::intptr_t{2125}));
    EXPECT_EQ(program.got[2], std::make_pair(std::intptr_t{0x8008}, std::intptr_t{2295}));
    EXPECT_EQ(program.got[3], std::make_pair(std::intptr_t{0x8012}, std::intptr_t{170}));
    EXPECT_EQ(program.got[4].first, 0x8009);
    EXPECT_EQ(program.got[5].first, 0x800A);
    // wParam 2 asks the window to quit, which it signals through `quitRequested`.
    win::PostMessage(me, msg, 2, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(quit);
    win::unregisterWindow(programHandle);
}

} // namespace

// The squelch line the operator places on the level bar is the level a character must reach, and
// the engine reports its squelch back at the same place on the bar.
TEST_F(EngineTest, SquelchFollowsTheLineOnTheLevelBar)
{
    rtty::FskModulator mod;
    rtty::BaudotEncoder enc;
    std::vector<float> clean;
    // Thirty units of idle come before the text, so the engine hears steady tones before the first
    // character.
    mod.idle(30, clean);
    for (unsigned char ch : std::string("RYRY THE QUICK BROWN FOX "))
        for (std::uint8_t c : enc.encode(ch))
            mod.code(c, clean);
    struct Case {
        double lineY; // from the top of the 65-step bar
        bool printed;
    } cases[] = {{0, false}, {13, true}, {52, true}, {65, true}};
    for (const Case& c : cases) {
        engine.command(15, static_cast<std::int32_t>(std::lround((100 - c.lineY * 1.5384) * 10.25)));
        notes.clear();
        std::vector<float> out(256);
        for (size_t at = 0; at + 256 <= clean.size(); at += 256)
            engine.processBlock(clean.data() + at, out.data(), 256);
        int chars = 0;
        std::int32_t level = 0;
        for (const Note& n : notes) {
            chars += n.first == rtty::kNoteChar;
            if (n.first == rtty::kNoteLevel)
                level = n.second;
        }
        // The high 16 bits of the last level note are the squelch in sixteenths of a bar step from
        // the bottom, so 65 minus that value is its place from the top.
        EXPECT_NEAR(65 - (level >> 16) / 16.0, c.lineY, 0.1) << "line at " << c.lineY;
        // With the line at the top, squelch is at full scale and the text must not print; more
        // than 10 characters counts as printed.
        EXPECT_EQ(chars > 10, c.printed) << "line at " << c.lineY << ": " << chars << " characters";
    }
}
