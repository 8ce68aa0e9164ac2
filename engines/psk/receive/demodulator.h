#pragma once
// A receive channel's signal chain, the loops: mixes the wanted signal to baseband, decimates,
// matched-filters, recovers symbol timing and carrier phase (with AFC, steering the oscillator),
// and decodes BPSK (Varicode) or QPSK (soft-decision Viterbi, then Varicode); measures the
// signal's quality, the squelch and IMD. It decides nothing about which signal to follow: what
// it asks and tells of that goes through the LoopsControl it runs under. A value: a copy runs on
// from where the original was.
#include <array>
#include <cstdint>
#include <vector>

#include "engines/psk/coding/varicode.h"
#include "engines/psk/dsp/dsp.h"
#include "engines/psk/receive/bpsk_detector.h"
#include "engines/psk/receive/qpsk_decoder.h"
#include "engines/psk/receive/tuning.h"

namespace psk {

enum class RxMode { Bpsk = 0, Qpsk = 1, QpskInverted = 2, Tune = 3 };

struct RxOutput {
    std::vector<int> chars; // decoded characters that passed the squelch, in order
    std::vector<int> imd;   // IMD readings in dB
};

// What the loops ask of the channel's control and tell it as they run, sample by sample and
// symbol by symbol. The chain reads and writes nothing else of the control: a reply decoded
// again from the sound kept runs it with a control of its own.
class LoopsControl {
public:
    virtual bool afc() const = 0;                 // the oscillator follows the signal
    virtual void decimated(cplx z) = 0;           // a sample at 500/s, mixed at the oscillator's frequency
    virtual double followed(double hz) const = 0; // where AFC may take the oscillator
    virtual bool muted() const = 0;               // nothing is let out (with AFC: nothing found since tuning)
    // After each symbol: the quality (on one scale for BPSK and QPSK), whether what is decoded
    // reads as text now, and where the oscillator is.
    virtual void symbolRead(double quality, bool copying, double hz) = 0;
    virtual void heldWell(double hz) = 0;         // a QPSK signal held well, the oscillator at hz (AFC)
    virtual void textAt(double hz) = 0;           // a character of text read, the loops at hz for its symbols

protected:
    ~LoopsControl() = default;
};

class Demodulator {
public:
    Demodulator();

    void setMode(RxMode mode); // the decoders start afresh
    RxMode mode() const { return mode_; }
    bool qpsk() const { return mode_ == RxMode::Qpsk || mode_ == RxMode::QpskInverted; }
    void setSquelch(int threshold, int speed);

    // The samples through the oscillator, decimated, decoded; characters and IMD readings to out.
    void run(const float* samples, int n, RxOutput& out, LoopsControl& control);
    // At the end of a recording: lets out what the decoder still holds (the last characters).
    void flush(RxOutput& out, LoopsControl& control);

    // The oscillator to hz, the frequency loops at rest (what they pulled in was of the old frequency).
    void retune(double hz);
    // A new signal: decoded afresh, the carrier loop starting on phase.
    void restart(double phase);
    // The symbol timing taken from the signal at hz in buf (the last second at 500/s, a ring
    // whose oldest sample is at pos, mixed at the oscillator's present frequency).
    void timingOf(const std::array<cplx, 512>& buf, int pos, double hz);
    void stopPull() { acquire_ = 0; } // the frequency is known closer than the pull would find it

    double frequency() const { return nco_.frequency(); }
    cplx phasor() const { return nco_.phasor(); }
    double delay() const; // the decimating filter's, seconds
    double phase() const { return theta_; } // the carrier loop's, radians
    // Without AFC: the frequency taken off the symbols, and the QPSK decoder's own, radians per
    // symbol; the turn so far.
    double omega() const { return omega_; }
    void setOmega(double w) { omega_ = w; }
    double carrierOmega() const { return viterbi_.carrierFrequency(); }
    double freePhase() const { return freePhase_; }

    double quality() const { return scaled(qualitySlow_); } // the slow quality, on one scale for BPSK and QPSK
    const TextMeter& text() const { return text_; }         // whether what is decoded reads as text
    const TextMeter& readable() const { return readable_; } // the same since the signal began
    void forgetText() { text_.reset(); }
    void forgetReadable() { readable_.reset(); }
    bool reading() const; // the loops read a signal now: characters of text, the loops holding it
    // The loops hold a sideband (its bits come out inverted): no signal they can copy.
    bool sideband() const { return onSideband_; }
    void setSideband(bool on) { onSideband_ = on; }

    int level() const;                          // 0..100 signal quality (0 while what is decoded is no text)
    bool squelchOpen() const { return threshold_ <= 0 || level() > threshold_; } // 0: always open
    void vectors(std::int32_t out[16]) const;   // last eight phase-change vectors (x, y)

private:
    void decimated(cplx z, RxOutput& out, LoopsControl& control);
    void symbol(cplx y, cplx raw, RxOutput& out, LoopsControl& control); // equalised and as matched-filtered
    void measureImd(RxOutput& out);
    std::uint64_t decoderDelay() const; // symbols between a symbol and its bit
    void letOut(int bit, std::uint64_t source, RxOutput& out, LoopsControl& control); // a decided bit of a symbol, through the squelch
    void freeFrequency(double w); // QPSK without AFC: takes w radians per symbol off the symbols
    double scaled(double quality) const; // on one scale for BPSK and QPSK

    Nco nco_;
    RxMode mode_ = RxMode::Bpsk;
    int threshold_ = 0;
    int speed_ = 0;

    std::vector<double> decimTaps_;
    // The decimating filter's outputs in the making: each sample, as it comes, adds its share to
    // the kDecimSums whose spans it falls in (the one due next first; real parts, then imaginary),
    // each output so summed tap after tap from its oldest sample, as the sum over its span would be.
    static constexpr int kDecimSums = tuning::kDecimTaps / kDecimation;
    static_assert(tuning::kDecimTaps % kDecimation == 0);
    std::array<double, 2 * kDecimSums> decimSums_{};
    // The taps a sample meets, by where it falls after the last output (0: the first after it).
    std::array<std::array<double, kDecimSums>, kDecimation> decimTapsAt_{};
    int decimPhase_ = 0;

    std::array<double, 2 * kDecimatedPerSymbol> mfTaps_{};
    // The matched filter's outputs in the making, in the same way: one for each tap, a ring whose
    // output due next is at mfDue_ (real parts, then imaginary); and its taps reversed, twice over,
    // so that each place in the ring reads the tap its output has come to in one straight run.
    static constexpr int kMfSums = 2 * kDecimatedPerSymbol;
    std::array<double, 2 * kMfSums> mfSums_{};
    std::array<double, 2 * kMfSums> mfTapsBack_{};
    int mfDue_ = 0;

    std::array<cplx, 256> imdBuf_{}; // the last half second at 500/s, for IMD
    int imdPos_ = 0;
    int reversalRun_ = 0;

    std::array<double, kDecimatedPerSymbol> energy_{};
    std::int64_t index_ = 0;
    double nextStrobe_ = kDecimatedPerSymbol;
    cplx lastMf_{0, 0};
    std::array<cplx, 5> symbols_{};   // the last five symbol samples, newest last
    std::array<double, 5> eqTaps_{};

    double theta_ = 0;      // carrier phase estimate, radians
    double omega_ = 0;      // residual frequency without AFC, radians per symbol
    double freePhase_ = 0;  // QPSK without AFC: the turn taken off the symbols, radians
    double fadePhase_ = 0;  // BPSK without AFC: the same, for the detector without a loop
    double fastAmp_ = 0;    // the symbols' magnitude over the last few
    double amp_ = 0;        // average symbol magnitude
    double signalAmp_ = 0;  // the signal's amplitude before the equaliser
    cplx prevDecision_{1, 0};
    cplx prevY_{0, 0};
    cplx fllMean_{0, 0};
    double qualityFast_ = 0, qualitySlow_ = 0;
    int acquire_ = 0;       // symbols left of fast frequency pull after tuning
    TextMeter text_;        // whether what is decoded reads as text
    TextMeter readable_;    // the same since the signal began: whether it is one that can be copied
    bool noiseBefore_ = false; // the quality has read as noise since
    bool onSideband_ = false;  // the loops hold a sideband and may not move to the carrier
    std::array<double, 64> ncoAt_{}; // the oscillator at each of the last symbols

    QpskDecoder viterbi_;
    BpskDecoder bpsk_;
    std::array<bool, 64> squelchHistory_{};
    bool wasOpen_ = false;
    std::uint64_t symbolCount_ = 0;
    std::uint64_t settleUntil_ = 0; // symbols before this one are taken as idle
    VaricodeDecoder varicode_;
    std::array<cplx, 8> vectors_{};
    int vectorPos_ = 0;
};

} // namespace psk
