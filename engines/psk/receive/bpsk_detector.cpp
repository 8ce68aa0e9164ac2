#include "engines/psk/receive/bpsk_detector.h"

#include <cstring>
#include <limits>

#include "engines/psk/dsp/dsp.h"

namespace psk {
namespace {

// A path's bit between the symbols k and k + 1 ago: 1 where they have the same sign.
int bitOf(std::uint64_t path, int k)
{
    return ((path >> k) & 1u) == ((path >> (k + 1)) & 1u) ? 1 : 0;
}

// Weights of the neighbours, nearest first: a triangle, which over a 1 Hz Doppler spread loses
// little to the fading and at the SNR where the fades cost characters averages the most noise.
constexpr std::array<double, BpskFadingDetector::kSide> kWeights = {0.17, 0.14, 0.11, 0.08};

// On a steady signal the decoder without a loop fits a little worse (the neighbours' noise);
// over a fading path clearly better (0.08 on the moderate path, 0.25 on the poor one).
constexpr double kFadeMargin = 0.04;

constexpr int kHalf = 1 << BpskFadingDetector::kSide;            // the choices of one side's signs
constexpr int kStates = 1 << (2 * BpskFadingDetector::kSide);    // the detector's states

// The carriers one side's neighbours give, for every choice of their signs, by part.
struct Parts {
    std::array<double, kHalf> newerRe, newerIm, olderRe, olderIm;
};

// The transitions' metrics, by the whole window's signs (bit i: the symbol i ago, 1 negative):
// the survivor's score (the signs but the oldest) less the norm of the symbol measured (its
// sign the middle bit) less the carrier, the newer side's (the low bits) and the older's (the
// bits above the middle) added, each part as std::complex works it out; four side by side.
PSK_WIDE_VECTORS void transitions(const double* score, const Parts& parts, std::complex<double> middle, double* metric)
{
    static_assert(kHalf == 16);
    Four newerRe[4], newerIm[4];
    std::memcpy(newerRe, parts.newerRe.data(), sizeof newerRe);
    std::memcpy(newerIm, parts.newerIm.data(), sizeof newerIm);
    for (int older = 0; older < kStates / kHalf; ++older) {
        const double olderRe = parts.olderRe[std::size_t(older)], olderIm = parts.olderIm[std::size_t(older)];
        for (int negative = 0; negative < 2; ++negative) {
            const double selfRe = negative ? -middle.real() : middle.real(), selfIm = negative ? -middle.imag() : middle.imag();
            const int first = (2 * older + negative) * kHalf; // the signs of the first of these
            Four a, b; // the scores of the states they come from, each for two
            std::memcpy(&a, score + first / 2, sizeof a);
            std::memcpy(&b, score + first / 2 + 4, sizeof b);
            const Four from[4] = {__builtin_shufflevector(a, a, 0, 0, 1, 1), __builtin_shufflevector(a, a, 2, 2, 3, 3),
                                  __builtin_shufflevector(b, b, 0, 0, 1, 1), __builtin_shufflevector(b, b, 2, 2, 3, 3)};
            for (int q = 0; q < 4; ++q) {
                const Four re = selfRe - (newerRe[q] + olderRe), im = selfIm - (newerIm[q] + olderIm);
                const Four m = from[q] - (re * re + im * im);
                std::memcpy(metric + first + 4 * q, &m, sizeof m);
            }
        }
    }
}

// Into each state the better of the two transitions that lead to it (the one from the lower
// state where they are as good, as if the transitions were tried from the lowest state up):
// its metric and path. The two: the signs to and to + kStates, from the states to / 2 and
// to / 2 + kStates / 2. Four states side by side.
PSK_WIDE_VECTORS void survivors(const double* metric, const std::uint64_t* path, double* next, std::uint64_t* nextPath)
{
    using Whole = std::uint64_t __attribute__((vector_size(4 * sizeof(std::uint64_t))));
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    const Whole sign = {0, 1, 0, 1};
    for (int to = 0; to < kStates; to += 4) {
        Four low, high;
        std::memcpy(&low, metric + to, sizeof low);
        std::memcpy(&high, metric + to + kStates, sizeof high);
        const auto takeLow = low > kNone;
        const Four first = takeLow ? low : Four{kNone, kNone, kNone, kNone};
        const auto takeHigh = high > first;
        const Four best = takeHigh ? high : first;
        std::memcpy(next + to, &best, sizeof best);
        Whole fromLow = {path[to / 2], path[to / 2], path[to / 2 + 1], path[to / 2 + 1]};
        Whole fromHigh = {path[to / 2 + kStates / 2], path[to / 2 + kStates / 2], path[to / 2 + kStates / 2 + 1], path[to / 2 + kStates / 2 + 1]};
        fromLow = (fromLow << 1) | sign;
        fromHigh = (fromHigh << 1) | sign;
        const Whole none = {0, 0, 0, 0};
        const Whole chosen = takeHigh ? fromHigh : takeLow ? fromLow : none;
        std::memcpy(nextPath + to, &chosen, sizeof chosen);
    }
}

// The first state of the highest score (as the states tried from the lowest up, each taken
// only over a lower score: where the first is no number, it; one that is no number, never):
// the highest worked out four at a time, then the first that has it.
PSK_WIDE_VECTORS int strongest(const double* score)
{
    if (score[0] != score[0])
        return 0;
    Four top = {score[0], score[0], score[0], score[0]};
    for (int s = 0; s < kStates; s += 4) {
        Four v;
        std::memcpy(&v, score + s, sizeof v);
        top = v > top ? v : top;
    }
    double highest = top[0];
    for (int i = 1; i < 4; ++i)
        highest = top[i] > highest ? top[i] : highest;
    int s = 0;
    while (!(score[s] == highest))
        ++s;
    return s;
}

} // namespace

void BpskDetector::reset()
{
    score_ = {0, 0};
    path_ = {0, 0};
    count_ = 0;
}

int BpskDetector::push(double x, double level)
{
    const double isi = isi_ * level;
    std::array<double, 2> next{};
    std::array<std::uint64_t, 2> nextPath{};
    for (unsigned to = 0; to < 2; ++to) {
        const double sign = to ? -1.0 : 1.0;
        double best = 0;
        std::uint64_t path = 0;
        for (unsigned from = 0; from < 2; ++from) {
            const double m = score_[from] + sign * x - isi * sign * (from ? -1.0 : 1.0);
            if (from == 0 || m > best) {
                best = m;
                path = (path_[from] << 1) | to;
            }
        }
        next[to] = best;
        nextPath[to] = path;
    }
    const unsigned top = next[1] > next[0] ? 1 : 0;
    const double shift = next[top];
    score_ = {next[0] - shift, next[1] - shift}; // keeps the numbers small
    path_ = nextPath;
    if (count_ <= kDelay) {
        ++count_;
        return 0;
    }
    return bitOf(path_[top], kDelay);
}

int BpskDetector::pendingBit(int k) const
{
    const int bit = bitOf(path_[0], k);
    return bitOf(path_[1], k) == bit ? bit : -1;
}

void BpskFadingDetector::reset()
{
    window_.fill({0, 0});
    score_.fill(0.0);
    path_.fill(0);
    fit_ = 0;
    best_ = 0;
    count_ = 0;
}

int BpskFadingDetector::push(std::complex<double> y)
{
    using cplx = std::complex<double>;
    std::move(window_.begin() + 1, window_.end(), window_.begin());
    window_.back() = y;
    // The carrier the neighbours give, for every choice of their signs: the newer side from the
    // low bits of a window's signs (bit i: the symbol i ago, 1 negative), the older from the
    // bits above the symbol measured.
    constexpr int kHalf = 1 << kSide;
    std::array<cplx, kHalf> newer{}, older{};
    for (int m = 0; m < kHalf; ++m)
        for (int i = 0; i < kSide; ++i) {
            const double w = ((m >> i) & 1) ? -kWeights[std::size_t(kSide - 1 - i)] : kWeights[std::size_t(kSide - 1 - i)];
            newer[std::size_t(m)] += w * window_[std::size_t(kSpan - 1 - i)];
            older[std::size_t(m)] += (((m >> i) & 1) ? -kWeights[std::size_t(i)] : kWeights[std::size_t(i)]) * window_[std::size_t(kSide - 1 - i)];
        }
    const cplx middle = window_[std::size_t(kSide)];
    // Each survivor's score less the distance of the symbol measured, with its sign, from the
    // carrier the neighbours give, for every choice of the whole window's signs (from << 1 | sign);
    // of the two that lead to a state, the better (the one from the lower state where they are as good).
    Parts parts;
    for (int m = 0; m < kHalf; ++m) {
        parts.newerRe[std::size_t(m)] = newer[std::size_t(m)].real();
        parts.newerIm[std::size_t(m)] = newer[std::size_t(m)].imag();
        parts.olderRe[std::size_t(m)] = older[std::size_t(m)].real();
        parts.olderIm[std::size_t(m)] = older[std::size_t(m)].imag();
    }
    std::array<double, 2 * kStates> metric;
    transitions(score_.data(), parts, middle, metric.data());
    std::array<double, kStates> next;
    std::array<std::uint64_t, kStates> nextPath;
    survivors(metric.data(), path_.data(), next.data(), nextPath.data());
    const int best = strongest(next.data());
    const double top = next[std::size_t(best)];
    for (int s = 0; s < kStates; ++s)
        score_[std::size_t(s)] = next[std::size_t(s)] - top; // keeps the numbers small
    path_ = nextPath;
    best_ = best;
    // The fit needs no signs: squared, every symbol shows twice the carrier's phase.
    cplx doubled(0, 0);
    for (int i = 0; i < kSide; ++i) {
        const cplx a = window_[std::size_t(kSide - 1 - i)], b = window_[std::size_t(kSide + 1 + i)];
        doubled += kWeights[std::size_t(i)] * (a * a + b * b);
    }
    fit_ = cosineOf(middle * middle * std::conj(doubled));
    if (count_ <= kDelay) {
        ++count_;
        return 0;
    }
    return bitOf(path_[std::size_t(best)], kDelay);
}

int BpskFadingDetector::pendingBit(int k) const
{
    const int bit = bitOf(path_[std::size_t(best_)], k);
    for (int s = 0; s < kStates; ++s)
        if (score_[std::size_t(s)] != -std::numeric_limits<double>::infinity() && bitOf(path_[std::size_t(s)], k) != bit)
            return -1;
    return bit;
}

BpskDecoder::BpskDecoder() : choice_(kFadeMargin) {}

int BpskDecoder::push(double x, double level, std::complex<double> c, std::complex<double> y)
{
    const int bits[2] = {coherent_.push(x, level), differential_.push(y)};
    // The loop's fit on the same scale: the cosine of twice its phase error.
    fading_ = choice_.update(cosineOf(c * c), differential_.fit());
    return bits[fading_ ? 1 : 0];
}

void BpskDecoder::reset()
{
    coherent_.reset();
    differential_.reset();
    choice_.reset();
    fading_ = false;
}

} // namespace psk
