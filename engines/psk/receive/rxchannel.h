#pragma once
// One PSK31 receive channel: the loops (demodulator.h) and the control around them, which
// decides which signal they follow and who holds the channel.
//
// The room's words:
//   block     one call of process(): 1024 samples (0.128 s) as the engine feeds them. The search,
//             the watches and the counts of blocks run once a block.
//   loops     the carrier loop, the symbol timing and (with AFC) the oscillator they steer: "the
//             loops are on a signal" when they track it; "moved" when startOn() puts them there.
//   line      a spectral line of the signal raised to the power of its order (2 for BPSK and for
//             QPSK's idle, 4 for QPSK text), at the carrier; noise and text lift lines too.
//   step      the spacing of a signal's lines: the symbol rate over the order (15.6 Hz at the
//             second order, 7.8 Hz at the fourth). "Whole steps away" is one of its lines, not a carrier.
//   beside    a step from a carrier (its sideband's line: BPSK's loops hold it as firmly as the
//             carrier, decoding every bit inverted), or within a signal's own spectrum
//             (kBesideHz of its carrier: "beside a neighbour").
//   image     a line of a signal's envelope a symbol rate (or a step) from its carrier, which is
//             no carrier though it stands where one would.
//   idle      the phase reversals a station opens and ends its over with: two tones half a symbol
//             rate either side of the carrier, which place it without doubt.
//   home      where the station that holds the channel was read last (homeHz()); firm: where it
//             was read well for seconds. Listening, where the station was; Open, where he tuned.
//   place     where a partner answers: within kPlaceHz of where the operator tuned (setHz_);
//             "placed" is where a signal was measured to be.
//   search    acquire(): lines and idles over the AFC range, the long average beside it; the
//             watches (watchForIdle, watchNearer) look for an idle or carrier while the loops follow
//             (which of them run in a state: hold::watches; what they count as seen: watch.h).
//   quiet     the station held's band no higher than the noise around it (quietAt); a strong
//             station's, fallen far under what it was and within a few times the noise.
//   the reply the signal the operator waits for after the station held has gone quiet or we
//             sent our over: the one nearest where he tuned.
//
// Who holds the channel (with AFC: hold(); without AFC it stays Open and nothing below runs but
// QPSK's fine search). Each row is one transition; its letter is the one the trace gives it
// (rx_trace.h). Every change of the state is one of these rows.
//
//   from                    letter  to         when
//   any                     T       Open       the operator tunes (or the mode changes); the search
//                                              starts, every station before is forgotten
//   any                     f w n   (same)     the loops moved to a signal: f what the search
//                           l h c              confirmed (the first since tuning clears "fresh"),
//                                              w an idle the watch saw, n / l an idle / a carrier
//                                              nearer where he tuned, h back to the station held,
//                                              c from a sideband to its carrier (not from a
//                                              station held, nor a reply taken by its idle, nor
//                                              while Parked: hold::mayGoBeside). Open, once
//                                              something was found, a signal farther from where
//                                              he tuned moves them only once it has been quiet
//                                              kQuietSamples; Following a signal they read, only
//                                              one nearer where he tuned, by kNearerHz while the
//                                              air there is on (hold::keepsWhatIsRead)
//   Parked                  F       Following  and so the loops left where the station was
//   Parked, Following       A / I   Taken      the signal moved to lies within kPlaceHz of where he
//                                              tuned (I: found by its idle, or by a steady carrier: A)
//   Open, Taken, Parked,    H       Held       what the loops decode has read as text kHoldSamples,
//   Following                                  the loops within kPlaceHz of where he tuned
//   Parked                  B       Held       the search finds a signal within 2 Hz of the loops,
//                                              not weak, where the station held is not quiet
//   Held, Taken             R       Parked     quiet kQuietSamples at home (r: loops on another
//                                              signal go back home)
//   any                     R       Parked     our over sent (overSent)
//   Taken                   D, R    Parked     read at no signal's quality kUnreadSamples: the loops
//                                              go back to where he tuned
//   Taken (QPSK)            s, S    Taken      decoding garbage: to the line beside it was told from
//   Taken                   L, I    Taken      not yet read well: the search finds an idle nearer
//                                              where he tuned, which is taken in its place
//
// Held and Taken are "home" (a station holds the channel), Parked and Following are "listening"
// (for the reply). The state is one value (hold_state.h): each state carries what it knows (Held
// and Taken the station as read, Taken how it was found and whether it has been read since,
// Parked and Following where the station was, Following whether the air where the loops are has
// gone quiet, Open how long it has been quiet there), and a transition makes the next one whole. The flags the state replaced map so (home, taken, listening, parked): none
// Open; home Held; home+taken Taken; listening+parked Parked; listening Following. Home and
// parked at once (a station read for long while the loops rested where the last one was) was
// reachable while they were flags (holding cleared listening, not parked); it is Held: the rules
// read "parked" only with no station home, or together with home as a bar to moving the loops.
// Searching is apart from the state: searching() runs the search in any state (a station held
// and lost is looked for where it was); "fresh" (nothing found since tuning) marks Open's first search.
// What the loops read is apart from it too: moved to another signal (f, farther than kAnotherHz),
// they forget it (the text meter, how long it read as text), as tuning and taking a reply do.
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "engines/psk/coding/varicode.h"
#include "engines/psk/dsp/dsp.h"
#include "engines/psk/receive/demodulator.h"
#include "engines/psk/receive/hold_state.h"
#include "engines/psk/receive/hold_step.h"
#include "engines/psk/receive/line_spectra.h"
#include "engines/psk/receive/rx_trace.h"
#include "engines/psk/receive/search_buffer.h"
#include "engines/psk/receive/survey.h"
#include "engines/psk/receive/sighting.h"
#include "engines/psk/receive/tuning.h"

namespace psk {

class RxChannel {
public:
    RxChannel();

    void setFrequency(double hz, int afcRange); // tunes, and searches within the range
    void setAfcLimit(int limit) { afcLimit_ = limit; }
    void setSquelch(int threshold, int speed);
    void setMode(int mode);

    void process(const float* samples, int n, RxOutput& out);
    // At the end of a recording: lets out what the decoder still holds (the last characters).
    void flush(RxOutput& out);

    double frequency() const { return loops_.frequency(); }
    double setFrequencyHz() const { return setHz_; }
    int level() const { return loops_.level(); } // 0..100 signal quality (0 while what is decoded is no text)
    bool squelchOpen() const { return loops_.squelchOpen(); } // 0: always open
    void vectors(std::int32_t out[16]) const { loops_.vectors(out); } // last eight phase-change vectors (x, y)

    // Who holds the channel (with AFC), as the state's alternative (hold_state.h). Each change of
    // it is one of the transitions below.
    enum class Hold {
        Open,      // nothing held since the operator tuned: the search takes what it finds
        Held,      // a station read for long since he tuned holds the channel
        Taken,     // the signal nearest where he tuned, taken as the reply, holds it until read for long
        Parked,    // the station held has gone quiet (or we sent our over): the reply is listened
                   // for, the loops resting where the station was
        Following, // listening, the loops on a signal found in the pause that was not taken
    };
    Hold hold() const { return Hold(state_.index()); }

    int afcRange() const { return afcRange_; }
    bool searching() const { return afcOn() && searchWanted_; } // AFC is looking for a signal
    bool holding() const { return std::holds_alternative<hold::Held>(state_); } // a station read since tuning holds the channel
    // Our own over has been sent (the channels rested meanwhile): the station read has handed
    // over, and the reply is listened for.
    void overSent()
    {
        overSent_ = true;
        gap();
    }
    // The sound before a while the channel rested and the sound after it are no one stretch.
    void gap() { heard_ = 0; }

private:
    void note(char event); // what changed the channel, for the trace (rx_trace.h)
    void trace(const RxOutput& out, std::size_t charsFrom, char event = 0);
    bool afcOn() const { return afcLimit_ > 0 && afcRange_ > 0; }
    class Live;   // the control as the sound comes
    class Replay; // and as a reply is decoded again
    // The search's flag and the loops' lost count, as the symbols read: the signal lost for so
    // long starts a search, one back ends it.
    void lostOrBack(double quality, bool copying, double hz, bool& wanted, int& unlocked);
    bool replay(RxOutput& out); // the reply just taken, decoded from the last seconds of sound (false: it began before them)
    int idleOnset(double hz) const; // where in the last seconds of sound an idle began at hz
    bool idleOfOther(double hz, double strength) const; // an idle at hz, a pair of a stronger one's tone begun with it
    void freeRecover(int n);      // QPSK without AFC: back on the station, or where the operator tuned, when lost
    void heldRecover(int n);      // with AFC: the loops back on the station held when lost
    // The loops have held nothing for so long (held: they hold something now, and the count
    // starts again; neither: it stays where it is).
    bool lostFor(int n, bool lost, bool held, int samples);
    bool stationLine(double around, double width, double& hz) const { return survey().stationLine(around, width, hz); }
    void retune(double hz);
    bool reading() const { return loops_.reading(); } // the loops read a signal now: characters of text, the loops holding it
    // Acquisition (acquisition.cpp).
    void acquire();
    // The strongest line in the search's spectra (line_spectra.h), this block's added to them.
    bool lineSearch(int order, double& hz, double& strength, double& slowHz, double& slowStrength, double nearer = 0, Line* place = nullptr)
    {
        return spectra_.search(search_, loops_.frequency(), setHz_, afcRange_, nearer > 0 ? watchBlocks_ : searchBlocks_, slowBlocks_, order,
                               hz, strength, slowHz, slowStrength, nearer, place);
    }
    // What the search's buffer shows now (survey.h), and its tests, read through it.
    Survey survey() const { return Survey(search_, loops_.frequency(), setHz_, afcRange_, home() || listening()); }
    std::array<cplx, 3> lines(int order, double hz, bool filtered, double& noise) const { return survey().lines(order, hz, filtered, noise); }
    double centre(int order, double hz, double& phase) const { return survey().centre(order, hz, phase); }
    bool idleSearch(double lowHz, double highHz, double& hz, double& phase, double& strength, double& weaker,
                    bool balanced = false, double besideHz = 0) const
    {
        return survey().idleSearch(lowHz, highHz, hz, phase, strength, weaker, balanced, besideHz);
    }
    void fineSearch();           // QPSK without AFC: finds a signal a few hertz off by its idle
    void watchForIdle();         // with AFC, nothing copied since tuning: another signal's idle
    void checkSideband();
    bool image(double hz, int order = 2, double followed = 0) const { return survey().image(hz, order, followed); }
    bool beyondEnvelope(double hz) const { return survey().beyondEnvelope(hz); }
    bool besideOther(double hz, double lineHz) const { return Survey::besideOther(hz, lineHz, homeHz()); }
    bool inText(double idleHz, Line carrier) const { return survey().inText(idleHz, carrier); }
    bool recentIdle(double& hz, double& phase, double strength) const { return survey().recentIdle(hz, phase, strength); }
    bool idleLine(double idleHz) const { return survey().idleLine(idleHz); }
    bool idleEnvelope(double idleHz) const { return survey().idleEnvelope(idleHz); }
    bool ownLine(double hz) const { return survey().ownLine(hz); }
    bool idleImage(double hz, double strength) const { return survey().idleImage(hz, strength); }
    bool sharedNearer(double& hz, double& phase, double& strength, double weaker) const
    {
        return survey().sharedNearer(hz, phase, strength, weaker);
    }
    void startOn(double hz, double phase, bool byIdle = false); // byIdle: found by its idle, just seen clear
    double followed(double hz) const; // where AFC may take the oscillator
    // Who holds the channel, read off its state.
    bool home() const { return station() != nullptr; } // a station holds it
    bool taken() const { return std::holds_alternative<hold::Taken>(state_); }
    bool listening() const { return parked() || std::holds_alternative<hold::Following>(state_); } // for the reply
    bool parked() const { return std::holds_alternative<hold::Parked>(state_); }
    // The station holding the channel (Held, Taken; else none), and the reply taken.
    const hold::Station* station() const;
    hold::Station* station() { return const_cast<hold::Station*>(std::as_const(*this).station()); }
    hold::Taken* reply() { return std::get_if<hold::Taken>(&state_); }
    const hold::Taken* reply() const { return std::get_if<hold::Taken>(&state_); }
    double homeHz() const; // the station's home; listening, where it was; Open, where he tuned
    // The transitions (reply.cpp), each with its reason; the rules that call for them, block by
    // block and after a search, are hold_step.cpp's:
    void tune();         // any: the operator tuned; every earlier station is forgotten
    void stationBack(double hz); // Parked: the station held found again at hz, where it was, on the air
    void release();      // any: the station held went quiet, or we sent our over: listen for the reply
    void follow();       // Parked: the loops moved to a signal found in the pause
    // (and takeAsReply below: Parked, Following: the signal nearest where he tuned is the reply,
    // by hold::take)
    void forgetSignal(); // (the part of tuning and releasing that forgets what was read)
    void forgetText();   // what the loops read, and how long it read as text (another signal now)
    // Beyond the AFC range: the loops can never reach it.
    bool beyondRange(double hz) const { return std::abs(hz - setHz_) > afcRange_ + tuning::kBeyondRangeHz; }
    // The reply (reply.cpp): the station held going quiet, and the signal nearest where the
    // operator tuned.
    void holdOrRelease(int n); // the block's step (hold_step.h), carried out
    hold::Reading holdReading() const;
    // The loops are on a signal they can read: text coming now, or over noise's quality with
    // nothing read as garbage (a signal's idle, which completes no character, counts). Looser than
    // reading(), which asks for clean text now: this is what keeps the loops from another signal.
    bool readsSignal() const
    {
        return (loops_.text().copying() && loops_.text().current()) || (loops_.quality() >= tuning::kNoiseQuality && !loops_.readable().garbage());
    }
    class SurveyLook;          // what the step asks of the search's buffer
    void drop(); // the signal taken as the reply was none
    void takeAsReply(double hz, bool byIdle = false); // a signal just found, nearest where the operator tuned
    void watchNearer();               // a signal starting nearer where the operator tuned
    void watchNearerLine(double d);   // by its carrier, within d of where he tuned
    void toBeside(double hz);         // a reply so taken that reads as garbage: to the line beside
    bool foreignLine(int order, double hz) const { return survey().foreignLine(order, hz); }
    bool nearestIdle(double& hz, double& phase, double& strength); // the nearest idle to it within |hz - there|
    bool steadyReply(bool line, double hz, double lineHz, bool candidate); // a carrier staying in one place near where he tuned
    bool whereAnswered(double hz) const { return survey().whereAnswered(hz); }
    bool lineOfOneBeyond(int order, double hz) const { return survey().lineOfOneBeyond(order, hz); }

    Demodulator loops_;
    double setHz_ = 1000;
    int afcRange_ = 0;
    int afcLimit_ = 0;

    SearchBuffer search_; // the last second mixed down, for the search and the watches
    LineSpectra spectra_; // the search's line spectra, its long average and the watch's
    int searchBlocks_ = 0;
    int slowBlocks_ = 0;             // blocks in the long average (kept from search to search)
    int checkBlocks_ = 0;
    Run candidate_{tuning::kSamePlaceHz, Run::From::Last}; // what the search found, block after block
    Run slowRun_{tuning::kAgreeHz, Run::From::First};        // the long average's lines agreeing, where they first did
    int unlocked_ = 0;      // symbols running that the loops have held nothing
    bool searchWanted_ = false;
    bool fresh_ = false;    // no signal found since tuning
    double foundHz_ = 0;    // where the search last found one
    Sighting watchIdle_{1};  // where the last fine search or watch saw an idle
    Sighting nearerIdle_{tuning::kSightingBlocks}; // where the watch for a signal nearer saw an idle
    Sighting faintIdle_{tuning::kSightingBlocks};  // and a faint one (QPSK)
    Sighting replyIdle_{tuning::kSightingBlocks};  // and the search while listening for the reply
    Sighting faintReply_{tuning::kSightingBlocks}; // and a faint one it saw
    Sighting sidebandSeen_{tuning::kSidebandLooks}; // where the check for a sideband saw a carrier beside the loops
    // A carrier the watch found nearer (in one place, or a step or two beside it), and the power
    // of the lines at it and a step either side, summed over the blocks it was found.
    SteadyLine<std::array<double, 3>> nearerLine_;
    int watchBlocks_ = 0;       // blocks in the watch's line spectra
    hold::State state_;     // who holds the channel, and what is known of it
    double readHz_ = 0;     // where the loops were for the last character of text read
    int copiedFor_ = 0;     // samples running that what is decoded has read as text
    int garbledFor_ = 0;    // samples running that the loops have held nothing
    // Listening: a carrier without idle found in one place (or half a symbol rate beside it), the
    // blocks it was found there, and beside; and (BPSK) the power of its line and those half a
    // symbol rate either side, over those blocks.
    struct ReplyTally {
        int on = 0, beside = 0;
        std::array<double, 3> power{};
    };
    SteadyLine<ReplyTally> replyLine_;
    bool overSent_ = false; // our own over since the last block
    std::vector<float> sound_; // the last seconds of sound, a ring
    int soundPos_ = 0;
    int heard_ = 0;          // samples in it since it was last emptied
    int replayTries_ = 0;    // blocks left to decode a signal moved to, listening, from where it began

    std::uint64_t serial_;            // the channel's own number in the trace
    std::array<char, 16> events_{};   // what changed it in this block (rx_trace.h)
    int eventCount_ = 0;
};

// What the rules of who holds the channel ask of the search's buffer: the survey's answers.
class RxChannel::SurveyLook final : public hold::Look {
public:
    explicit SurveyLook(const RxChannel& channel) : ch_(channel) {}
    hold::Band band(double hz) const override
    {
        hold::Band b;
        b.known = ch_.survey().bandAndNoise(hz, b.power, b.noise);
        return b.known ? b : hold::Band{};
    }
    bool image(double hz, int order) const override { return ch_.image(hz, order); }

private:
    const RxChannel& ch_;
};

} // namespace psk
