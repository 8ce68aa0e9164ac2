#include "engines/psk/receive/line_spectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace psk {
using namespace tuning;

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
    struct Found {
        bool any = false;
        double hz = 0, strength = 0, lines = 0;
    } fast, slowFound, placed;
    // The strongest line within a band's part of the range (and within `within` of where the
    // operator tuned), if stronger than the best so far.
    auto peak = [&](const std::vector<double>& power, double centre, Found& found, double within = 0) {
        int best = -1;
        double top = 0;
        for (int k = 0; k < n; ++k) {
            int kk = k < n / 2 ? k : k - n;
            double f = kk * rate / n / order;
            if (std::abs(f) > kSearchBandHz / 2 + 0.5 || std::abs(centre + f - setHz) > afcRange)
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
        // The symbol-rate envelope adds weaker lines 31.25 Hz either side of the strongest;
        // they count towards its strength, against the noise of the bins around them.
        double noise = 0;
        int count = 0;
        for (int d = -3 * side / 2; d <= 3 * side / 2; ++d) {
            if (std::abs(d) <= 2 || std::abs(std::abs(d) - side) <= 2)
                continue;
            noise += power[std::size_t((best + d + n) % n)];
            ++count;
        }
        noise /= count;
        if (noise <= 0)
            return;
        // The band that holds the signal in its middle passes it best: the strongest line in
        // power decides between bands (a band that holds the signal near its edge has less
        // noise too, so the ratio would favour it).
        double lines = top + power[std::size_t((best + side) % n)] + power[std::size_t((best - side + n) % n)];
        if (found.any && lines <= found.lines)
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
    // The bands' filtered signals are made with the second order and kept for the fourth.
    const bool fresh = order == 2 || watch || bandSignals_.size() != std::size_t(bands * n);
    if (fresh)
        bandSignals_.assign(std::size_t(bands * n), cplx(0, 0));
    std::vector<cplx> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    for (int b = 0; b < bands; ++b) {
        const double centre = setHz + (b - bands / 2) * kSearchBandHz;
        cplx* band = &bandSignals_[std::size_t(b * n)];
        if (fresh) {
            const double rel = 2 * kPi * (centre - mixedAt) / rate;
            cplx turn = std::polar(1.0, rel * (n - 1));
            const cplx step = std::polar(1.0, -rel);
            for (int i = 0; i < n; ++i, turn *= step)
                x[std::size_t(i)] = buffer.at(i) * turn;
            for (int i = taps - 1; i < n; ++i) {
                cplx z(0, 0);
                for (int k = 0; k < taps; ++k)
                    z += buffer.taps()[std::size_t(k)] * x[std::size_t(i - k)];
                band[i] = z;
            }
        }
        std::fill(w.begin(), w.end(), cplx(0, 0));
        for (int i = taps - 1; i < n; ++i) {
            const cplx z = band[i];
            double m = std::abs(z);
            if (m <= 0)
                continue;
            cplx u = z / m;
            cplx p = u;
            for (int k = 1; k < order; ++k)
                p *= u;
            w[std::size_t(i)] = p * m * buffer.window()[std::size_t(i)];
        }
        std::vector<cplx> spec = w;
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
        for (int k = 0; k < n; ++k) {
            const double e = std::norm(spec[std::size_t(k)]);
            double& p = power[std::size_t(k)];
            p = averaged == 0 ? e : p + kSearchAverage * (e - p);
            if (watch)
                continue;
            double& q = slow[std::size_t(k)];
            q = slowBlocks == 0 ? e : q + slowWeight * (e - q);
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
