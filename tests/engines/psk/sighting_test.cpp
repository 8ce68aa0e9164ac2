// The receive channel's sightings: something seen in one place counts when it is seen there
// again soon, once.
#include <gtest/gtest.h>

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
