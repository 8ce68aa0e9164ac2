#pragma once
// A receive channel's course, block by block, for whoever wants to watch it (the golden check
// of the receiver's behaviour): where its oscillator is, the level it reads, who holds it, and
// what moved it. Nothing is traced unless a tracer is installed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace psk {

// What changed a channel in a block, one letter each, in the order it happened:
//   T tuned by the operator (or a new mode)       H a station read for long holds the channel
//   B the station held, found back where it was   R released: the reply is listened for
//   F the loops follow a signal found meanwhile    A taken as the reply (I: by its idle)
//   D the reply taken was none: back where tuned   S the reply taken again, on the line beside
//   f the loops moved to what the search found     w to an idle the watch found
//   n to an idle nearer where he tuned             l to a carrier nearer where he tuned
//   s to the line beside a reply read as garbage   h back to the station held, lost
//   c from a sideband to its carrier               r released: back where the station was
//   e without AFC, back on the station or where tuned    i without AFC, to an idle a few hertz off
//   p the reply decoded again from where it began  x the end of the sound (what the decoder held)
//   L the reply taken, unread, left for an idle nearer where he tuned (taken in its place: I)
//   + more than fit in a block
struct RxBlockTrace {
    double hz = 0;          // the oscillator at the block's end
    int level = 0;          // the level it reads (0..100)
    char hold = 'O';        // who holds it: Open, Held, Taken, Parked, Following
    bool searching = false; // AFC is looking for a signal
    bool sideband = false;  // the loops hold a sideband
    std::string_view events;
    const int* chars = nullptr; // the characters let out in the block
    std::size_t charCount = 0;
};

class RxTracer {
public:
    virtual ~RxTracer() = default;
    // channel: a number of the channel's own, never given to another in this process.
    virtual void block(std::uint64_t channel, const RxBlockTrace& trace) = 0;
};

// One tracer for the whole process (nullptr: none). It is called on the thread that runs the channel.
void setRxTracer(RxTracer* tracer);
RxTracer* rxTracer();

} // namespace psk
