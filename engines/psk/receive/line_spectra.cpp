#include "engines/psk/receive/line_spectra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace psk {
using namespace tuning;

namespace {

// The search filter over a buffer of n samples, from the first with a whole filter's worth
// behind it: several outputs at once, side by side, each summed over the taps in their order.
// (A real tap scales both parts of a sample alike: the parts are filtered as numbers of their own.)
PSK_WIDE_VECTORS void filter(const std::array<double, kDecimatedPerSymbol>& taps, const cplx* in, cplx* out, int n)
{
    constexpr int kTaps = kDecimatedPerSymbol;
    const double* x = reinterpret_cast<const double*>(in);
    double* y = reinterpret_cast<double*>(out);
    int j = 2 * (kTaps - 1);
    for (; j + 16 <= 2 * n; j += 16) {
        Four s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
        for (int k = 0; k < kTaps; ++k) {
            Four a0, a1, a2, a3;
            const double* from = x + j - 2 * k;
            std::memcpy(&a0, from, sizeof a0);
            std::memcpy(&a1, from + 4, sizeof a1);
            std::memcpy(&a2, from + 8, sizeof a2);
            std::memcpy(&a3, from + 12, sizeof a3);
            const double t = taps[std::size_t(k)];
            s0 += t * a0;
            s1 += t * a1;
            s2 += t * a2;
            s3 += t * a3;
        }
        std::memcpy(y + j, &s0, sizeof s0);
        std::memcpy(y + j + 4, &s1, sizeof s1);
        std::memcpy(y + j + 8, &s2, sizeof s2);
        std::memcpy(y + j + 12, &s3, sizeof s3);
    }
    for (; j < 2 * n; ++j) {
        double sum = 0;
        for (int k = 0; k < kTaps; ++k)
            sum += taps[std::size_t(k)] * x[j - 2 * k];
        y[j] = sum;
    }
}

// a times b, as std::complex forms the product of two numbers (without its care for infinities).
inline cplx times(cplx a, cplx b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// The ring of n samples from position on mixed down by each band's oscillator (turns, advanced
// by steps), into mixed band after band; two bands side by side, their products each formed as
// times forms it (a part negated and added is the part subtracted).
PSK_WIDE_VECTORS void mix(const cplx* ring, int position, cplx* turns, const cplx* steps, int bands, cplx* mixed, int n)
{
    const int pairs = bands / 2;
    const double* step = reinterpret_cast<const double*>(steps);
    double* turn = reinterpret_cast<double*>(turns);
    const Four sign = {-1, 1, -1, 1};
    for (int i = 0, r = position; i < n; ++i, r = r + 1 == n ? 0 : r + 1) {
        const double xr = ring[r].real(), xi = ring[r].imag();
        for (int p = 0; p < pairs; ++p) {
            Four t, s;
            std::memcpy(&t, turn + 4 * p, sizeof t);
            std::memcpy(&s, step + 4 * p, sizeof s);
            const Four product = xr * t + sign * (xi * __builtin_shufflevector(t, t, 1, 0, 3, 2));
            double parts[4];
            std::memcpy(parts, &product, sizeof parts);
            mixed[std::size_t((2 * p) * n + i)] = cplx(parts[0], parts[1]);
            mixed[std::size_t((2 * p + 1) * n + i)] = cplx(parts[2], parts[3]);
            t = __builtin_shufflevector(t, t, 0, 0, 2, 2) * s + sign * (__builtin_shufflevector(t, t, 1, 1, 3, 3) * __builtin_shufflevector(s, s, 1, 0, 3, 2));
            std::memcpy(turn + 4 * p, &t, sizeof t);
        }
        for (int b = 2 * pairs; b < bands; ++b) {
            mixed[std::size_t(b * n + i)] = times(ring[r], turns[b]);
            turns[b] = times(turns[b], steps[b]);
        }
    }
}

// Each sample's magnitude from i on: the square root of the sum of the squares of its parts (a last
// bit apart from std::abs's at most, at the size of these samples, and a call less each), two at
// a time where the processor takes the roots of two at once (each root rounded as alone).
void magnitudes(const cplx* band, double* magnitude, int i, int n)
{
#if defined(__SSE2__)
    const double* x = reinterpret_cast<const double*>(band);
    for (; i + 2 <= n; i += 2) {
        const __m128d a = _mm_loadu_pd(x + 2 * i), b = _mm_loadu_pd(x + 2 * i + 2);
        const __m128d re = _mm_unpacklo_pd(a, b), im = _mm_unpackhi_pd(a, b);
        _mm_storeu_pd(magnitude + i, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(re, re), _mm_mul_pd(im, im))));
    }
#endif
    for (; i < n; ++i)
        magnitude[i] = std::sqrt(band[i].real() * band[i].real() + band[i].imag() * band[i].imag());
}

// The power of the bins from..to added to their average with the weight given (first: the
// average is that power).
PSK_WIDE_VECTORS void average(const cplx* spec, double* mean, int from, int to, bool first, double weight)
{
    for (int k = from; k < to; ++k) {
        const double e = spec[k].real() * spec[k].real() + spec[k].imag() * spec[k].imag(); // (as std::norm)
        mean[k] = first ? e : mean[k] + weight * (e - mean[k]);
    }
}

// Each sample's direction: the sample over its magnitude (none where it has no magnitude).
PSK_WIDE_VECTORS void normalise(const cplx* band, const double* magnitude, cplx* direction, int n)
{
    for (int i = 0; i < n; ++i) {
        const double m = magnitude[i];
        const cplx unit(band[i].real() / m, band[i].imag() / m);
        direction[i] = m > 0 ? unit : cplx(0, 0);
    }
}

// Each sample of a band normalised, raised to the order and weighted: its direction raised, times
// its magnitude and the window. (A sample of no magnitude has no direction, and gives nothing.)
// The orders of the modes are known when compiled (kOrder; 0: order, whatever it is).
template <int kOrder>
PSK_WIDE_VECTORS void raise(const cplx* direction, const double* magnitude, const double* window, int order, cplx* out, int n)
{
    const int power = kOrder > 0 ? kOrder : order;
    for (int i = 0; i < n; ++i) {
        const cplx u = direction[i];
        cplx p = u;
        for (int k = 1; k < power; ++k)
            p = times(p, u);
        out[i] = {p.real() * magnitude[i] * window[i], p.imag() * magnitude[i] * window[i]};
    }
}

void raise(const cplx* direction, const double* magnitude, const double* window, int order, cplx* out, int n)
{
    if (order == 2)
        raise<2>(direction, magnitude, window, order, out, n);
    else if (order == 4)
        raise<4>(direction, magnitude, window, order, out, n);
    else
        raise<0>(direction, magnitude, window, order, out, n);
}

} // namespace

bool LineSpectra::search(const SearchBuffer& buffer, double mixedAt, double setHz, int afcRange, int averaged, int slowBlocks, int order,
                         double& hz, double& strength, double& slowHz, double& slowStrength, double nearer, Line* place)
{
    // Raising the baseband to the modulation order takes the modulation off and leaves a line
    // at order times the frequency error, wherever the signal is in the data. The AFC range is
    // cut into bands that each pass the signal with both its idle tones but little more noise
    // (a band that saw one tone alone would take it for a carrier); each sample is normalised to
    // its own amplitude so that noise peaks do not swamp the line.
    const int n = SearchBuffer::kSize;
    const double rate = double(kSampleRate) / kDecimation;
    const int taps = int(buffer.taps().size());
    const int bands = 2 * int(std::ceil(afcRange / kSearchBandHz)) + 1;
    const bool watch = nearer > 0;
    auto& spectra = watch ? watchPower_ : order == 2 ? searchPower2_ : searchPower4_;
    spectra.resize(std::size_t(bands));
    const int side = int(std::lround(kBaud / (rate / n))); // envelope lines, bins away
    auto& slowSpectra = order == 2 ? slowPower2_ : slowPower4_;
    slowSpectra.resize(std::size_t(bands));
    // The bins a band's part of the range may hold, in the order of the spectrum: its line lies
    // within half a band's width of its middle, the bins up from 0 and down from n (the reach
    // a bin and more beyond that).
    const int reach = int(std::ceil((kSearchBandHz / 2 + 0.5) * order * n / rate)) + 1;
    // (With each, the offset of its line from the band's middle, the same for every band; those
    // farther out than half a band and a bin are passed over unread.)
    inBand_.clear();
    inBandHz_.clear();
    auto mayHold = [&](int k) {
        const int kk = k < n / 2 ? k : k - n;
        const double f = kk * rate / n / order;
        if (std::abs(f) > kSearchBandHz / 2 + 0.5)
            return;
        inBand_.push_back(k);
        inBandHz_.push_back(f);
    };
    for (int k = 0; k <= reach; ++k)
        mayHold(k);
    for (int k = n - reach; k < n; ++k)
        mayHold(k);
    const std::vector<int>& inBand = inBand_;
    // And the bins ever read about such a line, in either order (the noise around it and its
    // envelope's lines): only those are averaged.
    const int read = int(std::ceil((kSearchBandHz / 2 + 0.5) * std::max(order, 4) * n / rate)) + 1 + 3 * side / 2 + 1;
    // The bins about a line that give the noise, from below: neither next to it nor next to its
    // envelope's lines.
    around_.clear();
    for (int d = -3 * side / 2; d <= 3 * side / 2; ++d)
        if (!(std::abs(d) <= 2 || std::abs(std::abs(d) - side) <= 2))
            around_.push_back(d);
    const std::vector<int>& around = around_;
    struct Found {
        bool any = false;
        double hz = 0, strength = 0, lines = 0;
    } fast, slowFound, placed;
    // The strongest line within a band's part of the range (and within `within` of where the
    // operator tuned), if stronger than the best so far.
    auto peak = [&](const std::vector<double>& power, double centre, Found& found, double within = 0) {
        int best = -1;
        double top = 0;
        // (Bins farther out than reach, beyond the band's part, are passed over unread.)
        for (std::size_t i = 0; i < inBand.size(); ++i) {
            const int k = inBand[i];
            const double f = inBandHz_[i];
            if (std::abs(centre + f - setHz) > afcRange)
                continue;
            if (watch && (std::abs(centre + f - setHz) >= nearer || std::abs(centre + f - mixedAt) < kBesideHz))
                continue;
            if (within > 0 && std::abs(centre + f - setHz) > within)
                continue;
            if (power[std::size_t(k)] > top) {
                top = power[std::size_t(k)];
                best = k;
            }
        }
        if (best < 0)
            return;
        // The band that holds the signal in its middle passes it best: the strongest line in
        // power decides between bands (a band that holds the signal near its edge has less
        // noise too, so the ratio would favour it).
        double lines = top + power[std::size_t((best + side) % n)] + power[std::size_t((best - side + n) % n)];
        if (found.any && lines <= found.lines)
            return;
        // The symbol-rate envelope adds weaker lines 31.25 Hz either side of the strongest;
        // they count towards its strength, against the noise of the bins around them.
        double noise = 0;
        for (int d : around)
            noise += power[std::size_t((best + d + n) % n)];
        noise /= double(around.size());
        if (noise <= 0)
            return;
        found.any = true;
        found.lines = lines;
        found.strength = lines / noise;
        // Finer: the peak of a parabola through the log power of the three bins.
        auto at = [&](int k) { return std::log(power[std::size_t((k + n) % n)] + 1e-30); };
        double l = at(best - 1), c = at(best), r = at(best + 1);
        double d2 = l - 2 * c + r;
        double frac = d2 < 0 ? std::clamp(0.5 * (l - r) / d2, -0.5, 0.5) : 0.0;
        double offset = ((best < n / 2 ? best : best - n) + frac) * rate / n; // of the line, Hz
        found.hz = centre + offset / order;
    };
    // The bands' filtered signals are made with the second order and kept for the fourth, with
    // each sample's magnitude and its direction (the unit phasor the order raises).
    const bool fresh = order == 2 || watch || bandSignals_.size() != std::size_t(bands * n);
    if (fresh) {
        // (Each band's first samples, before a whole filter's worth, are nought; the rest are
        // worked out below.)
        bandSignals_.resize(std::size_t(bands * n));
        magnitudes_.resize(std::size_t(bands * n));
        directions_.resize(std::size_t(bands * n));
        for (int b = 0; b < bands; ++b) {
            std::fill_n(&bandSignals_[std::size_t(b * n)], taps - 1, cplx(0, 0));
            std::fill_n(&magnitudes_[std::size_t(b * n)], taps - 1, 0.0);
        }
    }
    weighted_.resize(std::size_t(n));
    if (fresh) {
        // The buffer mixed down to each band's middle, the bands side by side (each band's
        // oscillator turned step by step as ever: the bands' steps go on at once).
        mixed_.resize(std::size_t(bands * n));
        turns_.resize(std::size_t(bands));
        steps_.resize(std::size_t(bands));
        for (int b = 0; b < bands; ++b) {
            const double centre = setHz + (b - bands / 2) * kSearchBandHz;
            const double rel = 2 * kPi * (centre - mixedAt) / rate;
            turns_[std::size_t(b)] = std::polar(1.0, rel * (n - 1));
            steps_[std::size_t(b)] = std::polar(1.0, -rel);
        }
        mix(buffer.ring().data(), buffer.position(), turns_.data(), steps_.data(), bands, mixed_.data(), n);
    }
    for (int b = 0; b < bands; ++b) {
        const double centre = setHz + (b - bands / 2) * kSearchBandHz;
        cplx* band = &bandSignals_[std::size_t(b * n)];
        double* magnitude = &magnitudes_[std::size_t(b * n)];
        cplx* direction = &directions_[std::size_t(b * n)];
        if (fresh) {
            filter(buffer.taps(), &mixed_[std::size_t(b * n)], band, n);
            magnitudes(band, magnitude, taps - 1, n);
            normalise(band, magnitude, direction, n);
        }
        raise(direction, magnitude, buffer.window().data(), order, weighted_.data(), n);
        std::vector<cplx>& spec = weighted_;
        fft(spec);
        // Averaged over the blocks searched since tuning, so noise bins vary less; and over many
        // more, for a weak signal whose line stands out only in a long average.
        auto& power = spectra[std::size_t(b)];
        auto& slow = slowSpectra[std::size_t(b)];
        if (power.size() != std::size_t(n))
            power.assign(std::size_t(n), 0.0);
        if (slow.size() != std::size_t(n))
            slow.assign(std::size_t(n), 0.0);
        const double slowWeight = std::max(1.0 / (slowBlocks + 1), kSlowAverage);
        for (const auto& [from, to] : {std::pair(0, read + 1), std::pair(n - read, n)}) {
            average(spec.data(), power.data(), from, to, averaged == 0, kSearchAverage);
            if (!watch)
                average(spec.data(), slow.data(), from, to, slowBlocks == 0, slowWeight);
        }
        peak(power, centre, fast);
        if (place)
            peak(power, centre, placed, kPlaceHz + 1);
        if (!watch)
            peak(slow, centre, slowFound);
    }
    if (place)
        *place = {placed.hz, placed.strength};
    hz = fast.hz;
    strength = fast.strength;
    slowHz = slowFound.hz;
    slowStrength = slowFound.strength;
    return fast.any;
}


} // namespace psk
