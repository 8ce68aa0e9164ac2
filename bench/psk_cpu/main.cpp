// Three stations 60 Hz apart at +10 dB SNR each (BPSK, QPSK, BPSK), received on three
// channels at once with the spectrum: errors per channel, and the processor time that one
// hour of audio takes on one core.
//   bench_psk_cpu [characters per station, default 10000]
// With "search" first: channels with AFC on (45 Hz range) searching where nothing is, in white
// noise: one alone, and three (one copying a BPSK31 station at +10 dB, two searching), each
// with the spectrum, as times real time on one core.
//   bench_psk_cpu search [seconds of sound, default 600]
#include <ctime>
#include <cstdio>
#include <cstdlib>

#include "psk_bench.h"

namespace {

// Processor time of the channels tuned so over the sound, as times real time.
double timesRealTime(const std::vector<float>& sound, const std::vector<pskbench::Tuning>& tune)
{
    std::clock_t t0 = std::clock();
    pskbench::receive(sound, tune);
    const double cpu = double(std::clock() - t0) / CLOCKS_PER_SEC;
    return double(sound.size()) / 8000.0 / cpu;
}

int search(double seconds)
{
    std::vector<float> noise(std::size_t(seconds * 8000), 0.0f);
    pskbench::addNoise(noise, 1e6, 0, 7);
    const double one = timesRealTime(noise, {{1500, 0, 45}});
    // A station at 1000 Hz, +10 dB, as long as the noise (its text over and over).
    std::vector<float> mix;
    for (unsigned k = 0; mix.size() < noise.size(); ++k) {
        auto s = pskbench::transmission(pskbench::text(2000, 300 + k), 0, 1000, 0.0);
        mix.insert(mix.end(), s.begin(), s.end());
    }
    mix.resize(noise.size());
    pskbench::addNoise(mix, pskbench::signalPower(mix), 10, 8);
    const double three = timesRealTime(mix, {{1000, 0, 45}, {1500, 0, 45}, {2000, 1, 45}});
    std::printf("%.0f s of white noise: one channel searching with AFC on: %.0f times real time on one core\n", seconds, one);
    std::printf("three channels (one copying a BPSK31 station, two searching): %.0f times real time\n", three);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "search")
        return search(argc > 2 ? std::atof(argv[2]) : 600.0);
    const std::size_t chars = argc > 1 ? std::size_t(std::atoi(argv[1])) : 10000;
    const pskbench::Tuning tune[3] = {{1000, 0}, {1060, 1}, {1120, 0}};
    std::vector<std::string> sent;
    std::vector<float> mix;
    double noisePower = 0;
    for (int i = 0; i < 3; ++i) {
        sent.push_back(pskbench::text(chars, unsigned(200 + i)));
        auto s = pskbench::transmission(sent.back(), tune[i].mode, tune[i].hz);
        noisePower = pskbench::signalPower(s) / 10.0 * (4000.0 / 3000.0);
        if (s.size() > mix.size())
            mix.resize(s.size(), 0.0f);
        for (std::size_t k = 0; k < s.size(); ++k)
            mix[k] += s[k];
    }
    // Noise for +10 dB against one station's power.
    pskbench::addNoise(mix, noisePower * 3000.0 / 4000.0 * 10.0, 10.0, 99);
    double seconds = double(mix.size()) / 8000.0;

    std::clock_t t0 = std::clock();
    auto got = pskbench::receive(mix, {tune[0], tune[1], tune[2]});
    double cpu = double(std::clock() - t0) / CLOCKS_PER_SEC;

    std::printf("%zu characters per station, %.0f s of audio, three stations 60 Hz apart at +10 dB\n", chars, seconds);
    for (int i = 0; i < 3; ++i)
        std::printf("channel %d (%s at %.0f Hz): %zu errors\n", i, tune[i].mode ? "QPSK31" : "BPSK31", tune[i].hz,
                    pskbench::errors(sent[i], got[i]));
    std::printf("three channels + spectrum: %.2f s processor time for %.0f s of audio\n", cpu, seconds);
    std::printf("  = %.1f s per hour of audio, %.0f times real time on one core\n", cpu * 3600.0 / seconds,
                seconds / cpu);
    return 0;
}
