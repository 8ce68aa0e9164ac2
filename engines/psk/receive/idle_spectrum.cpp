#include "engines/psk/receive/idle_spectrum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "engines/psk/receive/search_buffer.h"

namespace psk {
using namespace tuning;

void IdleSpectrum::compute(const SearchBuffer& search, const Window& window)
{
    std::vector<cplx>& spec = transform_;
    for (int i = 0; i < SearchBuffer::kSize; ++i)
        spec[std::size_t(i)] = search.at(i) * window[std::size_t(i)];
    std::fill(spec.begin() + SearchBuffer::kSize, spec.end(), cplx(0, 0));
    fft(spec);
    // (The running sum held as it goes, not read back from where it was put.)
    double sum = 0.0;
    sum_[0] = sum;
    for (int k = 0; k < kBins; ++k) {
        const double power = std::norm(spec[std::size_t(k)]);
        power_[std::size_t(k)] = power;
        sum += power;
        sum_[std::size_t(k) + 1] = sum;
    }
    std::fill(median_.begin(), median_.end(), -1.0);
    std::fill(mean_.begin(), mean_.end(), -1.0);
}

double IdleSpectrum::range(int from, int to) const
{
    double s = 0;
    const std::size_t start = wrap(from);
    if (start + std::size_t(to - from) <= std::size_t(kBins)) // (one run, within the spectrum)
        return s + (sum_[start + std::size_t(to - from)] - sum_[start]);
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
    double& mean = mean_[wrap(k)];
    if (mean < 0) {
        const double s = range(k - kIdleNoiseBins, k - kIdleGuardBins) + range(k + kIdleGuardBins + 1, k + kIdleNoiseBins + 1);
        mean = s / (2 * (kIdleNoiseBins - kIdleGuardBins));
    }
    return mean;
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
    // The bins from..to and those about them put in order once (by power, and where two are as
    // strong, by place): each window about a bin is then a set of places in that order, in which
    // a bin leaving and one coming is a bit cleared and one set, and the median, the middle one
    // of the set, moves to the next member up or down as they fall either side of it.
    const int first = from - kIdleNoiseBins;
    const int count = to + kIdleNoiseBins + 1 - first;
    // (A power is never negative: its bits, read as a whole number, are in the same order. Sorted
    // a byte at a time from the lowest, the bins keep their order wherever a byte is the same.
    // The bins are sorted so by the upper half of those bits, each with its place in the lower
    // half, and then those whose upper halves are the same, by the whole: by power, and where two
    // are as strong, by place.)
    auto bits = [&](std::uint64_t entry) { return std::bit_cast<std::uint64_t>(at(first + int(entry & 0xffffffff))); };
    constexpr std::uint64_t kUpper = ~std::uint64_t(0) << 32;
    order_.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        order_[std::size_t(i)] = (std::bit_cast<std::uint64_t>(at(first + i)) & kUpper) | std::uint64_t(i);
    std::array<std::array<int, 256>, 4> histogram{};
    for (const std::uint64_t entry : order_)
        for (std::size_t b = 0; b < 4; ++b)
            ++histogram[b][(entry >> (32 + 8 * b)) & 0xff];
    sortedBy_.resize(order_.size());
    for (std::size_t b = 0; b < 4; ++b) {
        std::array<int, 256>& start = histogram[b];
        const int shift = int(32 + 8 * b);
        if (start[(order_[0] >> shift) & 0xff] == count)
            continue; // the same byte in all
        for (int d = 0, sum = 0; d < 256; ++d)
            sum += std::exchange(start[std::size_t(d)], sum);
        for (const std::uint64_t entry : order_)
            sortedBy_[std::size_t(start[(entry >> shift) & 0xff]++)] = entry;
        order_.swap(sortedBy_);
    }
    for (int r = 1; r < count; ++r) {
        const std::uint64_t entry = order_[std::size_t(r)];
        int to = r;
        for (; to > 0 && (order_[std::size_t(to - 1)] & kUpper) == (entry & kUpper) && bits(order_[std::size_t(to - 1)]) > bits(entry); --to)
            order_[std::size_t(to)] = order_[std::size_t(to - 1)];
        order_[std::size_t(to)] = entry;
    }
    rank_.resize(std::size_t(count));
    for (int r = 0; r < count; ++r)
        rank_[std::size_t(order_[std::size_t(r)] & 0xffffffff)] = r;
    members_.assign(std::size_t(count + 63) / 64, 0);
    auto rankOf = [&](int k) { return rank_[std::size_t(k - first)]; };
    auto set = [&](int r) { members_[std::size_t(r) / 64] |= std::uint64_t(1) << (unsigned(r) % 64); };
    auto clear = [&](int r) { members_[std::size_t(r) / 64] &= ~(std::uint64_t(1) << (unsigned(r) % 64)); };
    // The next member above r and the next below (there is one: the window holds as many above
    // its middle as below).
    auto above = [&](int r) {
        std::size_t w = std::size_t(r + 1) / 64;
        std::uint64_t bits = (r + 1) % 64 == 0 ? members_[w] : members_[w] & (~std::uint64_t(0) << ((r + 1) % 64));
        while (bits == 0)
            bits = members_[++w];
        return int(w * 64) + std::countr_zero(bits);
    };
    auto below = [&](int r) {
        std::size_t w = std::size_t(r - 1) / 64;
        std::uint64_t bits = members_[w] & (~std::uint64_t(0) >> (63 - (r - 1) % 64));
        while (bits == 0)
            bits = members_[--w];
        return int(w * 64) + 63 - std::countl_zero(bits);
    };
    const int middle = kIdleNoiseBins - kIdleGuardBins; // members under the median
    for (int d = kIdleGuardBins + 1; d <= kIdleNoiseBins; ++d) {
        set(rankOf(from - d));
        set(rankOf(from + d));
    }
    int median = -1, under = 0; // the median's place in the order; members under it
    for (std::size_t w = 0; median < 0; ++w) {
        for (std::uint64_t bits = members_[w]; bits != 0; bits &= bits - 1) {
            if (under == middle) {
                median = int(w * 64) + std::countr_zero(bits);
                break;
            }
            ++under;
        }
    }
    auto replace = [&](int out, int in) {
        clear(out);
        if (out < median)
            --under;
        else if (out == median)
            median = above(median);
        set(in);
        if (in < median)
            ++under;
        for (; under > middle; --under)
            median = below(median);
        for (; under < middle; ++under)
            median = above(median);
    };
    for (int k = from;; ++k) {
        // (The element nth_element puts in the middle: the same value.)
        double& m = median_[wrap(k)];
        if (m < 0)
            m = std::bit_cast<double>(bits(order_[std::size_t(median)])) / std::log(2.0);
        if (k >= to)
            break;
        // To the next bin: one leaves and one comes on each side.
        replace(rankOf(k - kIdleNoiseBins), rankOf(k - kIdleGuardBins));
        replace(rankOf(k + kIdleGuardBins + 1), rankOf(k + 1 + kIdleNoiseBins));
    }
}

} // namespace psk
