#include "engines/psk/receive/survey.h"

// Finding a signal by its idle: phase reversals put two tones 31.25 Hz apart with the carrier
// halfway between. Their power is measured straight from the spectrum of the last second, with
// nothing raised to a power first, so a signal starting with a second of idle is found well
// below the level at which its text can be copied. Its lines: the signal raised to the order
// of its modulation, which takes the modulation off.
#include <algorithm>
#include <cmath>
#include <vector>

namespace psk {
using namespace tuning;

Survey::Survey(const SearchBuffer& search, double mixedAt, double setHz, int afcRange, bool strict)
    : search_(search), mixedAt_(mixedAt), setHz_(setHz), afcRange_(afcRange), strict_(strict)
{
}

std::array<cplx, 3> Survey::lines(int order, double hz, bool filtered, double& noise) const
{
    // The line of the carrier after raising to the order, and those of the idle tones and the
    // envelope 31.25 Hz either side, over the buffer mixed down to hz (through the search filter,
    // or not); and the mean power between them, for the noise.
    const int n = SearchBuffer::kSize;
    const double rate = double(kSampleRate) / kDecimation;
    const double rel = 2 * kPi * (hz - mixedAt_) / rate;
    std::vector<cplx> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[std::size_t(i)] = search_.at(i) * std::polar(1.0, -rel * (i - (n - 1)));
    const int taps = filtered ? int(search_.taps().size()) : 1;
    for (int i = taps - 1; i < n; ++i) {
        cplx z = x[std::size_t(i)];
        if (filtered) {
            z = 0;
            for (int k = 0; k < taps; ++k)
                z += search_.taps()[std::size_t(k)] * x[std::size_t(i - k)];
        }
        double m = std::abs(z);
        cplx u = m > 0 ? z / m : cplx(0, 0);
        cplx p = u;
        for (int k = 1; k < order; ++k)
            p *= u;
        w[std::size_t(i)] = p * m * SearchBuffer::weight((i + 0.5) / n);
    }
    auto at = [&](double offset) {
        cplx acc(0, 0);
        for (int i = 0; i < n; ++i)
            acc += w[std::size_t(i)] * std::polar(1.0, -2 * kPi * offset * (i - (n - 1)) / rate);
        return acc;
    };
    noise = (std::norm(at(-1.5 * kBaud)) + std::norm(at(-0.5 * kBaud)) + std::norm(at(0.5 * kBaud)) +
             std::norm(at(1.5 * kBaud))) / 4;
    return {at(-kBaud), at(0), at(kBaud)};
}

double Survey::centre(int order, double hz, double& phase) const
{
    // A band search can find a line beside the carrier's first (15.6 Hz off in the second
    // order, 7.8 Hz in the fourth). In the second order the carrier is where the signal has
    // power on both sides, 15.6 Hz up and down (the idle tones; with text, the body of its
    // spectrum): beside it one of the two falls where the signal has next to none.
    const int n = SearchBuffer::kSize;
    const double rate = double(kSampleRate) / kDecimation;
    auto tone = [&](double f) {
        const double w = 2 * kPi * (f - mixedAt_) / rate;
        cplx acc(0, 0);
        for (int i = 0; i < n; ++i)
            acc += search_.at(i) * SearchBuffer::weight((i + 0.5) / n) *
                   std::polar(1.0, -w * (i - (n - 1)));
        return std::norm(acc);
    };
    double best = -1, found = hz;
    if (order == 4) {
        // QPSK text has power at its carrier, and its lines beside, up to two steps off, stand as
        // high as the carrier's: of the line and those two steps either side, the one nearest the
        // middle of the power around (found again from there).
        double middle = hz;
        for (int pass = 0; pass < 2; ++pass) {
            double sum = 0, moment = 0;
            for (double f = -kCentreHz; f <= kCentreHz; f += 1.0) {
                const double p = tone(middle + f);
                sum += p;
                moment += p * f;
            }
            middle += sum > 0 ? moment / sum : 0.0;
        }
        const double step = kBaud / order;
        found = hz + step * std::clamp(std::round((middle - hz) / step), -kCentreSteps, kCentreSteps);
    } else {
        for (int j = -1; j <= 1; ++j) {
            const double c = hz + j * kBaud / order;
            const double both = std::min(tone(c - kBaud / 2), tone(c + kBaud / 2));
            if (both > best) {
                best = both;
                found = c;
            }
        }
        // But where the line found stands far over that of the one so chosen, it is the carrier's:
        // over a second of text the power on either side is one measurement each, and one of them
        // may all but vanish, or for a weak signal stand no higher than the noise. (A weak reply's
        // carrier found by its line, its line 15.6 Hz below was taken, though the carrier's stood
        // several hundred times over it: the loops held the sideband, and the reply was lost.) Not
        // to a line beside the one found, however strong: a neighbour's carrier a step from a
        // reply's stood ten times over it, and the reply was found twelve seconds late. Nor where the
        // line found is a sideband's of a carrier a step out, beyond the range, whose sides the
        // search cannot show: a neighbour's sideband 9 Hz from a reply just found, its carrier 10 Hz
        // beyond the edge, took the loops from the reply.
        if (found != hz) {
            double noise = 0;
            const double own = std::norm(lines(order, hz, true, noise)[1]);
            if (own > 0 && own >= kOwnLineOver * std::norm(lines(order, found, true, noise)[1]) && !carrierOutThere(order, hz))
                found = hz;
        }
    }
    double noise = 0;
    phase = std::arg(lines(order, found, true, noise)[1]) / order;
    return found;
}

bool Survey::idleSearch(double lowHz, double highHz, double& hz, double& phase, double& strength, double& weaker, bool balanced,
                        double besideHz) const
{
    return idleSearch(search_.idleWindow(), lowHz, highHz, hz, phase, strength, weaker, balanced, besideHz);
}

bool Survey::recentIdle(double& hz, double& phase, double strength) const
{
    // The same idle measured over the last part of the buffer alone (a window that is nought
    // before it), for its frequency: where it stands clearer there, the idle fills more of it.
    std::array<double, SearchBuffer::kSize> window{};
    const int n = int(window.size());
    for (int i = 0; i < kRecentSamples; ++i)
        window[std::size_t(n - kRecentSamples + i)] = SearchBuffer::weight((i + 0.5) / kRecentSamples);
    double h = 0, p = 0, s = 0, weaker = 0;
    if (!idleSearch(window, hz - 1, hz + 1, h, p, s, weaker, false, 0) || s <= strength)
        return false;
    hz = h;
    phase = p;
    return true;
}

bool Survey::sharedNearer(double& hz, double& phase, double& strength, double weaker) const
{
    // Two idles a symbol rate apart share a tone: a reply's, and a pair of its other tone and a
    // neighbour's carrier beyond it, which stood out more (a neighbour's text in BPSK has its body
    // at its carrier). Listening for the reply, the nearer where the operator tuned is the reply
    // when it is a pair as well: both its tones clear of the noise around and balanced at least as
    // well, and its own line at its middle. (The farther took the loops, and a reply 10 Hz from
    // where he tuned was lost for half a minute. A weak reply's other tone and the noise beside
    // it make a pair nearer, less balanced and without the line.)
    const double other = hz + (hz > setHz_ ? -kBaud : kBaud);
    if (std::abs(other - setHz_) >= std::abs(hz - setHz_))
        return false;
    double h = 0, p = 0, s = 0, w = 0;
    if (!idleSearch(other - 1, other + 1, h, p, s, w, true) || !idleLine(h))
        return false;
    // (Less clear or less balanced, it is the reply all the same when the farther has no line of
    // its own, its middle holding less than the nearer's line: that pair is the reply's other tone
    // and the noise beyond it. A weak QPSK reply, its lower tone spoiled by a neighbour's skirt,
    // stood at 24.5 beside such a pair at 30, the loops went to the pair, read nothing there, and
    // rested on it for half a minute while the reply went on 31 Hz from them.)
    if ((s < kFaintIdle || w < weaker) && ownLine(hz))
        return false;
    hz = h;
    phase = p;
    strength = s;
    return true;
}

bool Survey::idleSearch(const std::array<double, SearchBuffer::kSize>& window, double lowHz, double highHz, double& hz, double& phase,
                        double& strength, double& weaker, bool balanced, double besideHz) const
{
    const int n = SearchBuffer::kSize;
    const double rate = double(kSampleRate) / kDecimation;
    const double binHz = rate / kIdleFft;
    const int tone = int(std::lround(kBaud / 2 / binHz)); // 15.625 Hz, bins
    const IdleSpectrum& spectrum = search_.idleSpectrum(window);
    auto at = [&](int k) { return spectrum.at(k); };
    // The noise around a bin: the mean power of the bins about it, leaving out those next to it
    // (spread of a tone); or the median (a strong tone of another signal among them leaves it alone).
    auto noiseAt = [&](int k) { return spectrum.noiseAt(k); };
    auto medianNoiseAt = [&](int k) { return spectrum.medianNoiseAt(k); };
    const double offsetLow = lowHz - mixedAt_, offsetHigh = highHz - mixedAt_;
    const double beside = besideHz - mixedAt_;
    int best = 0;
    double top = -1;
    const int first = int(std::ceil(offsetLow / binHz)), last = int(std::floor(offsetHigh / binHz));
    if (balanced && last - first > 2 * tone)
        spectrum.prepareMedians(first - 3 * tone, last + 3 * tone);
    for (int c = first; c <= last; ++c) {
        double nl = balanced ? medianNoiseAt(c - tone) : noiseAt(c - tone), nh = balanced ? medianNoiseAt(c + tone) : noiseAt(c + tone);
        if (nl <= 0 || nh <= 0)
            continue;
        double l = at(c - tone) / nl, h = at(c + tone) / nh;
        // (A tone in the body of a neighbour's text stands far less over the power around it than
        // one over noise alone: where the two floors lie that far apart and each tone stands clear
        // of its own, the tones' own powers say whether they balance.)
        double share = std::min(l, h) / std::max(l, h);
        if (balanced && share < kBalance && std::max(nl, nh) >= kFloorApart * std::min(nl, nh) && std::min(l, h) >= kOwnFloor)
            share = std::min(at(c - tone), at(c + tone)) / std::max(at(c - tone), at(c + tone));
        if (balanced && share < kBalance)
            continue;
        // Two idles two symbol rates apart (a reply and a neighbour) put a pair of tones halfway
        // between them, one of each, as clear as an idle's: there the tones a symbol rate beyond
        // both are as strong, the partners of each. (A true idle has nothing there but noise, or
        // one side of another signal.)
        const double ol = at(c - 3 * tone) / (balanced ? medianNoiseAt(c - 3 * tone) : noiseAt(c - 3 * tone));
        const double oh = at(c + 3 * tone) / (balanced ? medianNoiseAt(c + 3 * tone) : noiseAt(c + 3 * tone));
        if (std::min(ol, oh) >= kBridge * std::min(l, h))
            continue;
        // (A station a symbol rate from that carrier shares one tone with its idle, and has its
        // other one clear: whose the pair is, the image check decides.)
        if (besideHz > 0 && std::min(std::abs(c * binHz - kBaud / 2 - beside), std::abs(c * binHz + kBaud / 2 - beside)) < kBesideHz &&
            std::abs(std::abs(c * binHz - beside) - kBaud) >= kShareHz)
            continue;
        if (l + h > top) {
            top = l + h;
            best = c;
            weaker = share;
        }
    }
    if (top < 0)
        return false;
    strength = top;
    // A clear tone with noise where its partner should be is one tone of a signal beyond the
    // range, or a carrier: no idle. (Beside a station read, whose idle is clear when it comes,
    // one tone is taken for none however weak: it is the tone of a neighbour's idle. So it is
    // while the reply is listened for: a neighbour's idle just beyond the range puts one tone
    // inside it, and the reply would find the loops there, on its own lower tone.)
    if (weaker < kBalance && (strength >= kClearIdle || strict_))
        return false;
    double low = 0, high = 0;
    for (int k = best - tone - 6; k < best; ++k)
        low += at(k);
    for (int k = best + 1; k <= best + tone + 6; ++k)
        high += at(k);
    const double l = at(best - tone), h = at(best + tone);
    double purity = (l + h) / (low + at(best) + high);
    // (With a neighbour's body in one half of the band, its tone against the power of the cleaner
    // half, when the two tones' own powers balance as an idle's do: a reply's idle 18 Hz inside a
    // neighbour's carrier, one tone under its body, stood at 34-58 in three searches running, its
    // purity 0.08-0.12 over the whole band and 0.12-0.17 over the half clear of the neighbour, and
    // was found 28 s late, when the neighbour stopped. A strong neighbour's line and a weak
    // station's text beside it make such a pair too, as pure over the half with the station, the
    // line over four times the power of the other tone.)
    if (purity < kIdlePurity && std::max(low, high) >= kHalvesApart * std::min(low, high) && std::min(l, h) >= kBalance * std::max(l, h))
        purity = std::max(purity, low < high ? l / low : h / high);
    if (purity < kIdlePurity)
        return false;
    // Finer: the peak of a parabola through the log power of the three bins, for each tone.
    auto vertex = [&](int k) {
        double l = std::log(at(k - 1) + 1e-30), c = std::log(at(k) + 1e-30), r = std::log(at(k + 1) + 1e-30);
        double d2 = l - 2 * c + r;
        return d2 < 0 ? std::clamp(0.5 * (l - r) / d2, -0.5, 0.5) : 0.0;
    };
    const double offset = (best + (vertex(best - tone) + vertex(best + tone)) / 2) * binHz;
    hz = mixedAt_ + offset;
    // The carrier's phase, now: halfway between the two tones' phases (up to half a turn, which
    // the decoders do not mind).
    auto toneAt = [&](double f) {
        const double w = 2 * kPi * f / rate;
        cplx acc(0, 0);
        for (int i = 0; i < n; ++i)
            acc += search_.at(i) * window[std::size_t(i)] *
                   std::polar(1.0, -w * (i - (n - 1)));
        return acc;
    };
    phase = std::arg(toneAt(offset - kBaud / 2) * toneAt(offset + kBaud / 2)) / 2;
    return strength >= kIdleDetect;
}

bool Survey::inText(double idleHz, Line carrier) const
{
    // A strong signal's text, a second of it, puts lines all over its spectrum, at times two of
    // them 31 Hz apart as clear as an idle's tones. An idle's reversals put a line at its carrier
    // in the second order, as strong as the lines its envelope puts beside it (the search may
    // have found one of those); a pair of text lines puts next to nothing there, against the
    // carrier of the text it lies in. So a pair with a tone inside the spectrum of the strongest
    // carrier found and little line of its own is that text. (Not the idle of a station a symbol
    // rate from that carrier: it shares one tone with its idle.)
    // The strongest line in the range can be one beside the carrier of a signal just beyond it:
    // its text lies about that carrier. (A weak reply 40 Hz off, beside a neighbour 18 Hz beyond
    // it and the range, had its idle 2.3 Hz from the neighbour's line, in the body of the text
    // that line was taken for: it was found only as the neighbour stopped, half a minute late.)
    if (carrier.strength >= kLineDetect) {
        double phase = 0;
        const double centred = centre(2, carrier.hz, phase);
        if (std::abs(centred - carrier.hz) > 1 && std::abs(centred - setHz_) > afcRange_)
            carrier.hz = centred;
    }
    const double apart = std::abs(idleHz - carrier.hz);
    if (carrier.strength < kLineDetect || apart <= kShareHz || std::abs(apart - kBaud) < kShareHz ||
        std::min(std::abs(apart - kBaud / 2), apart + kBaud / 2) >= kBesideHz)
        return false;
    // (A pair with its middle in the body of that text is its: the text's power there lifts a
    // line at its middle as well.)
    if (apart < kBodyHz)
        return true;
    double noise = 0;
    const double own = std::norm(lines(2, idleHz, true, noise)[1]);
    return own < kOwnIdleLine * std::norm(lines(2, carrier.hz, true, noise)[1]);
}

bool Survey::idleLine(double idleHz) const
{
    // An idle's reversals put a line at its carrier in the second order; a pair of text lines
    // puts no more there than the noise between the lines around.
    double noise = 0;
    return std::norm(lines(2, idleHz, true, noise)[1]) >= kIdleLineNoise * noise;
}

bool Survey::ownLine(double hz) const
{
    // An idle's line, not that of a pair made of one tone of a signal a symbol rate away and what
    // lies beyond that tone: the carrier of such a signal puts a stronger line there. (A reply's
    // lower tone and the noise beyond it, seen as an idle once, took the loops 31 Hz from it.)
    double noise = 0;
    const double own = std::norm(lines(2, hz, true, noise)[1]);
    return std::norm(lines(2, hz - kBaud, true, noise)[1]) < own && std::norm(lines(2, hz + kBaud, true, noise)[1]) < own;
}

bool Survey::idleEnvelope(double idleHz) const
{
    // An idle's reversals shape its envelope at the symbol rate: in the second order its line
    // has lines a symbol rate either side. A steady tone's has none.
    double noise = 0;
    const auto l = lines(2, idleHz, true, noise);
    return std::min(std::norm(l[0]), std::norm(l[2])) >= kEnvelopeShare * std::norm(l[1]);
}

bool Survey::idleImage(double hz, double strength) const
{
    // The same for an idle: a stronger idle a symbol rate away (its tones and the weaker ones
    // beyond them make a pair here). Of a signal just beyond the range only one tone is here, and
    // the other is noise, or that signal's faint third-order product: an idle a symbol rate away
    // whose weaker tone is far stronger than the weaker here is the one these tones belong to.
    // (Two stations a symbol rate apart share a tone, and each has its other one as strong.)
    // And an idle with one a symbol rate either side, each with both its tones, is made of one
    // tone of each: two stations idling two symbol rates apart put one between them, and the
    // loops went there from the reply.
    double h = 0, p = 0, own = 0, ownWeaker = 0;
    idleSearch(hz - kOwnIdleHz, hz + kOwnIdleHz, h, p, own, ownWeaker);
    const double weakerTone = own * ownWeaker / (1 + ownWeaker);
    int between = 0;
    for (double side : {-kBaud, kBaud}) {
        double s = 0, w = 0;
        idleSearch(hz + side - 1, hz + side + 1, h, p, s, w);
        if (s > kImage * strength || (w >= kImageBalance && s * w / (1 + w) > kImageTone * weakerTone))
            return true;
        between += s >= kFaintIdle && w >= kImageBalance;
    }
    return between == 2;
}

bool Survey::image(double hz, int order, double followed) const
{
    // A signal's envelope puts lines a symbol rate either side of its carrier's (in the second
    // order; 31 Hz in its own frequency): one of a strong signal, even beyond the range, stands
    // out like a carrier of its own, and through it the loops copy that signal's text. Where the
    // carrier a symbol rate away is far stronger, the line is its.
    // (In the fourth order the same holds of QPSK: loops a symbol rate from a strong QPSK signal
    // see its symbols turned by a whole turn each, and read its text.) A side within half a symbol
    // rate of followed, the signal the loops are on, is passed over: its own fourth-order lines
    // beside its carrier stand as high as a carrier's there.
    // (The carrier a symbol rate away is looked for within half a hertz of there: a neighbour's
    // envelope line, smeared while it had been on for a second or two, was found 0.6 Hz nearer
    // its carrier than a symbol rate, where the carrier's line measured only a third as strong.)
    double noise = 0;
    const double line = std::norm(lines(order, hz, false, noise)[1]);
    for (double side : {-kBaud, kBaud})
        if (!(followed > 0 && std::abs(hz + side - followed) < kBesideHz))
            for (double off : {-kAgainHz, 0.0, kAgainHz})
                if (std::norm(lines(order, hz + side + off, false, noise)[1]) > kImage * line)
                    return true;
    return false;
}

bool Survey::beyondEnvelope(double hz) const
{
    // A line of the envelope of a signal just beyond the range: half a symbol rate farther out,
    // beyond the range, its carrier's line stands at least half as high. (Such a line, 15.6 Hz
    // inside the range, stood in the long average as a carrier's would, and the loops went there
    // and printed garbage.)
    const double out = hz + (hz < setHz_ ? -kBaud / 2 : kBaud / 2);
    if (std::abs(out - setHz_) <= afcRange_)
        return false;
    double noise = 0;
    return kAsStrong * std::norm(lines(2, out, true, noise)[1]) >= std::norm(lines(2, hz, true, noise)[1]);
}

bool Survey::quietAt(double hz) const
{
    // The power within a few hertz of hz against the noise around (from the weaker bins, which
    // a neighbour or two do not move). A neighbour strong enough to reach into a station's band
    // keeps it "on the air": its hold stays, as it must while the station is there.
    double band = 0, noise = 0;
    return bandAndNoise(hz, band, noise) && band < kQuietRatio * noise;
}

bool Survey::bandAndNoise(double hz, double& band, double& noise) const
{
    const int n = SearchBuffer::kSize;
    if (search_.heard() < n)
        return false;
    const double binHz = double(kSampleRate) / kDecimation / n;
    const std::vector<double>& power = search_.quietPower();
    const double at = hz - mixedAt_;
    std::array<double, 2> half{}; // the band's power below hz and above it
    std::array<int, 2> inHalf{};
    std::vector<double> below, above;
    for (int k = -n / 2; k < n / 2; ++k) {
        const double f = k * binHz, p = power[std::size_t((k + n) % n)];
        if (std::abs(f - at) <= kBesideHz) {
            half[f < at ? 0 : 1] += p;
            ++inHalf[f < at ? 0 : 1];
        } else if (std::abs(f - at) > kGuardHz && std::abs(f) <= kNoiseBandHz) {
            (f < at ? below : above).push_back(p);
        }
    }
    if (inHalf[0] == 0 || inHalf[1] == 0 || (below.empty() && above.empty()))
        return false;
    // The lower quartile: a strong neighbour's spectrum may take up half of the bins. (Noise's
    // power is exponentially distributed: its lower quartile is ln 4/3 of its mean.) The skirts of
    // one far stronger can reach over all the bins on its side, through whose quartile a weak
    // station beside it read as quiet: where one side's is far over the other's, the other's.
    auto quartile = [](std::vector<double>& v) { // (the values put in another order)
        auto q = v.begin() + std::ptrdiff_t(v.size() / 4);
        std::nth_element(v.begin(), q, v.end());
        return *q;
    };
    std::vector<double> around(below);
    around.insert(around.end(), above.begin(), above.end());
    double lower = quartile(around);
    if (!below.empty() && !above.empty()) {
        const double b = quartile(below), a = quartile(above);
        if (std::max(a, b) > kSkirtRatio * std::min(a, b))
            lower = std::min(a, b);
    }
    noise = lower / std::log(4.0 / 3.0);
    // A station's power lies on both sides of its carrier. A strong neighbour 40 Hz off reaches
    // into one side with its skirts: a station that had stopped while it called was held "on the
    // air" by it, and the reply was never listened for. Where one side is far over the other, the
    // other's.
    const double lowSide = half[0] / inHalf[0], highSide = half[1] / inHalf[1];
    band = (half[0] + half[1]) / (inHalf[0] + inHalf[1]);
    if (std::max(lowSide, highSide) > kSideRatio * std::min(lowSide, highSide))
        band = std::min(lowSide, highSide);
    return true;
}

bool Survey::lineOfOneBeyond(int order, double hz) const
{
    // A line of a signal beyond the range: the middle of the power around it lies out there, or
    // a carrier's line stands two steps farther out, beyond the range, five times and more as
    // strong (QPSK text's lines two steps from its carrier stand under a fifth of the carrier's).
    // A neighbour 60 Hz off put such a line 44 Hz off, and the loops went there and printed garbage.
    double ignored = 0;
    if (std::abs(centre(order, hz, ignored) - setHz_) > afcRange_ || carrierOutThere(order, hz))
        return true;
    const double out = hz + (hz < setHz_ ? -kBaud / 2 : kBaud / 2);
    if (std::abs(out - setHz_) <= afcRange_)
        return false;
    // Or one tone of an idle out there, clear, or faint with its own line at its middle (which a
    // reply's carrier and a tone beyond it do not make): a steady tone is a line in every order.
    // (A neighbour idling just beyond the range put its inner tone 38 Hz off, taken for a carrier,
    // and the loops stayed on that neighbour's text after it, printing garbage, until the reply came.)
    return idleOutThere(out, true);
}

bool Survey::carrierOutThere(int order, double hz) const
{
    // A line a step farther out, beyond the range, at least a fifth as strong as the one at hz
    // (its own lines a step or more off stand weaker than that): hz is a line beside its carrier.
    const double out = hz + (hz < setHz_ ? -kBaud / 2 : kBaud / 2);
    if (std::abs(out - setHz_) <= afcRange_)
        return false;
    double noise = 0;
    return kOwnLineShare * std::norm(lines(order, out, true, noise)[1]) >= std::norm(lines(order, hz, true, noise)[1]);
}

bool Survey::idleOfOneBeyond(double hz) const
{
    // An idle of a signal beyond the range: a clear pair as balanced a symbol rate farther out,
    // beyond the range, whose inner tone is this one's outer. A BPSK neighbour's text just beyond
    // the range puts power half a symbol rate and a symbol rate and a half inside its carrier, a
    // pair as clear over the quiet there as its own: the loops left a reply they were reading
    // for such a pair 31 Hz inside a neighbour 5 Hz beyond the edge.
    const double out = hz + (hz < setHz_ ? -kBaud : kBaud);
    if (std::abs(out - setHz_) <= afcRange_)
        return false;
    return idleOutThere(out, false);
}

bool Survey::idleOutThere(double out, bool orFaintWithLine) const
{
    double h = 0, p = 0, strength = 0, weaker = 0;
    return idleSearch(out - kSamePlaceHz, out + kSamePlaceHz, h, p, strength, weaker, true) &&
           (strength >= kClearIdle || (orFaintWithLine && strength >= kFaintIdle && idleLine(h)));
}

bool Survey::whereAnswered(double hz) const
{
    // Near where the operator tuned, as a partner answers: a carrier there in one place, search
    // after search, is taken for the reply.
    return std::abs(hz - setHz_) <= kPlaceHz + kSamePlaceHz;
}

bool Survey::besideOther(double hz, double lineHz, double homeHz)
{
    // A second-order line found half a symbol rate from the carrier taken is one of the station's
    // own sidebands only where it lies half a symbol rate from the station: a neighbour's carrier
    // 20 Hz from a weak reply taken put the carrier 4.5 Hz from the reply (between the two, where
    // both have power), the loops went there, and the reply was lost to its end.
    return lineHz > 0 && std::abs(lineHz - hz) > 1 && std::abs(std::abs(lineHz - homeHz) - kBaud / 2) > kTheirsHz;
}

bool Survey::foreignLine(int order, double hz) const
{
    // A strong signal puts lines at whole steps of the symbol rate over the order from its carrier,
    // farther out than those the watch knows of the signal followed: a QPSK neighbour just beyond
    // the range, in its idle, put one five steps off, at a four-hundredth of its carrier's, in one
    // place for seconds, and the loops left a reply they read for it. A carrier has no line
    // twenty times its own at whole steps from it (another signal's lines fall there only by
    // chance, and far weaker).
    double noise = 0;
    const double own = std::norm(lines(order, hz, true, noise)[1]);
    const int steps = order == 2 ? kForeignSteps2 : kForeignSteps4;
    for (int k = 2; k <= steps; ++k)
        for (int side : {-1, 1})
            if (std::norm(lines(order, hz + side * k * kBaud / order, true, noise)[1]) > kForeignShare * own)
                return true;
    return false;
}

bool Survey::stationLine(double around, double width, double& hz) const
{
    // QPSK's carrier within width of around: its fourth-order line (text has one as well as the
    // idle), if it stands clear of the noise.
    double best = 0, noise = 0;
    int steps = 0;
    for (double f = -width; f <= width + 1e-9; f += kRecoverStepHz, ++steps) {
        double n4 = 0;
        const double p = std::norm(lines(4, around + f, true, n4)[1]);
        noise += n4;
        if (p > best) {
            best = p;
            hz = around + f;
        }
    }
    return best > kLineOverNoise * noise / steps;
}

} // namespace psk
