// bench_rtty_cer overs and offset: one over following another after a short gap, as a contest or
// a net runs (is the first word of the next over kept?), and a station tuned some hertz away
// from its tones (does the AFC pull it in?).
#include "bench_common.h" // before Qt, whose keywords it would trip on

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "other_modem.h"

namespace rttycer {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOtherMark = 1585, kOtherSpace = 1415;

bool runs(std::size_t receiver)
{
    return receiver != kMinimodem || othermodem::available();
}

// The envelope of a tone over the `len` samples from `at`.
double toneAt(const std::vector<float>& s, std::size_t at, std::size_t len, double hz)
{
    double re = 0, im = 0;
    for (std::size_t i = at; i < at + len && i < s.size(); ++i) {
        re += s[i] * std::cos(2 * kPi * hz * double(i) / kRate);
        im += s[i] * std::sin(2 * kPi * hz * double(i) / kRate);
    }
    return std::hypot(re, im) / double(len);
}

// An over of another program's signal as a sender of `markBits` of mark before its first
// character sends it: from the first start bit on as that program sent it, the mark before it
// made anew in phase with the program's own (fitted over its last bit), and nothing after the
// signal's last tone.
std::vector<float> over(const std::vector<float>& audio, double markBits)
{
    const double bit = kRate / rtty::kDefaultBaud;
    const auto quarter = std::size_t(bit / 4);
    // The first mark tone, then the first space after at least a bit of it: the first start bit.
    std::size_t at = 0, markRun = 0, edge = 0;
    for (; at + quarter < audio.size(); at += quarter / 4) {
        const double m = toneAt(audio, at, quarter, kOtherMark), s = toneAt(audio, at, quarter, kOtherSpace);
        if (m > 2 * s && m > 300) {
            ++markRun;
        } else if (s > 2 * m && s > 300) {
            if (markRun >= 16) {
                edge = at;
                break;
            }
            markRun = 0;
        } // (a window across a tone's change leaves the run as it is)
    }
    // Where the space tone sets in, to the sample: the mark's share falls through a half.
    for (std::size_t e = edge > quarter ? edge - quarter : 0; e < edge + quarter; ++e)
        if (toneAt(audio, e, quarter, kOtherSpace) > toneAt(audio, e, quarter, kOtherMark)) {
            edge = e + quarter / 2;
            break;
        }
    // The mark tone over the bit before the edge: a cos + b sin.
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    const std::size_t from = edge - std::size_t(0.9 * bit), to = edge - std::size_t(0.1 * bit);
    for (std::size_t i = from; i < to; ++i) {
        const double w = 2 * kPi * kOtherMark * double(i) / kRate, c = std::cos(w), s = std::sin(w);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += audio[i] * c;
        xs += audio[i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det;
    std::size_t end = audio.size();
    while (end > edge && std::abs(audio[end - 1]) < 1)
        --end;
    const auto lead = std::size_t(markBits * bit);
    std::vector<float> out(lead);
    for (std::size_t k = 0; k < lead; ++k) {
        const double w = 2 * kPi * kOtherMark * (double(edge) - double(lead - k)) / kRate;
        out[k] = float(a * std::cos(w) + b * std::sin(w));
    }
    out.insert(out.end(), audio.begin() + long(edge), audio.begin() + long(end));
    return out;
}

// The letters of a text as they print in figures.
std::string inFigures(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (const auto code = rtty::BaudotCodeOf(static_cast<unsigned char>(c)))
            out.push_back(static_cast<char>(rtty::BaudotChar(code->code, true)));
    return out;
}

} // namespace

// Four overs of each other program's signal, a gap of 0.3 to 5 s between them (noise alone
// there), at +6 and -3 dB, each sent after 6 and after 20 bits of mark: in how many of the
// 2nd and 3rd overs (10 noises, 20 in all) the first word ("THE QUICK") is printed whole, and
// in how many it is printed in figures (most of its letters as their figures).
void overs(int threads)
{
    const double gaps[] = {0.3, 0.5, 1, 1.5, 2, 3, 5};
    const double snrs[] = {6, -3};
    const double marks[] = {6, 20};
    constexpr std::size_t kGaps = 7, kSnrs = 2, kMarks = 2, kSignals = 2, kSeeds = 10, kOvers = 4;
    const std::size_t receivers[] = {kStartSquelch, kStartSquelchOff, kMinimodem};
    constexpr std::size_t kRx = 3;
    const OtherSignal others[kSignals] = {recording(), minimodemSignal()};
    const std::string word = "THEQUICK";
    const std::string figures = inFigures(word);
    struct Result {
        int kept = 0, inFigs = 0;
    };
    std::vector<Result> results(kSignals * kMarks * kSnrs * kGaps * kSeeds * kRx);
    parallel(results.size() / kRx, threads, [&](std::size_t job) {
        const std::size_t s = job / (kMarks * kSnrs * kGaps * kSeeds), mk = job / (kSnrs * kGaps * kSeeds) % kMarks,
                          i = job / (kGaps * kSeeds) % kSnrs, g = job / kSeeds % kGaps, seed = job % kSeeds;
        const OtherSignal& o = others[s];
        if (!o.ok)
            return;
        const std::vector<float> one = over(o.audio, marks[mk]);
        std::vector<float> audio(std::size_t(kRate), 0.0f);
        std::string sent;
        std::vector<std::size_t> firstChar;
        for (std::size_t k = 0; k < kOvers; ++k) {
            if (k > 0)
                audio.resize(audio.size() + std::size_t(gaps[g] * kRate), 0.0f);
            audio.insert(audio.end(), one.begin(), one.end());
            firstChar.push_back(sent.size());
            sent += o.text;
        }
        audio.resize(audio.size() + std::size_t(kRate), 0.0f);
        pskbench::addNoise(audio, pskbench::signalPower(one), snrs[i], unsigned(7000 + 100 * s + seed));
        for (std::size_t r = 0; r < kRx; ++r) {
            if (!runs(receivers[r]))
                continue;
            const std::string got = withoutBlanks(receive(receivers[r], audio, kOtherMark, kOtherSpace));
            std::vector<long> where;
            const std::vector<bool> ok = rttybench::printed(sent, got, &where);
            Result& res = results[job * kRx + r];
            for (std::size_t k = 1; k <= 2; ++k) {
                bool kept = true;
                int asFigures = 0;
                for (std::size_t c = 0; c < word.size(); ++c) {
                    const std::size_t at = firstChar[k] + c;
                    kept = kept && ok[at];
                    asFigures += where[at] >= 0 && got[std::size_t(where[at])] == figures[c];
                }
                res.kept += kept;
                res.inFigs += asFigures * 2 > int(word.size());
            }
        }
    });
    std::printf("Over after over: four overs of another program's signal, a gap of noise alone between them;\n"
                "the first word (\"THE QUICK\") of the 2nd and 3rd overs printed whole, of %zu (%zu noises),\n"
                "and [in figures]; as the program starts (UOS off) / sq off / minimodem:\n",
                2 * kSeeds, kSeeds);
    for (std::size_t s = 0; s < kSignals; ++s)
        for (std::size_t mk = 0; mk < kMarks; ++mk) {
            std::printf("  %s signal, %.0f bits of mark before its first character\n", others[s].name, marks[mk]);
            std::printf("%8s", "gap s");
            for (double snr : snrs)
                std::printf(" %27s", (std::string(snr > 0 ? "+" : "") + std::to_string(int(snr)) + " dB").c_str());
            std::printf("\n");
            for (std::size_t g = 0; g < kGaps; ++g) {
                std::printf("%8.1f", gaps[g]);
                for (std::size_t i = 0; i < kSnrs; ++i) {
                    std::string cell;
                    for (std::size_t r = 0; r < kRx; ++r) {
                        int kept = 0, figs = 0;
                        for (std::size_t seed = 0; seed < kSeeds; ++seed) {
                            const Result& x =
                                results[((((s * kMarks + mk) * kSnrs + i) * kGaps + g) * kSeeds + seed) * kRx + r];
                            kept += x.kept;
                            figs += x.inFigs;
                        }
                        char part[24];
                        if (!runs(receivers[r]) || !others[s].ok)
                            std::snprintf(part, sizeof part, "%s-", r ? " / " : "");
                        else
                            std::snprintf(part, sizeof part, "%s%d[%d]", r ? " / " : "", kept, figs);
                        cell += part;
                    }
                    std::printf(" %27s", cell.c_str());
                }
                std::printf("\n");
            }
        }
}

// A station 0 to 50 Hz from where the receiver is tuned, clean (once above, once below) and at
// -6 dB (above in 5 noises, below in 5): how often each other program's signal is copied (at
// most 1 in 20 of its characters wrong); as the program starts / sq off / minimodem.
void offset(int threads)
{
    const double offsets[] = {0, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    const double snrs[] = {99, -6}; // 99: clean
    constexpr std::size_t kOffsets = 10, kSnrs = 2, kSignals = 2, kSeeds = 10;
    const std::size_t receivers[] = {kStartSquelch, kStartSquelchOff, kMinimodem};
    constexpr std::size_t kRx = 3;
    const OtherSignal others[kSignals] = {recording(), minimodemSignal()};
    std::vector<int> copied(kSignals * kSnrs * kOffsets * kSeeds * kRx, 0);
    parallel(copied.size() / kRx, threads, [&](std::size_t job) {
        const std::size_t s = job / (kSnrs * kOffsets * kSeeds), i = job / (kOffsets * kSeeds) % kSnrs,
                          f = job / kSeeds % kOffsets, seed = job % kSeeds;
        const OtherSignal& o = others[s];
        // the clean signal needs one run a side
        if (!o.ok || (snrs[i] > 90 && seed > 1))
            return;
        std::vector<float> audio = o.audio;
        if (snrs[i] < 90)
            pskbench::addNoise(audio, pskbench::signalPower(o.audio), snrs[i], unsigned(8000 + 100 * s + seed));
        const double off = seed % 2 == 0 ? offsets[f] : -offsets[f];
        for (std::size_t r = 0; r < kRx; ++r) {
            if (!runs(receivers[r]))
                continue;
            const std::string got = withoutBlanks(receive(receivers[r], audio, kOtherMark + off, kOtherSpace + off));
            copied[job * kRx + r] = pskbench::errors(o.text, got) * 20 <= o.text.size();
        }
    });
    std::printf("A station off the receiver's tones: copied (at most 1 in 20 characters wrong), clean of 2 (once\n"
                "above, once below), at -6 dB of 10 (5 noises above, 5 below); as the program starts / sq off / minimodem:\n");
    std::printf("%8s", "off Hz");
    for (std::size_t s = 0; s < kSignals; ++s)
        for (double snr : snrs)
            std::printf(" %22s", (std::string(others[s].name) + (snr > 90 ? " clean" : " -6 dB")).c_str());
    std::printf("\n");
    for (std::size_t f = 0; f < kOffsets; ++f) {
        std::printf("%8.0f", offsets[f]);
        for (std::size_t s = 0; s < kSignals; ++s)
            for (std::size_t i = 0; i < kSnrs; ++i) {
                std::string cell;
                for (std::size_t r = 0; r < kRx; ++r) {
                    int n = 0;
                    for (std::size_t seed = 0; seed < kSeeds; ++seed) {
                        const std::size_t job = ((s * kSnrs + i) * kOffsets + f) * kSeeds + seed;
                        n += copied[job * kRx + r];
                    }
                    char part[16];
                    if (!runs(receivers[r]) || !others[s].ok)
                        std::snprintf(part, sizeof part, "%s-", r ? "/" : "");
                    else
                        std::snprintf(part, sizeof part, "%s%d", r ? "/" : "", n);
                    cell += part;
                }
                std::printf(" %22s", cell.c_str());
            }
        std::printf("\n");
    }
}

} // namespace rttycer
