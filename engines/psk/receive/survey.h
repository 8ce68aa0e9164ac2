#pragma once
// What the search's buffer shows of the signals around the loops: the lines of the signal raised
// to the order of its modulation, the idles, and what they tell of one another (the tests the
// control decides by). A view of the buffer as the oscillator mixed it, with where the operator
// tuned and the AFC range; it changes nothing.
#include <array>

#include "engines/psk/dsp/dsp.h"
#include "engines/psk/receive/search_buffer.h"

namespace psk {

struct Line {
    double hz = 0, strength = 0;
};

class Survey {
public:
    // mixedAt: the oscillator's frequency, at which the buffer was mixed down. strict: a station
    // holds the channel or the reply is listened for, and one clear tone alone is no idle
    // however weak its partner's place (idleSearch).
    Survey(const SearchBuffer& search, double mixedAt, double setHz, int afcRange, bool strict);

    // The line at hz raised to the order, with those a symbol rate below and above it [0], [1],
    // [2], through the search filter or not; noise: the mean power between them.
    std::array<cplx, 3> lines(int order, double hz, bool filtered, double& noise) const;
    // The carrier of a line found at hz that may be one beside it, and its phase.
    double centre(int order, double hz, double& phase) const;
    // True when a signal's idle is seen between the frequencies; weaker: the weaker tone over the
    // noise as a share of the stronger; balanced: only idles whose tones are both clear are looked
    // at (one tone of another signal is passed over), and the noise around each is the median of
    // the bins (a strong tone among them counts for none). besideHz: a signal's carrier, within
    // whose spectrum no tone of the idle may lie.
    bool idleSearch(double lowHz, double highHz, double& hz, double& phase, double& strength, double& weaker,
                    bool balanced = false, double besideHz = 0) const;
    // An idle at hz just begun, placed better: found stronger than strength over the last part of
    // the buffer alone, it is moved to where it stands there.
    bool recentIdle(double& hz, double& phase, double strength) const;
    // An idle sharing a tone with the one at hz, nearer where the operator tuned, that is a pair as
    // clear and at least as balanced (weaker) with a line of its own, or any pair with a line of
    // its own when the one at hz has none: the idle is moved to it.
    bool sharedNearer(double& hz, double& phase, double& strength, double weaker) const;

    bool inText(double idleHz, Line carrier) const; // an idle there is a pair of lines of that carrier's text
    bool idleLine(double idleHz) const;    // an idle there has the line of its own that a pair of text lines has not
    bool ownLine(double hz) const;         // a line there stronger than those a symbol rate either side
    bool idleEnvelope(double idleHz) const; // and the lines of its envelope beside it, which a tone has not
    bool idleImage(double hz, double strength) const; // an idle there is the image of an idle a symbol rate away
    // A line there is the envelope's of a carrier a symbol rate away (followed: the signal the
    // loops are on, whose own lines beside it are passed over).
    bool image(double hz, int order = 2, double followed = 0) const;
    bool beyondEnvelope(double hz) const; // a line there is one of the envelope of a signal beyond the range
    bool lineOfOneBeyond(int order, double hz) const; // a line there is one of a signal beyond the range (or its idle's tone)
    bool idleOfOneBeyond(double hz) const; // an idle there shares its outer tone with one beyond the range
    bool foreignLine(int order, double hz) const; // a line there is one of a far stronger signal's, whole steps away
    bool quietAt(double hz) const; // nothing within a few hertz of hz but noise (false before a second is heard)
    // The power in the band a station at hz takes up, and the noise's around it, as quietAt
    // measures them (false before a second is heard).
    bool bandAndNoise(double hz, double& band, double& noise) const;
    bool stationLine(double around, double width, double& hz) const; // QPSK's carrier within width of around
    bool whereAnswered(double hz) const; // near enough where the operator tuned for a steady carrier there to be the reply
    // A carrier at hz placed beside a line found at lineHz (0: none) that is not one of the own
    // lines of the station read last at homeHz.
    static bool besideOther(double hz, double lineHz, double homeHz);

private:
    // A balanced idle within a hertz of out, clear (or, asked, faint with its own line at its middle).
    bool idleOutThere(double out, bool orFaintWithLine) const;
    // A carrier's line a step beyond hz, out beyond the range, of which the line at hz is one beside.
    bool carrierOutThere(int order, double hz) const;
    bool idleSearch(const std::array<double, SearchBuffer::kSize>& window, double lowHz, double highHz, double& hz, double& phase,
                    double& strength, double& weaker, bool balanced, double besideHz) const;

    const SearchBuffer& search_;
    double mixedAt_;
    double setHz_;
    int afcRange_;
    bool strict_;
};

} // namespace psk
