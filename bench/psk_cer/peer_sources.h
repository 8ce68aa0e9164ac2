#pragma once
// The other program's recordings as the PSK benches use them, and a sound moved in frequency.
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engines/psk/dsp/dsp.h"
#include "engines/sound/wavfile.h"

namespace pskbench {

// The sound turned up by hz (through its analytic signal).
inline std::vector<float> shifted(const std::vector<float>& s, double hz)
{
    std::size_t n = 1;
    while (n < s.size())
        n *= 2;
    std::vector<psk::cplx> x(n);
    for (std::size_t i = 0; i < s.size(); ++i)
        x[i] = s[i];
    psk::fft(x);
    for (std::size_t k = 1; k < n / 2; ++k)
        x[k] *= 2.0;
    for (std::size_t k = n / 2 + 1; k < n; ++k)
        x[k] = 0;
    for (auto& v : x) // the inverse through the forward transform
        v = std::conj(v);
    psk::fft(x);
    std::vector<float> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = float((std::conj(x[i]) / double(n) * std::polar(1.0, 2 * psk::kPi * hz * double(i) / psk::kSampleRate)).real());
    return out;
}

// The text the recordings carry.
inline std::string peerText()
{
    std::ifstream f(SONDREL_TEST_DATA "/peer/text.txt", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string t = s.str();
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    return t;
}

// A recording ("bpsk31-1000hz.wav") as it was sent: from its first sample to its last that is
// not silent; empty when it cannot be read.
inline std::vector<float> peerRecording(const char* name)
{
    std::vector<std::int16_t> raw;
    if (sound::readWav(std::string(SONDREL_TEST_DATA "/peer/") + name, raw) != 0)
        return {};
    std::vector<float> s(raw.begin(), raw.end());
    while (!s.empty() && std::abs(s.back()) < 1.0f)
        s.pop_back();
    return s;
}

} // namespace pskbench
