// The survey's tests of what the search's buffer shows, each on synthetic signals mixed down to
// 500/s: a steady carrier, an idle (two tones half a symbol rate either side of its carrier),
// BPSK text (reversals at random), noise alone. One table per kind of test.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "engines/psk/receive/line_spectra.h"
#include "engines/psk/receive/survey.h"
#include "engines/psk/receive/tuning.h"
#include "engines/psk/receive/watch.h"

using namespace psk;
using tuning::kRecoverStepHz;

namespace {

constexpr double kMixedAt = 1000; // the oscillator; the operator tuned there too
constexpr double kRate = double(kSampleRate) / kDecimation;

struct Signal {
    enum Kind { Carrier, Idle, Text } kind;
    double hz;
    double amplitude = 1;
    double from = 0; // the time into the buffer it begins, seconds
};

// BPSK text's envelope at t: a symbol's sign held, or turned over on a cosine where it reverses.
// (The same reversals for every text: a bit pattern drawn once.)
double textAt(double t)
{
    static const std::vector<int> signs = [] {
        std::mt19937 rng(7);
        std::vector<int> v(64);
        for (int& x : v)
            x = rng() % 2 ? 1 : -1;
        return v;
    }();
    const double at = t * kBaud;
    const std::size_t k = std::size_t(at) % signs.size(), before = (k + signs.size() - 1) % signs.size();
    const double rise = (1 - std::cos(kPi * (at - std::floor(at)))) / 2;
    return signs[before] * (1 - rise) + signs[k] * rise;
}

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
            if (t < s.from)
                continue;
            const cplx carrier = s.amplitude * std::polar(1.0, 2 * kPi * (s.hz - kMixedAt) * t + 0.3);
            z += s.kind == Signal::Carrier ? carrier : s.kind == Signal::Idle ? carrier * std::cos(kPi * kBaud * t) : carrier * textAt(t);
        }
        b.push(z);
    }
    return b;
}

Survey surveyOf(const SearchBuffer& b, int afcRange = 45) { return Survey(b, kMixedAt, kMixedAt, afcRange, false); }

} // namespace

TEST(Survey, LineTests)
{
    // A line's own or another's (range 30 Hz about 1000 Hz). ownLine: stronger than the lines a
    // symbol rate either side; image: the envelope's line of a carrier a symbol rate away, far
    // stronger; idleLine: an idle's own line at its middle; idleEnvelope: its envelope's lines
    // beside it, which a steady tone has not (a clean idle's stand a ninth of its own, under the
    // share asked: no row for it here); beyondEnvelope: half a symbol rate inside the range from
    // a carrier beyond it; lineOfOneBeyond: of a signal beyond the range; foreignLine: whole
    // steps from a carrier far stronger than it.
    enum Test { Own, Image, IdleLine, IdleEnvelope, Envelope, OfOneBeyond, Foreign };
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
        {"and 0.6 Hz nearer it, a weak line there", {{Signal::Carrier, 1010}, {Signal::Carrier, 1010 - kBaud + 0.6, 0.6}}, Image, 1010 - kBaud + 0.6, true},
        {"the strong carrier itself", {{Signal::Carrier, 1010}}, Image, 1010, false},
        {"a carrier as strong a symbol rate away", {{Signal::Carrier, 1010}, {Signal::Carrier, 1010 - kBaud}}, Image, 1010 - kBaud, false},
        {"an idle's middle", {{Signal::Idle, 995}}, IdleLine, 995, true},
        {"noise alone", {}, IdleLine, 995, false},
        {"a steady tone", {{Signal::Carrier, 995}}, IdleEnvelope, 995, false},
        {"a carrier beyond the range", {{Signal::Carrier, 1040}}, Envelope, 1040 - kBaud / 2, true},
        {"a carrier inside, nothing beyond", {{Signal::Carrier, 1024}}, Envelope, 1024, false},
        {"inside, its outer side still inside", {{Signal::Carrier, 1010}}, Envelope, 1010 - kBaud / 2, false},
        {"beside a carrier beyond the range", {{Signal::Carrier, 1040}}, OfOneBeyond, 1040 - kBaud / 2, true},
        {"a carrier inside", {{Signal::Carrier, 1010}}, OfOneBeyond, 1010, false},
        {"two steps from a strong carrier", {{Signal::Carrier, 1010}}, Foreign, 1010 - kBaud, true},
        {"a strong carrier itself", {{Signal::Carrier, 1010}}, Foreign, 1010, false},
    };
    for (const Case& c : cases) {
        const SearchBuffer b = buffer(c.signals);
        const Survey s = surveyOf(b, 30);
        bool got = false;
        switch (c.test) {
        case Own: got = s.ownLine(c.at); break;
        case Image: got = s.image(c.at); break;
        case IdleLine: got = s.idleLine(c.at); break;
        case IdleEnvelope: got = s.idleEnvelope(c.at); break;
        case Envelope: got = s.beyondEnvelope(c.at); break;
        case OfOneBeyond: got = s.lineOfOneBeyond(2, c.at); break;
        case Foreign: got = s.foreignLine(2, c.at); break;
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Survey, WhoseIdle)
{
    // An idle found that is another signal's: inText, a pair of lines of a strong carrier's text
    // (in the body of its spectrum, or beside it with next to no line of its own: an idle as
    // strong as the carrier 12 Hz from it has too little in the second order, and is taken for
    // text); idleImage, the image of a stronger idle a symbol rate away (whose tone it shares), or
    // the pair of tones between two idles two symbol rates apart; idleOfOneBeyond, sharing its outer
    // tone with a clear idle beyond the range.
    enum Test { InText, Image, OfOneBeyond };
    struct Case {
        const char* what;
        std::vector<Signal> signals;
        Test test;
        double at;
        Line carrier; // inText's
        bool expected;
    } cases[] = {
        {"in the body of a strong carrier's text", {{Signal::Carrier, 1010}}, InText, 1015, {1010, 100}, true},
        {"beside it, no line of its own", {{Signal::Carrier, 1010}}, InText, 1022, {1010, 100}, true},
        {"beside it, a stronger idle with its own line", {{Signal::Carrier, 1010, 0.3}, {Signal::Idle, 1022}}, InText, 1022, {1010, 100}, false},
        {"the carrier too weak to have text", {{Signal::Carrier, 1010}}, InText, 1015, {1010, 5}, false},
        {"a symbol rate from the carrier", {{Signal::Carrier, 1010}}, InText, 1010 + kBaud, {1010, 100}, false},
        {"a symbol rate from a stronger idle", {{Signal::Idle, 1000}}, Image, 1000 + kBaud, {}, true},
        {"the idle itself", {{Signal::Idle, 1000}}, Image, 1000, {}, false},
        {"between two weak idles two symbol rates apart, one's outer tone fading",
         {{Signal::Carrier, 985 - kBaud / 2, 0.021}, {Signal::Carrier, 985 + kBaud / 2, 0.03}, {Signal::Carrier, 985 + 1.5 * kBaud, 0.042}, {Signal::Carrier, 985 + 2.5 * kBaud, 0.042}},
         Image, 985 + kBaud, {}, true},
        {"an idle as strong a symbol rate away", {{Signal::Idle, 985}, {Signal::Idle, 985 + kBaud}}, Image, 985, {}, false},
        {"a symbol rate inside an idle 5 Hz beyond the range", {{Signal::Idle, 1050 - kBaud, 0.5}, {Signal::Idle, 1050}}, OfOneBeyond, 1050 - kBaud, {}, true},
        {"the idle out there inside the range", {{Signal::Idle, 1040 - kBaud, 0.5}, {Signal::Idle, 1040}}, OfOneBeyond, 1040 - kBaud, {}, false},
        {"nothing out there", {{Signal::Idle, 1050 - kBaud}}, OfOneBeyond, 1050 - kBaud, {}, false},
    };
    for (const Case& c : cases) {
        const SearchBuffer b = buffer(c.signals);
        const Survey s = surveyOf(b);
        bool got = false;
        if (c.test == InText) {
            got = s.inText(c.at, c.carrier);
        } else if (c.test == OfOneBeyond) {
            got = s.idleOfOneBeyond(c.at);
        } else {
            double hz = 0, phase = 0, strength = 0, weaker = 0;
            s.idleSearch(c.at - tuning::kOwnIdleHz, c.at + tuning::kOwnIdleHz, hz, phase, strength, weaker);
            got = s.idleImage(c.at, strength);
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Survey, Searches)
{
    // What each search finds, and where (the range 45 Hz about 1000 Hz, the oscillator there):
    // the idle search between two frequencies, to half a hertz; the line search, a carrier's line
    // clear of the noise (over tuning::kLineDetect) to 0.3 Hz, in the second order and the
    // fourth, and the watch's (nearer) only within its reach of where he tuned; stationLine, a
    // carrier's fourth-order line within 5 Hz, to the step it looks in; recentIdle, an idle
    // within a hertz of one found, clearer over the last part of the buffer (begun in it) than
    // over the whole; sharedNearer, from an idle found, one a symbol rate nearer where he tuned
    // with both tones clear and its own line (balanced as well, unless the one found has no line
    // of its own); centre, BPSK's carrier from a line found at it or a step beside it. (The idle
    // search finds an idle with a neighbour's text over one of its tones, and none in that text.)
    enum Kind { Idle, Lines, Station, Recent, Nearer, Centre };
    struct Case {
        const char* what;
        std::vector<Signal> signals;
        Kind kind;
        double low, high; // Idle: between; Lines: the order, the watch's reach (0: none); Recent, Nearer: the idle found
                          // (Nearer: and its balance); Centre: the line found
        bool found;
        double hz;
    } cases[] = {
        {"an idle", {{Signal::Idle, 1007.3}}, Idle, 970, 1030, true, 1007.3},
        {"an idle below", {{Signal::Idle, 981.6}}, Idle, 970, 1030, true, 981.6},
        {"a steady carrier, no idle", {{Signal::Carrier, 1007.3}}, Idle, 970, 1030, false, 0},
        {"noise alone, no idle", {}, Idle, 970, 1030, false, 0},
        {"an idle outside", {{Signal::Idle, 1007.3}}, Idle, 970, 1000, false, 0},
        {"an idle, a neighbour's text three times as strong 18 Hz above it, over its upper tone", {{Signal::Idle, 1010}, {Signal::Text, 1028, 3}},
         Idle, 970, 1020, true, 1010},
        {"that text alone, no idle", {{Signal::Text, 1028, 3}}, Idle, 970, 1020, false, 0},
        {"a carrier's line", {{Signal::Carrier, 1023.4}}, Lines, 2, 0, true, 1023.4},
        {"a carrier's line below, fourth order", {{Signal::Carrier, 968.2}}, Lines, 4, 0, true, 968.2},
        {"noise alone, no line", {}, Lines, 2, 0, false, 0},
        {"a carrier, the watch within 30 Hz", {{Signal::Carrier, 1023.4}}, Lines, 2, 30, true, 1023.4},
        {"a carrier beyond the watch's 20 Hz", {{Signal::Carrier, 1023.4}}, Lines, 2, 20, false, 0},
        {"a station's carrier", {{Signal::Carrier, 1003}}, Station, 0, 0, true, 1003},
        {"a station's idle", {{Signal::Idle, 1001}}, Station, 0, 0, true, 1001},
        {"noise alone, no station", {}, Station, 0, 0, false, 0},
        {"a carrier 40 Hz off, no station", {{Signal::Carrier, 1040}}, Station, 0, 0, false, 0},
        {"an idle begun a third of a second ago", {{Signal::Idle, 1007.3, 1, 0.7}}, Recent, 1007, 0, true, 1007.3},
        {"an idle all through", {{Signal::Idle, 1007.3}}, Recent, 1007, 0, false, 0},
        {"beside a neighbour, the idle nearer", {{Signal::Idle, 1010}, {Signal::Carrier, 1010 + 1.5 * kBaud}}, Nearer, 1010 + kBaud, 0, true, 1010},
        {"no idle nearer", {{Signal::Idle, 1010 + kBaud}}, Nearer, 1010 + kBaud, 0, false, 0},
        {"... the one found better balanced, but its tone and the noise beyond, no line of its own: the idle nearer", {{Signal::Idle, 1010}},
         Nearer, 1010 + kBaud, 1.01, true, 1010},
        {"... the one found better balanced, its tone and a neighbour's carrier, a line of its own: it stays",
         {{Signal::Idle, 1010}, {Signal::Carrier, 1010 + 1.5 * kBaud}}, Nearer, 1010 + kBaud, 1.01, false, 0},
        {"BPSK text, from its carrier's line", {{Signal::Text, 1020}}, Centre, 1020, 0, true, 1020},
        {"... from its line a step above", {{Signal::Text, 1020}}, Centre, 1020 + kBaud / 2, 0, true, 1020},
        {"... a carrier a symbol rate below it, whose tone stands beside the step below", {{Signal::Text, 1020}, {Signal::Carrier, 1020 - kBaud}},
         Centre, 1020, 0, true, 1020},
        {"... a carrier 10 dB stronger a step above it: still its own", {{Signal::Text, 1020}, {Signal::Carrier, 1020 + kBaud / 2, 3}},
         Centre, 1020, 0, true, 1020},
    };
    for (const Case& c : cases) {
        const SearchBuffer b = buffer(c.signals);
        const Survey s = surveyOf(b);
        double hz = 0, phase = 0, strength = 0, weaker = 0, slowHz = 0, slow = 0;
        bool found = false;
        double near = 0.5;
        if (c.kind == Idle) {
            found = s.idleSearch(c.low, c.high, hz, phase, strength, weaker);
        } else if (c.kind == Lines) {
            LineSpectra spectra;
            spectra.search(b, kMixedAt, kMixedAt, 45, 0, 0, int(c.low), hz, strength, slowHz, slow, c.high);
            found = strength >= tuning::kLineDetect;
            near = 0.3;
        } else if (c.kind == Station) {
            found = s.stationLine(kMixedAt, 5, hz);
            near = kRecoverStepHz;
        } else if (c.kind == Centre) {
            hz = s.centre(2, c.low, phase);
            found = true;
            near = 0.01;
        } else if (c.kind == Recent) {
            found = s.idleSearch(c.low - 1, c.low + 1, hz, phase, strength, weaker) && s.recentIdle(hz, phase, strength);
        } else {
            hz = c.low;
            found = s.sharedNearer(hz, phase, strength, c.high);
        }
        EXPECT_EQ(found, c.found) << c.what;
        if (c.found && found) {
            EXPECT_NEAR(hz, c.hz, near) << c.what;
        }
    }
}

TEST(Survey, WhereACarrierLies)
{
    // Where a carrier found lies, whatever the buffer shows (the operator tuned at 1000 Hz, the
    // station was read there last): whereAnswered, near enough where he tuned for a partner's
    // answer; besideOther, taken beside a second-order line that is no sideband of the station's.
    enum Test { Answered, BesideOther };
    const struct {
        const char* what;
        Test test;
        double hz, lineHz;
        bool expected;
    } cases[] = {
        {"30 Hz off: where a partner answers", Answered, kMixedAt + 30, 0, true},
        {"32 Hz below: farther", Answered, kMixedAt - 32, 0, false},
        {"between the station and a line 20 Hz off", BesideOther, kMixedAt + 4.5, kMixedAt + 20, true},
        {"on the station, its own sideband beside", BesideOther, kMixedAt, kMixedAt + kBaud / 2, false},
        {"no line found", BesideOther, kMixedAt + 4.5, 0, false},
    };
    const SearchBuffer b = buffer({});
    for (const auto& c : cases) {
        const bool got = c.test == Answered ? surveyOf(b).whereAnswered(c.hz) : Survey::besideOther(c.hz, c.lineHz, kMixedAt);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Survey, Quiet)
{
    // Nothing but noise within a few hertz of 1000 Hz; not told before a second is heard.
    const struct {
        const char* what;
        std::vector<Signal> signals;
        bool quiet;
    } cases[] = {
        {"noise alone", {}, true},
        {"a carrier", {{Signal::Carrier, 1003}}, false},
        {"an idle", {{Signal::Idle, 1001}}, false},
        {"a carrier 40 Hz off", {{Signal::Carrier, 1040}}, true},
    };
    for (const auto& c : cases) {
        const SearchBuffer b = buffer(c.signals);
        EXPECT_EQ(surveyOf(b).quietAt(kMixedAt), c.quiet) << c.what;
    }
    SearchBuffer half;
    for (int i = 0; i < SearchBuffer::kSize / 2; ++i)
        half.push(cplx(1e-3, 0));
    EXPECT_FALSE(surveyOf(half).quietAt(kMixedAt)) << "half a second heard";
}

TEST(Survey, IdleSpectrumMediansAtOnceAreThoseOneByOne)
{
    // The search's span across the ends of the spectrum: each bin's median from the sliding sort
    // is the one worked out alone; the buffer changed, it is anew. (Of a buffer whose samples
    // have no imaginary part, each bin's power is all but that of its mirror image, many the same
    // to the last few bits; of silence, all are the same.)
    auto real = [](const SearchBuffer& from) {
        SearchBuffer b;
        for (int i = 0; i < SearchBuffer::kSize; ++i)
            b.push(cplx(from.at(i).real(), 0));
        return b;
    };
    struct Case { const char* what; SearchBuffer b; } cases[] = {
        {"noise and a strong idle", buffer({{Signal::Idle, 1010, 3}}, 5)},
        {"no imaginary part", real(buffer({{Signal::Idle, 1010, 3}}, 6))},
        {"silence", SearchBuffer()},
    };
    for (Case& c : cases) {
        const IdleSpectrum& once = c.b.idleSpectrum(c.b.idleWindow());
        once.prepareMedians(-80, IdleSpectrum::kBins + 80);
        std::vector<double> slid;
        for (int k = 0; k < IdleSpectrum::kBins; ++k)
            slid.push_back(once.medianNoiseAt(k));
        const SearchBuffer copy = c.b;
        IdleSpectrum alone;
        alone.compute(copy, copy.idleWindow());
        for (int k = 0; k < IdleSpectrum::kBins; ++k)
            ASSERT_EQ(slid[std::size_t(k)], alone.medianNoiseAt(k)) << c.what << ", bin " << k;
        c.b.push(cplx(1, 0));
        EXPECT_NE(c.b.idleSpectrum(c.b.idleWindow()).at(0), copy.idleSpectrum(copy.idleWindow()).at(0)) << c.what;
    }
}

TEST(Survey, WhatTheWatchesSee)
{
    // The watches' detections (watch.h), the operator tuned at 1000 Hz, a signal followed at
    // followed: nearerIdle, an idle within d of where he tuned taken as a reply's (clear, or faint
    // only with its own line and off the spectrum of the signal followed); faintIdle, QPSK's faint
    // idle with its own line, off the body of the signal followed; followedLine, a line the signal
    // followed puts there itself (a step from its carrier, not far over its own); carrierOf, the
    // carrier of a QPSK line found a step beside it; otherIdle, a clear idle elsewhere than the
    // loops; sideband, BPSK loops on a sideband, the carrier a step beside (not a stronger line
    // reaching into that place from a step beyond, nor a neighbour's text's line near it).
    enum Test { Nearer, Faint, Followed, CarrierOf, Other, Sideband };
    struct Case {
        const char* what;
        std::vector<Signal> signals;
        Test test;
        double followed; // where the loops are
        bool read;       // the signal followed is read
        double at;       // Followed: the line looked at; CarrierOf: where the line was found
        bool expected;   // CarrierOf: the carrier placed within half a hertz of expectedHz
        double expectedHz = 0;
        unsigned seed = 1; // the noise's
    } cases[] = {
        {"a clear idle nearer", {{Signal::Idle, 1005, 0.3}}, Nearer, 1042, false, 0, true, 1005},
        {"noise alone", {}, Nearer, 1042, false, 0, false},
        {"a clear idle farther than d", {{Signal::Idle, 1030, 0.3}}, Nearer, 1042, false, 0, false},
        {"a clear idle nearer sharing a tone with one beyond the range", {{Signal::Idle, 1050 - kBaud, 0.3}, {Signal::Idle, 1050, 0.3}}, Nearer, 960, false, 0, false},
        {"a clear idle in the body of a signal read", {{Signal::Idle, 1005, 0.3}}, Nearer, 1008, true, 0, false},
        {"the same, the signal there not read", {{Signal::Idle, 1005, 0.3}}, Nearer, 1008, false, 0, true, 1005},
        {"an idle with its own line off the signal followed", {{Signal::Idle, 1005, 0.3}}, Faint, 1042, true, 0, true, 1005},
        {"in the body of the signal followed", {{Signal::Idle, 1005, 0.3}}, Faint, 1008, true, 0, false},
        {"half a symbol rate from it, sharing its idle's tone", {{Signal::Carrier, 1005 + kBaud / 2, 0.3}, {Signal::Carrier, 1005 - kBaud / 2, 0.3}}, Faint, 1005 + kBaud / 2, true, 0, false},
        {"a step from an idle followed", {{Signal::Idle, 1010}}, Followed, 1010, true, 1010 + kBaud / 2, true},
        {"off its steps", {{Signal::Idle, 1010}}, Followed, 1010, true, 1010 + 10, false},
        {"a far stronger carrier a step from a weak one followed", {{Signal::Carrier, 1010, 0.05}, {Signal::Carrier, 1010 + kBaud / 2}}, Followed, 1010, true, 1010 + kBaud / 2, false},
        {"a clear idle elsewhere", {{Signal::Idle, 1020, 0.3}}, Other, 1000, false, 0, true, 1020},
        {"the idle the loops are on", {{Signal::Idle, 1020, 0.3}}, Other, 1019, false, 0, false},
        {"the loops a step below a carrier", {{Signal::Carrier, 1010 + kBaud / 2, 0.3}}, Sideband, 1010, false, 0, true, 1010 + kBaud / 2},
        {"the loops on the carrier", {{Signal::Carrier, 1010, 0.3}}, Sideband, 1010, false, 0, false},
        {"a strong carrier a step beyond that place", {{Signal::Carrier, 1010, 0.1}, {Signal::Carrier, 1010 + kBaud, 1}}, Sideband, 1010, false, 0, false},
        {"the loops a step above a signal's text", {{Signal::Text, 1010 - kBaud / 2, 0.3}}, Sideband, 1010, false, 0, true, 1010 - kBaud / 2},
        {"a neighbour's text, its line two steps up 1.9 Hz below that place", {{Signal::Carrier, 1010, 0.04}, {Signal::Text, 1010 - 1.5 * kBaud - 1.9, 0.4}}, Sideband, 1010, false, 0, false, 0, 14},
        {"a QPSK line found a step beside its carrier", {{Signal::Carrier, 1045, 0.3}, {Signal::Carrier, 1010, 0.3}}, CarrierOf, 1045, true, 1010 + kBaud / 4, true, 1010},
    };
    for (const Case& c : cases) {
        const SearchBuffer b = buffer(c.signals, c.seed);
        const Survey s(b, kMixedAt, kMixedAt, 45, true);
        const watch::Followed f{c.followed, c.test == Nearer, c.read};
        watch::Idle idle;
        bool got = false;
        double hz = 0;
        switch (c.test) {
        case Nearer: got = watch::nearerIdle(s, kMixedAt, 25, f, Sighting(1), idle); hz = idle.hz; break;
        case Faint: got = watch::faintIdle(s, kMixedAt, 25, c.followed, idle); hz = idle.hz; break;
        case Followed: {
            double noise = 0;
            got = watch::followedLine(s, 2, c.at, c.followed, std::norm(s.lines(2, c.followed, true, noise)[1]));
            break;
        }
        case CarrierOf: {
            double beside = 0;
            hz = watch::carrierOf(s, 4, c.at, c.followed, {}, beside);
            got = std::abs(hz - c.expectedHz) < 0.5;
            break;
        }
        case Other: got = watch::otherIdle(s, kMixedAt, 45, c.followed, idle); hz = idle.hz; break;
        case Sideband: {
            int side = 0;
            double phase = 0;
            got = watch::sideband(s, c.followed, tuning::kSidebandOver, side, phase);
            hz = c.followed + side * kBaud / 2;
            break;
        }
        }
        EXPECT_EQ(got, c.expected) << c.what;
        if (got && c.test != CarrierOf && c.test != Followed) {
            EXPECT_NEAR(hz, c.expectedHz, 0.5) << c.what;
        }
    }
}
