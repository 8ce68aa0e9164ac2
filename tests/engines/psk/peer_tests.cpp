// Recordings of another program's BPSK31 and QPSK31 (tests/data/peer): we copy them, and our
// QPSK31 transmission of the same text carries the same phase changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>

#include "engines/psk/dsp/dsp.h"
#include "engines/sound/wavfile.h"
#include "support.h"

using namespace psktest;

namespace {

const std::string kData = SONDREL_TEST_DATA "/peer/";

std::string sentText()
{
    std::ifstream f(kData + "text.txt", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string t = s.str();
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    return t;
}

std::vector<float> recording(const std::string& name)
{
    std::vector<std::int16_t> raw;
    EXPECT_EQ(sound::readWav(kData + name, raw), 0) << name;
    return std::vector<float>(raw.begin(), raw.end());
}

// A recording's mean power while its signal is on (its silence, under the floor, left out).
double signalPower(const std::vector<float>& sound, float floor = 100)
{
    double power = 0;
    std::size_t n = 0;
    for (float v : sound)
        if (std::abs(v) > floor) {
            power += double(v) * v;
            ++n;
        }
    return power / double(std::max<std::size_t>(n, 1));
}

// The BPSK31 recording's first 20 seconds, as a station sends an over (it starts with its idle);
// read once for all the rows that use it.
const std::vector<float>& peerRecordingStart()
{
    static const std::vector<float> start = [] {
        auto s = recording("bpsk31-1000hz.wav");
        s.resize(std::min(s.size(), std::size_t(20 * psk::kSampleRate)));
        return s;
    }();
    return start;
}

// The phase change of every symbol of a PSK31 signal on 1000 Hz in quarter turns (0..3),
// measured at the symbol centres, where the envelope peaks.
std::vector<int> phaseChanges(const std::vector<float>& sound)
{
    const int sps = psk::kSamplesPerSymbol, half = sps / 4;
    std::vector<std::complex<double>> base(sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i)
        base[i] = double(sound[i]) * std::polar(1.0, -2 * psk::kPi * 1000.0 * double(i) / psk::kSampleRate);
    // Averaged over the middle half of a symbol: the image at 2000 Hz and the edges drop out.
    std::vector<std::complex<double>> sum(base.size() + 1);
    for (std::size_t i = 0; i < base.size(); ++i)
        sum[i + 1] = sum[i] + base[i];
    auto centre = [&](std::size_t c) { return (sum[c + half] - sum[c - half]) / double(2 * half); };
    std::size_t best = 0;
    double top = -1;
    for (std::size_t t = half; t < std::size_t(sps + half); ++t) {
        double e = 0;
        for (std::size_t c = t; c + half < base.size(); c += sps)
            e += std::norm(centre(c));
        if (e > top) {
            top = e;
            best = t;
        }
    }
    double peak = 0;
    for (std::size_t c = best; c + half < base.size(); c += sps)
        peak = std::max(peak, std::abs(centre(c)));
    std::vector<int> changes;
    std::complex<double> prev(0, 0);
    for (std::size_t c = best; c + half < base.size(); c += sps) {
        std::complex<double> p = centre(c);
        if (std::abs(p) > 0.3 * peak && std::abs(prev) > 0.3 * peak) {
            int q = int(std::lround(std::arg(p * std::conj(prev)) / (psk::kPi / 2)));
            changes.push_back((q + 4) % 4);
        }
        prev = p;
    }
    return changes;
}

} // namespace

TEST(PeerRecordings, CopiedWithoutErrorsAfterTheFirstCharacters)
{
    // AFC off on the frequency, and AFC on from 10 Hz away as the program runs.
    struct Case { const char* file; int mode; double tuned; int afc; } cases[] = {
        {"bpsk31-1000hz.wav", 0, 1000, 0}, {"bpsk31-1000hz.wav", 0, 1010, 45},
        {"qpsk31-1000hz.wav", 1, 1000, 0}, {"qpsk31-1000hz.wav", 1, 990, 45}};
    const std::string text = sentText();
    ASSERT_GT(text.size(), 200u);
    for (const auto& c : cases) {
        auto got = receive(recording(c.file), {{c.tuned, c.mode, c.afc}});
        EXPECT_NE(got[0].find(text.substr(3)), std::string::npos) << c.file << " at " << c.tuned << ": " << got[0];
    }
}

TEST(PeerRecordings, OurQpskCarriesTheSamePhaseChanges)
{
    const std::string text = sentText();
    auto theirs = phaseChanges(recording("qpsk31-1000hz.wav"));
    auto ours = phaseChanges(transmission(text, 1, 1000));
    // Ours from the first change that is not a reversal of the preamble to the last one before
    // the reversals of the end. The first and last four depend on the bits before and after the
    // text too (the coder's memory), which differ: the recording has more characters around it.
    auto first = std::find_if(ours.begin(), ours.end(), [](int q) { return q != 2; }) + 4;
    auto last = std::find_if(ours.rbegin(), ours.rend(), [](int q) { return q != 2 && q != 0; }).base() - 4;
    ASSERT_LT(first, last);
    std::vector<int> body(first, last);
    ASSERT_GT(body.size(), 1000u);
    EXPECT_NE(std::search(theirs.begin(), theirs.end(), body.begin(), body.end()), theirs.end());
    // And the table matters: the same text on inverted QPSK is not in the recording.
    auto inverted = phaseChanges(transmission(text, 2, 1000));
    auto ifirst = std::find_if(inverted.begin(), inverted.end(), [](int q) { return q != 2; });
    std::vector<int> ibody(ifirst, ifirst + 200);
    EXPECT_EQ(std::search(theirs.begin(), theirs.end(), ibody.begin(), ibody.end()), theirs.end());
}

TEST(PeerRecordings, CopiedWhileANeighbourCalls)
{
    // A crowded band: a recording at -8 dB on a channel tuned to it with AFC, and 32 s in a
    // neighbour 45 Hz up, as strong, calls (our transmitter: 20 s of idle, its call, idle to the
    // end). Its idle took the loops away from the station copied, with these noises.
    const std::string text = sentText();
    struct Case { const char* file; int mode; unsigned seed; } cases[] = {
        {"bpsk31-1000hz.wav", 0, 3}, {"qpsk31-1000hz.wav", 1, 1}};
    for (const auto& c : cases) {
        auto sound = recording(c.file);
        const double power = signalPower(sound);
        psk::Transmitter tx(std::sqrt(power / 0.375)); // our signal's power is 3/8 of its peak's square
        tx.setFrequency(1045);
        tx.queueControl(3);
        tx.start(c.mode);
        std::vector<float> call(8000 * 32, 0.0f), block(1024);
        std::vector<psk::TxEvent> events;
        while (call.size() < sound.size()) {
            if (call.size() == 8000 * 32 + 1024 * 8 * 20)
                for (char ch : std::string("CQ CQ CQ de N0CALL N0CALL pse K"))
                    tx.queueCharacter(static_cast<unsigned char>(ch));
            tx.fill(block.data(), int(block.size()), events);
            call.insert(call.end(), block.begin(), block.end());
        }
        for (std::size_t i = 0; i < sound.size(); ++i)
            sound[i] += call[i];
        addNoise(sound, power, -8, c.seed);
        const std::string got = receive(sound, {{1000, c.mode, 45}})[0];
        EXPECT_NE(got.find(text.substr(3)), std::string::npos) << c.file << ": " << got;
    }
}

namespace {

// The analytic signal of a sound: its negative frequencies out.
std::vector<std::complex<double>> analytic(const std::vector<float>& s)
{
    std::size_t n = 1;
    while (n < s.size())
        n *= 2;
    std::vector<std::complex<double>> x(n);
    std::copy(s.begin(), s.end(), x.begin());
    psk::fft(x);
    for (std::size_t k = 0; k < n; ++k) // conjugated, so that the forward transform inverts
        x[k] = std::conj(k == 0 || k == n / 2 ? x[k] : k < n / 2 ? 2.0 * x[k] : 0.0);
    psk::fft(x);
    x.resize(s.size());
    for (auto& v : x)
        v = std::conj(v) / double(n);
    return x;
}

// The start of the recording turned up by hz (through its analytic signal, made once), as a
// station a few hertz away.
std::vector<float> shifted(double hz)
{
    static const auto start = analytic(peerRecordingStart());
    std::vector<float> out(start.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        out[i] = float((start[i] * std::polar(1.0, 2 * psk::kPi * hz * double(i) / psk::kSampleRate)).real());
    return out;
}

// Our transmitter at hz: idle for so many seconds, then the text.
std::vector<float> calling(const std::string& text, int mode, double hz, double idle)
{
    psk::Transmitter tx;
    tx.setFrequency(hz);
    tx.start(mode);
    std::vector<float> out, block(1024);
    std::vector<psk::TxEvent> events;
    while (out.size() < std::size_t(idle * 8000)) {
        tx.fill(block.data(), int(block.size()), events);
        out.insert(out.end(), block.begin(), block.end());
    }
    for (char ch : text)
        tx.queueCharacter(static_cast<unsigned char>(ch));
    tx.queueControl(1);
    while (tx.active()) {
        tx.fill(block.data(), int(block.size()), events);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

} // namespace

namespace {

struct QsoCase {
    const char* what;
    double quiet;
    double offset;
    bool over;
    int afc;
    double neighbour;
    double neighbourBefore;
    unsigned seed;
    bool ours = false;
    double snr = -8;
    int mode = 0;
    const char* opening = nullptr;
    int late = 0;
    double neighbourIdle = 0;
    double skip = 0;
};

// A row names itself in the test's report.
void PrintTo(const QsoCase& c, std::ostream* os) { *os << c.what; }

// A QSO with AFC on and the squelch as the program starts: the first 20 s of the recording on
// the tuned frequency (long enough to hold the channel), quiet, and the same 20 s again some
// hertz away. The old receiver held the channel where the first station had been and printed
// a line beside the reply as garbage.
// Without AFC the channel cannot reach the reply: the loops hold a line beside it, which
// is no signal to copy, and nothing is printed.
// A neighbour just beyond the range, calling in the quiet, puts one of its idle's tones inside
// it: the channel went there, and held the reply's lower tone instead of the reply (in the
// noise of seed 2; the tone and the noise beside it made an idle).
// A neighbour two symbol rates from the reply, starting with it: one tone of each idle made
// a pair between them as clear as an idle, and the search took it (or passed the reply's
// idle over as beside it), and held the loops where the station had been.
// ours: the stations are our transmitter's, each with its own text (and the SNR given): a
// neighbour calling 44 Hz down in the quiet took the loops, and the reply's idle beside its
// text was never seen: the reply was lost to the end. With a neighbour just beyond the range,
// the reply's carrier, found in one place search after search, was taken for a line beside it
// (the text's power either side of it decided), and the reply was copied only at its end.
// In QPSK31 too a neighbour calling in the quiet took the loops and kept them: the reply's idle
// beside its text was never seen, and only the neighbour was printed.
// A reply 31.25 Hz from a neighbour followed in the quiet has its carrier where the neighbour's
// own lines fall (two steps of them): it was passed over as one of them until the neighbour stopped.
// A reply 3 Hz nearer where the operator tuned than a neighbour calling on the other side was
// not nearer enough, and the neighbour was printed to its end.
// A reply taken while the loops follow a neighbour was read at the neighbour's symbol timing
// (half a symbol off): its first word was lost while the timing crept over. late: the reply
// starts so many samples after the block, off the first station's symbol timing.
// The loops where the station had been, a neighbour farther off as strong as the reply: the
// search found the neighbour's line as often as the reply's, and the reply's never stayed the
// strongest long enough to be taken.
// A QPSK31 reply starting while the loops follow a neighbour calling in the quiet, with one of
// its idle's tones in the neighbour's spectrum, was passed over as a pair of the neighbour's
// text lines: the neighbour was printed to its end. A pair of lines between a reply's carrier and
// such a neighbour, its middle 7 Hz from the reply's carrier, was taken for an idle nearer where
// the operator tuned, and nothing was read for seconds. A reply 14 Hz from that neighbour has its
// middle where a tone of the neighbour's idle would be: it was passed over until the neighbour
// stopped. neighbourIdle: the neighbour idles so long first. A weak reply whose opening idle
// was lost (skip: it comes in so many seconds into its over) puts its carrier's line under the
// detection level, though in one place search after search: it was never taken. A reply 32 Hz
// from a neighbour followed has one tone of its idle in the body of the neighbour's text, which
// stands far less over the power around it than the other tone: the idle was passed over as
// unbalanced, and the neighbour printed. Our over while the loops followed a neighbour taken in
// the quiet sent them back where the station had been with the last second still mixed where
// they were: an idle the search found in that was taken for the station back, and the reply
// was never read. A weak reply without its opening idle, taken by its carrier's line beside a
// neighbour followed, was put on a line of its envelope (the strongest of the three in the last
// block), and garbage printed. A weak reply's opening idle beside a neighbour followed stood
// under the level of a clear idle in each block it was seen, or in QPSK31 in all but one: the
// neighbour was printed to its end. A weak QPSK31 reply was placed by its idle as it began,
// with the second of noise before it: 0.3 Hz off, its first characters were lost. A weak
// QPSK31 reply is found a second or so after it begins: its first words were lost while the
// loops pulled in on its text. A weak QPSK31 reply's opening idle beside a neighbour followed
// stood over a faint idle's level but under a clear one's, in the same place block after block:
// the neighbour was printed to its end. A QPSK31 reply 30 Hz off, its idle placed a few tenths
// beyond, was not taken as the reply, and a neighbour 20 Hz beyond it drowning it took the loops.
// A neighbour 40 Hz off that began calling before the station's end reached into its band with
// its skirts: the station was held "on the air", and the reply never listened for. A weak
// reply's opening idle beside a neighbour's text, the loops where the station had been, stood
// under a clear idle's level in every block: the reply was found by its carrier 8 s late.
// A neighbour followed in the quiet that stopped while a reply without its opening idle was on
// left the reply's carrier half a symbol rate from the loops: it was passed over as the
// neighbour's line for two seconds. Loops held at the edge of the range by a neighbour just
// beyond it took a pair of noise lines nearer for the reply's idle, and the reply was lost.
// The reply's carrier after a neighbour followed stopped was wanted in one place for two
// seconds: its words were lost meanwhile, and where noise lifted a line elsewhere, all of them.
// QPSK loops left by such a neighbour slid onto a line of the reply's half a symbol rate from
// its carrier and printed garbage: the reply's carrier was passed over as a line of theirs.
// A weak QPSK31 reply's line, with the loops reading noise there, stood out in one search in
// two, never five running: it was found ten seconds late. BPSK31 loops held at the edge of the
// range beside the reply's sideband printed garbage to its end.
// A weak reply's carrier 25 Hz from a neighbour followed stood under the detection level in
// every other search: it was taken as the neighbour stopped, nine seconds late. A weak reply
// taken, read at a low quality beside a neighbour 20 Hz off, sent the loops searching: the
// neighbour's carrier, moved half a symbol rate to where both had power, passed for the
// reply's found again, and the loops went there. A weak QPSK31 reply's idle tones beside a
// neighbour's text stood clear in one search only: it was found by its text, sixteen seconds late.
// A weak reply 40 Hz off beside a neighbour 18-21 Hz beyond it and beyond the range: its idle
// was taken for text of a line of the neighbour's envelope, or never stood clear; it was found
// as the neighbour stopped, and nothing of it was printed. A weak BPSK31 reply's opening idle,
// one tone in a neighbour's text, stood clear in one search only: it was found by its carrier
// seconds later, its calls lost. A weak QPSK31 reply 40 Hz off, its opening idle spoiled by a
// neighbour beyond it, was found only by its closing idle, and garbage printed meanwhile. Loops
// left on a neighbour that stopped took a reply's carrier 14 Hz from them for a line of theirs
// beside, and sat at the edge of the range while the reply's words went by.
const QsoCase kQsoCases[] = {
    {"a reply 15 Hz up after 4 s", 4, 15, false, 45, 0, 0, 1},
    {"the station back 8 Hz down after 30 s", 30, -8, false, 45, 0, 0, 1},
    {"a reply 15 Hz down after our over", 4, -15, true, 45, 0, 0, 1},
    {"a reply 15 Hz up, AFC off", 4, 15, false, 0, 0, 0, 1},
    {"a reply on the same hertz, a neighbour 50 Hz down calling in the quiet", 4, 0, false, 45, -50, 3, 2},
    {"a reply 4 Hz down after our over, a neighbour 58.5 Hz up starting with it", 4, -4, true, 45, 58.5, 0, 2},
    {"ours, +10 dB: a reply 10 Hz down after 30 s, a neighbour 44 Hz down calling in the quiet", 30, -10, false, 45, -44, 12, 2, true, 10},
    {"ours, +10 dB: the same, in other noise", 30, -10, false, 45, -44, 12, 3, true, 10},
    {"ours, +10 dB: a reply 20 Hz up after 30 s, a neighbour 47 Hz up calling from 10 s before it", 30, 20, false, 45, 47, 10, 2, true, 10},
    {"ours, QPSK31, +10 dB: a reply 10 Hz up after 30 s and our over, a neighbour 43 Hz up calling from 2 s before it", 30, 10, true, 45, 43, 2, 1, true, 10, 1},
    {"ours, +10 dB: a reply 12 Hz up after our over, a neighbour 43.25 Hz up calling from 3 s before it (31.25 Hz from the reply)", 4, 12, true, 45, 43.25, 3, 1, true, 10},
    {"ours: a reply 40 Hz down after 4 s, a neighbour 43 Hz up calling from 3 s before it", 4, -40, false, 45, 43, 3, 1, true},
    {"ours, QPSK31: a reply 40 Hz down after 4 s, half a symbol later than the station before, a neighbour 43 Hz up calling from 3 s before it", 4, -40, false, 45, 43, 3, 1, true, -8, 1, "n0call de k1abc", 128},
    {"+10 dB: a reply 20 Hz down after 30 s and our over, a neighbour 57 Hz down calling from 12 s before it", 30, -20, true, 45, -57, 12, 1, false, 10},
    {"+10 dB: a reply 20 Hz up after 30 s, a neighbour 50 Hz up calling from 3 s before it", 30, 20, false, 45, 50, 3, 1, false, 10},
    {"ours, QPSK31: a reply 20 Hz up after 30 s, a neighbour 40 Hz up calling from 16 s before it (its end, after the neighbour)", 30, 20, false, 45, 40, 16, 3, true, -8, 1, "qth is here rst 599 599 how copy"},
    {"ours, QPSK31: a reply 15 Hz down after 4 s, a neighbour 40 Hz down calling from 2.8 s before it, after 3 s of idle", 4, -15, false, 45, -40, 2.8, 1, true, -8, 1, nullptr, 0, 3},
    {"+10 dB: a reply 20 Hz up after 30 s and our over, a neighbour 50 Hz up calling from 3 s before it, after 3 s of idle", 30, 20, true, 45, 50, 3, 3, false, 10, 0, nullptr, 0, 3},
    {"ours, QPSK31: a reply 26 Hz down after 30 s, a neighbour 40 Hz down calling from 17 s before it, after 3 s of idle (14 Hz from the reply)", 30, -26, false, 45, -40, 17, 3, true, -8, 1, nullptr, 0, 3},
    {"-12 dB: a reply 15 Hz down after our over, its opening idle lost in a fade", 4, -15, true, 45, 0, 0, 2, false, -12, 0, "lazy dog", 0, 0, 2.5},
    {"ours, QPSK31, +10 dB: a reply 10 Hz down after 4 s, a neighbour 42.3 Hz down calling from 3.5 s before it, after 3 s of idle", 4, -10, false, 45, -42.3, 3.5, 2, true, 10, 1, nullptr, 0, 3},
    {"ours, QPSK31, +10 dB: a reply 10 Hz up after 6 s and our over, a neighbour 42.3 Hz up calling from 3.5 s before it, after 3 s of idle", 6, 10, true, 45, 42.3, 3.5, 2, true, 10, 1, nullptr, 0, 3},
    {"ours, -13 dB: a reply 7 Hz up after our over, its opening idle lost, a neighbour 43 Hz down calling from 0.5 s before it", 4, 7, true, 45, -43, 0.5, 2, true, -13, 0, "qth is here", 0, 3, 1.2},
    {"ours, -13 dB: a reply 10 Hz down after 4 s, a neighbour 44 Hz down calling from 2 s before it", 4, -10, false, 45, -44, 2, 9, true, -13, 0, "qth is here"},
    {"ours, QPSK31, -13 dB: a reply 15 Hz up after 30 s, a neighbour 45 Hz up calling from 3 s before it, after 3 s of idle", 30, 15, false, 45, 45, 3, 1, true, -13, 1, "qth is here", 0, 3},
    {"ours, QPSK31, -13 dB: a reply 40 Hz down after 4 s", 4, -40, false, 45, 0, 0, 1, true, -13, 1, "n0call de k1abc"},
    {"ours, QPSK31, -13 dB: a reply 30 Hz up after 4 s", 4, 30, false, 45, 0, 0, 6, true, -13, 1, "n0call de k1abc"},
    {"ours, QPSK31, -13 dB: a reply 10 Hz down after 4 s, a neighbour 41 Hz down calling from 3 s before it, after 3 s of idle", 4, -10, false, 45, -41, 3, 4, true, -13, 1, "name is bob", 0, 3},
    {"ours, QPSK31, +10 dB: a reply 30 Hz up after 30 s, a neighbour 50 Hz up calling from 6 s before it, after 3 s of idle", 30, 30, false, 45, 50, 6, 1, true, 10, 1, "how copy", 0, 3},
    {"ours, +10 dB: a reply 30 Hz up after 4 s, a neighbour 40.6 Hz up calling from 8 s before it (before the station's end)", 4, 30, false, 45, 40.6, 8, 1, true, 10, 0, "599 599 how copy"},
    {"-11 dB: a reply 25 Hz up after our over, a neighbour 48 Hz up from 4 s before it", 4, 25, true, 45, 48, 4, 6, false, -11, 0, "quick brown fox"},
    {"ours, +10 dB: a reply 25 Hz up after 30 s, its opening idle lost, a neighbour 42 Hz up calling from 19 s before it, after 3 s of idle", 30, 25, false, 45, 42, 19, 4, true, 10, 0, "call name is bob", 0, 3, 1.5},
    {"ours, +10 dB: a reply 30 Hz down after 30 s, its opening idle lost, a neighbour 45.6 Hz down (beyond the range) calling from 16 s before it, after 3 s of idle", 30, -30, false, 45, -45.6, 16, 1, true, 10, 0, "name is bob", 0, 3, 1.5},
    {"ours: a reply 30 Hz up after 30 s, a neighbour 42 Hz up calling from 14 s before it, stopping while the reply is on", 30, 30, false, 45, 42, 14, 1, true, -8, 0, "the call name is bob"},
    {"ours, QPSK31, +10 dB: a reply 20 Hz up after 30 s, a neighbour 34 Hz up calling from 10 s before it, stopping while the reply is on", 30, 20, false, 45, 34, 10, 1, true, 10, 1, "is here rst 599"},
    {"ours, QPSK31: a reply 20 Hz down after 30 s, a neighbour 34 Hz down calling from 14 s before it, stopping while the reply is on", 30, -20, false, 45, -34, 14, 2, true, -8, 1, "name is bob qth is here"},
    {"ours: a reply 30 Hz up after 30 s, a neighbour 44 Hz up calling from 10 s before it, stopping while the reply is on", 30, 30, false, 45, 44, 10, 1, true, -8, 0, "599 599 how copy"},
    {"ours: a reply 10 Hz up after 4 s, a neighbour 35 Hz up calling from 10 s before it", 4, 10, false, 45, 35, 10, 2, true, -8, 0, "k1abc tnx for the call"},
    {"ours: a reply 20 Hz down after 30 s, a neighbour 40 Hz down calling from 6 s before it", 30, -20, false, 45, -40, 6, 1, true, -8, 0, "is bob qth is here"},
    {"ours, QPSK31: a reply 20 Hz down after 4 s, a neighbour 45 Hz down calling from 10 s before it", 4, -20, false, 45, -45, 10, 1, true, -8, 1, "is bob qth is here"},
    {"a reply 40 Hz up after our over, a neighbour 58 Hz up (beyond the range) calling from 1.4 s before it", 4, 40, true, 45, 58, 1.4, 1, false, -8, 0, "brown fox"},
    {"ours: a reply 40 Hz down after 4 s, a neighbour 61 Hz down (beyond the range) calling from 1.4 s before it", 4, -40, false, 45, -61, 1.4, 3, true, -8, 0, "qth is here rst 599"},
    {"ours: a reply 40 Hz up after 4 s, a neighbour 58 Hz up (beyond the range) calling from 3 s before it", 4, 40, false, 45, 58, 3, 3, true, -8, 0, "k1abc tnx for the call"},
    {"ours, QPSK31: a reply 40 Hz down after 30 s, a neighbour 57 Hz down (beyond the range) calling from 10 s before it", 30, -40, false, 45, -57, 10, 3, true, -8, 1, "599 599 how copy"},
    {"ours: a reply 30 Hz up after 4 s, a neighbour 44 Hz up calling from 10 s before it, stopping while the reply is on (14 Hz from the loops left on it)", 4, 30, false, 45, 44, 10, 3, true, -8, 0, "is bob qth is here"},
};

} // namespace

// Each row of the table is a test of its own, so that shards of them run side by side.
class QsoTable : public ::testing::TestWithParam<QsoCase> {};

TEST_P(QsoTable, AReplyAndAReturningStationAreCopiedWhereTheyCome)
{
    const std::string text = sentText();
    const auto& recording = peerRecordingStart();
    const std::string ours[] = {"cq cq cq de n0call n0call n0call pse k the quick brown fox jumps over the lazy dog 0123456789 pse k",
                                "n0call de k1abc k1abc tnx for the call name is bob qth is here rst 599 599 how copy? btu",
                                "cq dx cq dx de w9xyz w9xyz w9xyz pse k cq dx cq dx de w9xyz w9xyz pse k"};
    const QsoCase& c = GetParam();
    std::vector<float> sound = c.ours ? transmission(ours[0], c.mode, 1000) : recording;
    sound.resize((sound.size() + std::size_t(c.quiet * 8000)) / 1024 * 1024 + 1024, 0.0f);
    const std::size_t replyAt = sound.size();
    auto reply = c.ours ? transmission(ours[1], c.mode, 1000 + c.offset) : shifted(c.offset);
    reply.erase(reply.begin(), reply.begin() + std::ptrdiff_t(c.skip * 8000));
    sound.resize(sound.size() + std::size_t(c.late), 0.0f);
    sound.insert(sound.end(), reply.begin(), reply.end());
    sound.resize(sound.size() + 8000, 0.0f);
    if (c.neighbour != 0) {
        const auto neighbour = c.neighbourIdle > 0 ? calling(ours[2], c.mode, 1000 + c.neighbour, c.neighbourIdle)
                               : c.ours ? transmission(ours[2], c.mode, 1000 + c.neighbour) : shifted(c.neighbour);
        const std::size_t from = replyAt - std::size_t(c.neighbourBefore * 8000);
        for (std::size_t i = 0; i < neighbour.size() && from + i < sound.size(); ++i)
            sound[from + i] += neighbour[i];
    }
    addNoise(sound, c.ours ? signalPower(reply, 1e-3) : 14500.0 * 14500.0, c.snr, c.seed);
    psk::Receiver rx;
    rx.setChannelCount(1);
    rx.channel(0).setMode(c.mode);
    rx.channel(0).setAfcLimit(c.afc ? 100 : 0);
    rx.channel(0).setSquelch(19, 1);
    rx.channel(0).setFrequency(1000, c.afc);
    std::array<psk::RxOutput, psk::Receiver::kChannels> out;
    std::string first, second;
    for (std::size_t pos = 0; pos < sound.size(); pos += 1024) {
        if (c.over && pos == replyAt - 1024 * 8) // our over, through the receiver's transmit switch
            for (int block = 0; block < 80; ++block)
                rx.showTransmit(sound.data(), 1024);
        for (auto& o : out)
            o = {};
        rx.process(sound.data() + pos, int(std::min<std::size_t>(1024, sound.size() - pos)), out);
        for (int ch : out[0].chars)
            (pos < replyAt ? first : second) += char(ch);
    }
    const std::string opening = c.opening ? c.opening : c.ours ? "the call name is bob qth is here" : text.substr(4, 35); // "quick brown fox jumps over the lazy"
    EXPECT_NE(first.find(c.ours ? "the quick brown fox" : opening), std::string::npos) << c.what << ": " << first;
    if (c.afc)
        EXPECT_NE(second.find(opening), std::string::npos) << c.what << ": " << second;
    else
        EXPECT_LE(second.size(), 5u) << c.what << ": " << second;
}

INSTANTIATE_TEST_SUITE_P(PeerRecordings, QsoTable, ::testing::ValuesIn(kQsoCases));

namespace {

// A weak station (a recording) and a neighbour 20 dB stronger, from 14 s: 12 s of idle, its
// call, 12 s of idle. QPSK31 at -13 dB: without AFC the neighbour dragged the loops off the
// station, and they stayed lost to the end; with AFC a tone of its idle held them a hertz or
// so off, and where the station had been read went along. 35 Hz up they were lost half a hertz
// off where it had been read (nearer than they were sent back from) for ten seconds after the
// neighbour. BPSK31 at -8 dB, 40 Hz off: the garbage decoded under the neighbour read as text,
// where the station was read followed the loops towards the neighbour, and once it had stopped
// they sat on the station's sideband. The end of the text is copied, AFC off and on.
struct NeighbourCase {
    int mode;
    double snr, away;
    unsigned seed;
};

void PrintTo(const NeighbourCase& c, std::ostream* os)
{
    *os << (c.mode ? "QPSK31 " : "BPSK31 ") << c.snr << " dB, " << c.away << " Hz, seed " << c.seed;
}

const NeighbourCase kNeighbourCases[] = {
    {1, -13, 30, 1}, {1, -13, 30, 2}, {1, -13, 30, 3}, {1, -13, 30, 4}, {1, -13, 30, 5},
    {1, -13, 35, 3}, {1, -13, 35, 4}, {0, -8, 40, 1}, {0, -8, -40, 14}};

} // namespace

// Each row a test of its own, so that shards of them run side by side.
class StrongNeighbour : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(StrongNeighbour, CopiedAgainAfterItStops)
{
    const std::string text = sentText();
    const std::string end = text.substr(text.size() - 60, 50); // from some 5 s after the neighbour
    const NeighbourCase& c = GetParam();
    auto station = recording(c.mode ? "qpsk31-1000hz.wav" : "bpsk31-1000hz.wav");
    const double power = signalPower(station);
    psk::Transmitter tx(10 * std::sqrt(power / 0.375)); // our signal's power is 3/8 of its peak's square
    tx.setFrequency(1000 + c.away);
    tx.start(c.mode);
    std::vector<float> call, block(1024);
    std::vector<psk::TxEvent> events;
    const std::string cq = "CQ CQ CQ de N0CALL N0CALL N0CALL pse K";
    std::size_t echoed = 0, sent = 0; // (sent: where its last character was out)
    while (sent == 0 || call.size() < sent + 8000 * 12) {
        if (call.size() == 1024 * 94) // 12 s
            for (char ch : cq)
                tx.queueCharacter(static_cast<unsigned char>(ch));
        events.clear();
        tx.fill(block.data(), int(block.size()), events);
        call.insert(call.end(), block.begin(), block.end());
        for (const auto& e : events)
            echoed += e.kind == psk::TxEvent::Echo;
        if (sent == 0 && echoed == cq.size())
            sent = call.size();
    }
    for (std::size_t i = 0; i < call.size() && 14 * 8000 + i < station.size(); ++i)
        station[14 * 8000 + i] += call[i];
    addNoise(station, power, c.snr, c.seed);
    for (int afc : {0, 45}) {
        const std::string got = receive(station, {{1000, c.mode, afc}})[0];
        EXPECT_NE(got.find(end), std::string::npos) << "AFC " << afc << ": " << got;
    }
}

INSTANTIATE_TEST_SUITE_P(PeerRecordings, StrongNeighbour, ::testing::ValuesIn(kNeighbourCases));
