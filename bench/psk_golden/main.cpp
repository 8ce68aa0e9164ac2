// The receiver's behaviour, frozen: every channel of a fixed corpus traced block by block (the
// oscillator, the level, who holds the channel, what changed it, the characters let out) and
// kept as fingerprints, so that a change meant to keep the behaviour can be shown to keep it
// byte for byte, and a change of behaviour shows where it first differs.
//   bench_psk_golden record COLUMN DIR   runs the column and writes DIR/COLUMN.txt
//   bench_psk_golden check COLUMN DIR    runs it and compares: the first difference (file,
//                                        channel, blocks, field) and the blocks' trace now
//   bench_psk_golden trace COLUMN N      prints channel N's trace, a block a line
// Columns: the QSO table's rows (qsotable), the peer recordings' cases (peer), bench_psk_cer's
// columns at fixed short lengths and one noise seed (white, fading, drift, noise, crowded, qso-b,
// qso-q, flows-b, flows-q), and quick: a few of the QSO table's rows, which CTest runs. Each
// column runs on one thread, so that its channels come in the same order every time (the
// script runs columns side by side: scripts/psk_golden.sh).
// The corpus is this file's own copy of its cases: the tests and the benches may change, it does
// not (a golden file goes with its column as it stands here).
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "columns.h"
#include "engines/psk/receive/receiver.h"
#include "engines/psk/receive/rx_trace.h"
#include "engines/psk/transmit/transmitter.h"
#include "peer_sources.h"
#include "psk_bench.h"

namespace {

// Chunks are the unit in which a difference is reported. compare turns block numbers into seconds
// at 1024 samples a block and 8000 samples a second, so 64 blocks are 65536 samples, about 8.19 s
// of sound.
constexpr int kChunk = 64; // blocks whose fields are hashed together (about 8 s)
// Field names in the order of the hash slots that chunks() fills, h[0] to h[4]. compare uses the
// index of the first differing slot to pick a name here, so the two orders must stay the same and
// kFieldCount must equal the number of names.
constexpr const char* kFields[] = {"hz", "level", "state", "events", "chars"};
constexpr int kFieldCount = 5;

// Folds n bytes into h, one byte at a time: xor the byte in, then multiply by the constant. Two
// calls in a row give the same value as one call over the joined bytes. That lets a field's hash
// run on across all the blocks of a chunk.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n)
{
    // Hashing goes over the raw bytes, so a double is compared bit for bit. A change in its last
    // bit, or 0.0 against -0.0, changes the hash.
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
// Every hash starts from this value, both the per-field chunk hashes and textHash over a channel's
// whole text.
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

// What the tracer gave for one channel in one block, kept so that a differing chunk can be printed
// block by block.
struct Block {
    double hz;
    int level;
    // Three letters, not a C string: the hold letter from the trace, 's' or '-' for searching, and
    // 'b' or '-' for sideband. It is hashed as exactly three bytes.
    char state[3]; // hold, searching, sideband
    std::string events, chars;
};

// One readable line for a block, used by both trace and check. The frequency appears twice:
// rounded to nine decimals, and as a %a hex float that shows its exact bits.
std::string line(const Block& b)
{
    char s[96];
    std::snprintf(s, sizeof s, "%.9f %a lvl %3d %c%c%c ", b.hz, b.hz, b.level, b.state[0], b.state[1], b.state[2]);
    // Empty events print as "-" so the columns stay apart. The characters go between bars so that
    // leading or trailing spaces stay visible.
    std::string out = s + (b.events.empty() ? std::string("-") : b.events) + " |";
    for (char c : b.chars)
        out += c >= 32 && c < 127 ? std::string(1, c) : "\\x" + std::to_string(int(static_cast<unsigned char>(c)));
    return out + "|";
}

// One traced channel: the label current when its first block came, each of its blocks in order,
// and all the characters it let out, joined.
struct Channel {
    std::string label;
    std::vector<Block> blocks;
    std::string text;
    // Per chunk, each field's hash folded to 16 bits.
    std::vector<std::array<unsigned, kFieldCount>> chunks() const
    {
        std::vector<std::array<unsigned, kFieldCount>> out;
        // Splits the blocks into runs of kChunk; the last run may be short. For example, 150
        // blocks give three chunks: blocks 0-63, 64-127 and 128-149.
        for (std::size_t from = 0; from < blocks.size(); from += kChunk) {
            std::array<std::uint64_t, kFieldCount> h;
            h.fill(kFnvStart);
            for (std::size_t i = from; i < std::min(blocks.size(), from + kChunk); ++i) {
                const Block& b = blocks[i];
                h[0] = fnv(h[0], &b.hz, sizeof b.hz);
                h[1] = fnv(h[1], &b.level, sizeof b.level);
                h[2] = fnv(h[2], b.state, sizeof b.state);
                // A bar is hashed after each block's events and characters, so a block boundary
                // counts. Without it, events "ab" then "" would hash the same as "a" then "b".
                h[3] = fnv(fnv(h[3], b.events.data(), b.events.size()), "|", 1);
                h[4] = fnv(fnv(h[4], b.chars.data(), b.chars.size()), "|", 1);
            }
            std::array<unsigned, kFieldCount> c{};
            for (int f = 0; f < kFieldCount; ++f)
                c[std::size_t(f)] = unsigned((h[std::size_t(f)] ^ (h[std::size_t(f)] >> 16) ^ (h[std::size_t(f)] >> 32) ^ (h[std::size_t(f)] >> 48)) & 0xffff);
            out.push_back(c);
        }
        return out;
    }
};

// Every channel that runs, in the order its first block comes.
class Recorder : public psk::RxTracer {
public:
    // Called for every block of every channel that runs. The mutex guards the index, the channels
    // and the label against calls that come from more than one thread. Channels are numbered in
    // the order their first block arrives, so that order is part of what the golden file records.
    void block(std::uint64_t serial, const psk::RxBlockTrace& t) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = index_.find(serial);
        if (it == index_.end()) {
            // The index stored is the size before the push_back below, which is exactly the
            // position the new channel takes.
            it = index_.emplace(serial, channels_.size()).first;
            // A new channel takes the label current at that moment; label() calls made later do
            // not rename it.
            channels_.push_back({label_, {}, {}});
        }
        Channel& ch = channels_[it->second];
        // The trace's events are copied into a std::string, so the block still holds them after
        // the tracer's call returns.
        Block b{t.hz, t.level, {t.hold, t.searching ? 's' : '-', t.sideband ? 'b' : '-'}, std::string(t.events), {}};
        for (std::size_t i = 0; i < t.charCount; ++i)
            b.chars += char(t.chars[i]);
        // The channel's text gathers the characters of every block, so check can compare a whole
        // channel's copy with one hash and a length.
        ch.text += b.chars;
        ch.blocks.push_back(std::move(b));
    }
    // Sets the label for channels whose first block comes after this call. A channel that is
    // already running keeps its earlier label.
    void label(std::string l)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        label_ = std::move(l);
    }
    // Returned without the lock. main only reads it after the column has run and the tracer has
    // been removed.
    const std::vector<Channel>& channels() const { return channels_; }

private:
    std::mutex mutex_;
    std::map<std::uint64_t, std::size_t> index_;
    std::vector<Channel> channels_;
    std::string label_;
};

// Set by main. While it is null, label() does nothing, so the table functions run the same with no
// recorder.
Recorder* gRecorder = nullptr;
void label(const std::string& l)
{
    if (gRecorder)
        gRecorder->label(l);
}

// ---- The QSO table and the peer recordings' cases (as the PSK tests had them) ----

const std::string kData = SONDREL_TEST_DATA "/peer/";

// Reads a 16-bit WAV file from the peer data folder and exits with status 2 if it cannot be read.
// The samples become floats but keep the 16-bit scale, up to 32767.
std::vector<float> recording(const std::string& name)
{
    std::vector<std::int16_t> raw;
    if (sound::readWav(kData + name, raw) != 0) {
        std::fprintf(stderr, "bench_psk_golden: cannot read %s\n", (kData + name).c_str());
        std::exit(2);
    }
    return std::vector<float>(raw.begin(), raw.end());
}

// Mean power of the samples whose magnitude is above floor. The default of 100 suits recordings at
// 16-bit scale; qsoRow passes 1e-3 for the transmitter's own output. If no sample passes, the
// divisor becomes 1 and the result is 0.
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

// One whole transmission with half a second of silence before and after.
std::vector<float> transmission(const std::string& text, int mode, double hz)
{
    // The whole text is queued before start, so the transmission runs from preamble to postamble
    // in one go.
    psk::Transmitter tx;
    tx.setFrequency(hz);
    for (char c : text)
        tx.queueCharacter(static_cast<unsigned char>(c));
    tx.queueControl(3);
    tx.start(mode);
    tx.queueControl(1);
    // The 4000 zeros are half a second at 8000 samples a second; the same is added after the loop.
    std::vector<float> out(4000, 0.0f), block(1024);
    std::vector<psk::TxEvent> events;
    bool started = false;
    // The started flag makes the transmitter fill at least one block, whatever active() reports
    // before its first fill. Output comes in whole 1024-sample blocks.
    while (!started || tx.active()) {
        tx.fill(block.data(), int(block.size()), events);
        started = true;
        out.insert(out.end(), block.begin(), block.end());
    }
    out.insert(out.end(), 4000, 0.0f);
    return out;
}

// Our transmitter at hz: idle for so many seconds, then the text.
std::vector<float> calling(const std::string& text, int mode, double hz, double idle)
{
    // Unlike transmission(), no control 3 is queued before start, and no silence is added before
    // or after.
    psk::Transmitter tx;
    tx.setFrequency(hz);
    tx.start(mode);
    std::vector<float> out, block(1024);
    std::vector<psk::TxEvent> events;
    // The idle time is rounded up to whole blocks. For example, 3 s is 24000 samples, which takes
    // 24 blocks, or 24576 samples, before the text is queued.
    while (out.size() < std::size_t(idle * 8000)) {
        tx.fill(block.data(), int(block.size()), events);
        out.insert(out.end(), block.begin(), block.end());
    }
    for (char ch : text)
        tx.queueCharacter(static_cast<unsigned char>(ch));
    tx.queueControl(1);
    // Runs until the transmitter goes inactive after the control 1 queued with the text.
    while (tx.active()) {
        tx.fill(block.data(), int(block.size()), events);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// One channel through pskbench::receive, with the squelch at 0; only its text is returned. The
// value matters less than the tracer's blocks, which the recorder keeps.
std::string receive(const std::vector<float>& sound, double hz, int mode, int afc)
{
    return pskbench::receive(sound, {{hz, mode, afc}})[0];
}

// One row of the QSO table, filled in field order. quiet is seconds of silence before the reply
// and offset is the reply's distance in Hz from 1000. over shows our transmission to the receiver
// before the reply, and afc goes to setFrequency. A nonzero neighbour is that station's offset,
// starting neighbourBefore seconds before the reply. late is extra samples before the reply,
// neighbourIdle is idle seconds before the neighbour's text, and skip is seconds cut from the
// reply's start.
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

// Positional. For example, the first row gives 4 s of quiet, a reply 15 Hz up, no over, AFC 45, no
// neighbour, noise seed 1, the recording rather than ours, -8 dB and BPSK31.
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

// Builds one row's sound and runs a single-channel receiver over it. The characters are thrown
// away: what counts is what the tracer records.
void qsoRow(const QsoCase& c)
{
    label(c.what);
    // The first 20 s of the BPSK31 recording, at psk::kSampleRate samples a second. It serves as
    // the calling station, and shifted by the offsets, as the reply and the neighbour.
    const auto recordingStart = [] {
        auto s = recording("bpsk31-1000hz.wav");
        s.resize(std::min(s.size(), std::size_t(20 * psk::kSampleRate)));
        return s;
    }();
    const std::string ours[] = {"cq cq cq de n0call n0call n0call pse k the quick brown fox jumps over the lazy dog 0123456789 pse k",
                                "n0call de k1abc k1abc tnx for the call name is bob qth is here rst 599 599 how copy? btu",
                                "cq dx cq dx de w9xyz w9xyz w9xyz pse k cq dx cq dx de w9xyz w9xyz pse k"};
    std::vector<float> sound = c.ours ? transmission(ours[0], c.mode, 1000) : recordingStart;
    // Adds the quiet, rounds down to a whole block and adds one more block, so the reply starts on
    // a block boundary. For example, 50000 + 32000 = 82000 samples rounds down to 81920, and the
    // reply starts at 82944.
    sound.resize((sound.size() + std::size_t(c.quiet * 8000)) / 1024 * 1024 + 1024, 0.0f);
    // Because replyAt is a multiple of 1024, the test in the block loop can meet the block eight
    // before it exactly.
    const std::size_t replyAt = sound.size();
    auto reply = c.ours ? transmission(ours[1], c.mode, 1000 + c.offset) : pskbench::shifted(recordingStart, c.offset);
    // Cuts skip seconds from the reply's start, which loses its opening idle.
    reply.erase(reply.begin(), reply.begin() + std::ptrdiff_t(c.skip * 8000));
    // The late samples go after replyAt, so the reply itself starts off the block grid. For
    // example, 128 samples is half a symbol of 256 samples.
    sound.resize(sound.size() + std::size_t(c.late), 0.0f);
    sound.insert(sound.end(), reply.begin(), reply.end());
    sound.resize(sound.size() + 8000, 0.0f);
    if (c.neighbour != 0) {
        // Picks the neighbour's source: calling() when it has idle first, then our transmitter for
        // our rows, and otherwise the recording shifted by the neighbour's offset.
        const auto neighbour = c.neighbourIdle > 0 ? calling(ours[2], c.mode, 1000 + c.neighbour, c.neighbourIdle)
                               : c.ours ? transmission(ours[2], c.mode, 1000 + c.neighbour) : pskbench::shifted(recordingStart, c.neighbour);
        // Needs neighbourBefore seconds to fit before replyAt, since the subtraction is unsigned.
        // The neighbour is cut where the sound ends.
        const std::size_t from = replyAt - std::size_t(c.neighbourBefore * 8000);
        for (std::size_t i = 0; i < neighbour.size() && from + i < sound.size(); ++i)
            sound[from + i] += neighbour[i];
    }
    // The noise is set against the reply's measured power for our rows, and against a fixed power
    // for the recording's rows.
    pskbench::addNoise(sound, c.ours ? signalPower(reply, 1e-3) : 14500.0 * 14500.0, c.snr, c.seed);
    psk::Receiver rx;
    rx.setChannelCount(1);
    rx.channel(0).setMode(c.mode);
    rx.channel(0).setAfcLimit(c.afc ? 100 : 0);
    rx.channel(0).setSquelch(19, 1);
    rx.channel(0).setFrequency(1000, c.afc);
    std::array<psk::RxOutput, psk::Receiver::kChannels> out;
    for (std::size_t pos = 0; pos < sound.size(); pos += 1024) {
        // Eight blocks before the reply, 80 blocks go to showTransmit before that block is
        // processed. The samples passed are the first 1024 of the sound.
        if (c.over && pos == replyAt - 1024 * 8)
            for (int block = 0; block < 80; ++block)
                rx.showTransmit(sound.data(), 1024);
        // The outputs are cleared before every call; they are not read afterwards.
        for (auto& o : out)
            o = {};
        rx.process(sound.data() + pos, int(std::min<std::size_t>(1024, sound.size() - pos)), out);
    }
}

// Runs every row in table order, or only the listed rows for the quick column. Their indices must
// stay within kQsoCases.
void qsoTable(bool quick)
{
    // quick: a row of each kind (the recording, BPSK31 and QPSK31 of ours with a neighbour, AFC off).
    const std::size_t quickRows[] = {0, 3, 11, 13};
    if (quick) {
        for (std::size_t i : quickRows)
            qsoRow(kQsoCases[i]);
        return;
    }
    for (const auto& c : kQsoCases)
        qsoRow(c);
}

// Three groups of channels in a fixed order: the recordings copied whole, each recording with a
// neighbour as strong, and a weak station with a neighbour 20 dB stronger.
void peer()
{
    // Copied whole, tuned to it and 10 Hz off with AFC.
    struct Case { const char* file; int mode; double tuned; int afc; } cases[] = {
        {"bpsk31-1000hz.wav", 0, 1000, 0}, {"bpsk31-1000hz.wav", 0, 1010, 45},
        {"qpsk31-1000hz.wav", 1, 1000, 0}, {"qpsk31-1000hz.wav", 1, 990, 45}};
    for (const auto& c : cases) {
        label(std::string(c.file) + " tuned " + std::to_string(int(c.tuned)) + ", AFC " + std::to_string(c.afc));
        receive(recording(c.file), c.tuned, c.mode, c.afc);
    }
    // At -8 dB, a neighbour 45 Hz up as strong calling from 32 s.
    struct Crowd { const char* file; int mode; unsigned seed; } crowds[] = {{"bpsk31-1000hz.wav", 0, 3}, {"qpsk31-1000hz.wav", 1, 1}};
    for (const auto& c : crowds) {
        label(std::string(c.file) + " at -8 dB, a neighbour 45 Hz up calling");
        auto sound = recording(c.file);
        const double power = signalPower(sound);
        // The transmitter is built with a value scaled from the recording's measured power, so the
        // neighbour comes out with the strength the label gives.
        psk::Transmitter tx(std::sqrt(power / 0.375));
        tx.setFrequency(1045);
        tx.queueControl(3);
        tx.start(c.mode);
        // The call starts with 32 s of zeros and then grows in 1024-sample blocks until it is at
        // least as long as the recording.
        std::vector<float> call(8000 * 32, 0.0f), block(1024);
        std::vector<psk::TxEvent> events;
        while (call.size() < sound.size()) {
            // The text is queued when the call reaches 256000 + 163840 = 419840 samples, about
            // 52.5 s. Equality is met exactly because both the start and the step are whole
            // blocks.
            if (call.size() == 8000 * 32 + 1024 * 8 * 20)
                for (char ch : std::string("CQ CQ CQ de N0CALL N0CALL pse K"))
                    tx.queueCharacter(static_cast<unsigned char>(ch));
            tx.fill(block.data(), int(block.size()), events);
            call.insert(call.end(), block.begin(), block.end());
        }
        // Safe to index because the loop above made the call at least as long as the sound.
        for (std::size_t i = 0; i < sound.size(); ++i)
            sound[i] += call[i];
        pskbench::addNoise(sound, power, -8, c.seed);
        receive(sound, 1000, c.mode, 45);
    }
    // A weak station and a neighbour 20 dB stronger from 14 s, AFC off and on.
    struct Strong { int mode; double snr, away; std::vector<unsigned> seeds; } strong[] = {
        {1, -13, 30, {1, 2, 3, 4, 5}}, {1, -13, 35, {3, 4}}, {0, -8, 40, {1}}, {0, -8, -40, {14}}};
    for (const auto& c : strong) {
        auto station = recording(c.mode ? "qpsk31-1000hz.wav" : "bpsk31-1000hz.wav");
        const double power = signalPower(station);
        // Ten times the value used for the neighbour as strong above, which is the 20 dB of the
        // label.
        psk::Transmitter tx(10 * std::sqrt(power / 0.375));
        tx.setFrequency(1000 + c.away);
        tx.start(c.mode);
        std::vector<float> call, block(1024);
        std::vector<psk::TxEvent> events;
        const std::string cq = "CQ CQ CQ de N0CALL N0CALL N0CALL pse K";
        std::size_t echoed = 0, sent = 0;
        // Runs until every character of the text has been echoed, then 12 s more, so the neighbour
        // ends with its postamble in place.
        while (sent == 0 || call.size() < sent + 8000 * 12) {
            // The text is queued at 1024 × 94 = 96256 samples, about 12 s into the call. The call
            // starts empty and grows a whole block at a time, so this size is met exactly.
            if (call.size() == 1024 * 94)
                for (char ch : cq)
                    tx.queueCharacter(static_cast<unsigned char>(ch));
            events.clear();
            tx.fill(block.data(), int(block.size()), events);
            call.insert(call.end(), block.begin(), block.end());
            for (const auto& e : events)
                echoed += e.kind == psk::TxEvent::Echo;
            // sent records the call's length in samples at the block where the last character was
            // echoed.
            if (sent == 0 && echoed == cq.size())
                sent = call.size();
        }
        // One call serves every AFC setting and seed. Each run starts again from a fresh copy of
        // the station.
        for (int afc : {0, 45})
            for (unsigned seed : c.seeds) {
                label((c.mode ? std::string("QPSK31 ") : std::string("BPSK31 ")) + "with a neighbour 20 dB stronger " +
                      std::to_string(int(c.away)) + " Hz off, AFC " + std::to_string(afc) + ", seed " + std::to_string(seed));
                auto sound = station;
                // The call is mixed in from 14 s and is cut where the station ends.
                for (std::size_t i = 0; i < call.size() && 14 * 8000 + i < sound.size(); ++i)
                    sound[14 * 8000 + i] += call[i];
                pskbench::addNoise(sound, power, c.snr, seed);
                receive(sound, 1000, c.mode, afc);
            }
    }
}

// Runs a column on this thread (the benches' columns on one worker of their own).
bool run(const std::string& column)
{
    // Maps a column's name to its run; the other functions come from columns.h. For qso and flows,
    // the last letter ("b" or "q") is passed on. An unknown name returns false and nothing runs.
    if (column == "qsotable" || column == "quick")
        qsoTable(column == "quick");
    else if (column == "peer")
        peer();
    else if (column == "white")
        white(150, {-16, -14, -12, -10, -6, 0}, 1);
    else if (column == "fading")
        fading(100, 1);
    else if (column == "drift")
        drift(200, 1);
    else if (column == "noise")
        noise(0, 1);
    else if (column == "crowded")
        crowded(1, 1);
    else if (column == "qso-b" || column == "qso-q")
        qso(1, 1, column.substr(4));
    else if (column == "flows-b" || column == "flows-q")
        flows(1, 1, column.substr(6));
    else
        return false;
    // The column is known and has run; its channels are now in the recorder.
    return true;
}

// The low 16 bits, as four hex digits.
std::string hex4(unsigned v)
{
    char s[8];
    // Eight bytes hold four hex digits and the terminating zero.
    std::snprintf(s, sizeof s, "%04x", v & 0xffff);
    return s;
}

// The full 64-bit hash of a channel's text, as 16 hex digits. It contains no spaces, so read() can
// take it as one word.
std::string textHash(const std::string& t)
{
    char s[24];
    // PRIx64 gives the right conversion for a 64-bit unsigned value on any platform.
    std::snprintf(s, sizeof s, "%016" PRIx64, fnv(kFnvStart, t.data(), t.size()));
    return s;
}

// The golden file: a header line per channel, then a line per chunk of its five fields' hashes.
void write(const std::string& path, const std::string& column, const std::vector<Channel>& channels)
{
    // Written whole each time: trunc drops any older file at the path, and binary keeps the line
    // ends as written.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << "# bench_psk_golden " << column << ": " << channels.size() << " channels; per " << kChunk
      << " blocks the hashes of hz level state events chars\n";
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const Channel& ch = channels[i];
        // The label comes last because it may contain spaces; read() takes the rest of the line
        // for it.
        f << "channel " << i << " blocks " << ch.blocks.size() << " text " << ch.text.size() << " " << textHash(ch.text) << " "
          << ch.label << "\n";
        for (const auto& c : ch.chunks())
            f << hex4(c[0]) << " " << hex4(c[1]) << " " << hex4(c[2]) << " " << hex4(c[3]) << " " << hex4(c[4]) << "\n";
    }
}

// One channel as read back from a golden file: its counts, its text hash, its label and its chunk
// hashes.
struct Golden {
    std::size_t blocks = 0, textSize = 0;
    std::string text, label;
    std::vector<std::array<unsigned, kFieldCount>> chunks;
};

// Returns false if the file cannot be opened, or if a chunk line comes before any channel line.
// Lines that are empty or start with # are skipped. Channels are taken in file order.
bool read(const std::string& path, std::vector<Golden>& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::string l;
    while (std::getline(f, l)) {
        if (l.empty() || l[0] == '#')
            continue;
        // A line starting "channel " opens a new channel; every other line is a chunk of the
        // channel opened last.
        if (l.rfind("channel ", 0) == 0) {
            Golden g;
            std::istringstream s(l);
            std::string word;
            std::size_t index = 0;
            // Reads "channel", the index, "blocks", the block count, "text", the text length and
            // the hash. The index is discarded, and the order of lines stands for it.
            s >> word >> index >> word >> g.blocks >> word >> g.textSize >> g.text;
            std::getline(s, g.label);
            if (!g.label.empty() && g.label[0] == ' ')
                g.label.erase(0, 1);
            out.push_back(std::move(g));
            continue;
        }
        if (out.empty())
            return false;
        std::array<unsigned, kFieldCount> c{};
        std::istringstream s(l);
        // std::hex stays set on the stream, so it applies to all five fields.
        for (auto& v : c)
            s >> std::hex >> v;
        out.back().chunks.push_back(c);
    }
    return true;
}

// The first difference between the run and the golden file, said where it is; true: none.
bool compare(const std::string& path, const std::vector<Channel>& now, const std::vector<Golden>& golden)
{
    // Walks the channels the run and the file share and stops at the first difference. Within a
    // channel, the chunks are checked first, then the block count, then the text.
    for (std::size_t i = 0; i < std::min(now.size(), golden.size()); ++i) {
        const Channel& ch = now[i];
        const Golden& g = golden[i];
        const auto chunks = ch.chunks();
        const std::string where = path + ": channel " + std::to_string(i) + (ch.label.empty() ? "" : " (" + ch.label + ")");
        for (std::size_t k = 0; k < std::min(chunks.size(), g.chunks.size()); ++k) {
            if (chunks[k] == g.chunks[k])
                continue;
            int field = 0;
            // Ends within the array, because the chunks were found to differ in at least one
            // field.
            while (chunks[k][std::size_t(field)] == g.chunks[k][std::size_t(field)])
                ++field;
            // The seconds follow from 1024 samples a block. For example, chunk 2 covers blocks
            // 128-191, which is 16.4 to 24.6 s.
            const std::size_t from = k * kChunk, to = std::min(ch.blocks.size(), from + kChunk);
            std::printf("%s: first difference in blocks %zu-%zu (%.1f-%.1f s), field %s. The blocks now:\n", where.c_str(), from, to - 1,
                        from * 1024 / 8000.0, to * 1024 / 8000.0, kFields[field]);
            for (std::size_t b = from; b < to; ++b)
                std::printf("  %5zu %s\n", b, line(ch.blocks[b]).c_str());
            return false;
        }
        // Lengths are checked only after the shared chunks agree, so a channel that is longer or
        // shorter is reported by its block count.
        if (chunks.size() != g.chunks.size() || ch.blocks.size() != g.blocks) {
            std::printf("%s: %zu blocks, golden %zu\n", where.c_str(), ch.blocks.size(), g.blocks);
            return false;
        }
        if (textHash(ch.text) != g.text || ch.text.size() != g.textSize) {
            std::printf("%s: the text differs (%zu characters, golden %zu)\n", where.c_str(), ch.text.size(), g.textSize);
            return false;
        }
    }
    // The channel count is checked last, so a difference inside a shared channel is reported
    // first.
    if (now.size() != golden.size()) {
        std::printf("%s: %zu channels, golden %zu\n", path.c_str(), now.size(), golden.size());
        return false;
    }
    return true;
}

// Status 2, kept apart from status 1, which check uses for a file that differs or cannot be read.
int usage()
{
    std::fprintf(stderr, "usage: bench_psk_golden record|check COLUMN DIR, or trace COLUMN CHANNEL\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // All three commands need four arguments; for trace, the third is a channel number.
    if (argc < 4)
        return usage();
    const std::string what = argv[1], column = argv[2];
    Recorder recorder;
    gRecorder = &recorder;
    // The recorder gets every block of the run. It is removed again before the channels are read.
    psk::setRxTracer(&recorder);
    // The columns' tables go to the standard error: the standard output says what was found.
    std::fflush(stdout);
    // The column functions print their tables to the standard output. While the column runs,
    // descriptor 1 points at the standard error, and the saved copy restores it afterwards. The
    // flushes before and after keep buffered text going to the descriptor it was written for.
    const int out = dup(1);
    dup2(2, 1);
    const bool known = run(column);
    std::fflush(stdout);
    dup2(out, 1);
    psk::setRxTracer(nullptr);
    // An unknown column is reported only after the standard output is back.
    if (!known)
        return usage();
    const auto& channels = recorder.channels();
    if (what == "trace") {
        // atoi gives 0 for a non-number, which selects channel 0. A number past the last channel
        // prints the usage.
        const std::size_t n = std::size_t(std::atoi(argv[3]));
        if (n >= channels.size())
            return usage();
        std::printf("%s channel %zu: %s\n", column.c_str(), n, channels[n].label.c_str());
        for (std::size_t b = 0; b < channels[n].blocks.size(); ++b)
            std::printf("%5zu %s\n", b, line(channels[n].blocks[b]).c_str());
        return 0;
    }
    // The golden file is named after its column, in the directory given.
    const std::string path = std::string(argv[3]) + "/" + column + ".txt";
    if (what == "record") {
        write(path, column, channels);
        std::printf("%s: %zu channels recorded\n", path.c_str(), channels.size());
        return 0;
    }
    // Any other command prints the usage, after the column has already run.
    if (what != "check")
        return usage();
    std::vector<Golden> golden;
    // A file that cannot be read counts as a difference: status 1.
    if (!read(path, golden)) {
        std::printf("%s: cannot be read\n", path.c_str());
        return 1;
    }
    if (!compare(path, channels, golden))
        return 1;
    // The total block count only goes into the message for a run that matches.
    std::size_t blocks = 0;
    for (const auto& ch : channels)
        blocks += ch.blocks.size();
    std::printf("%s: the same, %zu channels, %zu blocks\n", path.c_str(), channels.size(), blocks);
    return 0;
}
