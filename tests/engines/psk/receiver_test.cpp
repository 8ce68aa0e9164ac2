// Receiver measurements: spectrum scale and overload, IMD of our own clean signal and of a
// distorted one, squelch on noise, signal level and the phase-scope vectors; the loops as a
// value (a copy runs on as the original does).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engines/psk/receive/demodulator.h"
#include "engines/psk/receive/receiver.h"
#include "support.h"

using namespace psk;

TEST(Spectrum, ToneStandsAboveAQuietFloorAndOverloadIsFlagged)
{
    Spectrum sp;
    sp.setMode(1, 100);
    std::mt19937 rng(1);
    std::normal_distribution<double> g(0, 30);
    std::vector<float> block(1024);
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 1024; ++i)
            block[i] = float(8000 * std::sin(2 * kPi * 1500 * (b * 1024 + i) / 8000.0) + g(rng));
        sp.update(block.data(), 1024);
    }
    std::vector<std::int32_t> v(1024);
    sp.values(v.data(), 0, 1023);
    int peak = int(std::max_element(v.begin(), v.end()) - v.begin());
    EXPECT_EQ(peak, 384); // 1500 Hz / 3.906 Hz
    EXPECT_GT(v[384], 100); // more than 30 dB over the noise: past the top of the display
    EXPECT_LE(v[384], 1000);
    std::vector<std::int32_t> quiet(v.begin() + 600, v.begin() + 800);
    std::sort(quiet.begin(), quiet.end());
    EXPECT_LT(quiet[quiet.size() / 2], 5);
    EXPECT_FALSE(sp.overload());
    block.assign(1024, 32767.0f);
    sp.update(block.data(), 1024);
    EXPECT_TRUE(sp.overload());
}

namespace {

// IMD readings of channel 0 for a transmission of idle reversals, optionally distorted.
std::vector<int> imdOf(double cubic)
{
    std::vector<float> s = psktest::transmission(std::string(), 0, 1000);
    // A long idle: the transmission is mostly preamble; repeat it to have several readings.
    std::vector<float> sound;
    for (int i = 0; i < 3; ++i)
        sound.insert(sound.end(), s.begin(), s.end());
    for (float& v : sound) {
        double x = v / 16000.0;
        v = float(16000.0 * (x - cubic * x * x * x));
    }
    Receiver rx;
    rx.setChannelCount(1);
    rx.channel(0).setFrequency(1000, 0);
    std::array<RxOutput, Receiver::kChannels> out;
    std::vector<int> readings;
    for (std::size_t p = 0; p + 1024 <= sound.size(); p += 1024) {
        for (auto& o : out)
            o = {};
        rx.process(sound.data() + p, 1024, out);
        readings.insert(readings.end(), out[0].imd.begin(), out[0].imd.end());
    }
    return readings;
}

} // namespace

TEST(Receiver, ImdOfCleanAndDistortedReversals)
{
    auto clean = imdOf(0.0);
    ASSERT_FALSE(clean.empty());
    for (int db : clean)
        EXPECT_LE(db, -30);
    auto distorted = imdOf(0.4);
    ASSERT_FALSE(distorted.empty());
    for (int db : distorted) {
        SCOPED_TRACE(db);
        EXPECT_GT(db, -30);
        EXPECT_LT(db, -10);
    }
}

TEST(Receiver, SquelchHoldsBackNoiseAndOpensForASignal)
{
    std::vector<float> noise(8000 * 20, 0.0f);
    psktest::addNoise(noise, 1e6, 0, 5);
    struct Case { int threshold; bool expectText; } cases[] = {{0, true}, {60, false}};
    for (const auto& c : cases) {
        Receiver rx;
        rx.setChannelCount(1);
        rx.channel(0).setFrequency(1000, 0);
        rx.channel(0).setSquelch(c.threshold, 1);
        std::array<RxOutput, Receiver::kChannels> out;
        std::size_t chars = 0;
        for (std::size_t p = 0; p + 1024 <= noise.size(); p += 1024) {
            for (auto& o : out)
                o = {};
            rx.process(noise.data() + p, 1024, out);
            chars += out[0].chars.size();
            EXPECT_LE(rx.channel(0).level(), 100);
        }
        EXPECT_EQ(chars > 0, c.expectText) << "threshold " << c.threshold;
    }
    auto sound = psktest::transmission("a clear signal opens the squelch", 0, 1000);
    Receiver rx;
    rx.setChannelCount(1);
    rx.channel(0).setFrequency(1000, 0);
    rx.channel(0).setSquelch(60, 1);
    std::array<RxOutput, Receiver::kChannels> out;
    std::string text;
    int level = 0;
    std::int32_t vec[16];
    for (std::size_t p = 0; p + 1024 <= sound.size(); p += 1024) {
        for (auto& o : out)
            o = {};
        rx.process(sound.data() + p, 1024, out);
        for (int c : out[0].chars)
            text += char(c);
        if (p == sound.size() / 2 / 1024 * 1024) {
            level = rx.channel(0).level();
            rx.channel(0).vectors(vec);
        }
    }
    EXPECT_NE(text.find("a clear signal opens the squelch"), std::string::npos) << text;
    EXPECT_GT(level, 90);
    // BPSK phase changes are none or a reversal: the vectors point straight up or down.
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(vec[2 * i], 0, 300);
        EXPECT_NEAR(std::abs(vec[2 * i + 1]), 2000, 300);
    }
}

// The loops under a control that lets them run free: no AFC, every character let out (and the
// samples at 500/s kept).
struct FreeControl final : LoopsControl {
    std::vector<cplx> samples;
    bool afc() const override { return false; }
    void decimated(cplx z) override { samples.push_back(z); }
    double followed(double hz) const override { return hz; }
    bool muted() const override { return false; }
    void symbolRead(double, bool, double) override {}
    void heldWell(double) override {}
    void textAt(double) override {}
};

TEST(Demodulator, ACopyRunsOnFromWhereTheOriginalWas)
{
    // Copied halfway through a transmission (its loops pulled in, the decoder holding bits not
    // yet let out), the copy and the original decode the rest alike: nothing of the loops'
    // state is shared or left behind.
    struct Case { RxMode mode; int txMode; } cases[] = {{RxMode::Bpsk, 0}, {RxMode::Qpsk, 1}};
    const std::string text = "the rest of it comes out of both";
    for (const auto& c : cases) {
        auto sound = psktest::transmission(text, c.txMode, 1001.5);
        psktest::addNoise(sound, 0.5, 15, 3);
        FreeControl control;
        Demodulator original;
        original.setMode(c.mode);
        original.retune(1000);
        RxOutput before;
        const int half = int(sound.size()) / 2;
        original.run(sound.data(), half, before, control);
        Demodulator copy = original;
        RxOutput a, b;
        original.run(sound.data() + half, int(sound.size()) - half, a, control);
        copy.run(sound.data() + half, int(sound.size()) - half, b, control);
        original.flush(a, control);
        copy.flush(b, control);
        EXPECT_FALSE(a.chars.empty()) << int(c.mode);
        EXPECT_EQ(a.chars, b.chars) << int(c.mode);
        EXPECT_EQ(original.level(), copy.level()) << int(c.mode);
        EXPECT_EQ(original.frequency(), copy.frequency()) << int(c.mode);
    }
}

TEST(Demodulator, DecimatedSamplesAreTheFilterSumsWorkedOutDirectly)
{
    // A signal in noise fed in pieces of any size: each sample at 500/s is, to the bit, the sum
    // of the decimating filter's taps times the samples it spans as the oscillator mixed them
    // (the oldest first, those before the first nought), added up tap after tap.
    auto sound = psktest::transmission("sums", 0, 1003);
    psktest::addNoise(sound, 0.5, 10, 4);
    sound.resize(20000);
    const std::vector<double> taps = lowPass(tuning::kDecimTaps, tuning::kDecimCutoffHz, kSampleRate);
    std::vector<cplx> direct, mixed(taps.size() - 1, cplx(0, 0));
    Nco nco;
    nco.setFrequency(1000);
    for (std::size_t i = 0; i < sound.size(); ++i) {
        mixed.push_back(double(sound[i]) * nco.next());
        if ((i + 1) % kDecimation != 0)
            continue;
        double re = 0, im = 0;
        for (std::size_t k = 0; k < taps.size(); ++k) {
            re += taps[k] * mixed[mixed.size() - taps.size() + k].real();
            im += taps[k] * mixed[mixed.size() - taps.size() + k].imag();
        }
        direct.emplace_back(re, im);
    }
    for (int piece : {1024, 1, 7, 16, 333}) {
        Demodulator loops;
        loops.retune(1000);
        FreeControl control;
        RxOutput out;
        for (int from = 0; from < int(sound.size()); from += piece)
            loops.run(sound.data() + from, std::min(piece, int(sound.size()) - from), out, control);
        ASSERT_EQ(control.samples.size(), direct.size()) << piece;
        EXPECT_EQ(std::memcmp(control.samples.data(), direct.data(), direct.size() * sizeof(cplx)), 0) << piece;
    }
}

TEST(Receiver, TunedFromASidebandOntoTheSignalReadsItAtOnce)
{
    // Without AFC the operator clicks 15.6 Hz off a BPSK31 signal: the loops hold its sideband
    // and the level says nothing can be copied there. He clicks on the signal: it reads at once.
    auto sound = psktest::transmission(std::string(60, 'e') + " the quick brown fox jumps over the lazy dog", 0, 1000);
    Receiver rx;
    rx.setChannelCount(1);
    rx.channel(0).setFrequency(1000 + 31.25 / 2, 0);
    std::array<RxOutput, Receiver::kChannels> out;
    std::size_t p = 0;
    auto block = [&] {
        for (auto& o : out)
            o = {};
        rx.process(sound.data() + p, 1024, out);
        p += 1024;
    };
    while (p < 8000 * 5)
        block();
    ASSERT_EQ(rx.channel(0).level(), 0) << "on the sideband";
    rx.channel(0).setFrequency(1000, 0);
    int blocks = 0;
    for (; blocks < 20 && rx.channel(0).level() == 0 && p + 1024 <= sound.size(); ++blocks)
        block();
    EXPECT_LE(blocks, 3) << "blocks at level 0 after the click";
}
