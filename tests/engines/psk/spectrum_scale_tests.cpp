// The spectrum's scale as the program draws it at its defaults (scale 100 = the panel's height):
// a station 20 dB over the noise fills about two thirds, the noise about a fifth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "engines/psk/receive/spectrum.h"

using namespace psk;

TEST(SpectrumScale, StationTwentyDecibelsOverTheNoiseFillsTwoThirds)
{
    // White noise of sigma 1000 and a tone whose bin stands 20 dB over the median noise bin:
    // with the Hann window the tone's bin has A^2/16 and a noise bin ln 2 x 0.375 sigma^2 / 2048.
    const double sigma = 1000, amplitude = sigma * std::sqrt(16 * 100 * std::log(2.0) * 0.375 / Spectrum::kSize);
    Spectrum sp;
    sp.setMode(1, 100);
    std::mt19937 rng(7);
    std::normal_distribution<double> g(0, sigma);
    std::vector<float> block(1024);
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < 1024; ++i)
            block[i] = float(amplitude * std::sin(2 * kPi * 1500 * (b * 1024 + i) / 8000.0) + g(rng));
        sp.update(block.data(), 1024);
    }
    std::vector<std::int32_t> v(1024);
    sp.values(v.data(), 0, 1023);
    EXPECT_NEAR(v[384], 67, 8);
    std::vector<std::int32_t> noise(v.begin() + 600, v.begin() + 800);
    std::sort(noise.begin(), noise.end());
    EXPECT_LE(noise[noise.size() / 2], 2);                    // the floor on the bottom line
    EXPECT_NEAR(noise[noise.size() * 95 / 100], 20, 8);        // its peaks about a fifth up
}

TEST(SpectrumScale, ValuesAreThoseOfEachBinsDecibels)
{
    // A tone in noise, one block: each bin's value is its decibels over the passband's median
    // ones, worked out bin by bin (the display finds the median in power and passes over the
    // decibels of the bins well under it), and its rounding std::lround's.
    for (double x : {-2.5, -0.5, -0.49999999999999994, -0.0, 0.49999999999999994, 0.5, 1.5, 2.5, 67.3, -3.7, 999.5, -300.25})
        EXPECT_EQ(Spectrum::nearest(x), std::lround(x)) << x;
    std::mt19937 rng(3);
    std::normal_distribution<double> g(0, 300);
    std::vector<float> block(Spectrum::kSize);
    std::vector<cplx> x(Spectrum::kSize);
    for (int i = 0; i < Spectrum::kSize; ++i) {
        block[std::size_t(i)] = float(2000 * std::sin(2 * kPi * 1234.5 * i / 8000.0) + g(rng));
        x[std::size_t(i)] = double(block[std::size_t(i)]) * 0.5 * (1 - std::cos(2 * kPi * i / Spectrum::kSize));
    }
    Spectrum sp;
    sp.setMode(1, 100);
    sp.update(block.data(), Spectrum::kSize);
    std::vector<std::int32_t> v(Spectrum::kBins);
    sp.values(v.data(), 0, Spectrum::kBins - 1);
    fft(x);
    std::vector<double> db(Spectrum::kBins);
    for (int k = 0; k < Spectrum::kBins; ++k)
        db[std::size_t(k)] = 10 * std::log10(std::norm(x[std::size_t(k)]) * (1.0 / (Spectrum::kSize * Spectrum::kSize)) + 1e-9);
    std::vector<double> band(db.begin() + int(300 / Spectrum::kBinHz), db.begin() + int(3500 / Spectrum::kBinHz));
    std::nth_element(band.begin(), band.begin() + std::ptrdiff_t(band.size() / 2), band.end());
    for (int k = 0; k < Spectrum::kBins; ++k)
        ASSERT_EQ(v[std::size_t(k)], std::clamp(std::lround((db[std::size_t(k)] - band[band.size() / 2]) * 100 / Spectrum::kDisplayRangeDb), 0L, 1000L))
            << "bin " << k;
}

// The transform stage by stage, a butterfly at a time, each twiddle the last times the stage's
// root: what every result of the receiver was first worked out with.
std::vector<cplx> radix2(std::vector<cplx> a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const cplx root = std::polar(1.0, -2 * kPi / double(len));
        std::vector<cplx> w(len / 2);
        w[0] = 1;
        for (std::size_t k = 1; k < len / 2; ++k)
            w[k] = w[k - 1] * root;
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                const cplx b = a[i + k + len / 2], t = w[k];
                const cplx v(b.real() * t.real() - b.imag() * t.imag(), b.real() * t.imag() + b.imag() * t.real());
                const cplx u = a[i + k];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
    return a;
}

TEST(SpectrumScale, TransformIsTheDiscreteFourierTransform)
{
    // The transform the spectrum and the search read, its tables kept from one size to the next
    // (the small sizes in place, the larger through the parts apart): each bin as the sum worked
    // out directly, to a few parts in 10^12 of the whole; and to the bit what the transform a
    // butterfly at a time gives, however many stages it takes at once.
    std::mt19937 rng(5);
    std::normal_distribution<double> g(0, 1);
    for (int n : {2, 4, 8, 16, 512, 32, 64, 1024, 2048}) {
        std::vector<cplx> x(static_cast<std::size_t>(n));
        for (cplx& v : x)
            v = cplx(g(rng), g(rng));
        std::vector<cplx> y = x;
        fft(y);
        const std::vector<cplx> plain = radix2(x);
        EXPECT_EQ(std::memcmp(y.data(), plain.data(), y.size() * sizeof(cplx)), 0) << n << " points";
        double worst = 0;
        for (int k = 0; k < n; ++k) {
            cplx sum(0, 0);
            for (int i = 0; i < n; ++i)
                sum += x[std::size_t(i)] * std::polar(1.0, -2 * kPi * double((std::int64_t(i) * k) % n) / n);
            worst = std::max(worst, std::abs(sum - y[std::size_t(k)]));
        }
        EXPECT_LT(worst, 1e-12 * n * std::sqrt(double(n))) << n << " points";
    }
}
