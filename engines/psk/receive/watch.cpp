#include "engines/psk/receive/watch.h"

#include <algorithm>
#include <cmath>

#include "engines/psk/receive/tuning.h"

namespace psk::watch {
using namespace tuning;

bool nearerIdle(const Survey& s, double setHz, double d, const Followed& f, const Sighting& before, Idle& idle)
{
    // (While the signal followed is read, a tone of the idle in its spectrum may be one of the
    // pairs of lines its text puts there: such an idle is taken only with a line of its own, and
    // its middle outside the body of the text, where pairs of its lines stand clear, each with
    // the text's power at its middle. Nor one halfway between whose tones lies one of the
    // signal's idle tones, which puts a line there, unless the lines of an idle's envelope stand
    // beside it: a tone puts none. Nor, ever, one whose outer tone is the inner one of a pair
    // beyond the range: Survey::idleOfOneBeyond.)
    const double beside = f.read ? f.hz : 0.0;
    // A weak reply's idle beside a neighbour's text stands under a clear idle's level in most
    // blocks it is seen. A faint one with its own line at its carrier counts too: in BPSK with both
    // its tones clear of the spectrum of the signal followed; in QPSK seen again where a clear one
    // was a moment ago, beside a signal read. (A QPSK reply taken by faint idles alone was placed a
    // few tenths of a hertz off, and its loops at that level took seconds to pull in: its first
    // words were lost. BPSK text put a clear idle 25 Hz from its carrier now and then, and a faint
    // one seen there after it took the loops off a reply.)
    auto clear = [&](double h, double strength) {
        if (strength >= kClearIdle)
            return true;
        if (strength < kFaintIdle || !s.idleLine(h))
            return false;
        return f.bpsk ? std::abs(h - f.hz) >= kBaud / 2 + kBesideHz : beside > 0 && before.near(h);
    };
    // (Near the clear level, without its own line, it is a pair that a strong reply's text and the
    // noise beside it make: one 24 Hz from a BPSK31 reply at +10 dB was taken as the reply, and the
    // reply was found 24 s late. A reply's own idle beside a neighbour stands far clearer, or has
    // its line.)
    double weaker = 0;
    if (s.idleSearch(setHz - d, setHz + d, idle.hz, idle.phase, idle.strength, weaker, true, beside) && clear(idle.hz, idle.strength) &&
        !s.idleImage(idle.hz, idle.strength) && (idle.strength >= kLoneIdle || s.idleLine(idle.hz)) && !s.idleOfOneBeyond(idle.hz))
        return true;
    if (beside <= 0)
        return false;
    Idle other;
    if (!(s.idleSearch(setHz - d, setHz + d, other.hz, other.phase, other.strength, weaker, true) && clear(other.hz, other.strength) &&
          !s.idleImage(other.hz, other.strength) && std::abs(other.hz - beside) >= kBodyHz &&
          (std::abs(std::abs(other.hz - beside) - kBaud / 2) >= kShareHz || s.idleEnvelope(other.hz)) && s.idleLine(other.hz) &&
          !s.idleOfOneBeyond(other.hz)))
        return false;
    idle = other;
    return true;
}

bool faintIdle(const Survey& s, double setHz, double d, double followedHz, Idle& idle)
{
    // (QPSK: beside a neighbour's text a weak reply's opening idle may never stand clear. Seen
    // faint with its own line, outside the body of the signal followed and off its idle's tones,
    // it may be the reply; a tone of a neighbour's text beside noise makes such a pair too, on the
    // air for long, which the sound of the last moments tells from an idle beginning there.)
    double weaker = 0;
    return s.idleSearch(setHz - d, setHz + d, idle.hz, idle.phase, idle.strength, weaker, true) && idle.strength >= kFaintIdle &&
           s.idleLine(idle.hz) && !s.idleImage(idle.hz, idle.strength) && std::abs(idle.hz - followedHz) >= kBodyHz &&
           (std::abs(std::abs(idle.hz - followedHz) - kBaud / 2) >= kShareHz || s.idleEnvelope(idle.hz));
}

bool followedLine(const Survey& s, int order, double hz, double followedHz, double own)
{
    // The signal followed puts lines of its own out there, at whole steps of the symbol rate over
    // the order from its carrier, the nearer the stronger: BPSK's reach two symbol rates, QPSK's
    // fall off within one. Two steps or more away its own lines stay under a twentieth of its
    // carrier's, in its idle a tenth: a line there as strong as a fifth of it is another signal's
    // carrier, or a line of one, that happens to fall there. (A line a step from the loops far
    // stronger than theirs is another signal's carrier, or the carrier of the signal whose
    // sideband they hold: BPSK loops held at the edge of the range beside a reply's sideband
    // printed garbage to its end.)
    const double step = kBaud / order, away = std::abs(hz - followedHz), steps = std::round(away / step);
    if (away >= (order == 2 ? kFollowedLinesHz : kBaud + kStepHz) || std::abs(away - step * steps) >= kStepHz)
        return false;
    double noise = 0;
    const double p = std::norm(s.lines(order, hz, true, noise)[1]);
    return steps < 2 ? p <= kOverFollowed * own : p < kOwnLineShare * own;
}

double carrierOf(const Survey& s, int order, double found, double followedHz, const std::array<double, 3>& power, double& beside)
{
    beside = 0;
    if (order == 2) {
        // (A carrier's line stands far over those its envelope puts beside it; in a weak signal's
        // text, over one block, not always.)
        const int strongest = int(std::max_element(power.begin(), power.end()) - power.begin());
        return found + (strongest - 1) * kBaud / order;
    }
    // QPSK text's lines a quarter of the symbol rate beside its carrier stand nearly as high, and
    // the signal followed and the reply mix in the fourth order into a line between them, a
    // quarter of the way from the reply: the lines are read through the search filter centred on
    // each. The loops on a line beside read every symbol turned by a quarter, at a signal's quality.
    double carrier = found, noise = 0;
    const int away = found > followedHz ? -1 : 1; // the steps away from the signal followed
    std::array<double, 5> now{};
    double best = -1;
    for (int i = -2; i <= 2; ++i) {
        const int j = away * i;
        const double c = found + j * kBaud / order;
        const double p = std::norm(s.lines(order, c, true, noise)[1]);
        now[std::size_t(j + 2)] = p;
        if (p > (best < 0 ? 0.0 : kNearerMix) * best) {
            best = p;
            carrier = c;
        }
    }
    const int k = int(std::lround((carrier - found) / (kBaud / order)));
    const double below = k > -2 ? now[std::size_t(k + 1)] : -1, above = k < 2 ? now[std::size_t(k + 3)] : -1;
    beside = carrier + (above > below ? 1 : -1) * kBaud / order;
    return carrier;
}

bool otherIdle(const Survey& s, double setHz, int afcRange, double loopsHz, Idle& idle)
{
    double weaker = 0;
    return s.idleSearch(setHz - afcRange, setHz + afcRange, idle.hz, idle.phase, idle.strength, weaker) && idle.strength >= kClearIdle &&
           weaker >= kBalance && std::abs(idle.hz - loopsHz) > kElsewhereHz && !s.idleImage(idle.hz, idle.strength);
}

bool sideband(const Survey& s, double hz, double over, int& side, double& phase)
{
    const int order = 2;
    double noise = 0;
    const auto l = s.lines(order, hz, false, noise);
    const std::size_t j = std::norm(l[0]) > std::norm(l[2]) ? 0 : 2;
    side = int(j) - 1;
    phase = std::arg(l[j]) / order;
    if (!(std::norm(l[j]) > over * std::norm(l[1]) && std::norm(l[j]) > kLineOverNoise * noise))
        return false;
    // Loops on a sideband are a step from the carrier to within their own error, so its line is the
    // strongest near that place. (A neighbour's far stronger line near that place reaches into it
    // through the filter, its carrier two steps off or the line its idle puts a symbol rate from
    // its carrier; and a neighbour's text spreads power about its own lines, so that a line two
    // steps from its carrier and 1.9 Hz from that place made a peak there over a weak station's
    // carrier: the loops went from the station being read onto it, and held it.)
    const double place = hz + side * kBaud / order;
    double ignored = 0;
    auto weaker = [&](double at) { return std::norm(s.lines(order, at, false, ignored)[1]) < std::norm(l[j]); };
    if (!weaker(place + side * kBaud / order))
        return false;
    for (double d = kAgainHz; d <= kTheirsHz; d += kAgainHz)
        if (!weaker(place - d) || !weaker(place + d))
            return false;
    return true;
}

} // namespace psk::watch
