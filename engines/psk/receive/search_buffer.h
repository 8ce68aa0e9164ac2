#pragma once
// What the search and the watches look at: the last second of the signal mixed down, at 500/s,
// and the filter and windows they read it through. (Only the sound as it comes goes in: a
// reply decoded again from the sound kept adds nothing to it.)
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engines/psk/dsp/dsp.h"
#include "engines/psk/receive/idle_spectrum.h"
#include "engines/psk/receive/tuning.h"

namespace psk {

class SearchBuffer {
public:
    static constexpr int kSize = 512; // the last second at 500/s
    static_assert(std::tuple_size_v<IdleSpectrum::Window> == kSize);

    SearchBuffer()
    {
        // The search filter: the shape of the matched filter, one symbol long (twice as wide).
        const int taps = int(taps_.size()), n = kSize;
        for (int i = 0; i < taps; ++i)
            taps_[std::size_t(i)] = 0.5 * (1 - std::cos(2 * kPi * (i + 0.5) / taps)) / (taps / 2.0);
        for (int i = taps - 1; i < n; ++i)
            window_[std::size_t(i)] = weight(double(i - taps + 1.5) / (n - taps + 1));
        for (int i = 0; i < n; ++i)
            idleWindow_[std::size_t(i)] = weight((i + 0.5) / n);
    }

    // Weight of a sample at t (0 oldest .. 1 newest) in the buffer: a smooth rise over most of
    // it and a short fall at the end, so a signal that has only just begun already counts.
    static double weight(double t)
    {
        constexpr double kFall = 0.125;
        if (t < 1 - kFall)
            return std::pow(std::sin(kPi / 2 * t / (1 - kFall)), 2);
        return std::pow(std::cos(kPi / 2 * (t - (1 - kFall)) / kFall), 2);
    }

    void push(cplx z) // a sample, mixed at the oscillator's present frequency
    {
        ++heard_;
        idleFresh_ = quietFresh_ = false;
        buf_[std::size_t(pos_)] = z;
        pos_ = (pos_ + 1) % kSize;
    }
    void clear() // the oscillator retuned: what it holds was mixed at the old frequency
    {
        heard_ = 0;
        buf_.fill(cplx(0, 0));
        idleFresh_ = quietFresh_ = false;
    }
    int heard() const { return heard_; } // samples since it was cleared

    cplx at(int i) const { return buf_[std::size_t((pos_ + i) % kSize)]; } // oldest first
    const std::array<cplx, kSize>& ring() const { return buf_; }
    int position() const { return pos_; } // of the oldest sample in ring()

    const std::array<double, kDecimatedPerSymbol>& taps() const { return taps_; } // the search filter's
    const std::array<double, kSize>& window() const { return window_; }         // over the filtered buffer
    const std::array<double, kSize>& idleWindow() const { return idleWindow_; } // and over the whole
    // The idle search's spectrum of it through a window: through idleWindow() worked out once
    // until a sample comes or it is cleared, through another each time it is asked for.
    const IdleSpectrum& idleSpectrum(const std::array<double, kSize>& window) const
    {
        if (&window != &idleWindow_) {
            other_.compute(*this, window);
            return other_;
        }
        if (!idleFresh_)
            idle_.compute(*this, idleWindow_);
        idleFresh_ = true;
        return idle_;
    }
    // The power in each bin of its spectrum through idleWindow(), unpadded (the quiet test's):
    // worked out once until a sample comes or it is cleared.
    const std::vector<double>& quietPower() const
    {
        if (!quietFresh_) {
            std::vector<cplx> spec(static_cast<std::size_t>(kSize));
            for (int i = 0; i < kSize; ++i)
                spec[std::size_t(i)] = at(i) * idleWindow_[std::size_t(i)];
            fft(spec);
            quietPower_.resize(spec.size());
            for (std::size_t k = 0; k < spec.size(); ++k)
                quietPower_[k] = std::norm(spec[k]);
            quietFresh_ = true;
        }
        return quietPower_;
    }

private:
    std::array<cplx, kSize> buf_{};
    int pos_ = 0;
    int heard_ = 0;
    std::array<double, kDecimatedPerSymbol> taps_{};
    std::array<double, kSize> window_{};
    std::array<double, kSize> idleWindow_{};
    mutable IdleSpectrum idle_, other_;
    mutable bool idleFresh_ = false;
    mutable std::vector<double> quietPower_;
    mutable bool quietFresh_ = false;
};

} // namespace psk
