#include "engines/psk/receive/spectrum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace psk {

Spectrum::Spectrum()
    : history_(kSize, 0.0f), window_(kSize), smooth_(kBins, 0.0),
      values_(kBins, 0), work_(kSize)
{
    for (int i = 0; i < kSize; ++i)
        window_[i] = 0.5 * (1 - std::cos(2 * kPi * i / kSize));
}

void Spectrum::setMode(int smoothing, int scale)
{
    smoothing_ = std::clamp(smoothing, 1, 50);
    scale_ = scale > 0 ? scale : 100;
}

void Spectrum::update(const float* samples, int n)
{
    overload_ = false;
    for (int i = 0; i < n; ++i)
        if (std::abs(samples[i]) >= 32000.0f)
            overload_ = true;
    if (n >= kSize) {
        std::copy(samples + n - kSize, samples + n, history_.begin());
    } else if (n > 0) {
        std::move(history_.begin() + n, history_.end(), history_.begin());
        std::copy(samples, samples + n, history_.end() - n);
    }
    for (int i = 0; i < kSize; ++i)
        work_[i] = cplx(history_[i] * window_[i], 0);
    fft(work_);
    const double norm = 1.0 / (kSize * kSize);
    // (Without smoothing, a division by one: none.)
    for (int k = 0; k < kBins; ++k) {
        double p = std::norm(work_[k]) * norm;
        smooth_[k] += smoothing_ == 1 ? p - smooth_[k] : (p - smooth_[k]) / smoothing_;
    }
    // Noise floor: the median over the passband, in decibels. The display shows the
    // kDisplayRangeDb above it: `scale` units (the full height of the spectrum) at the top.
    // (The median bin in power is the median in decibels; a bin well under it is under the
    // floor, on the bottom line, whatever its decibels.)
    const int lo = int(300 / kBinHz), hi = int(3500 / kBinHz);
    const double median = middle(lo, hi) + 1e-9;
    const double floor = 10 * std::log10(median);
    for (int k = 0; k < kBins; ++k) {
        const double power = smooth_[k] + 1e-9;
        values_[k] = power < kUnderFloor * median
                         ? 0
                         : std::int32_t(std::clamp(nearest((10 * std::log10(power) - floor) * scale_ / kDisplayRangeDb), 0L, 1000L));
    }
}

double Spectrum::middle(int lo, int hi)
{
    // The one (hi - lo) / 2 places up in order (nth_element's middle), picked a byte of the bits
    // at a time from the highest: the bits of a number never negative, read as a whole number,
    // are in its order; those of a negative one, turned over, come below them all.
    band_.resize(std::size_t(hi - lo));
    for (int k = lo; k < hi; ++k) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(smooth_[std::size_t(k)]);
        band_[std::size_t(k - lo)] = bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
    }
    std::size_t place = band_.size() / 2, left = band_.size();
    for (int shift = 56; shift >= 0 && left > 1; shift -= 8) {
        std::array<std::size_t, 256> count{};
        for (std::size_t i = 0; i < left; ++i)
            ++count[(band_[i] >> shift) & 0xff];
        std::size_t byte = 0;
        for (; place >= count[byte]; ++byte)
            place -= count[byte];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < left; ++i)
            if (((band_[i] >> shift) & 0xff) == byte)
                band_[kept++] = band_[i];
        left = kept;
    }
    const std::uint64_t key = band_[0];
    return std::bit_cast<double>(key >> 63 ? key & ~(std::uint64_t(1) << 63) : ~key);
}

long Spectrum::nearest(double x)
{
    // As std::lround, halves away from nought (for the display's numbers, far within a long's
    // range), without a call or a branch: the whole part, and the fraction left, which is exact.
    const long whole = static_cast<long>(x);
    const double fraction = x - static_cast<double>(whole);
    return whole + long(fraction >= 0.5) - long(fraction <= -0.5);
}

void Spectrum::values(std::int32_t* out, int first, int last) const
{
    for (int k = std::max(0, first); k <= std::min(last, kBins - 1); ++k)
        *out++ = values_[k];
}

} // namespace psk
