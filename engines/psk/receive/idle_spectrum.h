#pragma once
// The idle search's view of the search buffer: its spectrum through a window, padded to half-bin
// steps, the power in each bin with a running sum, and the noise around a bin (the mean of the
// bins about it, or their median, which a strong tone among them leaves alone). A block's
// searches and tests look at the same buffer many times over: what they read of it is worked
// out once, each noise the first time it is asked for, until the buffer changes.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engines/psk/dsp/dsp.h"
#include "engines/psk/receive/tuning.h"

namespace psk {

class SearchBuffer;

class IdleSpectrum {
public:
    static constexpr int kBins = tuning::kIdleFft;
    using Window = std::array<double, 512>;

    // The spectrum of the buffer as it is now through the window.
    void compute(const SearchBuffer& search, const Window& window);
    double at(int k) const { return power_[wrap(k)]; }
    double noiseAt(int k) const;       // the mean around k, leaving out the bins next to it
    double medianNoiseAt(int k) const; // the same from the median
    // The medians of the bins from..to (to >= from) worked out at once, moved a bin at a time:
    // for a search over many bins.
    void prepareMedians(int from, int to) const;

private:
    static std::size_t wrap(int k) { return std::size_t((k % kBins + kBins) % kBins); }
    double range(int from, int to) const; // the power of bins from..to, to > from, wrapping

    std::vector<cplx> transform_ = std::vector<cplx>(kBins); // the buffer padded, transformed
    std::vector<double> power_ = std::vector<double>(kBins);
    std::vector<double> sum_ = std::vector<double>(kBins + 1);
    mutable std::vector<double> mean_ = std::vector<double>(kBins);   // noiseAt's, < 0: not yet worked out
    mutable std::vector<double> median_ = std::vector<double>(kBins); // < 0: not yet worked out
    mutable std::vector<double> around_;
    mutable std::vector<std::uint64_t> order_, sortedBy_; // prepareMedians': the bins by power (each its power's upper bits, its place)
    mutable std::vector<int> rank_;                     // each bin's place in that order
    mutable std::vector<std::uint64_t> members_;        // the places of the bins about one
};

} // namespace psk
