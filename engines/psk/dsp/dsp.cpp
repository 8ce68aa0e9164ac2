#include "engines/psk/dsp/dsp.h"

#include <array>
#include <cmath>
#include <utility>

namespace psk {

void Nco::setFrequency(double hz)
{
    hz_ = hz;
    step_ = std::polar(1.0, -2.0 * kPi * hz / kSampleRate);
}

std::vector<double> lowPass(int taps, double cutoffHz, double sampleRate)
{
    std::vector<double> h(taps);
    double fc = cutoffHz / sampleRate;
    double sum = 0;
    for (int i = 0; i < taps; ++i) {
        double m = i - (taps - 1) / 2.0;
        double sinc = m == 0 ? 2 * fc : std::sin(2 * kPi * fc * m) / (kPi * m);
        double w = 0.42 - 0.5 * std::cos(2 * kPi * i / (taps - 1)) + 0.08 * std::cos(4 * kPi * i / (taps - 1));
        h[i] = sinc * w;
        sum += h[i];
    }
    for (double& v : h)
        v /= sum;
    return h;
}

namespace {

// What every transform of a size shares, worked out the first time: the pairs its bit-reversed
// order swaps, and each stage's twiddles, the powers of its root (stage len's k-th at len/2 + k),
// by the same steps each butterfly group would take: the same values to the last bit.
class FftTables {
public:
    const cplx* twiddles(std::size_t n)
    {
        if (twiddles_.size() < n) {
            const std::size_t had = twiddles_.size();
            twiddles_.resize(n);
            for (std::size_t len = 2; len <= n; len <<= 1) {
                if (len <= had)
                    continue;
                const cplx wl = std::polar(1.0, -2 * kPi / double(len));
                cplx w(1, 0);
                for (std::size_t k = 0; k < len / 2; ++k) {
                    twiddles_[len / 2 + k] = w;
                    w *= wl;
                }
            }
        }
        return twiddles_.data();
    }
    const std::vector<std::size_t>& swaps(std::size_t n)
    {
        int bits = 0;
        while ((std::size_t(1) << bits) < n)
            ++bits;
        std::vector<std::size_t>& s = swaps_[std::size_t(bits)];
        if (s.empty()) {
            for (std::size_t i = 1, j = 0; i < n; ++i) {
                std::size_t bit = n >> 1;
                for (; j & bit; bit >>= 1)
                    j ^= bit;
                j ^= bit;
                if (i < j) {
                    s.push_back(i);
                    s.push_back(j);
                }
            }
        }
        return s;
    }

private:
    std::vector<cplx> twiddles_;
    std::array<std::vector<std::size_t>, 64> swaps_;
};

// One butterfly: a + v and a - v, v = b times the twiddle t (the product as std::complex forms it).
inline void butterfly(double& ar, double& ai, double& br, double& bi, double tr, double ti)
{
    const double vr = br * tr - bi * ti, vi = br * ti + bi * tr;
    const double ur = ar, ui = ai;
    ar = ur + vr;
    ai = ui + vi;
    br = ur - vr;
    bi = ui - vi;
}

} // namespace

PSK_WIDE_VECTORS void fft(std::vector<cplx>& a)
{
    const std::size_t n = a.size();
    if (n < 2)
        return;
    thread_local FftTables tables;
    const std::vector<std::size_t>& swaps = tables.swaps(n);
    for (std::size_t m = 0; m < swaps.size(); m += 2)
        std::swap(a[swaps[m]], a[swaps[m + 1]]);
    const cplx* tw = tables.twiddles(n);
    double* d = reinterpret_cast<double*>(a.data()); // (the layout std::complex guarantees)
    if (n == 2) {
        butterfly(d[0], d[1], d[2], d[3], tw[1].real(), tw[1].imag());
        return;
    }
    // The first two stages four points at a time, in registers; then stage by stage.
    for (std::size_t i = 0; i < 2 * n; i += 8) {
        double* p = d + i;
        butterfly(p[0], p[1], p[2], p[3], tw[1].real(), tw[1].imag());
        butterfly(p[4], p[5], p[6], p[7], tw[1].real(), tw[1].imag());
        butterfly(p[0], p[1], p[4], p[5], tw[2].real(), tw[2].imag());
        butterfly(p[2], p[3], p[6], p[7], tw[3].real(), tw[3].imag());
    }
    for (std::size_t half = 4; half < n; half <<= 1) {
        const cplx* t = tw + half;
        for (std::size_t i = 0; i < 2 * n; i += 4 * half) {
            double* p = d + i;
            double* q = p + 2 * half;
            for (std::size_t k = 0; k < half; ++k)
                butterfly(p[2 * k], p[2 * k + 1], q[2 * k], q[2 * k + 1], t[k].real(), t[k].imag());
        }
    }
}

double wrapPhase(double a)
{
    a = std::fmod(a + kPi, 2 * kPi);
    if (a <= 0)
        a += 2 * kPi;
    return a - kPi;
}

} // namespace psk
