#include "engines/psk/receive/rxchannel.h"
#include "engines/psk/receive/watch.h"

// A QSO on one channel. The station read holds the channel while it is on the air, whatever
// starts beside it. When it has gone quiet (its over has ended, or we have sent ours), the
// channel listens for the reply, which rarely comes on the same hertz: it takes the signal
// nearest where the operator tuned, anywhere in the AFC range. A signal taken while nothing
// nearer was on (a neighbour calling in the pause) is copied, but left for one that starts nearer;
// only a station within a partner's usual offset of where the operator tuned comes to hold the
// channel.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace psk {
using namespace tuning;


void RxChannel::holdOrRelease(int n)
{
    // The rules are hold_step.cpp's; the channel carries out what they ask.
    const hold::Outcome o = hold::step(state_, copiedFor_, holdReading(), SurveyLook(*this), n);
    overSent_ = false;
    if (o.held)
        note('H');
    if (o.act == hold::Act::Drop) {
        drop();
    } else if (o.act == hold::Act::Beside) {
        toBeside(o.hz);
        if (hold::settle(state_, holdReading(), SurveyLook(*this), n).act == hold::Act::Release)
            release();
    } else if (o.act == hold::Act::Release) {
        release();
    }
}

hold::Reading RxChannel::holdReading() const
{
    hold::Reading r;
    r.hz = loops_.frequency();
    r.setHz = setHz_;
    r.readHz = readHz_;
    r.quality = loops_.quality();
    r.qpsk = loops_.qpsk();
    r.copying = loops_.text().copying();
    r.current = loops_.text().current();
    r.garbage = loops_.text().garbage();
    r.reading = reading();
    r.searching = searching();
    r.fresh = fresh_;
    r.overSent = overSent_;
    return r;
}

void RxChannel::drop()
{
    // The signal taken was no station: the loops go back to where the operator tuned (a station
    // found again where they stayed would hold the channel) and listen for the reply afresh.
    note('D');
    release();
    retune(setHz_);
    std::get<hold::Parked>(state_).home = setHz_;
}

void RxChannel::forgetSignal()
{
    // What was read of the signal before is forgotten: the text meters (they would go on reading
    // its text for seconds, and keep the search waiting), the counts of how long it was read and
    // quiet, and what the watches and the search saw of others.
    forgetText();
    loops_.forgetReadable();
    replyLine_.clear();
    replyIdle_.clear();
    faintReply_.clear();
    nearerIdle_.clear();
    faintIdle_.clear();
    nearerLine_.clear();
    watchBlocks_ = 0;
    unlocked_ = 0;
    replayTries_ = 0;
}

void RxChannel::tune()
{
    // The operator tuned: whatever was held before is no station of his now. Until one holds
    // the channel, where he tuned stands for it: our over leaves the loops there, listening.
    note('T');
    retune(setHz_);
    searchWanted_ = afcRange_ > 0;
    fresh_ = true;
    state_ = hold::Open{};
    forgetSignal();
    readHz_ = setHz_;
    overSent_ = false;
    garbledFor_ = 0;
    // (Nor is a sideband the loops held where they were one where they are now: clicked from a
    // BPSK signal's sideband onto the signal, without AFC, the level read nothing for a second.)
    loops_.setSideband(false);
    sidebandSeen_.clear();
}

void RxChannel::stationBack(double hz)
{
    // The station held, found again where it was and on the air: it holds the channel again.
    note('B');
    state_ = hold::Held{{hz}};
}

void RxChannel::follow()
{
    // Listening, the loops went to a signal found in the pause: they no longer rest where the
    // station was, and it is copied until it is taken or one nearer starts.
    if (const auto* p = std::get_if<hold::Parked>(&state_)) {
        note('F');
        state_ = hold::Following{p->home};
    }
}

void RxChannel::release()
{
    // The reply is listened for, and read afresh. Until another signal is taken the loops stay
    // where the station was (it may only have faded deeply for a while).
    note('R');
    const double home = homeHz();
    state_ = hold::Parked{home};
    forgetSignal();
    searchWanted_ = true;
    searchBlocks_ = 0;
    candidate_.reset();
    // (Loops on another signal, one taken in the pause, go back where the station was now: left to
    // the limit on where they may follow, they would jump there with the last second still mixed
    // at the old frequency, where a search finds an idle in whatever that leaves, and takes it for
    // the station back.)
    if (std::abs(loops_.frequency() - home) > kAnotherHz) {
        note('r');
        retune(std::clamp(home, setHz_ - afcRange_, setHz_ + afcRange_));
    }
}

void RxChannel::takeAsReply(double hz, bool byIdle)
{
    // (The rule, which signal found is taken as the reply, is hold::take's.)
    if (!hold::take(state_, hz, setHz_, byIdle, loops_.qpsk()))
        return;
    note(byIdle ? 'I' : 'A');
    readHz_ = hz;
    // It is read afresh: the text the loops read before (a neighbour's, copied through the
    // pause) is not this signal's, and would make it hold the channel at once.
    forgetText();
}

void RxChannel::forgetText()
{
    loops_.forgetText();
    copiedFor_ = 0;
}

bool RxChannel::nearestIdle(double& hz, double& phase, double& strength)
{
    // Another idle nearer where the operator tuned (a clear one: both its tones), and again.
    const double there = home() ? homeHz() : setHz_;
    bool moved = false;
    for (int i = 0; i < kNearerTries; ++i) {
        const double d = std::abs(hz - there) - kNearerHz;
        double h = 0, p = 0, s = 0, weaker = 0;
        if (d < 1 || !idleSearch(there - d, there + d, h, p, s, weaker, true, hz) || s < kClearIdle)
            break;
        hz = h;
        phase = p;
        strength = s;
        moved = true;
    }
    return moved;
}

bool RxChannel::steadyReply(bool line, double hz, double lineHz, bool candidate)
{
    // Listening with the loops still where the station was, a signal elsewhere is taken by the
    // idle it begins its over with. Its idle can be missed (it came with a neighbour's, or in a
    // fade): a carrier found in one place near where the operator tuned, search after search, for
    // a couple of seconds is a station on the air there all the same (noise lifts a line in one
    // place for a block or two). Its lines beside the carrier, half a symbol rate off, which a
    // search finds now and then, count for it.
    // (A QPSK signal whose carrier is found beside the line more often than on it is another: the
    // line is its, beside it, as of a neighbour just beyond the range. BPSK's carrier is told from
    // the lines beside by the signal's power on both sides of it, which in a weak signal's text, or
    // beside a neighbour, falls on either: where the search found its second-order line counts
    // too, and which is the carrier its lines decide, when it is taken.)
    auto there = [&](double runHz) {
        auto at = [&](double f) {
            const double d = std::abs(f - runHz);
            return f > 0 && (d < kSamePlaceHz || std::abs(d - kBaud / 2) < kSamePlaceHz);
        };
        return at(hz) || at(lineHz);
    };
    using Look = decltype(replyLine_)::Look;
    const Look look = replyLine_.look(line, hz, there, candidate && whereAnswered(hz));
    if (!line)
        return false;
    auto& [on, beside, power] = replyLine_.tally(); // the blocks found there, and half a symbol rate beside
    if (look == Look::Again)
        (std::abs(hz - replyLine_.hz()) < kSamePlaceHz ? on : beside) += 1;
    else if (look == Look::Begun)
        on = 1;
    if (!loops_.qpsk() && look != Look::Missed && replyLine_.running()) {
        double noise = 0;
        const auto l = lines(2, replyLine_.hz(), false, noise);
        for (std::size_t i = 0; i < power.size(); ++i)
            power[i] += std::norm(l[i]);
    }
    return replyLine_.score() >= kSteadyBlocks && (lineHz > 0 || on > beside);
}

void RxChannel::watchNearer()
{
    // Following a signal farther from where the operator tuned than a few hertz: a clear idle
    // starting nearer is the reply (or the station tuned, back), and the loops move to it.
    const double d = std::abs(loops_.frequency() - setHz_) - kNearerHz;
    if (d < 1)
        return;
    const Survey s = survey();
    const watch::Followed f{loops_.frequency(), loops_.mode() == RxMode::Bpsk,
                            (loops_.text().copying() && loops_.text().current()) || loops_.quality() >= kSignalQuality};
    watch::Idle idle;
    const bool found = watch::nearerIdle(s, setHz_, d, f, nearerIdle_, idle) && !idleOfOther(idle.hz, idle.strength);
    // (QPSK: beside a neighbour's text a weak reply's opening idle may never stand clear: a faint
    // one seen twice in the same place within a second is the reply when the sound of the last
    // moments shows it beginning there; placed by the last moments of the search buffer, where it
    // stands clearer, and decoded again from where it began.)
    bool faint = false;
    if (!found && !f.bpsk) {
        watch::Idle seen;
        const bool sighted = watch::faintIdle(s, setHz_, d, f.hz, seen);
        faint = faintIdle_.again(sighted, seen.hz) && idleOnset(seen.hz) >= 0;
        if (faint) {
            idle.hz = seen.hz;
            idle.phase = seen.phase;
            recentIdle(idle.hz, idle.phase, seen.strength);
        }
    } else {
        faintIdle_.again(false, 0);
    }
    if (nearerIdle_.again(found, idle.hz) || faint) {
        note('n');
        startOn(idle.hz, idle.phase, true);
        takeAsReply(idle.hz, true);
        return;
    }
    watchNearerLine(d);
}

void RxChannel::watchNearerLine(double d)
{
    // Beside a neighbour's text a reply's idle can be missed (its tones stand out in a block or
    // two): a carrier found within d of where the operator tuned, in one place for a couple of
    // seconds, is a station on the air there all the same. (Outside the spectrum of the signal
    // followed and off the places of its lines (watch::followedLine); a partner answers near where
    // the operator tuned.)
    const int order = loops_.mode() == RxMode::Bpsk ? 2 : 4;
    const Survey s = survey();
    // (The signal followed is where the loops hold its carrier: at the edge of the range, where the
    // oscillator stops, a QPSK decoder's own carrier loop pulls on to a signal just beyond it. Its
    // lines measured at the oscillator, off its carrier, read far weaker than they are: a neighbour
    // 0.6 Hz beyond the edge put one a step from its carrier that passed for another's carrier
    // forty times as strong, and the loops went there, away from the reply.)
    const double followedHz = loops_.frequency() + (loops_.qpsk() ? loops_.carrierOmega() * kBaud / (2 * kPi) : 0.0);
    // (Another signal's envelope puts lines a symbol rate from its carrier, far weaker than the
    // carrier's. In the fourth order the lines beside the signal followed stand high: a symbol
    // rate from one of them is no carrier of its.)
    double ownNoise = 0;
    const double own = std::norm(s.lines(order, followedHz, true, ownNoise)[1]);
    // (A signal followed that was not the reply and has gone, the loops reading noise, puts no
    // lines anywhere: a neighbour stopped, and the loops wandering off where it had been left the
    // reply's carrier half a symbol rate from them, passed over as one of its lines for seconds.)
    const bool gone = !taken() && loops_.quality() < kNothingQuality;
    auto followedLine = [&](double hz) { return !gone && watch::followedLine(s, order, hz, followedHz, own); };
    auto imageOf = [&](double hz) { return order == 2 ? s.image(hz) : s.image(hz, order, followedHz); };
    double lineHz = 0, lineStrength = 0, slowHz = 0, slowStrength = 0;
    // (A weak reply's carrier beside a neighbour's text stands under the detection level in as many
    // searches as over it, though in the same place each time: found there again, a line counts at
    // less. A reply 25 Hz from a neighbour followed was taken only as the neighbour stopped, nine
    // seconds after it began.)
    const bool searched = lineSearch(order, lineHz, lineStrength, slowHz, slowStrength, d);
    const bool again = nearerLine_.running() && std::abs(lineHz - nearerLine_.hz()) < kAgainHz && lineStrength >= kLineAgain;
    const bool line = searched && (lineStrength >= kLineDetect || again) && !followedLine(lineHz) && !imageOf(lineHz);
    ++watchBlocks_;
    const bool near = line && whereAnswered(lineHz);
    // (With the signal followed gone, a line in one place for a second is no noise of its: two
    // seconds lost the reply's words after a neighbour stopped, and now and then all of them. So
    // with a line far stronger than the one the loops are on: a signal's lines beside its carrier
    // stand no higher than the carrier's, and the loops hold next to nothing. QPSK loops left by a
    // neighbour that stopped slid onto a line of the reply's half a symbol rate beside its carrier,
    // which they hold at a signal's quality, printing garbage, and the reply's carrier, a
    // thousand times stronger than that line, was passed over as a line of theirs for seconds.)
    double lineNoise = 0;
    const bool overFollowed = line && std::norm(s.lines(order, lineHz, true, lineNoise)[1]) > kOverFollowed * own;
    // (In one place: where it was found first, or a step or two beside it.)
    const double step = kBaud / order;
    nearerLine_.look(near, lineHz, [&](double runHz) {
        const double d = std::abs(lineHz - runHz);
        return d <= 2 * step + 1 && std::abs(d - step * std::round(d / step)) < kSamePlaceHz;
    });
    // Found there long enough: two seconds, or one with the signal followed gone or far weaker.
    const bool steady = nearerLine_.score() >= (gone || overFollowed ? kAloneBlocks : kSteadyBlocks);
    auto& power = nearerLine_.tally();
    if (order == 2 && near && nearerLine_.running()) {
        double noise = 0;
        const auto l = s.lines(order, nearerLine_.hz(), false, noise);
        power[0] += std::norm(l[0]);
        power[1] += std::norm(l[1]);
        power[2] += std::norm(l[2]);
    }
    if (!steady)
        return;
    const std::array<double, 3> summed = power;
    nearerLine_.clear();
    double beside = 0, noise = 0;
    const double carrier = watch::carrierOf(s, order, nearerLine_.hz(), followedHz, summed, beside);
    const bool clearOver = std::norm(s.lines(order, carrier, true, noise)[1]) > kOverFollowed * own;
    if (std::abs(carrier - setHz_) >= d || (!gone && !clearOver && std::abs(carrier - followedHz) < kBesideHz) || followedLine(carrier) ||
        imageOf(carrier) || s.foreignLine(order, carrier))
        return;
    note('l');
    startOn(carrier, std::arg(s.lines(order, carrier, true, noise)[1]) / order);
    takeAsReply(carrier);
    if (hold::Taken* t = reply())
        t->beside = beside;
}

void RxChannel::toBeside(double hz)
{
    // A QPSK reply taken by its carrier's line, on which the loops decode garbage: they are on a
    // line beside, and go to the other one it was told from, and it is taken again there.
    double noise = 0;
    note('s');
    startOn(hz, std::arg(lines(4, hz, true, noise)[1]) / 4);
    note('S');
    state_ = hold::Following{homeHz()}; // (the reply taken again, on the line beside)
    takeAsReply(hz);
}

} // namespace psk
