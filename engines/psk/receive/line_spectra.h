#pragma once
// The search's line spectra: the signal in the search's buffer raised to the order of its
// modulation, band by band over the AFC range, averaged block after block (the search's, over
// the blocks searched; a long average over many more; the watch's, apart), and the strongest
// line found in them.
#include <vector>

#include "engines/psk/dsp/dsp.h"
#include "engines/psk/receive/search_buffer.h"
#include "engines/psk/receive/survey.h"

namespace psk {

class LineSpectra {
public:
    // The buffer as mixed at mixedAt, the range of afcRange about setHz; averaged: blocks already
    // in the search's (or with nearer, the watch's) average, slowBlocks in the long one.
    // (nearer: only lines within this of where the operator tuned, outside the spectrum of the
    // signal followed, averaged apart from the search's.)
    // (place: also the strongest line of the search's average within kPlaceHz of where he tuned.)
    bool search(const SearchBuffer& buffer, double mixedAt, double setHz, int afcRange, int averaged, int slowBlocks, int order,
                double& hz, double& strength, double& slowHz, double& slowStrength, double nearer = 0, Line* place = nullptr);

private:
    std::vector<std::vector<double>> searchPower2_, searchPower4_; // line spectra per band, averaged while searching
    std::vector<std::vector<double>> slowPower2_, slowPower4_;     // the same over a longer time
    std::vector<cplx> bandSignals_; // the search bands' filtered signals, kept between orders
    std::vector<double> magnitudes_; // and their samples' magnitudes
    std::vector<cplx> directions_;   // and unit phasors
    std::vector<cplx> mixed_;        // the buffer mixed down to each band's middle
    std::vector<cplx> turns_, steps_; // and the bands' oscillators
    std::vector<cplx> weighted_;     // a band normalised, raised, weighted
    std::vector<int> inBand_;        // the bins a band's part of the range may hold
    std::vector<double> inBandHz_;   // and their lines' offsets from its middle, Hz
    std::vector<int> around_;        // the bins about a line that give the noise, from it
    std::vector<std::vector<double>> watchPower_; // the watch's line spectra per band
};

} // namespace psk
