#pragma once
// Who holds the channel, block by block: what the loops read in a block and what the search's
// buffer shows take the state (hold_state.h) to the next, and say what the channel is to do.
// The rules that decide it are here and nowhere else; the channel carries out what they ask
// (reply.cpp). They read the sound only through Reading and Look, so that a test can script both.
#include "engines/psk/receive/hold_state.h"

namespace psk::hold {

// What the loops read in this block, and where the channel stands.
struct Reading {
    double hz = 0;          // where the loops are
    double setHz = 0;       // where the operator tuned
    double readHz = 0;      // where they were for the last character of text read
    double quality = 0;     // the quality meter
    bool qpsk = false;
    bool copying = false;   // what is decoded reads as text
    bool current = false;   // and a character of it came lately
    bool garbage = false;   // it reads as garbage
    bool reading = false;   // the loops read a signal now: text, the loops holding it
    bool searching = false; // the search runs
    bool fresh = false;     // nothing found since tuning
    bool overSent = false;  // our own over went out since the block before
};

// The power in the band a station at hz takes up, and the noise's around it (known: false before
// a second is heard).
struct Band {
    double power = 0, noise = 0;
    bool known = false;
    bool under(double ratio) const { return known && power < ratio * noise; } // quiet, at that ratio
};

// What the search's buffer shows, as the rules ask it (Survey's answers in the channel).
class Look {
public:
    virtual ~Look() = default;
    virtual Band band(double hz) const = 0;
    virtual bool image(double hz, int order) const = 0;   // a line there is an envelope's, no carrier
};

// What the channel is to do after the step.
enum class Act {
    None,
    Release, // listen for the reply (the station quiet, or our over sent)
    Drop,    // the signal taken as the reply was none: listen afresh, the loops where he tuned
    Beside,  // the reply taken reads as garbage: the loops to the line beside (hz), taken again
};

struct Outcome {
    bool held = false; // a station read for long came to hold the channel
    Act act = Act::None;
    double hz = 0;     // Beside: where
};

// What the search confirmed in this block, as the rules for where the loops go read it.
struct Found {
    double hz = 0;        // where it is
    double loopsHz = 0;   // where the loops are
    double setHz = 0;     // where the operator tuned
    int afcRange = 0;
    int order = 2;        // the order of the line it was found by (4: QPSK text)
    int blocks = 0;       // blocks the search had run
    bool weak = false;    // a weak signal's carrier, from the long average
    bool byIdle = false;  // found by its idle
    bool steady = false;  // a carrier found in one place search after search near where he tuned
    bool copying = false; // what the loops decode reads as text
    bool fresh = false;   // nothing found since tuning
};

// Where the loops go for what the search found.
enum class Go {
    Stay,        // it is the signal they are on (or a line of it): they stay
    Back,        // the station held, back where the loops rest: it holds the channel again
    BackOnIdle,  // the same, found by the idle its next over begins with: decoded afresh from it
    Move,        // the loops go to it
    MoveAndTake, // and it is taken as the reply (by its idle, or as a steady carrier)
    Retake,      // the reply taken, not read well yet, is left for it: it is taken instead
};
Go afterSearch(const State& state, const Found& f, const Look& look);
// Before a station holds the channel, the signal the loops were put on (once something was found)
// keeps them from one at hz farther from where he tuned until the air there has been quiet as
// long as a station held must be to have gone.
bool keepsWhatWasFound(const State& state, double hz, double loopsHz, double setHz, bool fresh);
// Listening, loops following a signal they read keep it against another at hz (not theirs)
// farther from where he tuned, or, while the air where they are is on, no nearer by kNearerHz.
bool keepsWhatIsRead(const State& state, double hz, double loopsHz, double setHz, bool reading);
// An idle found nearer where he tuned than a reply taken and not yet read well: the reply he
// waits for rather than that one.
bool nearerThanUnread(const State& state, double hz, double setHz, bool byIdle);

// A signal the loops were put on (by the search or a watch): listening for the reply, one near
// where he tuned is taken as it (the state becomes Taken, to be read afresh). Says whether it was.
bool take(State& state, double hz, double setHz, bool byIdle, bool qpsk);
// The loops may go from the line they follow to a stronger one beside it (they hold a sideband):
// no station holds the channel and they do not rest where one was, or a reply taken by its
// carrier's line holds it (one taken by its idle leaves no doubt where its carrier is).
bool mayGoBeside(const State& state);

// What looks elsewhere while the loops follow a signal with AFC, by the state and what they read.
struct Watches {
    bool nearer = false;   // for a signal starting nearer where he tuned (its idle, or its carrier)
    bool idle = false;     // for another signal's idle
    bool sideband = false; // for a carrier beside the loops' (BPSK: they may hold a sideband)
};
Watches watches(const State& state, const Reading& r);

// One block's step; copiedFor is how long (in samples) what is decoded has read as text.
Outcome step(State& state, int& copiedFor, const Reading& r, const Look& look, int n);
// The rest of the block for the station held once the loops have gone where the step asked
// (after Beside): where it is, where it was read well, how long it has been quiet.
Outcome settle(State& state, const Reading& r, const Look& look, int n);

} // namespace psk::hold
