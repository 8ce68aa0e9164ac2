#include "engines/psk/coding/viterbi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engines/psk/dsp/dsp.h"

namespace psk {
namespace {

inline int dibitFor(unsigned state, int bit)
{
    unsigned x1 = state & 1, x2 = (state >> 1) & 1, x3 = (state >> 2) & 1, x4 = (state >> 3) & 1;
    unsigned b = bit ? 1u : 0u;
    unsigned g0 = b ^ x1 ^ x2 ^ x4;
    unsigned g1 = b ^ x3 ^ x4;
    return int(g0 << 1 | g1);
}

// The survivors' loops, a step for every state at once: each state's carrier (by part) and
// frequency, and the error of the branch into it, in; the carrier turned and the frequency
// corrected, out. The turn, e^(i a) for the small angles the loops move by (|a| <= 1), is a few
// terms of the series set back to unit length, which is cheaper than the sine and cosine (the
// roots a pair at a time where the processor takes two at once, each rounded as alone); the
// product as std::complex forms it.
constexpr std::size_t kSteered = 64;
struct Steering {
    std::array<double, kSteered> error, freq, carrierRe, carrierIm;
};

PSK_WIDE_VECTORS void steer(Steering& s, double alpha, double beta, double maxFreq)
{
    std::array<double, kSteered> cosine, sine, length;
    // (Four at a time; each within its bounds as std::clamp puts it.)
    const Four one = {1, 1, 1, 1}, most = {maxFreq, maxFreq, maxFreq, maxFreq};
    for (std::size_t t = 0; t < kSteered; t += 4) {
        Four error, freq;
        std::memcpy(&error, &s.error[t], sizeof error);
        std::memcpy(&freq, &s.freq[t], sizeof freq);
        const Four err = error < -1.0 ? -one : 1.0 < error ? one : error;
        const Four a = alpha * err + freq;
        const Four a2 = a * a;
        const Four c = 1 - a2 / 2 * (1 - a2 / 12 * (1 - a2 / 30 * (1 - a2 / 56)));
        const Four sn = a * (1 - a2 / 6 * (1 - a2 / 20 * (1 - a2 / 42 * (1 - a2 / 72))));
        const Four lengthSquared = c * c + sn * sn;
        const Four moved = freq + beta * err;
        const Four corrected = moved < -maxFreq ? -most : maxFreq < moved ? most : moved;
        std::memcpy(&cosine[t], &c, sizeof c);
        std::memcpy(&sine[t], &sn, sizeof sn);
        std::memcpy(&length[t], &lengthSquared, sizeof lengthSquared);
        std::memcpy(&s.freq[t], &corrected, sizeof corrected);
    }
    std::size_t t = 0;
#if defined(__SSE2__)
    for (; t + 2 <= kSteered; t += 2)
        _mm_storeu_pd(&length[t], _mm_sqrt_pd(_mm_loadu_pd(&length[t])));
#endif
    for (; t < kSteered; ++t)
        length[t] = std::sqrt(length[t]);
    for (std::size_t u = 0; u < kSteered; u += 4) {
        Four root, c, sn, cr, ci;
        std::memcpy(&root, &length[u], sizeof root);
        std::memcpy(&c, &cosine[u], sizeof c);
        std::memcpy(&sn, &sine[u], sizeof sn);
        std::memcpy(&cr, &s.carrierRe[u], sizeof cr);
        std::memcpy(&ci, &s.carrierIm[u], sizeof ci);
        const Four n = 1 / root;
        const Four tr = c * n, ti = sn * n;
        const Four re = cr * tr - ci * ti, im = cr * ti + ci * tr;
        std::memcpy(&s.carrierRe[u], &re, sizeof re);
        std::memcpy(&s.carrierIm[u], &im, sizeof im);
    }
}

} // namespace

int ConvEncoder::push(int bit)
{
    int d = dibitFor(state_, bit);
    state_ = ((state_ << 1) | (bit ? 1u : 0u)) & 0xF;
    return d;
}

int qpskPhaseChange(int dibit)
{
    static const int kQuarterTurns[4] = {2, 0, 3, 1}; // 00 reversal, 01 none, 10 -90, 11 +90
    return kQuarterTurns[dibit & 3];
}

void ViterbiDecoder::reset()
{
    score_.fill(0.0);
    path_.fill(0);
    carrier_.fill({1, 0});
    freq_.fill(0.0);
    count_ = 0;
    best_ = 0;
}

void ViterbiDecoder::shiftFrequency(double dw)
{
    for (double& f : freq_)
        f -= dw;
}

void ViterbiDecoder::setCarrier(double phase)
{
    carrier_.fill(std::polar(1.0, phase));
    freq_.fill(0.0);
}

int ViterbiDecoder::pendingBit(int k) const
{
    const int bit = int((path_[best_] >> k) & 1u);
    for (int s = 0; s < kStates; ++s)
        if (score_[s] != -std::numeric_limits<double>::infinity() && int((path_[s] >> k) & 1u) != bit)
            return -1;
    return bit;
}

int ViterbiDecoder::decide(int states)
{
    int best = 0;
    for (int s = 1; s < states; ++s)
        if (score_[s] > score_[best])
            best = s;
    best_ = best;
    double top = score_[best];
    gain_ = top; // the scores were shifted to put the best at 0 one symbol ago
    for (int s = 0; s < states; ++s)
        score_[s] -= top; // keeps the numbers small
    if (count_ < kDelay) {
        ++count_;
        return 0;
    }
    return int((path_[best] >> kDelay) & 1u);
}

int ViterbiDecoder::push(const std::array<double, 4>& metric)
{
    std::array<double, kStates> next;
    std::array<std::uint64_t, kStates> nextPath{};
    next.fill(-std::numeric_limits<double>::infinity());
    for (unsigned s = 0; s < 16; ++s) {
        for (int bit = 0; bit < 2; ++bit) {
            unsigned t = ((s << 1) | unsigned(bit)) & 0xF;
            double m = score_[s] + metric[dibitFor(s, bit)];
            if (m > next[t]) {
                next[t] = m;
                nextPath[t] = (path_[s] << 1) | unsigned(bit);
            }
        }
    }
    score_ = next;
    path_ = nextPath;
    return decide(16);
}

int ViterbiDecoder::pushSymbol(std::complex<double> c, bool inverted)
{
    // Per-survivor carrier tracking: every state keeps the carrier phase and frequency that
    // its own path implies, corrected with its own (error-free along the right path) symbol
    // decisions, so the estimate needs no delayed or guessed decisions.
    // Two branches lead to each state (coder state and absolute phase), one from a coder state
    // below 8 and one from the same state with its oldest bit set, with the bit the new state's
    // newest and the phase the new one less the change the dibit makes: [inverted][state][which].
    static const auto kInto = [] {
        std::array<std::array<std::array<unsigned, 2>, kStates>, 2> t{};
        for (int inv = 0; inv < 2; ++inv)
            for (unsigned to = 0; to < unsigned(kStates); ++to) {
                const unsigned coder = to / 4, turns = to % 4;
                const int bit = int(coder & 1);
                for (unsigned which = 0; which < 2; ++which) {
                    const unsigned s = (coder >> 1) | (which << 3);
                    const int q = qpskPhaseChange(dibitFor(s, bit));
                    const unsigned phase = (turns + 4 - unsigned(inv ? 4 - q : q)) & 3;
                    t[std::size_t(inv)][to][which] = s * 4 + phase;
                }
            }
        return t;
    }();
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    // The symbol turned back by each survivor's carrier phase, less the previous symbol's share
    // (the previous symbol is the state's phase).
    std::array<double, kStates> symRe, symIm;
    for (unsigned f = 0; f < unsigned(kStates); ++f) {
        const double cs = carrier_[f].real(), sn = carrier_[f].imag();
        double re = c.real() * cs + c.imag() * sn, im = c.imag() * cs - c.real() * sn;
        switch (f % 4) {
        case 0: re -= isi_; break;
        case 1: im -= isi_; break;
        case 2: re += isi_; break;
        default: im += isi_; break;
        }
        symRe[f] = re;
        symIm[f] = im;
    }
    // Into each state the better of its two branches (the one from the lower state where they are
    // as good), a survivor's score plus the symbol against the new phase: a quarter-turn rotation
    // of (re, im) by it.
    std::array<double, kStates> next;
    std::array<unsigned, kStates> from;
    std::array<double, kStates> error;
    for (unsigned to = 0; to < unsigned(kStates); ++to) {
        const auto& into = kInto[inverted ? 1 : 0][to];
        double m[2], e[2];
        for (int which = 0; which < 2; ++which) {
            const unsigned f = into[std::size_t(which)];
            const double re = symRe[f], im = symIm[f];
            double er, ei;
            switch (to % 4) {
            case 0: er = re; ei = im; break;
            case 1: er = im; ei = -re; break;
            case 2: er = -re; ei = -im; break;
            default: er = -im; ei = re; break;
            }
            m[which] = score_[f] == kNone ? kNone : score_[f] + er;
            e[which] = ei;
        }
        const bool low = m[0] > kNone, high = m[1] > (low ? m[0] : kNone);
        next[to] = high ? m[1] : low ? m[0] : kNone;
        from[to] = high ? into[1] : into[0];
        error[to] = high ? e[1] : e[0];
    }
    // Each survivor's carrier turned on by its loop, and its frequency corrected, by the error of
    // the branch into it (within one); worked out for every state at once, and dropped where no
    // branch leads.
    std::array<std::uint64_t, kStates> nextPath{};
    std::array<std::complex<double>, kStates> nextCarrier{};
    std::array<double, kStates> nextFreq{};
    static_assert(std::size_t(kStates) == kSteered);
    Steering steering;
    for (unsigned t = 0; t < unsigned(kStates); ++t) {
        const unsigned f = from[t];
        steering.error[t] = error[t];
        steering.freq[t] = freq_[f];
        steering.carrierRe[t] = carrier_[f].real();
        steering.carrierIm[t] = carrier_[f].imag();
    }
    steer(steering, loopAlpha_, loopBeta_, kMaxFreq);
    for (unsigned t = 0; t < unsigned(kStates); ++t) {
        if (next[t] == kNone)
            continue;
        nextPath[t] = (path_[from[t]] << 1) | ((t >> 2) & 1u);
        nextCarrier[t] = {steering.carrierRe[t], steering.carrierIm[t]};
        nextFreq[t] = steering.freq[t];
    }
    score_ = next;
    path_ = nextPath;
    carrier_ = nextCarrier;
    freq_ = nextFreq;
    return decide(kStates);
}

int ViterbiDecoder::pushChange(std::complex<double> y, bool inverted, double smoothing)
{
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    std::array<double, kStates> next;
    next.fill(kNone);
    std::array<std::uint64_t, kStates> nextPath{};
    std::array<std::complex<double>, kStates> nextCarrier{};
    for (unsigned s = 0; s < 16; ++s) {
        if (score_[s] == kNone)
            continue;
        for (int bit = 0; bit < 2; ++bit) {
            const int q = qpskPhaseChange(dibitFor(s, bit));
            const std::complex<double> r = carrier_[s];
            std::complex<double> e;
            switch (inverted ? (4 - q) & 3 : q) {
            case 0: e = r; break;
            case 1: e = {-r.imag(), r.real()}; break;
            case 2: e = -r; break;
            default: e = {r.imag(), -r.real()}; break;
            }
            const unsigned t = ((s << 1) | unsigned(bit)) & 0xF;
            const double m = score_[s] + (y * std::conj(e)).real();
            if (m > next[t]) {
                next[t] = m;
                nextPath[t] = (path_[s] << 1) | unsigned(bit);
                nextCarrier[t] = smoothing * e + (1 - smoothing) * y;
            }
        }
    }
    score_ = next; // the states beyond the coder's 16 stay out (pendingBit skips them)
    path_ = nextPath;
    carrier_ = nextCarrier;
    return decide(16);
}

} // namespace psk
