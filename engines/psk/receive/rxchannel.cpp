#include "engines/psk/receive/rxchannel.h"

#include <algorithm>
#include <cassert>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <utility>

namespace psk {
using namespace tuning;
namespace {

std::atomic<RxTracer*> gTracer{nullptr};
std::atomic<std::uint64_t> gSerial{0};

} // namespace

void setRxTracer(RxTracer* tracer) { gTracer = tracer; }
RxTracer* rxTracer() { return gTracer; }

// The control as the sound comes: the search's buffer takes every sample, and what the loops
// read sets the channel's own flags.
class RxChannel::Live : public LoopsControl {
public:
    explicit Live(RxChannel& channel) : ch_(channel) {}
    bool afc() const override { return ch_.afcOn(); }
    void decimated(cplx z) override
    {
        ch_.search_.push(z);
    }
    double followed(double hz) const override { return ch_.followed(hz); }
    bool muted() const override { return ch_.afcOn() && ch_.fresh_; }
    void symbolRead(double quality, bool copying, double hz) override
    {
        ch_.lostOrBack(quality, copying, hz, ch_.searchWanted_, ch_.unlocked_);
    }
    // A signal held well may drift: where it was found moves along with it.
    void heldWell(double hz) override { ch_.foundHz_ += kFoundFollow * (hz - ch_.foundHz_); }
    void textAt(double hz) override { ch_.readHz_ = hz; }

protected:
    RxChannel& ch_;
};

// The control as a reply just taken is decoded again from the sound kept (replay()): the search
// and the watches keep what they had (their buffer was emptied at the retune, and the sound is
// what they have had already), and what the loops do in the quiet before the reply is no cause
// to search again, nor to end a search: the lost count and the search's flag run on copies.
// What the loops read of the reply itself stands (where it was read, where it drifted, a search
// count begun afresh as it came back).
class RxChannel::Replay final : public Live {
public:
    explicit Replay(RxChannel& channel) : Live(channel), wanted_(channel.searchWanted_), unlocked_(channel.unlocked_) {}
    void decimated(cplx) override {}
    void symbolRead(double quality, bool copying, double hz) override { ch_.lostOrBack(quality, copying, hz, wanted_, unlocked_); }

private:
    bool wanted_;
    int unlocked_;
};

static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(RxChannel::Hold::Taken), hold::State>, hold::Taken> &&
              std::is_same_v<std::variant_alternative_t<std::size_t(RxChannel::Hold::Following), hold::State>, hold::Following> &&
              std::variant_size_v<hold::State> == 5, "the state's alternatives in the order of Hold");

const hold::Station* RxChannel::station() const
{
    if (const auto* held = std::get_if<hold::Held>(&state_))
        return &held->station;
    if (const auto* taken = std::get_if<hold::Taken>(&state_))
        return &taken->station;
    return nullptr;
}

double RxChannel::homeHz() const
{
    if (const hold::Station* s = station())
        return s->home;
    if (const auto* p = std::get_if<hold::Parked>(&state_))
        return p->home;
    if (const auto* f = std::get_if<hold::Following>(&state_))
        return f->home;
    return setHz_;
}

void RxChannel::note(char event)
{
    if (eventCount_ < int(events_.size()))
        events_[std::size_t(eventCount_++)] = event;
    else
        events_.back() = '+';
}

void RxChannel::trace(const RxOutput& out, std::size_t charsFrom, char event)
{
    RxTracer* tracer = gTracer.load(std::memory_order_relaxed);
    if (tracer) {
        if (event)
            note(event);
        static constexpr char kHold[] = {'O', 'H', 'T', 'P', 'F'};
        RxBlockTrace t;
        t.hz = loops_.frequency();
        t.level = level();
        t.hold = kHold[state_.index()];
        t.searching = searching();
        t.sideband = loops_.sideband();
        t.events = std::string_view(events_.data(), std::size_t(eventCount_));
        t.chars = out.chars.data() + charsFrom;
        t.charCount = out.chars.size() - charsFrom;
        tracer->block(serial_, t);
    }
    eventCount_ = 0;
}

RxChannel::RxChannel() : sound_(std::size_t(std::max(kReplaySamples, kSamplesPerSymbol))), serial_(gSerial++)
{
    loops_.retune(setHz_);
}

void RxChannel::setFrequency(double hz, int afcRange)
{
    setHz_ = std::clamp(hz, 100.0, 3900.0);
    afcRange_ = std::max(0, afcRange);
    tune();
}

void RxChannel::setSquelch(int threshold, int speed)
{
    loops_.setSquelch(threshold, speed);
}

void RxChannel::setMode(int mode)
{
    RxMode m = mode >= 0 && mode <= 3 ? RxMode(mode) : RxMode::Bpsk;
    if (m == loops_.mode())
        return;
    loops_.setMode(m);
    tune(); // a station held in the other mode is none in this one
}

void RxChannel::retune(double hz)
{
    loops_.retune(hz);
    search_.clear();
    searchBlocks_ = 0;
    slowBlocks_ = 0;
    candidate_.reset();
    slowRun_.reset();
}

void RxChannel::process(const float* samples, int n, RxOutput& out)
{
    const std::size_t charsFrom = out.chars.size();
    const int cap = int(sound_.size());
    for (int done = 0; done < n;) {
        const int part = std::min(n - done, cap - soundPos_);
        std::copy(samples + done, samples + done + part, sound_.begin() + soundPos_);
        soundPos_ = (soundPos_ + part) % cap;
        done += part;
    }
    heard_ = std::min(heard_ + n, cap);
    Live live(*this);
    loops_.run(samples, n, out, live);
    // A station copied is never left for another. While what is decoded reads as text,
    // nothing looks elsewhere: the watch for another signal's idle, the check for a carrier
    // beside the loops' (on a sideband the bits come out garbled) and the search that the
    // loss of the signal starts wait. Once a station has been read for a while (noise reads
    // as text that long about once in hours), it holds the channel until it goes quiet or the
    // operator tunes again: the loops stay with it while a neighbour drowns it, and a search
    // looks for it alone (reply.cpp).
    if (afcOn())
        holdOrRelease(n);
    if (searching()) {
        if (search_.heard() >= kSearchMinimum)
            acquire();
    } else if (!afcOn() && loops_.qpsk() && search_.heard() >= kSearchMinimum) {
        fineSearch();
        freeRecover(n);
    } else if (afcOn() && search_.heard() >= kSearchMinimum) {
        // (Each watch asks anew: the one before may have moved the loops and taken a reply.)
        if (hold::watches(state_, holdReading()).nearer)
            watchNearer();
        if (hold::watches(state_, holdReading()).idle)
            watchForIdle();
    }
    if (afcOn() && home() && loops_.qpsk() && search_.heard() >= SearchBuffer::kSize)
        heldRecover(n);
    // (Without AFC, where the loops may not move anyway, a sideband is looked for whatever the
    // text reads like; with AFC as hold::watches says.)
    if (loops_.mode() == RxMode::Bpsk && !searching() && (!afcOn() || hold::watches(state_, holdReading()).sideband) &&
        search_.heard() >= SearchBuffer::kSize && ++checkBlocks_ % kSidebandBlocks == 0)
        checkSideband();
    // (Where it began may not show yet: a neighbour beside a reply's idle hid its onset in the block
    // the reply was found, and the loops, pulling in on their own, lost its first words. Until it
    // shows, or text is let out, it is looked for again block by block.)
    if (replayTries_ > 0)
        replayTries_ = replay(out) || out.chars.size() > charsFrom ? 0 : replayTries_ - 1;
    // Whatever holds the channel, the loops stay within the range of where the operator tuned.
    assert(std::abs(loops_.frequency() - setHz_) <= afcRange_ + 1e-6);
    trace(out, charsFrom);
}

int RxChannel::idleOnset(double hz) const
{
    // The power of an idle's two tones at hz, two symbols at a time, a symbol apart, over the sound
    // kept; where it steps up most clearly (the two stretches' means by likelihood, the power of
    // noise being exponentially distributed), at least twice, is where a signal began there with
    // its idle: in symbols from the start of the sound kept (-1: none began there).
    const int cap = int(sound_.size());
    const int symbols = std::min(heard_, kReplaySamples) / kSamplesPerSymbol;
    if (symbols < kOnsetSymbols)
        return -1;
    const int chunks = symbols - 1;
    std::vector<double> power(static_cast<std::size_t>(chunks));
    const int first = (soundPos_ - symbols * kSamplesPerSymbol + cap) % cap;
    for (int k = 0; k < chunks; ++k) {
        cplx lower(0, 0), upper(0, 0);
        for (int i = 0; i < 2 * kSamplesPerSymbol; ++i) {
            const int j = k * kSamplesPerSymbol + i;
            const double v = sound_[std::size_t((first + j) % cap)];
            lower += v * std::polar(1.0, -2 * kPi * (hz - kBaud / 2) * j / kSampleRate);
            upper += v * std::polar(1.0, -2 * kPi * (hz + kBaud / 2) * j / kSampleRate);
        }
        power[std::size_t(k)] = std::norm(lower) + std::norm(upper);
    }
    int onset = -1;
    double best = 0;
    for (int k = kOnsetSymbols / 2; k <= chunks - kOnsetSymbols / 2; ++k) {
        double a = 0, b = 0;
        for (int i = 0; i < chunks; ++i)
            (i < k ? a : b) += power[std::size_t(i)];
        a /= k;
        b /= chunks - k;
        if (a <= 0 || b < kOnsetRise * a)
            continue;
        const double fit = -k * std::log(a) - (chunks - k) * std::log(b);
        if (onset < 0 || fit > best) {
            best = fit;
            onset = k;
        }
    }
    return onset + 1 < symbols ? onset : -1;
}

bool RxChannel::idleOfOther(double hz, double strength) const
{
    // An idle's two tones begin together, and so does a pair made of one of them and what lies
    // beyond it, a symbol rate away. Of two such idles that began in the same moment (in the sound
    // kept), the stronger is the signal and the other its pair. (In a neighbour's first second, a
    // pair 31 Hz inside it, its weaker tone 2.4 times under the neighbour's where Survey::idleImage
    // asks 2.5, was taken as the reply before the reply began, and held the channel for 15 s. A
    // reply a symbol rate from a neighbour begins when it does, not with the neighbour.)
    // (Where an idle began is read from the sound kept, symbol by symbol: only when a stronger one
    // stands a symbol rate away, which the search's spectrum tells at once.)
    int began = -2; // (not read yet)
    for (double side : {-kBaud, kBaud}) {
        double h = 0, p = 0, s = 0, w = 0;
        if (!idleSearch(hz + side - 1, hz + side + 1, h, p, s, w) || s <= strength)
            continue;
        if (began == -2)
            began = idleOnset(hz);
        if (began < 0)
            return false;
        const int other = idleOnset(h);
        if (other >= 0 && std::abs(other - began) <= kSameOnsetSymbols)
            return true;
    }
    return false;
}

bool RxChannel::replay(RxOutput& out)
{
    // A reply is found by the idle it opens its over with half a second to a second after it
    // began, and the loops taken to it then have missed its start (a weak QPSK reply's loops,
    // pulling in on its text, lost its first words): it is decoded again from where it began in
    // the sound of the last moments, as if the operator had clicked on it as it came. (Only a
    // signal that began there: decoded, the noise before it would fill the text meter with
    // garbage. The search, the watches and the count of the loops lost keep what they had: the
    // loops run over the sound again under a control of the replay's own, Replay.)
    const int onset = idleOnset(loops_.frequency());
    if (onset < 0)
        return false;
    note('p');
    const int cap = int(sound_.size());
    const int symbols = std::min(heard_, kReplaySamples) / kSamplesPerSymbol;
    const int first = (soundPos_ - symbols * kSamplesPerSymbol + cap) % cap;
    // It is decoded from a symbol into its idle (where it began is known to a symbol), the loops
    // starting on the idle's phase as the oscillator will mix it: halfway between its two tones'
    // (up to half a turn, which the decoders do not mind). Started on the noise before it, they
    // wandered off the phase measured, and a weak reply's first characters were lost as often as
    // not.
    const int start = onset + 1;
    int left = (symbols - start) * kSamplesPerSymbol;
    {
        const cplx step = std::polar(1.0, -2 * kPi * loops_.frequency() / kSampleRate);
        const cplx turn = std::polar(1.0, 2 * kPi * (kBaud / 2) / kSampleRate);
        cplx mix = loops_.phasor(), up(1, 0), lower(0, 0), upper(0, 0);
        const int end = std::min(symbols, start + kOnsetSymbols) * kSamplesPerSymbol;
        for (int j = start * kSamplesPerSymbol; j < end; ++j, mix *= step, up *= turn) {
            const cplx y = double(sound_[std::size_t((first + j) % cap)]) * mix;
            lower += y * up;
            upper += y * std::conj(up);
        }
        loops_.restart(std::arg(lower * upper) / 2);
    }
    Replay control(*this);
    for (int from = (soundPos_ - left + cap) % cap; left > 0;) {
        const int part = std::min(left, cap - from);
        loops_.run(&sound_[std::size_t(from)], part, out, control);
        from = (from + part) % cap;
        left -= part;
    }
    return true;
}

void RxChannel::lostOrBack(double quality, bool copying, double hz, bool& wanted, int& unlocked)
{
    if (afcOn() && wanted && !fresh_ && !listening() && quality > kSignalQuality) {
        // The signal it lost has come back (a fade, or weak text): no need to look further.
        // (QPSK's reading wanders that high on noise now and then: the long average is kept for
        // the next search, which would otherwise never see a weak signal. Listening for a reply,
        // what the loops hold may be a line beside another signal's carrier: the search decides.)
        wanted = false;
        searchBlocks_ = 0;
        candidate_.reset();
    }
    // (A loop on a steady tone completes no character: what it read last says nothing of it.
    // Listening for the reply, loops held at the edge of the range follow a signal beyond it, or
    // noise that took them there: what they read says nothing of what is inside. They followed a
    // neighbour beyond the range to its end, its text all but drowning a reply, and took an idle
    // that noise made nearer for the reply, which was lost to its end. Nor, following a signal
    // that has ended, the air quiet where they are: a neighbour had taken them near the edge,
    // where after it stopped they read noise as text now and then, and the search started 17 s
    // late while a weak reply went on 15 Hz from them.)
    const bool atEdge = listening() && !parked() && !taken() && std::abs(hz - setHz_) >= afcRange_ - kEdgeHz;
    const auto* following = std::get_if<hold::Following>(&state_);
    if (afcOn() && quality < kNoiseQuality && (!copying || atEdge || (following && following->quiet))) {
        if (++unlocked >= kUnlockedSymbols) {
            wanted = true;
            unlocked = 0;
        }
    } else {
        unlocked = 0;
    }
}

void RxChannel::flush(RxOutput& out)
{
    const std::size_t charsFrom = out.chars.size();
    Live live(*this);
    loops_.flush(out, live);
    trace(out, charsFrom, 'x');
}

bool RxChannel::lostFor(int n, bool lost, bool held, int samples)
{
    garbledFor_ = lost ? garbledFor_ + n : held ? 0 : garbledFor_;
    if (garbledFor_ < samples)
        return false;
    garbledFor_ = 0;
    return true;
}

void RxChannel::freeRecover(int n)
{
    // Without AFC the operator tuned the station: a loop that a strong neighbour has dragged off
    // it (as far as the few hertz it may pull) and that has held nothing for seconds goes to the
    // station's carrier, or back to where he tuned, and pulls in afresh. (The station's text has
    // no idle in it by which the fine search could find it again.)
    // (Lost: what they decode reads as no text, or as garbage, and the quality reading is noise's.)
    const double q = loops_.quality();
    const bool lost = !(loops_.text().copying() && loops_.text().current()) && (q < kNoiseQuality || (loops_.text().garbage() && q < kSignalQuality));
    if (!lostFor(n, lost, !lost, kGarbledReset) || std::abs(loops_.omega() + loops_.carrierOmega()) < kResetOmega)
        return;
    note('e');
    double hz = 0;
    loops_.setOmega(stationLine(loops_.frequency(), kFreePullHz, hz) ? 2 * kPi * (hz - loops_.frequency()) / kBaud : 0.0);
    loops_.restart(loops_.phase());
}

void RxChannel::heldRecover(int n)
{
    // The same with AFC for the QPSK station that holds the channel: a strong neighbour beside
    // it can leave the loops a hertz or two off where it was read (on a tone of the neighbour's
    // idle half a symbol rate away, which reads as a clean signal), farther than they pull in by
    // themselves at a weak station's quality. Lost there for seconds, they go to its carrier if
    // it is clear, or back to where it was read; lost nearer, back to where it was read (half a
    // hertz off, a weak station's loops were still lost ten seconds after the neighbour).
    // (Beside the station the quality reading wanders as high as a weak signal's now and then:
    // lost is anything but text read, short of a signal's reading, and such a reading only holds
    // the count where it is. Where it was read stays: a line that noise or a neighbour lifted
    // near it would lead the loops from there to the next. But garbage reads as clean text for a
    // moment now and then, where it was read went with loops that read it a hertz or two off, and
    // after the neighbour had stopped the station lay beyond their reach from there: lost, where
    // it was last read well is where it is.)
    constexpr double kResetHz = kResetOmega * kBaud / (2 * kPi);
    const bool lost = !reading() && loops_.quality() < kSignalQuality;
    if (!lostFor(n, lost, reading(), kHeldLost))
        return;
    hold::Station& s = *station();
    if (s.firm > 0 && std::abs(s.firm - s.home) >= kResetHz)
        s.home = s.firm;
    const double off = std::abs(loops_.frequency() - s.home);
    if (off < kNearHomeHz)
        return;
    double hz = s.home, phase = loops_.phase();
    const bool measured = off < kResetHz || stationLine(s.home, kHeldHz, hz);
    if (!measured)
        hz = s.home;
    if (std::abs(hz - loops_.frequency()) < (off < kResetHz ? kNearHomeHz : kResetHz))
        return;
    if (measured) {
        double noise = 0;
        phase = std::arg(lines(4, hz, true, noise)[1]) / 4;
    }
    note('h');
    startOn(hz, phase);
    searchWanted_ = false;
    searchBlocks_ = 0;
    candidate_.reset();
}

} // namespace psk
