#include "engines/psk/receive/spectrum.h"

#include <algorithm>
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
    band_.assign(smooth_.begin() + lo, smooth_.begin() + hi);
    std::nth_element(band_.begin(), band_.begin() + band_.size() / 2, band_.end());
    const double median = band_[band_.size() / 2] + 1e-9;
    const double floor = 10 * std::log10(median);
    for (int k = 0; k < kBins; ++k) {
        const double power = smooth_[k] + 1e-9;
        values_[k] = power < kUnderFloor * median
                         ? 0
                         : std::int32_t(std::clamp(nearest((10 * std::log10(power) - floor) * scale_ / kDisplayRangeDb), 0L, 1000L));
    }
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
