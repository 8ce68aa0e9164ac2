#include "engines/psk/receive/rxchannel.h"
#include "engines/psk/receive/watch.h"

// Acquisition with AFC: finding a signal's carrier within the AFC range, telling it from the
// lines beside it, and keeping the loops on it.
#include <algorithm>
#include <cmath>

namespace psk {
using namespace tuning;

void RxChannel::checkSideband()
{
    // The carrier loop holds a sideband as firmly as the carrier (BPSK 15.6 Hz off looks like
    // BPSK with every bit inverted), so while following a BPSK signal its second-order lines are
    // looked at now and then: a line beside stronger than the carrier's, seen twice, moves to
    // the carrier. (QPSK text has no such lines to look at; its loops are kept near where the
    // search found it instead.) Where they may not move (without AFC, held by a station read, on
    // a reply taken by its idle, whose tones leave no doubt where its carrier is, or to a carrier
    // beyond the range), nothing can be copied there: the level reads so, and the squelch holds
    // the garbled text. (A stronger neighbour starting half a symbol rate from a reply taken by
    // its idle put its carrier's line where a sideband's would be: the loops went to it, and it
    // was printed.)
    const double hz = loops_.frequency() + (afcOn() ? 0.0 : loops_.omega() * kBaud / (2 * kPi));
    // (While what is decoded reads as text, only a line beside far stronger than the carrier's: a
    // sideband's text has its letters too, but a signal's own line is some hundred times the
    // lines its envelope puts beside it.)
    const double over = afcOn() && loops_.text().copying() ? kSidebandClear : kSidebandOver;
    int side = 0;
    double phase = 0;
    const bool beside = watch::sideband(survey(), hz, over, side, phase);
    const double carrier = hz + side * kBaud / 2;
    if (!beside)
        loops_.setSideband(false);
    // Twice in three looks, the carrier in one place: beside a neighbour's text the noise measured
    // around takes in its lines, and a weak reply's carrier stood clear of it only every other look
    // (the loops on its sideband printed garbage for ten seconds).
    if (!sidebandSeen_.again(beside, carrier))
        return;
    // (Sent towards a carrier beyond the range, the loops sat at the edge, the sideband's line
    // beside them, went back to it and printed its garbage.)
    if (afcOn() && !beyondRange(carrier) && hold::mayGoBeside(state_)) {
        note('c');
        startOn(carrier, phase);
        replayTries_ = 0; // (the same signal, whose text was printed as it came)
    } else {
        loops_.setSideband(true);
    }
}

double RxChannel::followed(double hz) const
{
    // QPSK's loops, in weak signals, can slip to the line beside the carrier (7.8 Hz off), which
    // nothing but a new search would notice: they follow a signal found by the search only so far
    // (farther drift ends in a new search).
    if (!fresh_ && loops_.qpsk())
        hz = std::clamp(hz, foundHz_ - kQpskFollowHz, foundHz_ + kQpskFollowHz);
    // A station read holds the loops: while it is read they follow it as without AFC (where it
    // was read moves with it), and while it cannot be read (a neighbour stronger than it over
    // it, a fade) they stay within 2 Hz of where it was read last, so that no neighbour drags
    // them away and they are on it the moment it can be read again.
    if (holding()) {
        const double hold = loops_.text().copying() ? kFreePullHz : kHeldHz;
        hz = std::clamp(hz, homeHz() - hold, homeHz() + hold);
    } else if (parked()) {
        hz = std::clamp(hz, homeHz() - kHeldHz, homeHz() + kHeldHz);
    }
    // And never beyond the range, whatever holds them (a station held at its edge).
    return std::clamp(hz, setHz_ - afcRange_, setHz_ + afcRange_);
}

void RxChannel::startOn(double hz, double phase, bool byIdle)
{
    foundHz_ = std::clamp(hz, setHz_ - afcRange_, setHz_ + afcRange_);
    // The phase was measured at the newest sample of the search buffer, mixed at the frequency the
    // oscillator had; the decimating filter's delay lies between that sample and the oscillator,
    // which keeps its phase as it is retuned: over that delay the signal turned by the difference
    // (20 Hz away a radian: past the eighth of a turn at which QPSK's decisions fall between its
    // points, and its loops took a second or more to pull in a weak reply, its first characters lost).
    const double delay = loops_.delay();
    phase = wrapPhase(phase + 2 * kPi * (foundHz_ - loops_.frequency()) * delay);
    // (The station held, found again where it was read, keeps the timing the loop has followed
    // it with: beside a strong neighbour the last second mixes in the neighbour's.)
    if (!home() || std::abs(foundHz_ - homeHz()) > kAnotherHz)
        loops_.timingOf(search_.ring(), search_.position(), foundHz_);
    retune(foundHz_);
    loops_.restart(phase);
    // (A signal found by its idle, just seen clear, shows where it began now or never: an onset
    // found in a later block is another's. A QPSK neighbour's idle, a symbol rate beyond such a
    // phantom, showed one, and the phantom, decoded from it, read as a reply read well.)
    replayTries_ = !listening() ? 0 : byIdle ? 1 : kReplayTries;
    follow();
    loops_.stopPull(); // the search measured the frequency closer than the pull would
}

void RxChannel::acquire()
{
    const bool qpsk = loops_.qpsk();
    double hz = 0, phase = 0, strength = 0, slowHz2 = 0, slow2 = 0, slowHz4 = 0, slow4 = 0;
    // QPSK's second-order line comes from its idle alone, which the idle's tones show better:
    // in text, noise lifts a line of its own there now and then.
    Line place2, place4, strongest4;
    bool found = lineSearch(2, hz, strength, slowHz2, slow2, 0, &place2) && strength >= kLineDetect && !qpsk;
    const Line strongest2{hz, strength};
    int order = 2;
    double idleHz = 0, idlePhase = 0, idle = 0, weaker = 0;
    bool faintTwice = false; // a faint idle seen again where it was a moment ago
    bool idleFound = idleSearch(setHz_ - afcRange_, setHz_ + afcRange_, idleHz, idlePhase, idle, weaker);
    // One tone of a neighbour's idle, beyond the range or beside the station, can stand out
    // over a whole idle: the search then looks for one with both its tones clear.
    if (!idleFound) {
        idleFound = idleSearch(setHz_ - afcRange_, setHz_ + afcRange_, idleHz, idlePhase, idle, weaker, true);
        // (Listening for the reply, a clear idle seen a moment ago is seen again at less: beside a
        // neighbour's text its tones stand out only now and then, and a reply's opening idle is short.
        // With the loops still where the station was, a weak reply's idle beside a neighbour's text
        // may never stand clear: seen faint, with its own line, twice in the same place within a
        // second, it is the reply's. Missed, the reply was found by its carrier seconds later.)
        const bool faint = idleFound && listening() && parked() && idle >= kFaintIdle && idle < kClearIdle && idleLine(idleHz);
        faintTwice = faintReply_.again(faint, idleHz);
        idleFound = idleFound && (idle >= kClearIdle || (listening() && replyIdle_.near(idleHz)) || faintTwice);
    } else {
        faintReply_.again(false, 0);
    }
    if (idleFound) {
        // The strongest idle; but of two, the one nearer where the operator tuned is the reply.
        // (QPSK text has no second-order line to tell a pair of its lines from an idle by.)
        if (!nearestIdle(idleHz, idlePhase, idle) && listening())
            sharedNearer(idleHz, idlePhase, idle, weaker);
        // (Nor, while a BPSK reply is taken, a pair of lines of its own text: the search may find
        // the line of its sideband the strongest, the text lying about its carrier all the same. A
        // reply at +10 dB, taken by its idle and not yet read for long, was left for such a pair
        // 6.5 Hz from it, and lost for twelve seconds.)
        Line text = strongest2;
        if (taken() && std::abs(strongest2.hz - homeHz()) <= kBaud / 2 + kShareHz)
            text.hz = homeHz();
        idleFound = !idleImage(idleHz, idle) && !((listening() || taken()) && !qpsk && inText(idleHz, text)) &&
                    !(listening() && idleOfOther(idleHz, idle));
    }
    if (!idleFound && qpsk && listening() && parked() && place2.strength >= kLineAgain && replyIdle_.near(place2.hz) &&
        replyIdle_.strength() >= kClearIdle) {
        // (QPSK's second-order line, which its idle alone puts at its carrier, where a clear idle
        // was seen a moment ago is that idle still: beside a neighbour's text a weak reply's idle
        // tones stood clear in one search, its line in those after, and it was found by its text
        // sixteen seconds late. Clear, as below: a pair of a neighbour's idle tone just inside the
        // range and the noise a symbol rate from it passed for a faint idle in one block, and the
        // line its envelope put there in the next confirmed it; the loops sat on it for half a
        // minute while the reply went on where the operator had tuned. Found again where the idle
        // was, the line counts at less than one found anywhere, as a line found again does: a
        // reply's line beside a neighbour just beyond the range stood at 17 the block after its
        // idle, and it was found as the neighbour stopped, 26 seconds late.)
        double noise = 0;
        idleFound = true;
        idleHz = place2.hz;
        idlePhase = std::arg(lines(2, idleHz, true, noise)[1]) / 2;
    } else if (!idleFound && !qpsk && listening() && parked() && replyIdle_.hz() > 0 && replyIdle_.strength() >= kClearIdle &&
               std::abs(replyIdle_.hz() - homeHz()) > kAnotherHz && idleLine(replyIdle_.hz()) && ownLine(replyIdle_.hz())) {
        // (So is BPSK's line there, which its text goes on putting at its carrier after the idle:
        // a weak reply's opening idle, one tone in a neighbour's text, stood clear in one search,
        // and the reply was found by its carrier nine seconds late, its first words lost. The
        // station held, back where it was, is found by its idle as before: taken from a line in
        // its text, its decoder would start afresh in the middle of a character.)
        double noise = 0;
        idleFound = true;
        idleHz = replyIdle_.hz();
        idlePhase = std::arg(lines(2, idleHz, true, noise)[1]) / 2;
    }
    if (idleFound) {
        found = true;
        hz = idleHz;
    }
    if (qpsk) {
        // QPSK shows the second-order line in its idle reversals, where the carrier's line is
        // told from those beside it with certainty. Text gives only the fourth-order line, and
        // its lines beside can outweigh the carrier's: taken only when a signal has been there
        // without idle for a while (tuned in during a transmission), and only where the long
        // average has its line too.
        double hz4 = 0, strength4 = 0;
        const bool any4 = lineSearch(4, hz4, strength4, slowHz4, slow4, 0, &place4);
        strongest4 = {hz4, strength4};
        if (any4 && !found && strength4 >= kLineDetect && searchBlocks_ >= kTextSearchBlocks && std::abs(hz4 - slowHz4) < kSamePlaceHz) {
            found = true;
            hz = hz4;
            order = 4;
        }
    }
    bool weak = false;
    if (qpsk && !found) {
        // A weak signal shows its lines only in the long average, the second order from the
        // reversals between characters and the fourth from all of it: both on one frequency,
        // block after block, is a signal (noise puts them together for a while about once in
        // hours) and its carrier (the lines beside fall 15.6 and 7.8 Hz off, apart).
        const bool agree = slowBlocks_ >= kSlowStart && slow2 >= kSlowDetect2 && slow4 >= kSlowDetect4 &&
                           std::abs(slowHz2 - slowHz4) < kAgreeHz;
        if (slowRun_.seen(agree, slowHz4) >= kSlowRun) {
            weak = found = true;
            hz = slowHz4;
            order = 4;
        }
    }
    // Listening with the loops still where the station was, a carrier is looked for near where the
    // operator tuned: a neighbour as strong farther off, whose line the search finds as often as
    // the reply's, would keep the reply's from being found in one place search after search.
    // (Not a line of that neighbour's envelope: a symbol rate from its carrier, or whole steps of
    // the symbol rate over the order from the strongest line and weaker than it: in QPSK's idle
    // the lines a step or two from the carrier stand as high as its own. Nor a line of a signal
    // beyond the range: in a QPSK neighbour's text just beyond the edge, its line two steps
    // inside stood highest near where he tuned, and the loops read its text as garbage at
    // level 80-88 until the reply came.)
    const Line& place = qpsk ? place4 : place2;
    const Line& strongest = qpsk ? strongest4 : strongest2;
    const double step = kBaud / (qpsk ? 4 : 2), apart = std::abs(place.hz - strongest.hz);
    const bool stepsAway = apart > 1 && std::abs(apart - step * std::round(apart / step)) < 1 && place.strength < strongest.strength;
    if (parked() && !home() && !idleFound && !(found && std::abs(hz - setHz_) <= kPlaceHz + 1) && place.strength >= kLineDetect &&
        (!qpsk || searchBlocks_ >= kTextSearchBlocks) && !stepsAway && !image(place.hz, qpsk ? 4 : 2) && !lineOfOneBeyond(qpsk ? 4 : 2, place.hz)) {
        found = true;
        weak = false;
        hz = place.hz;
        order = qpsk ? 4 : 2;
    }
    // A fourth-order line that the long average shows too is the carrier's; the second order
    // can still be on a line beside it.
    bool line = found; // a line, whatever it proves to be (for a carrier that stays in one place)
    double lineHz = 0;  // and where the search found BPSK's
    if (idleFound) {
        phase = idlePhase; // the idle's two tones leave no doubt where the carrier is
    } else if (found && order == 2) {
        lineHz = hz;
        hz = centre(order, hz, phase);
        // (Nor a line of the envelope of a signal just beyond the range, whose far side the search
        // cannot show to `centre`: a neighbour's line 15.6 Hz inside the edge, in its text, its
        // carrier's fifteen times as strong out there, was taken, and printed as garbage.)
        line = found = !image(hz) && !beyondEnvelope(hz);
    } else if (found) {
        double noise = 0;
        phase = std::arg(lines(order, hz, true, noise)[1]) / order;
        // A line beside the carrier of a signal just beyond the range reaches into it.
        double ignored = 0;
        const double carrier = weak ? hz : centre(order, hz, ignored);
        if (std::abs(carrier - setHz_) > afcRange_) {
            found = false;
        } else if (listening() && carrier != hz) {
            // Listening for the reply, the text of a signal that began without the loops on it
            // lifts the lines beside its carrier as often as the carrier's: the loops go where the
            // signal has its body on both sides.
            hz = carrier;
            phase = std::arg(lines(order, hz, true, noise)[1]) / order;
        }
    }
    // A signal beyond the range never pulls the loops (they would only sit at its edge); once a
    // station has been copied, nothing but it does: a search finds it again after a fade, or
    // after a neighbour stronger than it has stopped, and takes no other signal for it..
    // (Listening for the reply with the loops still where the station was, only an idle elsewhere
    // is taken, as a station begins its over: in a deep fade of the station the lines noise
    // lifts elsewhere now and then are none.)
    bool steady = false;
    if (found && beyondRange(hz))
        found = weak = false;
    // (Listening, the loops on a signal they read keep it against one no nearer where he tuned.)
    if (found && hold::keepsWhatIsRead(state_, hz, loops_.frequency(), setHz_, readsSignal()))
        found = weak = false;
    // (A weak BPSK reply whose idle was missed puts its carrier's line under the detection level in
    // its text, though in one place block after block, where noise lifts one only now and then:
    // near where the operator tuned it counts towards a carrier staying in one place all the same.)
    bool faint = false;
    if (parked() && !home() && !idleFound && !found && !qpsk && place.strength >= kSteadyDetect &&
        std::abs(place.hz - setHz_) <= kPlaceHz && !stepsAway && !image(place.hz)) {
        faint = line = true;
        hz = lineHz = place.hz;
    }
    // (Nor one farther off beside a neighbour, which spoils one of its idle's tones: its carrier's
    // line stands in the long average, in one place, over what noise lifts there. A weak reply 40 Hz
    // off beside a neighbour 18 Hz beyond it, beyond the range, was found as the neighbour stopped.)
    if (!faint && parked() && !home() && !idleFound && !found && !qpsk && slowBlocks_ >= kSlowStart && slow2 >= kSlowSteady &&
        std::abs(slowHz2 - setHz_) <= afcRange_ && !image(slowHz2) && !beyondEnvelope(slowHz2)) {
        faint = line = true;
        hz = lineHz = slowHz2;
    }
    if (parked() && !home() && !idleFound) {
        // (QPSK text's fourth-order lines beside the station's carrier, 7.8 Hz off, are its own.)
        const double away = std::abs(hz - homeHz());
        const bool elsewhere = (found || faint) && away > kAnotherHz;
        steady = steadyReply(line, hz, lineHz, elsewhere && !(order == 4 && std::abs(away - kBaud / 4) <= kTheirsHz));
        if (!steady && weak && listening() && elsewhere && !whereAnswered(hz) && !lineOfOneBeyond(order, hz)) {
            // (Farther off than a partner usually answers, a carrier in one place search after
            // search is not looked for; a weak QPSK signal's lines agreeing in the long average,
            // block after block, are a station all the same, unless they are a line of a signal
            // beyond the range. A reply 40 Hz off, whose opening idle a neighbour beyond it spoiled,
            // was found only by its closing idle a minute later.)
            double noise = 0;
            phase = std::arg(lines(order, hz, true, noise)[1]) / order;
            weak = false;
            candidate_.set(hz, kMoveConfirm + 1); // (confirmed as a move needs)
            steady = true;
        } else if (steady) {
            // Where the carrier is: of the line and those half a symbol rate either side, the
            // strongest (a carrier's line stands far over those its envelope puts beside it).
            hz = replyLine_.hz();
            double noise = 0;
            if (order == 2) {
                // (Over the seconds it was found in, as steadyReply summed them: in a weak reply's
                // text one block's lines now and then stand higher beside the carrier than at it. A
                // reply at -13 dB was taken on its sideband, where the loops may stay, and garbage
                // printed for half a minute.)
                const auto& p = replyLine_.tally().power;
                // (Lines as strong side by side are no carrier and its envelope's: two signals a
                // symbol rate apart put those of both envelopes between them, as high as their
                // carriers'. Of those, the one nearest where the operator tuned.)
                const double top = *std::max_element(p.begin(), p.end());
                int j = -1;
                for (int i = 0; i < 3; ++i)
                    if (kAsStrong * p[std::size_t(i)] >= top &&
                        (j < 0 || std::abs(hz + (i - 1) * kBaud / order - setHz_) < std::abs(hz + (j - 1) * kBaud / order - setHz_)))
                        j = i;
                hz += (j - 1) * kBaud / order;
            }
            phase = std::arg(lines(order, hz, true, noise)[1]) / order;
            found = std::abs(hz - setHz_) <= afcRange_;
            weak = false;
            candidate_.set(hz, kMoveConfirm + 1); // (confirmed as a move needs)
        } else if (elsewhere) {
            found = weak = false;
        }
    } else if (found && home() && (std::abs(hz - homeHz()) > kAnotherHz || besideOther(hz, lineHz)) &&
               !hold::nearerThanUnread(state_, hz, setHz_, idleFound)) {
        found = weak = false;
    }
    ++searchBlocks_;
    ++slowBlocks_;
    // A detection counts when the next block confirms it: a line that noise has lifted over a
    // stronger one nearby (a sideband over its carrier) rarely stays there.
    // QPSK text now and then lifts a second-order line well away from its carrier for a moment:
    // while a QPSK signal is being followed, a line elsewhere has to stay there longer. (Listening
    // for the reply the loops follow nothing, and an idle is no such line: a reply's opening idle
    // lasts a second or so, and beside a neighbour it is seen only now and then. Nor is a reply's
    // carrier while the loops, left by a neighbour that stopped, read noise: a weak QPSK reply's
    // line stood out in one block of two, never five running, and it was found ten seconds late.)
    const bool nothing = listening() && !taken() && loops_.quality() < kNothingQuality;
    const bool moving = qpsk && !fresh_ && !(listening() && idleFound) && !nothing && std::abs(hz - loops_.frequency()) > kBaud / order + kTheirsHz;
    const int confirmations = candidate_.seen(found, hz) - 1; // (the blocks after the first that found it there)
    // (Listening, an idle seen again in the same place within a moment is the reply's.)
    const bool idleAgain = replyIdle_.again(listening() && idleFound, hz, idle);
    bool confirmed = weak || (found && (confirmations >= (moving ? kMoveConfirm : 1) || idleAgain || (idleFound && faintTwice)));
    if (!confirmed)
        return; // look again with the next block
    // Listening with the loops where the station was, the search sees a reply's idle as it begins,
    // with the second of noise before it: a weak QPSK reply placed by that 0.3 Hz off was read only
    // once its loops had pulled in, its first words lost (a click a moment later, on a buffer
    // that began with the reply, placed it within a few hundredths).
    if (qpsk && listening() && parked() && idleFound)
        recentIdle(hz, phase, idle);
    candidate_.reset();
    slowRun_.reset();
    searchWanted_ = false;
    const int blocks = searchBlocks_;
    searchBlocks_ = 0;
    slowBlocks_ = 0;
    unlocked_ = 0;
    // Where the loops go (hold_step.cpp).
    hold::Found f;
    f.hz = hz;
    f.loopsHz = loops_.frequency();
    f.setHz = setHz_;
    f.afcRange = afcRange_;
    f.order = order;
    f.blocks = blocks;
    f.weak = weak;
    f.byIdle = idleFound;
    f.steady = steady;
    f.copying = loops_.text().copying();
    f.fresh = fresh_;
    const hold::Go go = hold::afterSearch(state_, f, SurveyLook(*this));
    if (go == hold::Go::Stay)
        return;
    if (go == hold::Go::Back || go == hold::Go::BackOnIdle) {
        if (go == hold::Go::BackOnIdle) {
            note('f');
            startOn(hz, phase, true);
        }
        stationBack(go == hold::Go::BackOnIdle ? hz : homeHz());
        return;
    }
    fresh_ = false;
    if (go == hold::Go::Retake) {
        note('L');
        state_ = hold::Following{homeHz()}; // (and taken below, where the loops go)
    }
    if (home())
        station()->home = hz; // the station copied, found again (it may have drifted while unreadable)
    // Another signal: what the loops read of the one before says nothing of it. (Moved from a
    // neighbour's text onto a reply's sideband, they went on counting what they decoded as text,
    // the check for a sideband asked a line beside twenty times as strong, and its garbage was
    // printed for 4 s.)
    if (go == hold::Go::Move && !home() && std::abs(hz - loops_.frequency()) > kAnotherHz)
        forgetText();
    note('f');
    startOn(hz, phase, idleFound);
    if (go == hold::Go::MoveAndTake || go == hold::Go::Retake)
        takeAsReply(hz, idleFound);
}

} // namespace psk
