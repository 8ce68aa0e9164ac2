#include "engines/psk/receive/rxchannel.h"
#include "engines/psk/receive/watch.h"

// Signals found by their idle (Survey::idleSearch) while the loops follow another: the watch
// with AFC, and QPSK's fine search without it.
#include <algorithm>
#include <cmath>

namespace psk {
using namespace tuning;

void RxChannel::watchForIdle()
{
    // What the search found may have been noise, with the signal starting a moment later
    // somewhere else in the range: a QPSK channel can follow noise for ten seconds and more
    // before its quality reading lets it search again, and by then the signal's idle is over
    // (its text alone shows a drifting signal poorly). So while nothing is copied well, a clear
    // idle elsewhere in the range moves the loops to it (until a station has been copied: one
    // copied is never left for a neighbour's idle). Listening for a reply, only one nearer where
    // the operator tuned (by kNearerHz while the loops read a signal on the air,
    // hold::keepsWhatIsRead); otherwise one farther only once the signal the loops were put on has
    // been quiet for a while (hold::keepsWhatWasFound, as for what a search finds).
    watch::Idle idle;
    const bool found = watch::otherIdle(survey(), setHz_, afcRange_, loops_.frequency(), idle) &&
                       !(listening() && std::abs(idle.hz - setHz_) >= std::abs(loops_.frequency() - setHz_)) &&
                       !hold::keepsWhatIsRead(state_, idle.hz, loops_.frequency(), setHz_, readsSignal()) &&
                       !hold::keepsWhatWasFound(state_, idle.hz, loops_.frequency(), setHz_, fresh_);
    if (watchIdle_.again(found, idle.hz)) { // (seen again in the same place by the next block)
        note('w');
        startOn(idle.hz, idle.phase, true);
        takeAsReply(idle.hz, true);
    }
}

void RxChannel::fineSearch()
{
    // Without AFC the oscillator stays where the operator tuned, and the decoder's loops pull in
    // no more than a hertz or so of a weak signal. A signal's idle shows where it is: the
    // symbols are turned by the difference, within the few hertz the receiver may pull.
    double hz = 0, phase = 0, strength = 0, weaker = 0;
    const bool found = idleSearch(loops_.frequency() - kFreePullHz, loops_.frequency() + kFreePullHz, hz, phase, strength, weaker) &&
                       strength >= kClearIdle;
    if (!watchIdle_.again(found, hz))
        return;
    const double w = 2 * kPi * (hz - loops_.frequency()) / kBaud;
    if (std::abs(w - loops_.omega() - loops_.carrierOmega()) < 2 * kPi * kFineHz / kBaud)
        return; // the decoder follows it already
    loops_.setOmega(w);
    garbledFor_ = 0;
    forgetText(); // what the loops read before (and how long it read as text) says nothing of this signal
    // The phase measured is the carrier's at the newest sample; the decoder's next symbol is
    // a few older, and it sees the symbols turned by the free phase.
    note('i');
    loops_.restart(wrapPhase(phase - kPipeline * w - loops_.freePhase()));
}

} // namespace psk
