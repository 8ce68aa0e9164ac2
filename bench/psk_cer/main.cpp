// Character error rate of BPSK31 and QPSK31 from our own transmitter through white Gaussian
// noise (SNR in 3000 Hz), received the way the program receives: AFC on with its 45 Hz range,
// the signal starting at a random sample and 0 to 20 Hz off the tuned frequency, several
// seeds per point. For comparison the same with AFC off and the receiver tuned exactly, and
// QPSK31 as an ideal receiver would copy it (frequency, phase and timing known exactly); on three threads.
// Prints the table and the SNR from which on the CER stays at or below 1%.
//   bench_psk_cer [characters per point, default 10000] [lowest dB] [highest dB] [step dB]
// With "fading" first, the same receiver (AFC on) over simulated HF paths instead: the CCIR
// good, moderate and poor two-path channels and one Rayleigh path of 0.2 to 1 Hz spread, from
// +10 to -5 dB (SNR of the unfaded signal), each point over its own fading seeds.
//   bench_psk_cer fading [characters per point, default 10000] [threads, default 3]
// With "drift" first, a signal that drifts 1 Hz/s for a minute either way across the tuned
// frequency, and one from it to 40 Hz above in 40 s, from +10 to -10 dB.
//   bench_psk_cer drift [characters per point, default 10000] [threads, default 3]
// With "noise" first, no signal at all: white noise alone through a BPSK31 and a QPSK31 channel
// with AFC on, in ten-minute runs; counts how often the search takes the noise for a signal
// (the channel tuned afresh after each), and how often a channel left on the noise moves its
// loops to something it found, per hour of noise.
//   bench_psk_cer noise [hours per mode and way, default 1] [threads, default 3]
// With "crowded" first, a weak station with a neighbour 30-70 Hz away calling (crowded.cpp).
//   bench_psk_cer crowded [transmissions per point, default 3] [threads, default 3]
// With "qso" first, a QSO: a station, quiet, and a reply or the station again a few hertz away
// (qso.cpp).
//   bench_psk_cer qso [noise seeds, default 3] [threads, default 3] [modes: b, q or bq]
//   bench_psk_cer qsofiles: the QSO files once lost, each as it was drawn
// With "flows" first, the flows an operator works: a CQ, answering a station clicked, a second
// over, the sound lost in an over, after a QSO elsewhere and without (flows.cpp).
//   bench_psk_cer flows [noise seeds, default 3] [threads, default 3] [modes: b, q or bq]
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "columns.h"

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "crowded")
        return crowded(argc > 2 ? unsigned(std::atoi(argv[2])) : 3u, argc > 3 ? unsigned(std::atoi(argv[3])) : 3u);
    if (argc > 1 && std::string(argv[1]) == "qso")
        return qso(argc > 2 ? unsigned(std::atoi(argv[2])) : 3u, argc > 3 ? unsigned(std::atoi(argv[3])) : 3u, argc > 4 ? argv[4] : "bq");
    if (argc > 1 && std::string(argv[1]) == "qsofiles")
        return qsoFiles();
    if (argc > 1 && std::string(argv[1]) == "flows")
        return flows(argc > 2 ? unsigned(std::atoi(argv[2])) : 3u, argc > 3 ? unsigned(std::atoi(argv[3])) : 3u, argc > 4 ? argv[4] : "bq");
    if (argc > 1 && std::string(argv[1]) == "noise")
        return noise(argc > 2 ? std::atof(argv[2]) : 1.0, argc > 3 ? unsigned(std::atoi(argv[3])) : 3u);
    if (argc > 1 && (std::string(argv[1]) == "fading" || std::string(argv[1]) == "drift")) {
        const std::size_t chars = argc > 2 ? std::size_t(std::atoi(argv[2])) : 10000;
        const unsigned threads = argc > 3 ? unsigned(std::atoi(argv[3])) : 3u;
        return std::string(argv[1]) == "fading" ? fading(chars, threads) : drift(chars, threads);
    }
    const std::size_t chars = argc > 1 ? std::size_t(std::atoi(argv[1])) : 10000;
    std::vector<double> snrs;
    if (argc > 4) {
        const double from = std::atof(argv[2]), to = std::atof(argv[3]), step = std::atof(argv[4]);
        for (int i = 0; step > 0 && from + i * step <= to + 1e-9; ++i)
            snrs.push_back(from + i * step);
        if (snrs.empty()) {
            std::fprintf(stderr, "bench_psk_cer: no SNR in the range given\n");
            return 1;
        }
    }
    return white(chars, snrs, 3u);
}
