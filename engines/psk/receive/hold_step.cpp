#include "engines/psk/receive/hold_step.h"

// A QSO on one channel. The station read holds the channel while it is on the air, whatever
// starts beside it. When it has gone quiet (its over has ended, or we have sent ours), the
// channel listens for the reply (reply.cpp), which rarely comes on the same hertz.
#include <cmath>
#include <utility>

#include "engines/psk/receive/tuning.h"

namespace psk::hold {
using namespace tuning;
namespace {

Station* stationOf(State& state)
{
    if (auto* held = std::get_if<Held>(&state))
        return &held->station;
    if (auto* taken = std::get_if<Taken>(&state))
        return &taken->station;
    return nullptr;
}

// Where the station is (listening: where it was; Open: where he tuned).
double homeOf(const State& state, double setHz)
{
    if (const auto* held = std::get_if<Held>(&state))
        return held->station.home;
    if (const auto* taken = std::get_if<Taken>(&state))
        return taken->station.home;
    if (const auto* parked = std::get_if<Parked>(&state))
        return parked->home;
    if (const auto* following = std::get_if<Following>(&state))
        return following->home;
    return setHz;
}

} // namespace

bool nearerThanUnread(const State& state, double hz, double setHz, bool byIdle)
{
    // (One taken by an idle that noise made in the quiet was kept while the real reply, starting
    // 5 Hz nearer where he tuned, kept the air there from reading quiet: the reply was lost to its
    // end. A reply read well holds the channel against any other.)
    const auto* t = std::get_if<Taken>(&state);
    return byIdle && t && !t->read && std::abs(hz - setHz) < std::abs(t->station.home - setHz) - kNearerHz;
}

bool keepsWhatWasFound(const State& state, double hz, double loopsHz, double setHz, bool fresh)
{
    // One farther from where he tuned takes the loops only once the signal they were put on is
    // quiet (it was noise, or it has gone). (A weak station found near where he tuned, lost a few
    // seconds later under a neighbour 40 Hz off calling 20 dB stronger, was left for the
    // neighbour's whole over: its idle taken by the watch, or its line by a search.) Quiet for as
    // long as a station held must be to have gone: a weak station's band beside a strong
    // neighbour, whose skirt lifts the noise measured around it, reads quiet a block or two now
    // and then. (A station at -13 dB, read since it was found, was left for a neighbour 30 Hz off
    // and 10 dB stronger two seconds after the neighbour's idle began, at two blocks' reading.)
    const auto* o = std::get_if<Open>(&state);
    return o && !fresh && std::abs(hz - setHz) > std::abs(loopsHz - setHz) + kTheirsHz && o->quietFor < kQuietSamples;
}

bool keepsWhatIsRead(const State& state, double hz, double loopsHz, double setHz, bool reading)
{
    // Listening, the loops on a signal they read (farther off than a partner answers, so not
    // taken) have what is nearest where the operator tuned: a signal farther off is not the reply,
    // however little farther, beyond the lines that are theirs. (A neighbour's envelope line 3.7 Hz
    // beyond a reply 40 Hz off took the loops from it.) While the air where they are is on, one
    // as far off on the other side is a neighbour as likely as the reply: another signal is the
    // reply only if it is nearer by as much as one taken in a reply's place must be. (A
    // neighbour's idle starting 0.07 Hz nearer on the other side took the loops from a reply they
    // copied, and so did its carrier 1.1 Hz farther, and the reply was lost to its end. The text
    // meter reads as it did for seconds after the signal has stopped: then a reply is found
    // wherever it is nearer.)
    const auto* f = std::get_if<Following>(&state);
    if (!f || !reading || std::abs(hz - loopsHz) <= kTheirsHz)
        return false;
    const double farther = std::abs(hz - setHz) - std::abs(loopsHz - setHz);
    return f->quiet ? farther > kTheirsHz : farther > -kNearerHz;
}

bool take(State& state, double hz, double setHz, bool byIdle, bool qpsk)
{
    // Listening for the reply, the first signal found near where the operator tuned by its idle (a
    // station starts its over with one) is the one he waits for:
    // it holds the channel at once, so that a neighbour calling a moment later (whose idle stands
    // out far clearer than text) does not take it before it has been read for long. Farther away
    // it is copied, but a signal that starts nearer takes the channel.
    // (A QPSK reply found by its idle, placed by the last moments of it, is no more than a few
    // tenths of a hertz off: one 30 Hz off, found 30.05 or 30.34 Hz off beside a neighbour 20 Hz
    // beyond it, was not taken, the search went to a line between the two, and the reply was lost
    // to its end. A carrier's line is placed no better, and one of a neighbour's envelope 30.3 Hz
    // off would hold the channel; BPSK's idle, beside a neighbour, is placed worse.)
    const bool listening = std::holds_alternative<Parked>(state) || std::holds_alternative<Following>(state);
    if (!listening || std::abs(hz - setHz) > kPlaceHz + (byIdle && qpsk ? kPlacedHz : 0.0))
        return false;
    Taken taken;
    taken.station.home = hz;
    taken.byIdle = byIdle;
    state = taken;
    return true;
}

bool mayGoBeside(const State& state)
{
    if (const auto* t = std::get_if<Taken>(&state))
        return !t->byIdle;
    return std::holds_alternative<Open>(state) || std::holds_alternative<Following>(state);
}

Watches watches(const State& state, const Reading& r)
{
    // A station copied is never left for another: while one holds the channel the watches for a
    // signal nearer or an idle elsewhere wait (a search looks for it alone when it is lost). The
    // watch for one nearer waits too until something was found since tuning; the one for an idle
    // while what is decoded reads as text coming now, or the loops read well.
    // (A sideband decodes as text with every bit inverted, which has its letters too: until a
    // station holds the channel, or on a reply taken, the check for a carrier beside the loops
    // runs whatever the text reads like; a sideband's garbage, read for ten seconds, would hold
    // it. With a station held, or the loops resting where one was, only while no text is read.)
    const bool home = std::holds_alternative<Held>(state) || std::holds_alternative<Taken>(state);
    const bool mayMove = (!home || std::holds_alternative<Taken>(state)) && !std::holds_alternative<Parked>(state);
    Watches w;
    w.nearer = !home && !r.fresh;
    w.idle = !home && !(r.copying && r.current) && r.quality < kReadWell;
    w.sideband = !r.copying || mayMove;
    return w;
}

Go afterSearch(const State& state, const Found& f, const Look& look)
{
    if (nearerThanUnread(state, f.hz, f.setHz, f.byIdle))
        return Go::Retake;
    const bool parked = std::holds_alternative<Parked>(state);
    const bool listening = parked || std::holds_alternative<Following>(state);
    // Found again near the signal it was following (within the lines beside it, which the check
    // above may take for it in the middle of text; for the second order only soon after losing
    // it): it stays, and the sideband check keeps it on the carrier.
    // A weak signal's carrier found in the long average is certain: the loops move to it unless
    // they are there already.
    // (Found between, it is another signal, or the one followed was noise: the loops move.
    // Listening for the reply with no text read where they are, a line beside lies a step from them
    // within the search's reach, a hertz: loops left where a neighbour followed had stopped took a
    // reply's carrier 13.9 Hz from them for a line of theirs, sat at the edge of the range, and the
    // reply was found a dozen seconds late. On text they read, a neighbour's carrier starting 13.7 Hz
    // off still passes for a line of theirs: taken, it cost a reply clicked on most of its text. So
    // does a line 14.4 Hz from loops held at the edge of the range, 0.6 Hz from a signal beyond it
    // that they follow: its envelope's line, which took them from where the reply came.)
    const double away = std::abs(f.hz - f.loopsHz);
    const bool atEdge = std::abs(f.loopsHz - f.setHz) >= f.afcRange - kEdgeHz;
    const double sideHz = listening && !f.copying && !atEdge ? kSideLineHz : kTheirsHz;
    const bool beside = away <= kTheirsHz || std::abs(away - kBaud / f.order) <= sideHz;
    // (Only a station found since he tuned can be back: with none, the loops rest where he tuned,
    // and what is found there is the reply, taken below, the squelch opening for it.)
    // The station held, back (out of a deep fade, or its next over on the same frequency):
    // it holds the channel again, and the loops that stayed with it go on undisturbed. (A line
    // that noise lifts there is no station.) Found by the idle its next over begins with, it
    // is decoded afresh from the idle's phase: the decoder has followed noise for as long as
    // it was quiet, and QPSK's could print nothing for seconds.
    if (parked && !f.fresh && away <= kTheirsHz && !f.weak && !look.band(homeOf(state, f.setHz)).under(kQuietRatio))
        return f.byIdle ? Go::BackOnIdle : Go::Back;
    // (Listening for the reply the loops hold nothing: an idle found half a symbol rate from them
    // is a station's. But while listening they follow a signal copied farther off than a partner
    // answers, and a neighbour starting beside it sends them searching: the line half a symbol
    // rate from it, nearer where the operator tuned, is its own, and the sideband check keeps
    // them on its carrier.)
    if (keepsWhatWasFound(state, f.hz, f.loopsHz, f.setHz, f.fresh))
        return Go::Stay;
    const bool following = listening && !parked;
    // (Following a signal that has gone quiet where the loops are, nothing lies beside them: what
    // is found a step off is another signal. Loops that a neighbour took to near the edge of the
    // range read noise there as text after it stopped, and a weak reply's carrier 14.8 Hz from
    // them was taken for their own line search after search, the reply found 25 s late.)
    const auto* followingState = std::get_if<Following>(&state);
    const bool gone = followingState && followingState->quiet; // (as this block's step read it, where the loops are)
    if (!f.fresh && !(parked && f.byIdle) &&
        (f.weak ? away <= kSamePlaceHz : (f.order == 4 || f.blocks < kTextSearchBlocks || following) && beside && !(gone && away > kTheirsHz)))
        return Go::Stay;
    // (Nor is an idle in the body of the signal followed, on the air, another station: it is a
    // pair of lines of its text. A reply at +10 dB 40 Hz off, followed while a neighbour 18 Hz
    // beyond it kept its carrier's line under the level the search detects, was left for such a
    // pair 6.6 Hz from it, and the loops read nothing there for 18 s.)
    if (following && !gone && f.byIdle && away < kBodyHz)
        return Go::Stay;
    return f.byIdle || f.steady ? Go::MoveAndTake : Go::Move;
}

Outcome step(State& state, int& copiedFor, const Reading& r, const Look& look, int n)
{
    Outcome out;
    if (r.overSent) {
        out.act = Act::Release;
        return out;
    }
    // While a search runs the meter may read as it last did (the decoder may complete no
    // character for long), and noise would come to hold the channel now and then: the count
    // waits. But a weak station that a moment's dip sent searching goes on counting while it is
    // still decoded character after character and its quality reads as a signal's (the count
    // starting over at every dip, a strong neighbour could take the loops before it held them).
    if (!r.searching || (!r.fresh && r.current && r.quality >= kSignalQuality))
        copiedFor = r.copying ? copiedFor + n : 0;
    // Read for long near where he tuned: the station holds the channel, and where it is read is
    // where it is (a reply taken is so from now on, and no longer left for one nearer).
    // (QPSK's loops may stay on a line beside the station, where they read nothing: it is where
    // they last read its text, nearby.)
    if (copiedFor >= kHoldSamples && std::abs(r.hz - r.setHz) <= kPlaceHz && !std::holds_alternative<Held>(state)) {
        out.held = true;
        if (const Station* s = stationOf(state))
            state = Held{*s};
        else
            state = Held{{r.qpsk && std::abs(r.readHz - r.hz) <= kHeldHz ? r.readHz : r.hz}};
    }
    if (auto* f = std::get_if<Following>(&state))
        f->quiet = look.band(r.hz).under(kQuietRatio);
    if (auto* o = std::get_if<Open>(&state)) // (counted once something was found: what it keeps)
        o->quietFor = !r.fresh && look.band(r.hz).under(kQuietRatio) ? o->quietFor + n : 0;
    auto* t = std::get_if<Taken>(&state);
    if (!t) {
        if (stationOf(state))
            out.act = settle(state, r, look, n).act;
        return out;
    }
    // A signal taken as the reply on which the loops read at no signal's quality for long was
    // none (a line that two strong signals side by side lift between them, where they read a run
    // of spaces now and then): the reply is listened for again.
    // (The loops go back to where the operator tuned: one found again where they stayed, the
    // neighbours' skirts lifting the power there, would hold the channel.) But a QPSK signal read
    // well since it was taken is a station: a neighbour 20 Hz beyond it drowned a reply for eight
    // seconds, and the reply, let go, was found again only seconds after the neighbour had stopped.
    // (BPSK's loops, taken to a line between a reply and a neighbour 10 Hz from it, read as well
    // for a moment: let go, they find the reply. A BPSK signal read as text for seconds since it
    // was taken is a station: one drowned by a neighbour 15 Hz from it, let go, was found again
    // only after the neighbour's closing idle had taken the loops, its next words lost.)
    if ((r.qpsk && r.quality >= kReadWell) || (!r.qpsk && copiedFor >= kFirmSamples))
        t->read = true;
    // (Nor is one the search has looked for that long while what the loops decode reads as no
    // text: after a neighbour beside it had taken the loops and stopped, they wandered to the edge
    // of the range, where noise read at 0.3-0.4, and garbage was printed for half a minute while
    // the reply went on 15 Hz away. A weak reply beside a neighbour sends the search looking now
    // and then while its text is still read.)
    // (A QPSK reply taken by its idle is a signal, whose loops stay on it while they read nothing:
    // while the air there is not quiet it is drowned, not gone. A neighbour 20 Hz beyond one read
    // for half a second drowned it for eight; let go, the loops went back where the operator had
    // tuned, and the reply was found again, by its carrier, three seconds after the neighbour
    // had stopped. BPSK's loops, beside a neighbour, wander off a reply they read nothing of.)
    const bool drowned = r.qpsk && t->byIdle && !look.band(t->station.home).under(kQuietRatio);
    const bool unread = (!t->read && !drowned && r.quality < kNoiseQuality) ||
                        (r.searching && !r.copying && std::abs(r.hz - r.readHz) > kHeldHz);
    t->unreadFor = unread ? t->unreadFor + n : 0;
    if (t->unreadFor >= kUnreadSamples) {
        out.act = Act::Drop;
        return out;
    }
    // A QPSK reply taken by its carrier's line, on which the loops decode garbage: they are on a
    // line beside, and go to the other one it was told from.
    if (t->beside > 0) {
        if (r.copying) {
            t->beside = 0;
        } else if (r.garbage) {
            const double hz = std::exchange(t->beside, 0.0);
            if (std::abs(hz - r.setHz) <= kPlaceHz) {
                out.act = Act::Beside;
                out.hz = hz;
                return out;
            }
        }
    }
    const Outcome rest = settle(state, r, look, n);
    out.act = rest.act;
    return out;
}

Outcome settle(State& state, const Reading& r, const Look& look, int n)
{
    Outcome out;
    Station& s = *stationOf(state);
    const bool taken = std::holds_alternative<Taken>(state);
    // QPSK's loops can go to a tone of a strong neighbour's idle half a symbol rate from the
    // station (it reads as a clean signal), or to a symbol rate from its text (which they then
    // read), while what the meter read last holds for seconds: the station is where they last
    // read text, nearby, and not where they stay on such a line. (BPSK's loops hold no such
    // line as firmly; where they are is where the station is read.)
    const bool readHere = std::abs(r.readHz - r.hz) <= kHeldHz;
    // Where the station is read moves with the loops while they read it; but not by a step to
    // loops a symbol rate from a strong signal, where they read its text. (While they read it now:
    // under a neighbour 20 dB stronger 40 Hz off, garbage read as text for half a minute at a
    // quality of noise, where it was read went along with the loops a hertz at a time, the hold
    // with it, and they ended 15.6 Hz from the station, on its sideband, when the neighbour stopped.)
    if (taken || (!r.qpsk && r.reading))
        s.home = r.hz;
    else if (r.qpsk && r.reading && readHere && (std::abs(r.readHz - s.home) <= kHomeStepHz || !look.image(r.readHz, 4)))
        s.home = r.readHz;
    // (Where it has been read at a signal's quality for seconds running is where it is: moments
    // of garbage read as text a hertz off take where it was read along, not this.)
    s.firmFor = !taken && r.reading && r.quality >= kSignalQuality ? s.firmFor + n : 0;
    if (s.firm <= 0 || s.firmFor >= kFirmSamples)
        s.firm = s.home;
    // (The noise around is measured from a second of sound, and at times a quarter of it reads
    // far under the rest: in the quiet after a station, a block now and then read as "on the
    // air", and the count that starts over at it ran out only seconds later, when the reply had
    // begun. A station on the air reads so block after block: one block alone keeps the count.)
    // (A station that stood far over the noise while it was read has gone once the power in its
    // band has fallen far under what it was and stands within a few times the noise: the noise is
    // measured from a second of sound, and for a second at a time it read a third of what it
    // was, the band "on the air" at three or four times it; such moments kept a strong station
    // held through the four seconds before its reply began 7 Hz from it, and the reply was never
    // listened for. Drowned by a neighbour, its band keeps its power while the noise measured
    // beside it rises: it is still on the air.)
    const Band band = look.band(s.home);
    if (r.reading && !band.under(kLoudRatio))
        s.loudBand = band.power;
    const bool gone = s.loudBand > 0 && band.under(kGoneRatio) && band.power < s.loudBand / kFallRatio;
    const bool quiet = gone || band.under(kQuietRatio);
    if (quiet)
        s.quietFor += n;
    else if (!s.quietBefore)
        s.quietFor = 0;
    s.quietBefore = quiet;
    if (s.quietFor >= kQuietSamples)
        out.act = Act::Release;
    return out;
}

} // namespace psk::hold
