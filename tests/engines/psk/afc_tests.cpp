// AFC as the program runs it: wherever a signal starts it settles on the carrier, never on a
// sideband, and early enough to keep the first characters; the squelch reads both modes alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <random>

#include "bench/hf_channel/hf_channel.h"
#include "bench/psk_common/psk_bench.h"
#include "support.h"

using namespace psktest;

namespace {

constexpr int kAfcRange = 45;
const double kPower = 16000.0 * 16000.0 / 2 * 0.75; // mean power of our transmission

// One channel with AFC, tuned to 1000 Hz, fed in blocks of 1024 as the engine does.
std::string copy(const std::vector<float>& sound, int mode, int threshold = 0)
{
    psk::RxChannel ch;
    ch.setMode(mode);
    ch.setAfcLimit(100);
    ch.setSquelch(threshold, 1);
    ch.setFrequency(1000, kAfcRange);
    std::string text;
    psk::RxOutput out;
    for (std::size_t pos = 0; pos < sound.size(); pos += 1024) {
        out = {};
        ch.process(sound.data() + pos, int(std::min<std::size_t>(1024, sound.size() - pos)), out);
        for (int c : out.chars)
            text += char(c);
    }
    return text;
}

// Edit distance between text and the best-matching stretch of got.
std::size_t errors(const std::string& text, const std::string& got)
{
    std::vector<std::size_t> prev(got.size() + 1, 0), cur(got.size() + 1);
    for (std::size_t i = 1; i <= text.size(); ++i) {
        cur[0] = i;
        for (std::size_t j = 1; j <= got.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (text[i - 1] != got[j - 1])});
        std::swap(prev, cur);
    }
    return *std::min_element(prev.begin(), prev.end());
}

std::vector<float> delayed(const std::vector<float>& sound, std::size_t samples)
{
    std::vector<float> out(samples, 0.0f);
    out.insert(out.end(), sound.begin(), sound.end());
    return out;
}

// Another station's sound added to sound at gain (sound made as long as both).
void mixIn(std::vector<float>& sound, const std::vector<float>& other, double gain)
{
    sound.resize(std::max(sound.size(), other.size()), 0.0f);
    for (std::size_t i = 0; i < other.size(); ++i)
        sound[i] += float(gain * other[i]);
}

// One channel with AFC as the program starts it (squelch at 52, slow) tuned to 1000 Hz, fed the
// sound up to `to` in blocks of 1024; after each, seen(start of the block, the channel). (Given
// letOut, the characters it lets out are counted there.)
template <class Seen>
void follow(const std::vector<float>& sound, int mode, std::size_t to, Seen seen, int range = kAfcRange, std::size_t* letOut = nullptr)
{
    psk::RxChannel ch;
    ch.setMode(mode);
    ch.setAfcLimit(100);
    ch.setSquelch(19, 1);
    ch.setFrequency(1000, range);
    psk::RxOutput out;
    for (std::size_t pos = 0; pos < to; pos += 1024) {
        out = {};
        ch.process(sound.data() + pos, int(std::min<std::size_t>(1024, sound.size() - pos)), out);
        if (letOut)
            *letOut += out.chars.size();
        seen(pos, ch);
    }
}

} // namespace

namespace {

// Every start of the signal within one block, in 1 ms steps. Clean, the whole text; at -10 dB
// all but the first two characters, with at most two errors from the noise.
struct StartCase {
    int mode;
    double snr;
    double offset;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << "mode " << c.mode << " at " << c.snr << " dB, " << c.offset << " Hz off"; }

const StartCase kStartCases[] = {{0, 99, 0}, {0, -10, 7}, {1, 99, 0}, {1, -10, -7}};

} // namespace

// Each row a test of its own, so that shards of them run side by side.
class SignalStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(SignalStart, SettlesOnTheCarrierWhereverInABlockTheSignalStarts)
{
    const std::string text = "CQ CQ de TEST TEST K";
    const StartCase& c = GetParam();
    const auto sound = transmission(text, c.mode, 1000 + c.offset);
    std::string failures;
    for (std::size_t start = 0; start < 1024; start += 8) {
        auto s = delayed(sound, start);
        if (c.snr < 90)
            addNoise(s, kPower, c.snr, unsigned(start) + 1);
        std::string got = copy(s, c.mode);
        if (c.snr < 90 ? errors(text.substr(2), got) > 2 : got.find(text) == std::string::npos)
            failures += " " + std::to_string(start) + ": " + got;
    }
    EXPECT_EQ(failures, "");
}

INSTANTIATE_TEST_SUITE_P(Afc, SignalStart, ::testing::ValuesIn(kStartCases));

TEST(Afc, AcquiresWithinTheFirstTwoCharacters)
{
    // After several seconds of noise a signal 12 Hz off: all but at most the first two
    // characters come out; near the limit of copy (its preamble found by the idle's tones)
    // with no more errors than the noise makes anyway. Also after the search took a short burst
    // of idle elsewhere (as it may take the noise), which ended just before the signal began.
    const std::string text = "CQ CQ CQ de TEST TEST TEST pse K";
    struct Case { int mode; double snr; unsigned seed; std::size_t errors; double decoyHz; } cases[] = {
        {0, -10, 1, 0, 0}, {0, -10, 2, 0, 0}, {0, -10, 3, 0, 0}, {1, -8, 1, 0, 0}, {1, -8, 2, 0, 0}, {1, -8, 3, 0, 0},
        {0, -11, 4, 2, 0}, {0, -11, 5, 2, 0}, {1, -14, 1, 2, 0}, {1, -14, 12, 2, 0}, {2, -14, 1, 2, 0}, {2, -14, 9, 2, 0},
        {1, -10, 1, 0, 985}, {1, -10, 2, 0, 1040}, {0, -10, 1, 0, 985}};
    for (const auto& c : cases) {
        auto s = delayed(transmission(text, c.mode, 1012), 8000 * 4);
        if (c.decoyHz > 0) {
            // Two seconds of idle, 3 dB below the signal, ending half a second before it.
            auto decoy = delayed(transmission("", c.mode, c.decoyHz), 8000);
            decoy.resize(8000 * 4);
            for (std::size_t i = 0; i < decoy.size(); ++i)
                s[i] += float(decoy[i] * std::sqrt(0.5));
        }
        addNoise(s, kPower, c.snr, c.seed);
        std::string got = copy(s, c.mode);
        EXPECT_LE(errors(text.substr(2), got), c.errors)
            << "mode " << c.mode << " seed " << c.seed << " decoy " << c.decoyHz << ": " << got;
    }
}

TEST(Afc, NothingBeforeTheText)
{
    // A clean signal out of silence prints its text and nothing else (once it printed a stray
    // "e" from the first symbols).
    const std::string text = "de TEST K";
    for (int mode : {0, 1, 2}) {
        for (std::size_t start : {0u, 312u, 700u}) {
            EXPECT_EQ(copy(delayed(transmission(text, mode, 1000), start), mode), text) << "mode " << mode;
            EXPECT_EQ(receive(delayed(transmission(text, mode, 1000), start), {{1000, mode}})[0], text)
                << "mode " << mode << " without AFC";
        }
    }
}

TEST(Squelch, SameSignalToNoiseReadsTheSameInBpskAndQpsk)
{
    const std::string text = "the quick brown fox jumps over the lazy dog 0123456789 the quick brown fox";
    for (double snr : {-12.0, -8.0, 0.0}) {
        int level[2] = {};
        for (int mode : {0, 1}) {
            auto s = transmission(text, mode, 1000);
            addNoise(s, kPower, snr, 5);
            psk::RxChannel ch;
            ch.setMode(mode);
            ch.setSquelch(0, 1);
            ch.setFrequency(1000, 0);
            psk::RxOutput out;
            double sum = 0;
            int n = 0;
            for (std::size_t pos = 0; pos + 1024 <= s.size(); pos += 1024) {
                ch.process(s.data() + pos, 1024, out);
                if (pos > 16000 && pos + 16000 < s.size()) {
                    sum += ch.level();
                    ++n;
                }
            }
            level[mode] = int(sum / n);
        }
        EXPECT_NEAR(level[0], level[1], 8) << snr << " dB";
    }
    // At -10 dB with the squelch at 52, slow, QPSK loses nothing (it once lost half).
    auto s = delayed(transmission(text, 1, 1000), 8000);
    addNoise(s, kPower, -10, 9);
    std::string got = copy(s, 1, 52);
    EXPECT_NE(got.find(text.substr(3)), std::string::npos) << got;
}

TEST(Afc, FollowsASignalThatDriftsOrWanders)
{
    // A minute and a half of QPSK at -10 dB drifting 8 Hz a minute either way (12 Hz in all,
    // further than the loops may wander from where the signal was found); QPSK at -12 dB and
    // BPSK at -10 dB with the frequency wandering 0.3 Hz either side from one second to the
    // next, as over an HF path; a minute of QPSK and BPSK at -10 dB drifting 1 Hz/s across the
    // tuned frequency (a rig warming up). Copied throughout.
    struct Case { int mode; double drift; double wander; double snr; double start; std::size_t length; } cases[] = {
        {1, 8, 0, -10, 0, 400}, {1, -8, 0, -10, 0, 400}, {1, 0, 0.3, -12, 0, 400}, {0, 0, 0.3, -10, 0, 400},
        {1, 60, 0, -10, -30, 200}, {1, -60, 0, -10, 30, 200}, {0, 60, 0, -10, -30, 200}};
    for (const auto& c : cases) {
        std::string text;
        while (text.size() < c.length)
            text += "the quick brown fox jumps over the lazy dog 0123456789 ";
        text.resize(c.length);
        psk::Transmitter tx;
        for (char ch : text)
            tx.queueCharacter(static_cast<unsigned char>(ch));
        tx.queueControl(3);
        tx.start(c.mode);
        tx.queueControl(1);
        std::vector<float> sound(4000, 0.0f), block(32);
        std::vector<psk::TxEvent> events;
        std::mt19937 rng(7);
        std::normal_distribution<double> g(0.0, 1.0);
        const double pull = 32.0 / 8000; // of the wander back to the middle, per block (1 s)
        double hz = 1000 + c.start, wander = 0;
        do {
            hz += c.drift / 60 * 32 / 8000;
            wander += -pull * wander + c.wander * std::sqrt(2 * pull) * g(rng);
            tx.setFrequency(hz + wander);
            tx.fill(block.data(), int(block.size()), events);
            sound.insert(sound.end(), block.begin(), block.end());
        } while (tx.active());
        addNoise(sound, kPower, c.snr, 1);
        EXPECT_LE(errors(text, copy(sound, c.mode)), 2u) << "mode " << c.mode << ", " << c.drift << " Hz a minute, " << c.wander << " Hz wander";
    }
}

TEST(Afc, CopiesThroughAFadingHfPath)
{
    // Strong BPSK and QPSK over simulated HF paths (two equal fading paths; moderate: 1 ms apart
    // with a 0.5 Hz Doppler spread, poor: 2 ms and 1 Hz). Every fade takes the amplitude through
    // zero and turns the phase fast; the text around the fades is still copied. (BPSK has no
    // code to carry it through the deepest fades.)
    std::string text;
    while (text.size() < 600)
        text += "the quick brown fox jumps over the lazy dog 0123456789 ";
    text.resize(600);
    struct Case { int mode; hfchannel::Settings path; double snr; double maxCer; } cases[] = {
        {0, hfchannel::moderate(), 10, 0.01}, {0, hfchannel::poor(), 10, 0.03},
        {1, hfchannel::moderate(), 10, 0.005}, {1, hfchannel::poor(), 10, 0.01}};
    for (const auto& c : cases) {
        std::size_t wrong = 0;
        for (unsigned seed : {1u, 2u}) {
            auto sound = hfchannel::apply(transmission(text, c.mode, 1000), c.path, seed);
            addNoise(sound, kPower, c.snr, seed);
            wrong += errors(text, copy(sound, c.mode));
        }
        EXPECT_LE(double(wrong) / double(2 * text.size()), c.maxCer)
            << "mode " << c.mode << ", " << c.path.delayMs << " ms, " << c.path.spreadHz << " Hz";
    }
}

TEST(Afc, TheHoldEndsSoonAfterTheStationGoesQuiet)
{
    // A station read long enough to hold the channel, then nothing but noise: the hold ends (and
    // the reply is listened for) within 3 s of its last sample, in every noise: the second the
    // quiet test looks at, its 1.5 s of quiet, and a block or two. A noise block now and then read
    // as "on the air", and the count started over: a reply 4 s after the station was never taken.
    const std::string text = "cq cq cq de n0call n0call n0call pse k the quick brown fox jumps over the lazy dog 0123456789 pse k";
    std::vector<std::future<std::string>> jobs;
    for (int mode : {0, 1})
        jobs.push_back(std::async(std::launch::async, [&text, mode] {
            std::string late;
            for (unsigned seed = 1; seed <= 12; ++seed) {
                auto sound = transmission(text, mode, 1000);
                const std::size_t end = sound.size() - 4000; // its last sample (half a second of silence follows)
                sound.resize(end + 5 * 8000, 0.0f);
                addNoise(sound, kPower, -8, seed);
                bool held = false;
                std::size_t released = 0;
                follow(sound, mode, sound.size() / 1024 * 1024, [&](std::size_t pos, const psk::RxChannel& ch) {
                    held = held || ch.holding();
                    if (held && pos > end && !ch.holding() && !released)
                        released = pos + 1024 - end;
                });
                if (!held || !released || released > 3 * 8000)
                    late += " seed " + std::to_string(seed) + (held ? ": " + std::to_string(double(released) / 8000) + " s" : ": never held");
            }
            return late;
        }));
    for (int mode : {0, 1})
        EXPECT_EQ(jobs[std::size_t(mode)].get(), "") << (mode ? "QPSK31" : "BPSK31");
}

TEST(Afc, AReplyDrownedByANeighbourHalfASymbolRateFromItIsHeld)
{
    // A BPSK31 reply 30 Hz down, taken by its idle and read, then drowned for some seconds by a
    // stronger neighbour half a symbol rate below it: the channel stays on the reply and copies it
    // again as soon as the neighbour stops. (The check for a carrier beside the loops took the
    // neighbour's for the reply's own, with the loops on a sideband: it was printed, and after it
    // the loops stayed on nothing, and the reply was lost to its end.)
    const std::string first = "cq cq cq de n0call n0call n0call pse k the quick brown fox jumps over the lazy dog 0123456789 pse k";
    const std::string reply = "n0call de k1abc k1abc tnx for the call name is bob qth is here rst 599 599 how copy? "
                              "the weather here is sunny and warm, the rig is running 50 watts to a dipole. n0call de k1abc btu";
    const std::string call = "cq cq cq de w9xyz w9xyz w9xyz pse k cq cq cq de w9xyz w9xyz w9xyz pse k";
    struct Case { double louder; unsigned seed; } cases[] = {{2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};
    for (const auto& c : cases) {
        auto sound = transmission(first, 0, 1000);
        sound.resize(sound.size() + 4 * 8000, 0.0f);
        const std::size_t neighbourAt = sound.size() + 5 * 8000; // 5 s into the reply
        const auto b = transmission(reply, 0, 970);
        sound.insert(sound.end(), b.begin(), b.end());
        const auto neighbour = transmission(call, 0, 954.8);
        for (std::size_t i = 0; i < neighbour.size(); ++i)
            sound[neighbourAt + i] += float(c.louder) * neighbour[i];
        addNoise(sound, kPower, -8, c.seed);
        const std::string got = copy(sound, 0, 19);
        EXPECT_EQ(got.find("w9xyz"), std::string::npos) << c.louder << " times as strong, seed " << c.seed << ": " << got;
        EXPECT_NE(got.find("the rig is running"), std::string::npos) << c.louder << " times as strong, seed " << c.seed << ": " << got;
    }
}

TEST(Afc, AWeakStationFoundIsNotLeftForAStrongerNeighbour)
{
    // A weak station tuned within 2 Hz and found; a few seconds later, before it has been read long
    // enough to hold the channel, a neighbour 30-45 Hz off and 10-20 dB stronger calls (15 s of
    // idle, its call, 5 s of idle). The oscillator stays within 10 Hz of the station while the
    // neighbour is on. (The watch took the neighbour's idle, a search begun as the neighbour
    // drowned the station took its line, or the sideband check took a line the neighbour put a
    // step from the station's carrier: the loops stayed with the neighbour to its end.)
    struct Case {
        int mode;
        double snr, away, louder, start;
        unsigned seed;
    } cases[] = {
        {1, -8, -40, 20, 3.4, 1},  {1, -8, -40, 20, 3.4, 2}, {1, -13, -45, 10, 2.6, 1},
        {0, -8, -40, 20, 7.3, 3},  {0, 0, 30, 20, 6.2, 1},   {0, -13, 40, 10, 4.0, 2},
    };
    for (const auto& c : cases) {
        const double weakHz = 1001.9;
        const auto weak = pskbench::transmit(pskbench::text(220, c.seed), c.mode, weakHz, 1.0, 0, 0);
        const auto nb = pskbench::transmit(pskbench::text(60, c.seed + 7), c.mode, weakHz + c.away, c.start, 15, 5);
        std::vector<float> sound = weak.sound;
        mixIn(sound, nb.sound, std::pow(10.0, c.louder / 20));
        addNoise(sound, pskbench::signalPower(weak.sound), c.snr, c.seed);
        double farthest = 0;
        const std::size_t from = std::size_t(c.start * 8000);
        follow(sound, c.mode, std::min(nb.sound.size(), weak.sound.size()), [&](std::size_t pos, const psk::RxChannel& ch) {
            if (pos >= from)
                farthest = std::max(farthest, std::abs(ch.frequency() - weakHz));
        });
        char what[128];
        std::snprintf(what, sizeof what, "%s %g dB, the neighbour %+g Hz off and %g dB stronger from %.1f s, seed %u", c.mode ? "QPSK31" : "BPSK31",
                      c.snr, c.away, c.louder, c.start, c.seed);
        EXPECT_LT(farthest, 10) << what;
    }
}

TEST(Afc, ASignalBeyondTheRangeIsNotReadThroughItsLinesInside)
{
    // A station read and let go; in the quiet after it a neighbour just beyond the AFC range calls
    // (3 s of idle, 100 characters, 2 s of idle). Its text puts a line two steps (QPSK) inside the
    // range, and its idle one tone, each standing out like a carrier near the edge: the loops never
    // go there. (They did, and printed the neighbour's text as garbage at level 70-88.)
    struct Case {
        int mode;
        double nbHz;
        unsigned seed;
        double after = 10; // the neighbour's start after the station's end, s
        double snr = 10;
    } cases[] = {{1, 1046.6, 1}, {1, 953.4, 3}, {1, 1053.7, 1, 2.5, -8}, {1, 1046.6, 2}, {0, 1058.5, 1}};
    for (const auto& c : cases) {
        const auto a = pskbench::transmit(pskbench::text(100, c.seed), c.mode, 1000, 0.5, 1, 1);
        const double nbAt = double(a.sound.size()) / 8000 + c.after;
        const auto nb = pskbench::transmit(pskbench::text(100, c.seed + 3), c.mode, c.nbHz, nbAt, 3, 2);
        std::vector<float> sound = a.sound;
        mixIn(sound, nb.sound, std::sqrt(pskbench::signalPower(a.sound) / pskbench::signalPower(nb.sound)));
        addNoise(sound, pskbench::signalPower(a.sound), c.snr, c.seed);
        const double inside = c.nbHz + (c.nbHz > 1000 ? -psk::kBaud / 2 : psk::kBaud / 2);
        double nearest = 1e9;
        follow(sound, c.mode, sound.size(), [&](std::size_t pos, const psk::RxChannel& ch) {
            if (double(pos) / 8000 >= nbAt)
                nearest = std::min(nearest, std::abs(ch.frequency() - inside));
        });
        EXPECT_GT(nearest, 3) << (c.mode ? "QPSK31" : "BPSK31") << " at " << c.snr << " dB, the neighbour on " << c.nbHz << " Hz, seed " << c.seed;
    }
}

TEST(Afc, OnASidebandWhoseCarrierIsBeyondTheRangeTheLoopsStay)
{
    // A channel with a narrow AFC range tuned on a BPSK signal's sideband, its carrier half a
    // symbol rate off and beyond the range: nothing there can be copied, and the loops cannot
    // reach the carrier. They stay (they went to the range's edge, the sideband's line pulled
    // them back, and its garbage was printed), the level reads nothing, and the squelch holds
    // what is decoded once the sideband has been seen.
    struct Case {
        double away; // the carrier from where the channel is tuned, Hz
        double snr;
        unsigned seed;
    } cases[] = {{psk::kBaud / 2, 10, 3}, {-psk::kBaud / 2, 10, 1}, {psk::kBaud / 2, 0, 1}, {-psk::kBaud / 2, 0, 2}};
    for (const auto& c : cases) {
        const auto a = pskbench::transmit(pskbench::text(100, c.seed), 0, 1000 + c.away, 0.5, 3, 1);
        std::vector<float> sound = a.sound;
        addNoise(sound, pskbench::signalPower(a.sound), c.snr, c.seed);
        std::size_t chars = 0;
        double edge = 1e9; // the loops' nearest to the range's edge
        follow(sound, 0, sound.size(), [&](std::size_t, const psk::RxChannel& ch) { edge = std::min(edge, 10 - std::abs(ch.frequency() - 1000)); }, 10, &chars);
        const std::string what = "the carrier " + std::to_string(c.away) + " Hz off at " + std::to_string(c.snr) + " dB, seed " + std::to_string(c.seed);
        EXPECT_GT(edge, 1) << what;
        EXPECT_LE(chars, 10u) << what;
    }
}
