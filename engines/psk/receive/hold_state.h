#pragma once
// Who holds a receive channel: one value, each state with what it knows and nothing more. The
// states and the transitions between them are given in rxchannel.h; a transition makes the
// next state whole (what it does not carry over starts afresh), so nothing read in one state is
// left lying about for another.
#include <variant>

namespace psk::hold {

// The station that holds the channel, as it has been read.
struct Station {
    double home = 0;           // where it was read last
    double firm = 0;           // and where it was last read well for a while (0: not yet)
    int firmFor = 0;           // samples running that it has been read well
    int quietFor = 0;          // samples running that it has been quiet
    bool quietBefore = false;  // and it was in the block before
    double loudBand = 0;       // the power in its band when last read far over the noise (0: never)
};

// Nothing held since the operator tuned: where he tuned stands for the station.
struct Open {
    int quietFor = 0; // samples running that the air where the loops are has been quiet (once something was found)
};
// A station read for long near where he tuned holds the channel.
struct Held {
    Station station;
};
// The signal nearest where he tuned, taken as the reply, holds it until read for long.
struct Taken {
    Station station;
    bool byIdle = false; // found by its idle (which leaves no doubt where its carrier is)
    bool read = false;   // read well since it was taken
    int unreadFor = 0;   // samples running that it has given no text to copy
    double beside = 0;   // QPSK, taken by its carrier: the line beside it was told from (0: none)
};
// The station held has gone quiet (or we sent our over): the reply is listened for, the loops
// resting where the station was.
struct Parked {
    double home = 0; // where the station was
};
// Listening, the loops on a signal found in the pause that was not taken.
struct Following {
    double home = 0;    // where the station was
    bool quiet = false; // the air where the loops are was quiet in the last block (what they follow has ended)
};

// (The order is RxChannel::Hold's.)
using State = std::variant<Open, Held, Taken, Parked, Following>;

} // namespace psk::hold
