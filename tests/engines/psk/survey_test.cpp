// The survey's tests of what the search's buffer shows, each on synthetic signals mixed down to
// 500/s: a steady carrier, an idle (two tones half a symbol rate either side of its carrier),
// noise alone. One table per kind of test.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "engines/psk/receive/survey.h"

using namespace psk;

namespace {

constexpr double kMixedAt = 1000; // the oscillator; the operator tuned there too
constexpr double kRate = double(kSampleRate) / kDecimation;

struct Signal {
    enum Kind { Carrier, Idle } kind;
    double hz;
    double amplitude = 1;
};

// The buffer filled with the signals at their frequencies, as mixed down at kMixedAt, in noise
// 30 dB under a signal of amplitude 1.
SearchBuffer buffer(const std::vector<Signal>& signals, unsigned seed = 1)
{
    SearchBuffer b;
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 0.03);
    for (int i = 0; i < SearchBuffer::kSize; ++i) {
        const double t = i / kRate;
        cplx z(noise(rng), noise(rng));
        for (const Signal& s : signals) {
            const cplx carrier = s.amplitude * std::polar(1.0, 2 * kPi * (s.hz - kMixedAt) * t + 0.3);
            z += s.kind == Signal::Carrier ? carrier : carrier * std::cos(kPi * kBaud * t);
        }
        b.push(z);
    }
    return b;
}

Survey surveyOf(const SearchBuffer& b, int afcRange = 45) { return Survey(b, kMixedAt, kMixedAt, afcRange, false); }

} // namespace

TEST(Survey, LineTests)
{
    // ownLine: stronger than the lines a symbol rate either side; image: the envelope's line of
    // a carrier a symbol rate away, far stronger; idleLine: an idle's own line at its middle;
    // idleEnvelope: its envelope's lines beside it, which a steady tone has not. (A clean idle's
    // envelope lines stand a ninth of its own, under the share asked: no row for it here.)
    enum Test { Own, Image, IdleLine, IdleEnvelope };
    struct Case {
        const char* what;
        std::vector<Signal> signals;
        Test test;
        double at;
        bool expected;
    } cases[] = {
        {"a carrier's own line", {{Signal::Carrier, 1010}}, Own, 1010, true},
        {"a symbol rate above a carrier", {{Signal::Carrier, 1010}}, Own, 1010 + kBaud, false},
        {"a symbol rate below a carrier", {{Signal::Carrier, 1010}}, Own, 1010 - kBaud, false},
        {"a symbol rate from a strong carrier", {{Signal::Carrier, 1010}}, Image, 1010 - kBaud, true},
        {"the strong carrier itself", {{Signal::Carrier, 1010}}, Image, 1010, false},
        {"a carrier as strong a symbol rate away", {{Signal::Carrier, 1010}, {Signal::Carrier, 1010 - kBaud}}, Image, 1010 - kBaud, false},
        {"an idle's middle", {{Signal::Idle, 995}}, IdleLine, 995, true},
        {"noise alone", {}, IdleLine, 995, false},
        {"a steady tone", {{Signal::Carrier, 995}}, IdleEnvelope, 995, false},
    };
    for (const Case& c : cases) {
        const SearchBuffer b = buffer(c.signals);
        const Survey s = surveyOf(b);
        const bool got = c.test == Own ? s.ownLine(c.at) : c.test == Image ? s.image(c.at) : c.test == IdleLine ? s.idleLine(c.at) : s.idleEnvelope(c.at);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Survey, BeyondTheRange)
{
    // A line half a symbol rate inside the range from a carrier beyond it is that carrier's
    // envelope's; one with nothing beyond it is not. (Range 30 Hz about 1000 Hz.)
    struct Case {
        const char* what;
        std::vector<Signal> signals;
        double at;
        bool expected;
    } cases[] = {
        {"a carrier beyond the range", {{Signal::Carrier, 1040}}, 1040 - kBaud / 2, true},
        {"a carrier inside, nothing beyond", {{Signal::Carrier, 1024}}, 1024, false},
        {"inside, its outer side still inside", {{Signal::Carrier, 1010}}, 1010 - kBaud / 2, false},
    };
    for (const Case& c : cases) {
        const SearchBuffer b = buffer(c.signals);
        EXPECT_EQ(surveyOf(b, 30).beyondEnvelope(c.at), c.expected) << c.what;
    }
}

TEST(Survey, IdleSearch)
{
    // An idle is found where its carrier is, to a fraction of a hertz; a steady carrier, noise
    // alone and an idle outside the frequencies looked between are not.
    struct Case {
        const char* what;
        std::vector<Signal> signals;
        double low, high;
        bool found;
        double hz;
    } cases[] = {
        {"an idle", {{Signal::Idle, 1007.3}}, 970, 1030, true, 1007.3},
        {"an idle below", {{Signal::Idle, 981.6}}, 970, 1030, true, 981.6},
        {"a steady carrier", {{Signal::Carrier, 1007.3}}, 970, 1030, false, 0},
        {"noise alone", {}, 970, 1030, false, 0},
        {"an idle outside", {{Signal::Idle, 1007.3}}, 970, 1000, false, 0},
    };
    for (const Case& c : cases) {
        const SearchBuffer b = buffer(c.signals);
        double hz = 0, phase = 0, strength = 0, weaker = 0;
        const bool found = surveyOf(b).idleSearch(c.low, c.high, hz, phase, strength, weaker);
        EXPECT_EQ(found, c.found) << c.what;
        if (c.found && found)
            EXPECT_NEAR(hz, c.hz, 0.5) << c.what;
    }
}
