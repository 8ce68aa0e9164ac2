#include "engines/psk/receive/demodulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace psk {
using namespace tuning;

Demodulator::Demodulator() : decimTaps_(lowPass(kDecimTaps, kDecimCutoffHz, kSampleRate))
{
    // A sample p after the last output is the (p + 1)th of the kDecimation before the next: its
    // tap in the output m after that lies a decimation step nearer the start of the span.
    for (int p = 0; p < kDecimation; ++p)
        for (int m = 0; m < kDecimSums; ++m)
            decimTapsAt_[std::size_t(p)][std::size_t(m)] = decimTaps_[std::size_t(kDecimTaps - kDecimation + p - kDecimation * m)];
    // Matched filter: the raised-cosine pulse of the mode, two symbols long.
    double sum = 0;
    for (int i = 0; i < int(mfTaps_.size()); ++i) {
        double t = (i + 0.5) / double(mfTaps_.size());
        mfTaps_[i] = 0.5 * (1 - std::cos(2 * kPi * t));
        sum += mfTaps_[i];
    }
    for (double& v : mfTaps_)
        v /= sum;
    for (int i = 0; i < 2 * kMfSums; ++i)
        mfTapsBack_[std::size_t(i)] = mfTaps_[std::size_t(kMfSums - 1 - i % kMfSums)];
    // The matched filter leaves a sixth of each neighbouring symbol in every sample (the
    // pulse's autocorrelation one symbol away). A five-tap zero-forcing equaliser at symbol
    // spacing takes it out: solve sum_j e_j h_(i-j) = delta_i with h = (1/6, 1, 1/6).
    const double a = kIsi;
    double m[5][6] = {};
    for (int i = 0; i < 5; ++i) {
        m[i][i] = 1;
        if (i > 0)
            m[i][i - 1] = a;
        if (i < 4)
            m[i][i + 1] = a;
        m[i][5] = i == 2 ? 1 : 0;
    }
    for (int i = 0; i < 5; ++i)
        for (int r = 0; r < 5; ++r)
            if (r != i) {
                double f = m[r][i] / m[i][i];
                for (int c = 0; c < 6; ++c)
                    m[r][c] -= f * m[i][c];
            }
    for (int i = 0; i < 5; ++i)
        eqTaps_[i] = m[i][5] / m[i][i];
    viterbi_.setInterference(a);
    bpsk_.setInterference(a);
}

void Demodulator::setMode(RxMode mode)
{
    mode_ = mode;
    viterbi_.reset();
    bpsk_.reset();
    varicode_.reset();
}

void Demodulator::setSquelch(int threshold, int speed)
{
    threshold_ = threshold;
    speed_ = speed;
}

void Demodulator::retune(double hz)
{
    nco_.setFrequency(hz);
    omega_ = 0;
    freePhase_ = 0;
    fadePhase_ = 0;
    acquire_ = 0;
    fllMean_ = 0;
}

double Demodulator::delay() const
{
    return (double(decimTaps_.size()) - 1) / 2 / kSampleRate;
}

void Demodulator::flush(RxOutput& out, LoopsControl& control)
{
    // The decoder still holds the bits of its last symbols: those its paths agree on are let
    // out, up to the first it has not decided (the newest are not, without the symbols after
    // them). A character cut off by the end stays unprinted: without the gap after it, it may be
    // the start of a longer one.
    const std::uint64_t delay = decoderDelay();
    for (std::uint64_t k = std::min(delay, symbolCount_); k-- > 0;) {
        const int bit = qpsk() ? viterbi_.pendingBit(int(k)) : bpsk_.pendingBit(int(k));
        if (bit < 0)
            break;
        letOut(bit, symbolCount_ - 1 - k, out, control);
    }
}

double Demodulator::scaled(double q) const
{
    // The quality is the mean of cos(order x phase error). With phase noise of variance s2 that
    // is exp(-2 s2) in BPSK and exp(-8 s2) in QPSK, so the fourth root puts QPSK on the BPSK
    // scale: the same signal-to-noise ratio reads the same in both. Near zero (noise) the root
    // would magnify the wobble of the average, so there it runs straight to zero.
    if (mode_ != RxMode::Qpsk && mode_ != RxMode::QpskInverted)
        return q;
    constexpr double kKnee = 0.2;
    q = std::max(q, 0.0);
    return q >= kKnee ? std::pow(q, 0.25) : q * std::pow(kKnee, -0.75);
}

bool Demodulator::reading() const
{
    // (What the text meter read last stays for seconds after the loops have lost the signal, or
    // gone to a tone of a neighbour's idle, which completes no character.)
    return text_.copying() && text_.current() && text_.clean() && scaled(qualitySlow_) >= kNoiseQuality;
}

int Demodulator::level() const
{
    if (readable_.garbage() || onSideband_)
        return 0; // what is decoded reads as no text, or the loops hold a sideband: there is no
                  // signal it can copy
    double q = scaled(speed_ == 1 ? qualitySlow_ : qualityFast_);
    return int(std::lround(std::clamp(q, 0.0, 1.0) * 100));
}

void Demodulator::vectors(std::int32_t out[16]) const
{
    for (int i = 0; i < 8; ++i) {
        cplx v = vectors_[(vectorPos_ + i) % 8];
        out[2 * i] = std::int32_t(std::lround(std::clamp(v.imag(), -1.5, 1.5) * 2000));
        out[2 * i + 1] = std::int32_t(std::lround(std::clamp(v.real(), -1.5, 1.5) * 2000));
    }
}

namespace {

// n samples mixed by the oscillator, each adding its part to the decimating filter's sums
// in the making (the taps of the first at taps, of each after it a row further on).
// (The sums side by side, kept in registers while the samples come.)
PSK_WIDE_VECTORS void decimate(const float* samples, int n, Nco& nco, const double* taps, double* sums)
{
    constexpr int kSums = kDecimTaps / kDecimation;
    static_assert(kSums == 8);
    Four re0, re1, im0, im1;
    std::memcpy(&re0, sums, sizeof re0);
    std::memcpy(&re1, sums + 4, sizeof re1);
    std::memcpy(&im0, sums + kSums, sizeof im0);
    std::memcpy(&im1, sums + kSums + 4, sizeof im1);
    Nco oscillator = nco;
    for (int i = 0; i < n; ++i, taps += kSums) {
        const cplx c = double(samples[i]) * oscillator.next();
        Four t0, t1;
        std::memcpy(&t0, taps, sizeof t0);
        std::memcpy(&t1, taps + 4, sizeof t1);
        re0 += t0 * c.real();
        re1 += t1 * c.real();
        im0 += t0 * c.imag();
        im1 += t1 * c.imag();
    }
    nco = oscillator;
    std::memcpy(sums, &re0, sizeof re0);
    std::memcpy(sums + 4, &re1, sizeof re1);
    std::memcpy(sums + kSums, &im0, sizeof im0);
    std::memcpy(sums + kSums + 4, &im1, sizeof im1);
}

// z times each tap, added to the matched filter's sums in the making.
PSK_WIDE_VECTORS void addTimesTaps(cplx z, const double* taps, double* sums)
{
    constexpr int kSums = 2 * kDecimatedPerSymbol;
    const double re = z.real(), im = z.imag();
    for (int m = 0; m < kSums; ++m) {
        sums[m] += taps[m] * re;
        sums[kSums + m] += taps[m] * im;
    }
}

} // namespace

void Demodulator::run(const float* samples, int n, RxOutput& out, LoopsControl& control)
{
    for (int i = 0; i < n;) {
        // The samples up to the next output (the oscillator, which a symbol may retune, is the
        // same for all of them).
        const int part = std::min(n - i, kDecimation - decimPhase_);
        decimate(samples + i, part, nco_, decimTapsAt_[std::size_t(decimPhase_)].data(), decimSums_.data());
        i += part;
        decimPhase_ += part;
        if (decimPhase_ < kDecimation)
            continue;
        decimPhase_ = 0;
        const cplx z(decimSums_[0], decimSums_[kDecimSums]);
        // The next output due is the one after; a new one begins, nought so far.
        for (int half = 0; half < 2; ++half) {
            double* sums = &decimSums_[std::size_t(half * kDecimSums)];
            std::copy(sums + 1, sums + kDecimSums, sums);
            sums[kDecimSums - 1] = 0;
        }
        decimated(z, out, control);
    }
}

void Demodulator::decimated(cplx z, RxOutput& out, LoopsControl& control)
{
    imdBuf_[imdPos_] = z;
    imdPos_ = (imdPos_ + 1) % int(imdBuf_.size());
    control.decimated(z);

    // (The output due now has come to its last tap; the one in the place it leaves, to its first.)
    addTimesTaps(z, mfTapsBack_.data() + kMfSums - mfDue_, mfSums_.data());
    const cplx y(mfSums_[std::size_t(mfDue_)], mfSums_[std::size_t(kMfSums + mfDue_)]);
    mfSums_[std::size_t(mfDue_)] = mfSums_[std::size_t(kMfSums + mfDue_)] = 0;
    mfDue_ = (mfDue_ + 1) % kMfSums;

    int slot = int(index_ % kDecimatedPerSymbol);
    energy_[slot] += kTimingAverage * (std::norm(y) - energy_[slot]);

    if (double(index_) >= nextStrobe_) {
        double frac = nextStrobe_ - double(index_ - 1);
        cplx ys = lastMf_ + (y - lastMf_) * std::clamp(frac, 0.0, 1.0);
        // Symbol timing: the energy peak of the matched filter output over one symbol.
        cplx centroid(0, 0);
        double total = 0;
        for (int k = 0; k < kDecimatedPerSymbol; ++k) {
            centroid += energy_[k] * std::polar(1.0, 2 * kPi * k / kDecimatedPerSymbol);
            total += energy_[k];
        }
        double adjust = 0;
        if (total > 0) {
            double confidence = std::abs(centroid) / total;
            double peak = std::arg(centroid) / (2 * kPi) * kDecimatedPerSymbol;
            double err = std::fmod(peak - nextStrobe_, double(kDecimatedPerSymbol));
            if (err > kDecimatedPerSymbol / 2.0)
                err -= kDecimatedPerSymbol;
            if (err < -kDecimatedPerSymbol / 2.0)
                err += kDecimatedPerSymbol;
            adjust = std::clamp(err * kTimingGain * std::min(1.0, confidence * kTimingConfidence), -1.0, 1.0);
        }
        nextStrobe_ += kDecimatedPerSymbol + adjust;
        std::move(symbols_.begin() + 1, symbols_.end(), symbols_.begin());
        symbols_.back() = ys;
        cplx eq(0, 0);
        for (int k = 0; k < 5; ++k)
            eq += eqTaps_[k] * symbols_[k];
        symbol(eq, symbols_[2], out, control);
    }
    lastMf_ = y;
    ++index_;
}

void Demodulator::symbol(cplx y, cplx raw, RxOutput& out, LoopsControl& control)
{
    const bool qpsk = mode_ == RxMode::Qpsk || mode_ == RxMode::QpskInverted;
    const int order = qpsk ? 4 : 2;
    double mag = std::abs(y);
    if (amp_ == 0 && mag > 0) {
        // A signal out of silence: its first symbol gives the carrier phase.
        settleUntil_ = symbolCount_ + kOnsetSettle;
        theta_ = std::arg(y);
        viterbi_.setCarrier(theta_ - freePhase_);
        prevDecision_ = cplx(1, 0);
        signalAmp_ = mag;
    }
    amp_ = amp_ == 0 ? mag : amp_ + kAmpAverage * (mag - amp_);
    if (amp_ <= 0)
        return;

    if (qpsk)
        theta_ = viterbi_.carrierPhase() + freePhase_; // the QPSK decoder tracks the carrier (see below)
    cplx c = y * std::polar(1.0, -theta_);
    const double inPhase = (raw * std::polar(1.0, -theta_)).real(); // before the loop moves on
    cplx decision;
    if (qpsk)
        decision = std::abs(c.real()) >= std::abs(c.imag()) ? cplx(c.real() >= 0 ? 1 : -1, 0)
                                                              : cplx(0, c.imag() >= 0 ? 1 : -1);
    else
        decision = cplx(c.real() >= 0 ? 1 : -1, 0);
    double err = std::arg(c * std::conj(decision));
    // The signal's own amplitude (noise averages out of it; so does what the neighbouring
    // symbols add before the equaliser, whatever the text).
    signalAmp_ += kSignalAmpAverage * ((c * std::conj(decision)).real() - signalAmp_);

    // Carrier loop; with AFC the oscillator itself is the integrator.
    const bool afc = control.afc();
    // Frequency assist: the mean of the phase changes raised to the modulation order, used
    // only while it is coherent (so noise alone does not walk the frequency away).
    if (std::abs(prevY_) > 0 && mag > 0) {
        cplx d = y * std::conj(prevY_);
        cplx u = std::pow(d / std::abs(d), order) * std::polar(1.0, -order * (afc ? 0.0 : omega_));
        fllMean_ += (acquire_ > 0 ? kFllPullAverage : kFllAverage) * (u - fllMean_);
    }
    double assist = 0;
    // Just after tuning it pulls hard; later only a clearly coherent estimate nudges.
    if (acquire_ > 0) {
        --acquire_;
        if (std::abs(fllMean_) > kFllPullCoherent)
            assist = kFllPull * std::arg(fllMean_) / order;
    } else if (std::abs(fllMean_) > kFllCoherent) {
        assist = std::clamp((scaled(qualitySlow_) < kHeldWell ? kFllPull : kFllHold) * std::arg(fllMean_) / order, -kAssistMax, kAssistMax);
    }
    theta_ = wrapPhase(theta_ + kLoopAlpha * err + (afc ? 0.0 : omega_));
    if (afc) {
        // QPSK: the decoder's own carrier estimate steers the oscillator (see below).
        // The assist measures the frequency apart from the decoder's loops, which may not have
        // found it yet: what it moves is left to them to follow.
        double pull = (qpsk ? 0.0 : kLoopBeta * err) + assist;
        nco_.setFrequency(control.followed(nco_.frequency() + pull * kBaud / (2 * kPi)));
    } else if (qpsk) {
        omega_ = std::clamp(omega_ + assist, -kMaxFreeOmega, kMaxFreeOmega);
    } else {
        omega_ = std::clamp(omega_ + kLoopBeta * err + assist, -kMaxFreeOmega, kMaxFreeOmega);
    }
    prevY_ = y;

    // Phase change against the previous decision, normalised.
    cplx z = c * std::conj(prevDecision_) / amp_;
    vectors_[vectorPos_] = z;
    vectorPos_ = (vectorPos_ + 1) % 8;
    bool reversal = (decision * std::conj(prevDecision_)).real() < -0.5;
    prevDecision_ = decision;

    double q = std::cos(order * err);
    qualityFast_ += kQualityFast * (q - qualityFast_);
    qualitySlow_ += kQualitySlow * (q - qualitySlow_);
    // A signal out of the noise (or back from a fade) is read afresh: the characters noise made
    // before it say nothing of it.
    if (scaled(qualitySlow_) < kNoiseQuality) {
        noiseBefore_ = true;
    } else if (noiseBefore_ && scaled(qualitySlow_) > kSignalQuality) {
        noiseBefore_ = false;
        readable_.reset();
    }
    control.symbolRead(scaled(qualitySlow_), text_.copying() && text_.current(), nco_.frequency());

    // The decoders count the neighbouring symbols' share at the signal's amplitude over the
    // last few symbols: in a fade it falls below the average they scale by (they took the
    // neighbours' share for the symbol's own and lost the text through every deep fade).
    const double ref = std::max(signalAmp_, kAmpFloor * amp_);
    fastAmp_ += kFastAmp * (mag - fastAmp_);
    const double level = std::clamp(fastAmp_ / (kFadeKnee * ref), 0.0, 1.0);
    int bit;
    if (qpsk) {
        // The decoder tracks the carrier itself, per survivor, so it takes the symbol as it
        // comes from the oscillator; with AFC the oscillator slowly takes over the frequency
        // the decoder has found, so the decoder's loops stay near the middle of their range.
        // It takes the matched filter's output as it is, with a sixth of each neighbouring
        // symbol in it: the decoder knows the previous symbol of every path and counts that
        // sixth in its metric, which loses less to the noise than an equaliser would.
        // Without AFC the same is done by turning the symbols by a frequency of our own,
        // within the few hertz the receiver may pull. (Over a fading path it decodes the phase
        // changes of the equalised symbols instead.)
        const cplx turn = std::polar(1.0, -freePhase_) / ref;
        viterbi_.setInterference(kIsi * level);
        bit = viterbi_.pushSymbol(raw * turn, y * turn, mode_ == RxMode::QpskInverted);
        if (afc) {
            if (scaled(qualitySlow_) > kHeldWell)
                control.heldWell(nco_.frequency());
            double hz = nco_.frequency() + kPspHandover * viterbi_.carrierFrequency() * kBaud / (2 * kPi);
            hz = control.followed(hz);
            viterbi_.shiftFrequency((hz - nco_.frequency()) * 2 * kPi / kBaud);
            nco_.setFrequency(hz);
        } else {
            freeFrequency(omega_ + kPspHandover * viterbi_.carrierFrequency());
            freePhase_ = wrapPhase(freePhase_ + omega_);
        }
    } else {
        // The detector without a loop takes the symbols as the oscillator gives them (without
        // AFC turned by the loop's frequency).
        if (!afc)
            fadePhase_ = wrapPhase(fadePhase_ + omega_);
        bit = bpsk_.push(inPhase / ref, level, c, y * std::polar(1.0 / amp_, -fadePhase_));
    }

    // The decoder's bits lag the signal by its delay; so does the squelch that lets them out.
    // With AFC nothing is let out before a signal has been found: until then the bits are noise.
    squelchHistory_[symbolCount_ % squelchHistory_.size()] = squelchOpen() && !control.muted();
    const std::uint64_t delay = decoderDelay();
    ncoAt_[symbolCount_ % ncoAt_.size()] = nco_.frequency();
    ++symbolCount_;
    if (symbolCount_ > delay)
        letOut(bit, symbolCount_ - 1 - delay, out, control);

    reversalRun_ = reversal ? reversalRun_ + 1 : 0;
    if (reversalRun_ >= kImdReversals && (reversalRun_ - kImdReversals) % kImdEvery == 0)
        measureImd(out);
}

std::uint64_t Demodulator::decoderDelay() const
{
    return mode_ == RxMode::Qpsk || mode_ == RxMode::QpskInverted ? QpskDecoder::kDelay : BpskDetector::kDelay;
}

void Demodulator::letOut(int bit, std::uint64_t source, RxOutput& out, LoopsControl& control)
{
    const bool open = squelchHistory_[source % squelchHistory_.size()];
    // The first symbols of a signal, while the loops settle, count as idle.
    if (source < settleUntil_)
        bit = 0;
    text_.push(bit);
    readable_.push(bit);
    // Whatever the bits were before the squelch opened, the first character printed is one
    // that starts after a gap.
    if (open && !wasOpen_)
        varicode_.resync();
    wasOpen_ = open;
    int ch = varicode_.push(bit);
    if (ch >= 0 && open)
        out.chars.push_back(ch);
    // Where the loops were when the symbols of a character of text came: the decoder lets it
    // out more than a second later, when they may have gone to a tone beside the station.
    if (((ch >= 32 && ch <= 126) || ch >= 192) && reading())
        control.textAt(ncoAt_[source % ncoAt_.size()]);
}

void Demodulator::restart(double phase)
{
    // A new signal: what was decoded before it is noise, and its first character starts after
    // the first gap. The loops start on the carrier measured.
    viterbi_.reset();
    viterbi_.setCarrier(phase);
    bpsk_.reset();
    varicode_.resync();
    readable_.reset();
    onSideband_ = false;
    theta_ = phase;
    settleUntil_ = symbolCount_ + kSettle;
}

void Demodulator::freeFrequency(double w)
{
    w = std::clamp(w, -kMaxFreeOmega, kMaxFreeOmega);
    viterbi_.shiftFrequency(w - omega_);
    omega_ = w;
}

void Demodulator::measureImd(RxOutput& out)
{
    // Over the last 16 symbols of idle reversals the two tones sit at +-15.625 Hz and the
    // third-order products at +-46.875 Hz: bins 8 and 24 of a 256-point transform at 500/s.
    const int n = int(imdBuf_.size());
    auto power = [&](int bin) {
        cplx acc(0, 0);
        for (int i = 0; i < n; ++i)
            acc += imdBuf_[(imdPos_ + i) % n] * std::polar(1.0, -2 * kPi * bin * i / n);
        return std::norm(acc);
    };
    double tones = (power(8) + power(-8)) / 2;
    double products = (power(24) + power(-24)) / 2;
    double noise = (power(16) + power(-16)) / 2;
    if (tones <= 0 || tones < kImdClean * noise)
        return;
    double distortion = std::max(products - noise, noise);
    int db = int(std::lround(10 * std::log10(distortion / tones)));
    out.imd.push_back(std::clamp(db, -99, 0));
}

void Demodulator::timingOf(const std::array<cplx, 512>& buf, int pos, double hz)
{
    // The symbol timing of the signal at hz: its energy through the matched filter, symbol slot
    // by slot, over the last second mixed down from there. What the timing loop averaged before
    // is of what the oscillator was on (another signal, or noise): at half a symbol off, a weak
    // signal's first characters were lost while it crept over.
    const int n = int(buf.size()), len = int(mfTaps_.size());
    const double rel = 2 * kPi * (hz - nco_.frequency()) * kDecimation / kSampleRate;
    std::vector<cplx> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[std::size_t(i)] = buf[std::size_t((pos + i) % n)] * std::polar(1.0, -rel * i);
    std::array<double, kDecimatedPerSymbol> energy{};
    std::array<int, kDecimatedPerSymbol> count{};
    for (int i = len - 1; i < n; ++i) {
        cplx y(0, 0);
        for (int k = 0; k < len; ++k)
            y += mfTaps_[std::size_t(k)] * x[std::size_t(i - (len - 1) + k)];
        // (the newest sample of the buffer went in just before index_)
        const auto slot = std::size_t(((index_ - n + i) % kDecimatedPerSymbol + kDecimatedPerSymbol) % kDecimatedPerSymbol);
        energy[slot] += std::norm(y);
        ++count[slot];
    }
    for (std::size_t k = 0; k < energy.size(); ++k)
        energy_[k] = count[k] ? energy[k] / count[k] : 0.0;
}


} // namespace psk
