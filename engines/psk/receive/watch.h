#pragma once
// What the watches count as seen while the loops follow a signal with AFC: an idle or a carrier
// starting nearer where the operator tuned, told from what the signal followed and its neighbours
// put there. Each answers for one block from the survey (survey.h) and what is known of the signal
// followed; whether it is seen again, and what the channel does then, is the channel's
// (watchNearer, watchNearerLine).
#include <array>

#include "engines/psk/receive/sighting.h"
#include "engines/psk/receive/survey.h"

namespace psk::watch {

// The signal the loops follow, as a watch looks past it.
struct Followed {
    double hz = 0;     // where the loops are
    bool bpsk = false;
    bool read = false; // its text is read now, or it reads at a signal's quality: its spectrum is its own
};

struct Idle {
    double hz = 0, phase = 0, strength = 0;
};

// An idle within d of where he tuned, seen in this block as a reply's: clear, or faint with its
// own line (BPSK: both tones clear of the spectrum of the signal followed; QPSK: where the watch
// saw one a moment ago (before), beside a signal read); not an idle's image nor one of a signal
// beyond the range, and near the clear level only with its own line. Beside a signal read, one
// whose tones lie in its spectrum counts only with a line of its own, outside the body of its
// text and off its idle's tones.
bool nearerIdle(const Survey& s, double setHz, double d, const Followed& f, const Sighting& before, Idle& idle);

// QPSK: a faint idle with its own line within d of where he tuned, outside the body of the
// signal followed and off its idle's tones (placed by the last moments of the buffer when it
// stands clearer there). Whether it began there is the sound's to say (idleOnset).
bool faintIdle(const Survey& s, double setHz, double d, double followedHz, Idle& idle);

// A line at hz (of the order) that the signal followed puts there itself: whole steps from its
// carrier, within the reach of its lines, and not far stronger than its own line (own); from two
// steps on, under a share of it.
bool followedLine(const Survey& s, int order, double hz, double followedHz, double own);

// Where the carrier is of a line found in one place, search after search, at found. BPSK: of it and
// the lines half a symbol rate beside, the one whose power summed over the blocks (power: below, at,
// above) is the strongest. QPSK: of it and those up to two steps beside, the strongest now, one
// nearer the signal followed only when clearly so; beside: the stronger line a step either side of
// the one placed (0 in BPSK), to go to if the loops decode garbage there.
double carrierOf(const Survey& s, int order, double found, double followedHz, const std::array<double, 3>& power, double& beside);

// Another signal's idle within the range (AFC), clear, its tones balanced, elsewhere than the
// loops, and no idle's image: what the watch for an idle may move them to (whether it does is
// the state's to say).
bool otherIdle(const Survey& s, double setHz, int afcRange, double loopsHz, Idle& idle);

// BPSK: the loops (at hz) hold a sideband, a carrier's line a step beside theirs standing over
// (times) theirs and clear of the noise, where a carrier would be: over the lines up to 2 Hz
// either side of its place and over the line a step beyond (the other sideband's). side: -1 below,
// 1 above; phase: the carrier's.
bool sideband(const Survey& s, double hz, double over, int& side, double& phase);

} // namespace psk::watch
