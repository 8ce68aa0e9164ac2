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

} // namespace psk
