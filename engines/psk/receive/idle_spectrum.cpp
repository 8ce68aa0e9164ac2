#include "engines/psk/receive/idle_spectrum.h"

#include <algorithm>
#include <cmath>

#include "engines/psk/receive/search_buffer.h"

namespace psk {
using namespace tuning;

void IdleSpectrum::compute(const SearchBuffer& search, const Window& window)
{
    std::vector<cplx> spec(kBins, cplx(0, 0));
    for (int i = 0; i < SearchBuffer::kSize; ++i)
        spec[std::size_t(i)] = search.at(i) * window[std::size_t(i)];
    fft(spec);
    sum_[0] = 0.0;
    for (int k = 0; k < kBins; ++k) {
        power_[std::size_t(k)] = std::norm(spec[std::size_t(k)]);
        sum_[std::size_t(k) + 1] = sum_[std::size_t(k)] + power_[std::size_t(k)];
    }
    std::fill(median_.begin(), median_.end(), -1.0);
}

double IdleSpectrum::range(int from, int to) const
{
    double s = 0;
    for (int a = from; a < to;) {
        const int idx = int(wrap(a));
        const int run = std::min(to - a, kBins - idx);
        s += sum_[std::size_t(idx + run)] - sum_[std::size_t(idx)];
        a += run;
    }
    return s;
}

double IdleSpectrum::noiseAt(int k) const
{
    const double s = range(k - kIdleNoiseBins, k - kIdleGuardBins) + range(k + kIdleGuardBins + 1, k + kIdleNoiseBins + 1);
    return s / (2 * (kIdleNoiseBins - kIdleGuardBins));
}

double IdleSpectrum::medianNoiseAt(int k) const
{
    // The median of noise's power is ln 2 of its mean.
    double& median = median_[wrap(k)];
    if (median < 0) {
        around_.clear();
        for (int d = kIdleGuardBins + 1; d <= kIdleNoiseBins; ++d) {
            around_.push_back(at(k - d));
            around_.push_back(at(k + d));
        }
        auto middle = around_.begin() + std::ptrdiff_t(around_.size() / 2);
        std::nth_element(around_.begin(), middle, around_.end());
        median = *middle / std::log(2.0);
    }
    return median;
}

void IdleSpectrum::prepareMedians(int from, int to) const
{
    sorted_.clear();
    for (int d = kIdleGuardBins + 1; d <= kIdleNoiseBins; ++d) {
        sorted_.push_back(at(from - d));
        sorted_.push_back(at(from + d));
    }
    std::sort(sorted_.begin(), sorted_.end());
    double* const sorted = sorted_.data();
    const std::size_t size = sorted_.size();
    // One value leaves and another comes: where the one leaving stood (found without a branch
    // on the values, which noise makes a toss of a coin), the values between there and where the
    // new one belongs move up or down a place.
    auto replace = [&](double out, double in) {
        const double* base = sorted;
        for (std::size_t len = size; len > 1;) {
            const std::size_t half = len / 2;
            base = base[half - 1] < out ? base + half : base;
            len -= half;
        }
        std::size_t at = std::size_t(base - sorted) + (*base < out ? 1 : 0);
        if (in > out) {
            for (; at + 1 < size && sorted[at + 1] <= in; ++at)
                sorted[at] = sorted[at + 1];
        } else {
            for (; at > 0 && sorted[at - 1] > in; --at)
                sorted[at] = sorted[at - 1];
        }
        sorted[at] = in;
    };
    for (int k = from;; ++k) {
        // (The element nth_element puts in the middle: the same value.)
        double& median = median_[wrap(k)];
        if (median < 0)
            median = sorted_[sorted_.size() / 2] / std::log(2.0);
        if (k >= to)
            break;
        // To the next bin: one leaves and one comes on each side.
        replace(at(k - kIdleNoiseBins), at(k - kIdleGuardBins));
        replace(at(k + kIdleGuardBins + 1), at(k + 1 + kIdleNoiseBins));
    }
}

} // namespace psk
