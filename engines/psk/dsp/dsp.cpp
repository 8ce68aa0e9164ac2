#include "engines/psk/dsp/dsp.h"

#include <array>
#include <cmath>
#include <cstring>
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
            cosines_.resize(2 * n);
            sines_.resize(2 * n);
            for (std::size_t k = 0; k < n; ++k) {
                cosines_[2 * k] = cosines_[2 * k + 1] = twiddles_[k].real();
                sines_[2 * k] = sines_[2 * k + 1] = twiddles_[k].imag();
            }
        }
        return twiddles_.data();
    }
    // The same twiddles' parts apart, each twice over (for two butterflies side by side): the
    // k-th twiddle's at 2k and 2k + 1. (Worked out with the twiddles, for as many.)
    const double* cosines() const { return cosines_.data(); }
    const double* sines() const { return sines_.data(); }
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
    std::vector<double> cosines_, sines_;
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

// The same for two butterflies side by side, a and b each two numbers (real, imaginary, real,
// imaginary), their twiddles' real parts in re and imaginary parts in im (each twice over): each
// part worked out as butterfly() works it out (a part negated and added is the part subtracted;
// a sum's terms swapped, the same sum).
inline void butterflies(Four& a, Four& b, const Four& re, const Four& im)
{
    const Four sign = {-1, 1, -1, 1};
    const Four v = b * re + sign * (__builtin_shufflevector(b, b, 1, 0, 3, 2) * im);
    const Four u = a;
    a = u + v;
    b = u - v;
}

// The first two stages, four points at a time in registers: the first's two butterflies side by
// side, then the second's. (cosines and sines: the twiddles' parts, each twice over.)
PSK_WIDE_VECTORS void firstStages(double* d, std::size_t n, const double* cosines, const double* sines)
{
    const Four re1 = {cosines[2], cosines[2], cosines[2], cosines[2]}, im1 = {sines[2], sines[2], sines[2], sines[2]};
    Four re23, im23;
    std::memcpy(&re23, cosines + 4, sizeof re23);
    std::memcpy(&im23, sines + 4, sizeof im23);
    for (std::size_t i = 0; i < 2 * n; i += 8) {
        Four low, high;
        std::memcpy(&low, d + i, sizeof low);       // points 0 and 1
        std::memcpy(&high, d + i + 4, sizeof high); // 2 and 3
        Four a = __builtin_shufflevector(low, high, 0, 1, 4, 5), b = __builtin_shufflevector(low, high, 2, 3, 6, 7);
        butterflies(a, b, re1, im1); // 0 with 1, 2 with 3
        low = __builtin_shufflevector(a, b, 0, 1, 4, 5);
        high = __builtin_shufflevector(a, b, 2, 3, 6, 7);
        butterflies(low, high, re23, im23); // 0 with 2, 1 with 3
        std::memcpy(d + i, &low, sizeof low);
        std::memcpy(d + i + 4, &high, sizeof high);
    }
}

// Two stages at once, those of half and of twice half (each butterfly as the stage by itself does
// it): the four numbers two butterflies of the one and two of the other join, in registers,
// two such fours side by side.
PSK_WIDE_VECTORS void twoStages(double* d, std::size_t n, std::size_t half, const double* cosines, const double* sines)
{
    for (std::size_t g = 0; g < 2 * n; g += 8 * half) {
        double* x = d + g;
        for (std::size_t k = 0; k < 2 * half; k += 4) {
            Four x0, x1, x2, x3, re, im;
            std::memcpy(&x0, x + k, sizeof x0);
            std::memcpy(&x1, x + 2 * half + k, sizeof x1);
            std::memcpy(&x2, x + 4 * half + k, sizeof x2);
            std::memcpy(&x3, x + 6 * half + k, sizeof x3);
            // (The twiddles half + k / 2 on, then 2 half + k / 2 and 3 half + k / 2.)
            std::memcpy(&re, cosines + 2 * half + k, sizeof re);
            std::memcpy(&im, sines + 2 * half + k, sizeof im);
            butterflies(x0, x1, re, im);
            butterflies(x2, x3, re, im);
            std::memcpy(&re, cosines + 4 * half + k, sizeof re);
            std::memcpy(&im, sines + 4 * half + k, sizeof im);
            butterflies(x0, x2, re, im);
            std::memcpy(&re, cosines + 6 * half + k, sizeof re);
            std::memcpy(&im, sines + 6 * half + k, sizeof im);
            butterflies(x1, x3, re, im);
            std::memcpy(x + k, &x0, sizeof x0);
            std::memcpy(x + 2 * half + k, &x1, sizeof x1);
            std::memcpy(x + 4 * half + k, &x2, sizeof x2);
            std::memcpy(x + 6 * half + k, &x3, sizeof x3);
        }
    }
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
    // The first two stages four points at a time; then two stages at a time while there are two
    // left, and the last by itself.
    firstStages(d, n, tables.cosines(), tables.sines());
    std::size_t half = 4;
    for (; 2 * half < n; half <<= 2)
        twoStages(d, n, half, tables.cosines(), tables.sines());
    for (; half < n; half <<= 1) {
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
