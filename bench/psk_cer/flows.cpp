// bench_psk_cer flows: a PSK31 evening as the operator works it, on one channel as the program
// runs it (AFC on, its 45 Hz range; the squelch as the program starts), our overs through the
// receiver's transmit switch, each keyed where the readout shows the receive frequency (Net on):
//   - the first CQ since the start;
//   - a CQ after a QSO held elsewhere (30 s at 1500 Hz, then a click on a quiet 1000 Hz);
//   - answering a station calling at 1000 Hz that was clicked 2, 5 or 9 s before our over, after a
//     QSO held elsewhere and without one;
//   - the same with the station held 25 s before our over (the control);
//   - a second over 0.5-3 s after the first (a CQ pressed twice);
//   - a CQ nobody answers, and another;
//   - the sound lost for 4 s in the middle of our over.
// The answer is the other program's recording (its first 24 s), D Hz from where the operator
// clicked, as strong as the station before it, 0.3-2 s after our over. CER of the answer, and the
// same with the channel clicked onto it as it begins ("click"), several noise seeds a point; the
// carrier of every over of ours, measured in the transmitter's output, against the readout at its
// key (the next over's after the answer too), and the oscillator's farthest from where it was tuned.
//   bench_psk_cer flows [noise seeds, default 3] [threads, default 3] [modes: b, q or bq]
// FLOWS_TRACE=flow,mode,dB,D,seed (e.g. 1,0,-8,10,0) runs that one file alone and prints its course.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "peer_sources.h"
#include "psk_bench.h"

namespace {

constexpr int kAfcRange = 45;
constexpr int kBlock = 1024;
constexpr int kSquelch = 19;     // the squelch line at 52 on the level bar, as the program starts
constexpr int kSquelchSpeed = 1; // slow
constexpr double kTuned = 1000;  // where the operator clicks for the flow
constexpr double kElsewhere = 1500; // where the QSO before it was held
constexpr double kQsoSeconds = 30;
constexpr double kAnswerSeconds = 24;
constexpr double kLostSeconds = 4;
const double kOffsets[] = {0, 4, -4, 8, -8, 15, -15, 30, -30};
const double kSnrs[] = {-13, -8, 10};
const char* const kOurOver = "cq cq cq de sondrel sondrel sondrel pse k ";

enum Flow { FirstCq, CqAfterQso, Clicked2, Clicked5, Clicked9, Clicked2Qso, Clicked5Qso, Clicked9Qso, Held25, SecondOver, CqAgain, SoundLost, kFlows };
const char* const kFlowNames[] = {"first CQ since start", "CQ after a QSO elsewhere", "answer one clicked 2 s",
                                  "answer one clicked 5 s", "answer one clicked 9 s", "QSO, clicked 2 s", "QSO, clicked 5 s",
                                  "QSO, clicked 9 s", "held 25 s (control)", "second over 0.5-3 s", "CQ, none, CQ again",
                                  "sound lost 4 s in over"};

struct Answer {
    std::vector<float> sound; // at kTuned
    std::string text;         // what it carries, as a clean copy reads it
};

struct Case {
    Flow flow;
    int mode;
    double snr;
    double offset;
    // Summed over the seeds.
    std::size_t errors = 0, clickErrors = 0, sent = 0, files = 0, copied = 0;
    double overOff = 0;   // the farthest an over's carrier lay from the readout at its key
    double nextOff = 0;   // the farthest the next over's carrier lay from the answer
    double farthest = 0;  // the oscillator from where it was tuned
};

// The carrier of a transmission of ours: the line its first second, the idle every over begins
// with (phase reversals in both modes), leaves at twice it in the squared sound, found within
// 10 Hz of `near`. (Not QPSK's fourth power: at 8000 samples a second four times a carrier near
// 1000 Hz lies at the Nyquist frequency, where 999 and 1001 Hz are one line.)
double carrierOf(const std::vector<float>& s, double near)
{
    constexpr int order = 2;
    const std::size_t n = std::min<std::size_t>(s.size(), 8000);
    std::vector<double> y(n);
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i) {
        y[i] = std::pow(double(s[i]), order) * 0.5 * (1 - std::cos(2 * psk::kPi * (double(i) + 0.5) / double(n)));
        mean += y[i];
    }
    auto power = [&](double hz) {
        psk::cplx acc(0, 0), turn = std::polar(1.0, -2 * psk::kPi * order * hz / 8000), w(1, 0);
        for (std::size_t i = 0; i < n; ++i, w *= turn)
            acc += (y[i] - mean / double(n)) * w;
        return std::norm(acc);
    };
    double best = near, top = -1;
    for (double step : {0.1, 0.005}) {
        const double from = best - (step > 0.05 ? 10.0 : 0.1);
        const double to = best + (step > 0.05 ? 10.0 : 0.1);
        top = -1;
        for (double hz = from; hz <= to + 1e-9; hz += step)
            if (const double p = power(hz); p > top) {
                top = p;
                best = hz;
            }
    }
    return best;
}

// Our over, keyed where the readout shows the receive frequency: its sound.
std::vector<float> ourOver(int mode, double readout)
{
    return pskbench::transmit(kOurOver, mode, std::round(readout), 0, 0, 0).sound;
}

// A station calling CQ at hz for about `seconds`.
std::vector<float> calling(int mode, double hz, double seconds)
{
    std::string t;
    while (t.size() < std::size_t(std::max(1.0, seconds - 2) * 3.2))
        t += "cq cq de k1abc k1abc ";
    return pskbench::transmit(t, mode, hz, 0, 0.5, 0.3).sound;
}

std::size_t block(double seconds)
{
    return std::size_t(std::ceil(seconds * 8000 / kBlock)) * kBlock;
}

void add(std::vector<float>& air, const std::vector<float>& s, std::size_t at, double gain)
{
    if (air.size() < at + s.size())
        air.resize(at + s.size(), 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i)
        air[at + i] += float(gain * s[i]);
}

struct Event {
    std::size_t at;  // sample of the sound heard
    enum { Tune, Over, LostOver } kind;
};

void run(Case& c, const Answer* answers, const std::vector<float>* qsos, unsigned seeds)
{
    const Answer& answer = answers[c.mode];
    const double power = pskbench::signalPower(answer.sound);
    const bool qsoFirst = c.flow == CqAfterQso || c.flow == Clicked2Qso || c.flow == Clicked5Qso || c.flow == Clicked9Qso;
    const double station = kTuned + c.offset; // where the answer (and a station clicked) is
    for (unsigned s = 0; s < seeds; ++s) {
        const unsigned seed = pskbench::salted(1 + s * 7919u + unsigned(c.flow) * 101u + unsigned(c.mode) * 31u + unsigned(c.snr + 20) * 131u +
                              unsigned(c.offset + 50) * 1009u);
        const char* trace = std::getenv("FLOWS_TRACE");
        char want[128];
        std::snprintf(want, sizeof want, "%d,%d,%g,%g,%u", int(c.flow), c.mode, c.snr, c.offset, s);
        const bool tracing = trace && std::string(trace) == want;
        if (trace && !tracing)
            continue;
        std::mt19937 rng(seed);
        auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
        std::vector<float> air(block(uniform(0.5, 1.5)), 0.0f);
        std::vector<Event> events;
        double t = double(air.size()) / 8000;
        // Where the channel is first tuned: where the QSO before was held, or where the program
        // started (the flows that click a station start elsewhere).
        const bool clicks = c.flow >= Clicked2 && c.flow <= Held25;
        const double first = qsoFirst || clicks || c.flow == SoundLost ? kElsewhere : kTuned;
        if (qsoFirst) {
            add(air, qsos[c.mode], std::size_t(t * 8000), 1.0);
            t += kQsoSeconds + uniform(1, 3);
            events.push_back({block(t), Event::Tune});
        }
        auto over = [&](double at, bool lost = false) {
            events.push_back({block(at), lost ? Event::LostOver : Event::Over});
            return double(block(at)) / 8000;
        };
        double answerAt = 0;
        switch (c.flow) {
        case FirstCq:
            t = over(t + uniform(2, 5));
            break;
        case CqAfterQso:
            t = over(t + uniform(1, 20));
            break;
        case Clicked2: case Clicked5: case Clicked9: case Clicked2Qso: case Clicked5Qso: case Clicked9Qso: {
            const double before = c.flow == Clicked2 || c.flow == Clicked2Qso ? 2 : c.flow == Clicked5 || c.flow == Clicked5Qso ? 5 : 9;
            const auto call = calling(c.mode, station, before + uniform(1, 3));
            const double start = t + uniform(0.5, 2);
            add(air, call, std::size_t(start * 8000), std::sqrt(power / pskbench::signalPower(call)));
            t = over(start + double(call.size()) / 8000 + uniform(0.3, 1));
            events.push_back({block(t - before), Event::Tune});
            break;
        }
        case Held25:
        case SoundLost: {
            events.push_back({block(t + 0.5), Event::Tune});
            const auto call = calling(c.mode, station, 25);
            add(air, call, std::size_t((t + 1) * 8000), std::sqrt(power / pskbench::signalPower(call)));
            t = over(t + 1 + double(call.size()) / 8000 + uniform(0.3, 1), c.flow == SoundLost);
            break;
        }
        case SecondOver:
            t = over(t + uniform(2, 5));
            t = over(t + uniform(0.5, 3));
            break;
        case CqAgain:
            t = over(t + uniform(2, 5));
            t = over(t + uniform(8, 12));
            break;
        case kFlows:
            break;
        }
        answerAt = t + uniform(0.3, 2);
        const std::size_t answerStart = block(answerAt);
        add(air, pskbench::shifted(answer.sound, c.offset), answerStart, 1.0);
        const std::size_t nextKey = block(double(answerStart + answer.sound.size()) / 8000 + 1);
        air.resize(nextKey, 0.0f);
        pskbench::addNoise(air, power, c.snr, seed + 1);
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });

        psk::Receiver rx, click;
        rx.setChannelCount(1);
        psk::RxChannel& ch = rx.channel(0);
        ch.setMode(c.mode);
        ch.setAfcLimit(100);
        ch.setSquelch(kSquelch, kSquelchSpeed);
        ch.setFrequency(first, kAfcRange);
        std::array<psk::RxOutput, psk::Receiver::kChannels> out;
        std::string got, clickGot, before;
        auto key = [&](bool lost) {
            const double readout = ch.frequency();
            std::vector<float> sound = ourOver(c.mode, readout);
            const double carrier = carrierOf(sound, readout);
            c.overOff = std::max(c.overOff, std::abs(carrier - readout));
            if (tracing)
                std::printf("  over keyed: readout %.2f Hz, carrier %.2f Hz%s\n", readout, carrier, lost ? ", the sound lost after 2 s" : "");
            if (lost)
                sound.resize(std::min<std::size_t>(sound.size(), 2 * 8000));
            sound.resize(sound.size() / kBlock * kBlock);
            for (std::size_t o = 0; o < sound.size(); o += kBlock)
                rx.showTransmit(sound.data() + o, kBlock);
            if (lost) {
                std::vector<float> silence(kBlock, 0.0f);
                for (std::size_t o = 0; o < std::size_t(kLostSeconds * 8000); o += kBlock)
                    rx.showNoSound(silence.data(), kBlock);
            }
            return carrier;
        };
        std::size_t ev = 0;
        for (std::size_t pos = 0; pos < air.size(); pos += kBlock) {
            for (; ev < events.size() && events[ev].at <= pos; ++ev) {
                if (events[ev].kind == Event::Tune)
                    ch.setFrequency(kTuned, kAfcRange);
                else
                    key(events[ev].kind == Event::LostOver);
            }
            if (pos == answerStart) {
                click = rx;
                click.channel(0).setFrequency(station, kAfcRange);
            }
            if (tracing && pos % 4096 == 0)
                std::printf("%6.1f s %8.2f Hz lvl %3d hold %d search %d | %s\n", double(pos) / 8000, ch.frequency(), ch.level(), int(ch.hold()),
                            int(ch.searching()), (pos >= answerStart ? got : before).substr(std::max<std::ptrdiff_t>(0, std::ptrdiff_t((pos >= answerStart ? got : before).size()) - 30)).c_str());
            for (auto& o : out)
                o = {};
            rx.process(air.data() + pos, int(std::min<std::size_t>(kBlock, air.size() - pos)), out);
            for (int code : out[0].chars)
                (pos >= answerStart ? got : before) += char(code);
            if (pos >= answerStart) {
                for (auto& o : out)
                    o = {};
                click.process(air.data() + pos, int(std::min<std::size_t>(kBlock, air.size() - pos)), out);
                for (int code : out[0].chars)
                    clickGot += char(code);
            }
            c.farthest = std::max(c.farthest, std::abs(ch.frequency() - ch.setFrequencyHz()));
        }
        const double next = key(false);
        c.nextOff = std::max(c.nextOff, std::abs(next - station));
        const std::size_t e = pskbench::errors(answer.text, got), ce = pskbench::errors(answer.text, clickGot);
        if (tracing)
            std::printf("sent: %s\nanswer: %s\nclick: %s\nerrors of %zu: %zu, click %zu\n", answer.text.c_str(), got.c_str(), clickGot.c_str(),
                        answer.text.size(), e, ce);
        c.errors += e;
        c.clickErrors += ce;
        c.sent += answer.text.size();
        c.copied += double(e) <= double(ce) + 0.01 * double(answer.text.size());
        ++c.files;
    }
}

double percent(std::size_t e, std::size_t n) { return n ? 100.0 * double(e) / double(n) : 0.0; }

// The first seconds of a recording, and what a clean copy of them reads.
Answer cut(const std::vector<float>& recording, int mode, double seconds)
{
    Answer a;
    a.sound.assign(recording.begin(), recording.begin() + std::ptrdiff_t(std::min<std::size_t>(recording.size(), std::size_t(seconds * 8000))));
    std::vector<float> padded(a.sound);
    padded.resize(padded.size() + 16000, 0.0f);
    a.text = pskbench::receive(padded, {{kTuned, mode, 0}})[0];
    return a;
}

} // namespace

int flows(unsigned seeds, unsigned threads, const std::string& modes)
{
    const auto bpsk = pskbench::peerRecording("bpsk31-1000hz.wav"), qpsk = pskbench::peerRecording("qpsk31-1000hz.wav");
    if (bpsk.empty() || qpsk.empty()) {
        std::fprintf(stderr, "bench_psk_cer flows: cannot read the recordings in %s/peer\n", SONDREL_TEST_DATA);
        return 1;
    }
    const Answer answers[2] = {cut(bpsk, 0, kAnswerSeconds), cut(qpsk, 1, kAnswerSeconds)};
    // The QSO held elsewhere: the same recordings' first half minute, at 1500 Hz, as strong.
    const std::vector<float> qsos[2] = {pskbench::shifted(cut(bpsk, 0, kQsoSeconds).sound, kElsewhere - kTuned),
                                        pskbench::shifted(cut(qpsk, 1, kQsoSeconds).sound, kElsewhere - kTuned)};
    std::vector<Case> cases;
    for (int mode : {0, 1}) {
        if (modes.find(mode ? 'q' : 'b') == std::string::npos)
            continue;
        for (int f = 0; f < kFlows; ++f)
            for (double snr : kSnrs)
                for (double d : kOffsets)
                    cases.push_back({Flow(f), mode, snr, d});
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::max(1u, threads); ++w)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < cases.size();)
                run(cases[i], answers, qsos, seeds);
        });
    for (auto& w : workers)
        w.join();

    std::printf("The flows of a PSK31 evening on one channel (AFC on, %d Hz range; squelch as the program starts;\n", kAfcRange);
    std::printf("%u noise seeds a point). CER of the answer D Hz from where the operator clicked, AFC as the channel\n", seeds);
    std::printf("runs / click (the channel clicked onto the answer as it begins); the other program's recordings.\n");
    std::printf("%-6s %-26s %4s %-5s", "mode", "flow", "dB", "way");
    for (double d : kOffsets)
        std::printf(" %+6.0f", d);
    std::printf("\n");
    const std::size_t row = std::size(kOffsets);
    int worse = 0, points = 0;
    std::size_t copied = 0, files = 0;
    double overOff = 0, nextOff = 0, farthest = 0;
    for (std::size_t i = 0; i < cases.size(); i += row) {
        for (int way = 0; way < 2; ++way) {
            std::printf("%-6s %-26s %+4.0f %-5s", cases[i].mode ? "QPSK31" : "BPSK31", kFlowNames[cases[i].flow], cases[i].snr, way ? "click" : "AFC");
            for (std::size_t k = 0; k < row; ++k) {
                const Case& c = cases[i + k];
                const double cer = percent(way ? c.clickErrors : c.errors, c.sent);
                const bool bad = way == 0 && cer > percent(c.clickErrors, c.sent) + 1.0;
                std::printf(" %5.1f%s", cer, bad ? "!" : " ");
            }
            std::printf("\n");
        }
        for (std::size_t k = 0; k < row; ++k) {
            const Case& c = cases[i + k];
            ++points;
            worse += percent(c.errors, c.sent) > percent(c.clickErrors, c.sent) + 1.0;
            copied += c.copied;
            files += c.files;
            overOff = std::max(overOff, c.overOff);
            nextOff = std::max(nextOff, c.nextOff);
            farthest = std::max(farthest, c.farthest);
        }
    }
    std::printf("Points where the answer's CER is over 1 point worse than a click (\"!\"): %d of %d\n", worse, points);
    std::printf("Files copied within 1 point of a click: %zu of %zu\n", copied, files);
    std::printf("Our overs' carrier from the readout at the key, farthest: %.2f Hz\n", overOff);
    std::printf("The next over's carrier from the answer's, farthest: %.2f Hz\n", nextOff);
    std::printf("Oscillator farthest from where it was tuned: %.1f Hz (%s the AFC range)\n", farthest, farthest > kAfcRange + 1e-9 ? "beyond" : "within");
    return 0;
}
