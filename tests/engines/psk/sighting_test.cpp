// The receive channel's sightings: something seen in one place counts when it is seen there
// again soon, once; a run counts the blocks running in one place; a steady line scores the
// searches that find it in its place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engines/psk/receive/sighting.h"

TEST(Sighting, CountsWhatIsSeenAgainInThePlaceWithinItsBlocks)
{
    // Each look: where something was seen (0: nothing); the counts expected, one letter a look.
    struct Case { const char* what; int blocks; std::vector<double> looks; const char* counts; } cases[] = {
        {"the next block, half a hertz off", 1, {1000, 1000.5}, "-y"},
        {"the next block, a hertz off: elsewhere", 1, {1000, 1001}, "--"},
        {"after a block without it", 1, {1000, 0, 1000}, "---"},
        {"elsewhere, then there again", 1, {1000, 1040, 1040.2}, "--y"},
        {"counted once: a third look starts afresh", 1, {1000, 1000, 1000, 1000}, "-y-y"},
        {"seven blocks without it, within eight", 8, {1000, 0, 0, 0, 0, 0, 0, 0, 1000.3}, "--------y"},
        {"eight blocks without it: forgotten", 8, {1000, 0, 0, 0, 0, 0, 0, 0, 0, 1000.3}, "----------"},
        {"seen elsewhere meanwhile: the later place", 8, {1000, 0, 1020, 0, 1020.5, 1000}, "----y-"},
    };
    for (const auto& c : cases) {
        psk::Sighting s(c.blocks);
        std::string got;
        for (double hz : c.looks)
            got += s.again(hz > 0, hz, hz / 100) ? 'y' : '-';
        EXPECT_EQ(got, c.counts) << c.what;
    }
    psk::Sighting s(8);
    s.again(true, 1000, 42);
    EXPECT_TRUE(s.near(1000.9));
    EXPECT_FALSE(s.near(999));
    EXPECT_EQ(s.strength(), 42);
    s.clear();
    EXPECT_FALSE(s.near(1000));
}

TEST(Sighting, ARunCountsTheBlocksRunningInOnePlace)
{
    // Each look: where it was found (0: not); the runs expected, a digit a look.
    using From = psk::Run::From;
    struct Case { const char* what; From from; std::vector<double> looks; const char* runs; } cases[] = {
        {"drifting 0.4 a block, from the last place", From::Last, {1000, 1000.4, 1000.8, 1001.2}, "1234"},
        {"drifting 0.4 a block, from the first", From::First, {1000, 1000.4, 1000.8, 1001.2}, "1231"},
        {"a block without it ends the run", From::Last, {1000, 1000, 0, 1000}, "1201"},
        {"elsewhere begins a run there", From::First, {1000, 1000.2, 1020, 1020.5}, "1212"},
    };
    for (const auto& c : cases) {
        psk::Run run(1.0, c.from);
        std::string got;
        for (double hz : c.looks)
            got += char('0' + run.seen(hz > 0, hz));
        EXPECT_EQ(got, c.runs) << c.what;
    }
    psk::Run run(1.0, From::Last);
    run.set(1000, 5);
    EXPECT_EQ(run.seen(true, 1000.5), 6);
    run.reset();
    EXPECT_EQ(run.seen(true, 1000.5), 1);
}

TEST(Sighting, ASteadyLineScoresTheSearchesThatFindItInItsPlace)
{
    // Each look: where a line was found (0: none; negative: found there, but no run may begin
    // there); the scores expected, a digit a look. In its place: within a hertz of where the run
    // began, or (steps) up to two steps of 10 Hz beside it.
    struct Case { const char* what; bool steps; std::vector<double> looks; const char* scores; } cases[] = {
        {"found in one place, search after search", false, {1000, 1000.5, 999.5, 1000}, "1234"},
        {"a miss takes one away, the run goes on", false, {1000, 1000, 0, 1000}, "1212"},
        {"elsewhere is a miss", false, {1000, 1000, 1020, 1000}, "1212"},
        {"run out: a run begins where it was found", false, {1000, 1020, 1020}, "112"},
        {"a step or two beside is in its place", true, {1000, 1010, 1020.5, 1000}, "1234"},
        {"three steps beside is elsewhere", true, {1000, 1000, 1030}, "121"},
        {"one that may begin none goes on a run", false, {1000, -1000.5}, "12"},
        {"run out where none may begin: none", false, {1000, -1020, -1020}, "100"},
    };
    for (const auto& c : cases) {
        psk::SteadyLine<int> line;
        std::string got;
        for (double look : c.looks) {
            const double hz = std::abs(look);
            line.look(look != 0, hz, [&](double runHz) {
                const double d = std::abs(hz - runHz);
                return c.steps ? d <= 21 && std::abs(d - 10 * std::round(d / 10)) < 1 : d < 1;
            }, look > 0);
            got += char('0' + line.score());
        }
        EXPECT_EQ(got, c.scores) << c.what;
    }
    // What the run gathers lasts through a miss, and begins afresh with the next run.
    psk::SteadyLine<int> line;
    auto near = [](double hz) { return [hz](double runHz) { return std::abs(hz - runHz) < 1; }; };
    line.look(true, 1000, near(1000));
    line.tally() += 5;
    line.look(true, 1000, near(1000));
    line.look(false, 0, near(0));
    EXPECT_EQ(line.tally(), 5);
    line.look(true, 1020, near(1020));
    EXPECT_EQ(line.tally(), 0);
    EXPECT_EQ(line.hz(), 1020);
    line.tally() = 3;
    line.clear();
    EXPECT_FALSE(line.running());
    EXPECT_EQ(line.tally(), 0);
    EXPECT_EQ(line.hz(), 1020);
}
