#pragma once
// Something seen in one place (an idle's middle, a carrier's line) and whether it is seen there
// again soon: noise lifts one in a place for a block, and beside a neighbour's text an idle's
// tones stand out only in some blocks. Seen again within kSamePlaceHz of where it was first seen,
// within so many blocks, it counts once, and is forgotten; seen elsewhere, that is where it was
// seen; not seen for so many blocks, it is forgotten.
#include <cmath>

#include "engines/psk/receive/tuning.h"

namespace psk {

class Sighting {
public:
    explicit Sighting(int blocks) : blocks_(blocks) {}
    // One block's look: whether it found one, and where (with how strong, to be asked later).
    bool again(bool found, double hz, double strength = 0)
    {
        if (found && near(hz)) {
            hz_ = 0;
            return true;
        }
        if (found) {
            hz_ = hz;
            strength_ = strength;
            age_ = 0;
        } else if (hz_ > 0 && ++age_ >= blocks_) {
            hz_ = 0;
        }
        return false;
    }
    bool near(double hz) const { return hz_ > 0 && std::abs(hz - hz_) < tuning::kSamePlaceHz; } // where one was seen
    double hz() const { return hz_; }             // 0: none seen
    double strength() const { return strength_; } // of the one seen
    void clear() { hz_ = 0; }

private:
    int blocks_;
    double hz_ = 0;
    double strength_ = 0;
    int age_ = 0;
};

// Something found block after block in one place: how many blocks running, the run ending with a
// block that does not find it. "In one place": within toleranceHz of where the run began (First)
// or of where it was found the block before (Last); found elsewhere, a run begins there.
class Run {
public:
    enum class From { First, Last };
    Run(double toleranceHz, From from) : toleranceHz_(toleranceHz), from_(from) {}
    // One block's look: the blocks running it has been found in one place (0: not found).
    int seen(bool found, double hz)
    {
        if (!found) {
            count_ = 0;
            return 0;
        }
        if (count_ > 0 && std::abs(hz - hz_) < toleranceHz_) {
            ++count_;
        } else {
            count_ = 1;
            hz_ = hz;
        }
        if (from_ == From::Last)
            hz_ = hz;
        return count_;
    }
    void set(double hz, int count) // as if found there so many blocks running
    {
        hz_ = hz;
        count_ = count;
    }
    void reset() { count_ = 0; }

private:
    double toleranceHz_;
    From from_;
    double hz_ = 0;
    int count_ = 0;
};

// A line found in one place, search after search, long enough to be a signal's: noise lifts one
// in a place for a block or two, and a weak signal's is missed now and then. Each search that
// finds it in the place its run began adds one to the score, each that does not takes one away;
// where the score runs out, a run begins where the search looked (scored one if a line was found
// there and may begin one, else none). What "in the place" is, is the caller's rule: a carrier's
// line found again where it was, or a line of its envelope a step beside it. Tally: what the run
// gathers of its blocks, begun afresh (Tally{}) with each run.
template <class Tally>
class SteadyLine {
public:
    enum class Look { Again, Missed, Begun };
    // One search's look: found, a line at hz; there(runHz), it lies in the place of the run
    // begun at runHz; begin, one found at hz may begin a run.
    template <class There>
    Look look(bool found, double hz, There there, bool begin = true)
    {
        if (found && score_ > 0 && there(hz_)) {
            ++score_;
            return Look::Again;
        }
        if (--score_ > 0)
            return Look::Missed;
        score_ = found && begin ? 1 : 0;
        hz_ = hz;
        tally_ = {};
        return Look::Begun;
    }
    int score() const { return score_; }
    bool running() const { return score_ > 0; }
    double hz() const { return hz_; } // where the run began
    Tally& tally() { return tally_; }
    void clear()
    {
        score_ = 0;
        tally_ = {};
    }

private:
    double hz_ = 0;
    int score_ = 0;
    Tally tally_{};
};

} // namespace psk
