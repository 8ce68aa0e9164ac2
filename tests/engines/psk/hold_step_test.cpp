// Who holds a receive channel, one block at a time, on scripted readings: each row a state, what
// the loops read and what the search's buffer shows, and the state and deed that follow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "engines/psk/receive/hold_step.h"
#include "engines/psk/receive/tuning.h"

namespace {
using namespace psk::hold;
using namespace psk::tuning;

struct Scripted final : Look {
    double level = 1000; // the band's power, the noise's 1
    bool isImage = false;
    Band band(double) const override { return {level, 1, true}; }
    bool image(double, int) const override { return isImage; }
};

constexpr int kBlock = 1024;

Station at(double hz, int quietFor = 0, bool quietBefore = false)
{
    Station s;
    s.home = s.firm = hz;
    s.quietFor = quietFor;
    s.quietBefore = quietBefore;
    return s;
}

Station loud(Station s)
{
    s.loudBand = 1000;
    return s;
}

Taken reply(double hz, bool byIdle, int unreadFor = 0, double beside = 0)
{
    Taken t;
    t.station = at(hz);
    t.byIdle = byIdle;
    t.unreadFor = unreadFor;
    t.beside = beside;
    return t;
}

// What the loops read: text near where he tuned, at a signal's quality.
Reading text(double hz, bool qpsk = false)
{
    Reading r;
    r.hz = hz;
    r.setHz = 1000;
    r.readHz = hz;
    r.quality = 0.9;
    r.qpsk = qpsk;
    r.copying = r.current = r.reading = true;
    return r;
}

Reading nothing(double hz, bool qpsk = false)
{
    Reading r = text(hz, qpsk);
    r.quality = 0.1;
    r.copying = r.current = r.reading = false;
    return r;
}

} // namespace

TEST(HoldStep, TakesTheStateToTheNextAndSaysWhatToDo)
{
    constexpr int kLong = kHoldSamples - kBlock; // read this long: the block makes it long enough
    struct Case {
        const char* what;
        State before;
        int copiedFor;
        Reading r;
        const char* quiet; // per block: q the air at home quiet, - a station on it, f a few times the noise
                           // (the same reading each block)
        bool isImage;
        std::size_t after; // the state's alternative: 0 Open, 1 Held, 2 Taken, 3 Parked, 4 Following
        bool held;
        Act act;
        double home; // where the station is after (NaN: none)
    } cases[] = {
        {"text read for long near where he tuned holds the channel", Open{}, kLong, text(1012), "-", false, 1, true, Act::None, 1012},
        {"QPSK: the station is where its text was read last", Open{}, kLong,
         [] { Reading r = text(1012, true); r.readHz = 1010.5; r.reading = false; return r; }(), "-", false, 1, true, Act::None, 1010.5},
        {"read for long farther off than a partner answers: not held", Open{}, kLong, text(1040), "-", false, 0, false, Act::None, NAN},
        {"a first search running: the count waits", Open{}, kLong,
         [] { Reading r = text(1012); r.searching = r.fresh = true; return r; }(), "-", false, 0, false, Act::None, NAN},
        {"the reply taken, read for long: held, where it is", reply(1020, true), kLong, text(1020.4), "-", false, 1, true, Act::None, 1020.4},
        {"listening, a neighbour read for long far off: still listening", Parked{1000}, kLong, text(1035), "-", false, 3, false, Act::None, NAN},
        {"our over sent: the reply is listened for", Held{at(1005)}, 0, [] { Reading r = text(1005); r.overSent = true; return r; }(),
         "-", false, 1, false, Act::Release, 1005},
        {"the station held quiet long enough: released", Held{at(1005, kQuietSamples - kBlock)}, 0, nothing(1005), "q", false, 1, false,
         Act::Release, 1005},
        {"one loud block in the quiet keeps the count", Held{at(1005, kQuietSamples - 2 * kBlock, true)}, 0, nothing(1005), "-q", false, 1,
         false, Act::None, 1005},
        {"... and the next quiet one ends the over", Held{at(1005, kQuietSamples - 2 * kBlock, true)}, 0, nothing(1005), "-qq", false, 1,
         false, Act::Release, 1005},
        {"a strong station's band down to a few times the noise: quiet", Held{loud(at(1005, kQuietSamples - kBlock))}, 0, nothing(1005), "f",
         false, 1, false, Act::Release, 1005},
        {"a weak one's there: on the air", Held{at(1005, kQuietSamples - kBlock)}, 0, nothing(1005), "f", false, 1, false, Act::None, 1005},
        {"a strong one drowned, its band's power the same, the noise beside risen: on the air",
         [] { Station s = loud(at(1005, kQuietSamples - kBlock)); s.loudBand = 4; return Held{s}; }(), 0, nothing(1005), "f", false, 1,
         false, Act::None, 1005},
        {"read far over the noise, a station is a strong one", Held{at(1005)}, 0, text(1005), "-ffffffffffff", false, 1, false,
         Act::Release, 1005},
        {"two loud blocks running: the count starts again", Held{at(1005, kQuietSamples - 2 * kBlock, true)}, 0, nothing(1005), "--qq",
         false, 1, false, Act::None, 1005},
        {"QPSK: read half a hertz on, where it is moves", Held{at(1005)}, 0, text(1005.4, true), "-",
         false, 1, false, Act::None, 1005.4},
        {"QPSK: read a hertz and a half on an envelope's line, it stays", Held{at(1005)}, 0, text(1006.5, true), "-", true, 1, false,
         Act::None, 1005},
        {"the reply taken, read at noise's quality for long: dropped", reply(1020, false, kUnreadSamples - kBlock), 0, nothing(1020), "q",
         false, 2, false, Act::Drop, 1020},
        {"a QPSK reply taken by its idle, drowned, not gone: kept", reply(1020, true, kUnreadSamples - kBlock), 0, nothing(1020, true),
         "-", false, 2, false, Act::None, 1020},
        {"a QPSK reply taken by its line reads garbage: to the line beside", reply(1020, false, 0, 1027.8), 0,
         [] { Reading r = nothing(1020, true); r.quality = 0.5; r.garbage = true; return r; }(), "-", false, 2, false, Act::Beside, 1020},
        {"the line beside farther than a partner answers: stays", reply(1025, false, 0, 1032.8), 0,
         [] { Reading r = nothing(1025, true); r.quality = 0.5; r.garbage = true; return r; }(), "-", false, 2, false, Act::None, 1025},
    };
    for (const auto& c : cases) {
        State s = c.before;
        int copied = c.copiedFor;
        Scripted look;
        look.isImage = c.isImage;
        Outcome o;
        for (const char* q = c.quiet; *q && o.act == Act::None; ++q) {
            look.level = *q == 'q' ? 1.0 : *q == 'f' ? 4.0 : 1000.0;
            o = step(s, copied, c.r, look, kBlock);
        }
        EXPECT_EQ(s.index(), c.after) << c.what;
        EXPECT_EQ(o.held, c.held) << c.what;
        EXPECT_EQ(o.act, c.act) << c.what;
        if (o.act == Act::Beside) {
            EXPECT_DOUBLE_EQ(o.hz, std::get<Taken>(c.before).beside) << c.what;
        }
        const Station* station = std::holds_alternative<Held>(s) ? &std::get<Held>(s).station
                                 : std::holds_alternative<Taken>(s) ? &std::get<Taken>(s).station
                                                                    : nullptr;
        if (std::isnan(c.home)) {
            EXPECT_EQ(station, nullptr) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(station ? station->home : 0, c.home) << c.what;
        }
    }
    // Following, whether the air where the loops are was quiet in the last block (what they follow
    // has ended, though noise there reads as text).
    State following = Following{1000};
    int copied = 0;
    Scripted look;
    for (const char q : std::string("q-q")) {
        look.level = q == 'q' ? 1.0 : 1000.0;
        step(following, copied, text(1044.8), look, kBlock);
        EXPECT_EQ(std::get<Following>(following).quiet, q == 'q');
    }
    // Open, how long it has been quiet there, a block on the air starting the count over.
    State open = Open{};
    for (const auto& [q, quietFor] : {std::pair{'q', kBlock}, {'q', 2 * kBlock}, {'-', 0}, {'q', kBlock}}) {
        look.level = q == 'q' ? 1.0 : 1000.0;
        step(open, copied, text(1044.8), look, kBlock);
        EXPECT_EQ(std::get<Open>(open).quietFor, quietFor);
    }
}

TEST(HoldStep, WhereTheLoopsGoForWhatTheSearchFound)
{
    // The loops at 1020 Hz, he tuned 1000 Hz with a 45 Hz range; each row what the search found.
    auto found = [](double hz, bool byIdle = false) {
        Found f;
        f.hz = hz;
        f.loopsHz = 1020;
        f.setHz = 1000;
        f.afcRange = 45;
        f.byIdle = byIdle;
        return f;
    };
    auto with = [](Found f, auto change) {
        change(f);
        return f;
    };
    const double side = 1020 + psk::kBaud / 2; // the line a step from the loops, second order
    struct Case {
        const char* what;
        State state;
        Found f;
        bool quietAtHome;
        Go go;
    } cases[] = {
        {"the first signal since tuning: the loops go to it", Open{}, with(found(1020.5), [](Found& f) { f.fresh = true; }), false, Go::Move},
        {"the station held back where they rest", Parked{1020}, found(1020.5), false, Go::Back},
        {"... found by its next over's idle", Parked{1020}, found(1020.5, true), false, Go::BackOnIdle},
        {"quiet where it was: no station, they stay", Parked{1020}, found(1020.5), true, Go::Stay},
        {"listening, an idle elsewhere is the reply", Parked{1020}, found(1008, true), false, Go::MoveAndTake},
        {"listening, a carrier steady in one place is the reply", Parked{1020},
         with(found(1008), [](Found& f) { f.steady = true; f.blocks = 40; }), false, Go::MoveAndTake},
        {"following, the line a step away is theirs", Following{1020}, found(side), false, Go::Stay},
        {"... theirs gone quiet: another signal", Following{1020, true}, with(found(side), [](Found& f) { f.copying = true; }), true, Go::Move},
        {"... but not where they are", Following{1020, true}, found(1021.5), true, Go::Stay},
        {"following, an idle in the body of their signal is its text", Following{1020}, found(1013.4, true), false, Go::Stay},
        {"... theirs gone quiet: another station", Following{1020, true}, found(1013.4, true), true, Go::MoveAndTake},
        {"following, reading nothing: 1.5 Hz past that line is another signal", Following{1020}, found(side + 1.5), false, Go::Move},
        {"... but on text they read it is still theirs", Following{1020},
         with(found(side + 1.5), [](Found& f) { f.copying = true; }), false, Go::Stay},
        {"searched long, another signal 20 Hz off", Open{}, with(found(1000), [](Found& f) { f.blocks = 40; }), false, Go::Move},
        {"no station held, one farther from where he tuned, theirs on the air: they stay", Open{},
         with(found(960), [](Found& f) { f.blocks = 40; }), false, Go::Stay},
        {"... theirs quiet (noise, or gone) as long as a station held must be: they go", Open{kQuietSamples},
         with(found(960), [](Found& f) { f.blocks = 40; }), true, Go::Move},
        {"a reply taken, not read well yet: an idle nearer where he tuned is taken instead", reply(1020, true), found(1008, true), false,
         Go::Retake},
        {"a weak carrier where they are", Open{}, with(found(1020.4), [](Found& f) { f.weak = true; }), false, Go::Stay},
        {"a weak carrier 2 Hz off: they go", Open{}, with(found(1022), [](Found& f) { f.weak = true; }), false, Go::Move},
    };
    for (const auto& c : cases) {
        Scripted look;
        look.level = c.quietAtHome ? 1.0 : 1000.0;
        EXPECT_EQ(afterSearch(c.state, c.f, look), c.go) << c.what;
    }
    // The signal found keeps the loops (the watch asks the same) through a moment's quiet: not
    // from one nearer where he tuned, nor once it has been quiet 1.5 s, nor before anything was
    // found, nor with a station held.
    EXPECT_TRUE(keepsWhatWasFound(Open{}, 960, 1020, 1000, false));
    EXPECT_TRUE(keepsWhatWasFound(Open{kQuietSamples - 1}, 960, 1020, 1000, false));
    EXPECT_FALSE(keepsWhatWasFound(Open{}, 1008, 1020, 1000, false));
    EXPECT_FALSE(keepsWhatWasFound(Open{kQuietSamples}, 960, 1020, 1000, false));
    EXPECT_FALSE(keepsWhatWasFound(Open{}, 960, 1020, 1000, true));
    EXPECT_FALSE(keepsWhatWasFound(Held{at(1020)}, 960, 1020, 1000, false));
    // Not so for a reply read well, for an idle not nearer by more than 2 Hz, nor for a carrier.
    Taken read = reply(1020, true);
    read.read = true;
    EXPECT_FALSE(nearerThanUnread(read, 1008, 1000, true));
    EXPECT_FALSE(nearerThanUnread(reply(1020, true), 1018.5, 1000, true));
    EXPECT_FALSE(nearerThanUnread(reply(1020, true), 1008, 1000, false));
    // Listening, loops reading a signal 40 Hz down (copied, not taken) keep it against another
    // no nearer where he tuned by 2 Hz; the air where they are quiet, only against one over 2 Hz
    // farther; not against their own line, nor reading nothing, nor parked.
    const struct {
        const char* what;
        State state;
        double hz;
        bool reading, keeps;
    } kept[] = {
        {"an idle 40 Hz up, 0.07 Hz nearer", Following{1000}, 1039.93, true, true},
        {"a carrier 41.1 Hz up", Following{1000}, 1041.1, true, true},
        {"one 2.5 Hz nearer", Following{1000}, 962.5, true, false},
        {"their own line, 1 Hz off", Following{1000}, 961, true, false},
        {"the air where they are quiet: that idle", Following{1000, true}, 1039.93, true, false},
        {"... a carrier 2.5 Hz farther", Following{1000, true}, 1042.5, true, true},
        {"the loops reading nothing", Following{1000}, 1039.93, false, false},
        {"resting where the station was", Parked{1000}, 1039.93, true, false},
    };
    for (const auto& k : kept)
        EXPECT_EQ(keepsWhatIsRead(k.state, k.hz, 960, 1000, k.reading), k.keeps) << k.what;
}

TEST(HoldStep, WhatIsTakenAsTheReply)
{
    // He tuned 1000 Hz: each row a state and a signal the loops were put on, and whether it is
    // taken as the reply; and whether the loops may go from it to a stronger line beside.
    struct Case {
        const char* what;
        State state;
        double hz;
        bool byIdle, qpsk;
        bool taken, mayGoBeside;
    } cases[] = {
        {"listening, an idle 30 Hz off", Parked{1000}, 1030, true, false, true, false},
        {"listening, a carrier 30.3 Hz off: an envelope's line as likely", Following{1000}, 1030.3, false, true, false, true},
        {"listening, a QPSK idle placed 30.3 Hz off", Following{1000}, 1030.3, true, true, true, true},
        {"... 31 Hz off", Parked{1000}, 1031, true, true, false, false},
        {"a reply held by its carrier's line", reply(1010, false), 1012, false, false, false, true},
        {"nothing held since tuning", Open{}, 1010, true, false, false, true},
        {"a station held", Held{at(1010)}, 1012, true, false, false, false},
    };
    for (const auto& c : cases) {
        State s = c.state;
        EXPECT_EQ(mayGoBeside(s), c.mayGoBeside) << c.what;
        EXPECT_EQ(take(s, c.hz, 1000, c.byIdle, c.qpsk), c.taken) << c.what;
        const auto* t = std::get_if<Taken>(&s);
        EXPECT_EQ(t && t->station.home == c.hz && t->byIdle == c.byIdle && !t->read, c.taken) << c.what;
    }
}

TEST(HoldStep, WhatLooksElsewhere)
{
    // Each row a state and what the loops read (text now and then, read well, nothing found since
    // tuning), and which watches run: for a signal nearer, for an idle, for a carrier beside.
    enum Read { Noise, Text, TextWell, Fresh };
    auto reading = [](Read k) {
        Reading r;
        r.copying = r.current = k == Text || k == TextWell;
        r.quality = k == TextWell ? 0.9 : k == Text ? 0.5 : 0.1;
        r.fresh = k == Fresh;
        return r;
    };
    struct Case {
        const char* what;
        State state;
        Read read;
        bool nearer, idle, sideband;
    } cases[] = {
        {"nothing found since tuning", Open{}, Fresh, false, true, true},
        {"a signal found, reading noise", Open{}, Noise, true, true, true},
        {"... reading text", Open{}, Text, true, false, true},
        {"a station held, read well", Held{at(1010)}, TextWell, false, false, false},
        {"... its text gone", Held{at(1010)}, Noise, false, false, true},
        {"a reply taken, reading text", reply(1010, true), Text, false, false, true},
        {"resting where the station was, text from elsewhere", Parked{1010}, Text, true, false, false},
        {"following a signal in the pause, read well", Following{1010}, TextWell, true, false, true},
    };
    for (const auto& c : cases) {
        const Watches w = watches(c.state, reading(c.read));
        EXPECT_EQ(w.nearer, c.nearer) << c.what;
        EXPECT_EQ(w.idle, c.idle) << c.what;
        EXPECT_EQ(w.sideband, c.sideband) << c.what;
    }
}
