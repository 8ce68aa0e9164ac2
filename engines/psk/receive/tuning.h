#pragma once
// Every number that tunes a receive channel, grouped by what it measures. One value that means
// one thing has one name; the same value meaning another thing has a name of its own. (The
// decoders' own figures stay with their derivations: bpsk_detector, qpsk_decoder, fade_choice.)
// "Block": one call of RxChannel::process, 1024 samples as the engine and the benches feed it.
// "Step": a line's spacing in a signal's line spectrum, the symbol rate over the order (15.6 Hz
// at the second order, 7.8 Hz at the fourth).
#include "engines/psk/dsp/dsp.h"

namespace psk::tuning {

// ---- The signal chain ----
constexpr int kDecimTaps = 128;
constexpr double kDecimCutoffHz = 150.0; // the decimating filter's passband edge
// Symbol timing: the matched filter's energy per slot, averaged, and how far its peak moves the
// strobe (by the share of the energy that agrees on the peak, at four times that at the most).
constexpr double kTimingAverage = 0.04;
constexpr double kTimingGain = 0.25;
constexpr double kTimingConfidence = 4;
// BPSK carrier loop, per symbol (with AFC the oscillator is its integrator). Wide enough to
// follow a phase that wanders a few tenths of a hertz over an HF path; on a steady signal that
// costs nothing measurable against a narrow one.
constexpr double kLoopAlpha = 0.25;  // proportional
constexpr double kLoopBeta = 0.01;   // integral
constexpr double kFllPull = 0.1;     // frequency assist while not locked
constexpr double kFllHold = 0.01;    // and once locked
constexpr double kPspHandover = 0.02; // share of the QPSK decoder's frequency moved to the oscillator
// The frequency assist's mean of the phase changes: its weight just after tuning and after, how
// coherent it must be to pull (just after tuning) and to nudge (after), and the nudge's limit
// (radians per symbol).
constexpr double kFllPullAverage = 0.2;
constexpr double kFllAverage = 0.05;
constexpr double kFllPullCoherent = 0.5;
constexpr double kFllCoherent = 0.6;
constexpr double kAssistMax = 0.02;
// Per symbol held well, of the way from where a QPSK signal was found to where the oscillator
// is: a signal drifting 1 Hz/s is 1.6 Hz ahead of it, well within how far it may be followed.
constexpr double kFoundFollow = 0.02;
constexpr double kIsi = 1.0 / 6.0;    // of each neighbouring symbol in a matched filter's sample
constexpr double kAmpAverage = 0.05;  // the symbols' average magnitude, per symbol
constexpr double kSignalAmpAverage = 0.02; // the signal's own amplitude (noise averages out), per symbol
constexpr double kAmpFloor = 1e-3;    // the signal's amplitude counted at least this share of the average
constexpr double kFastAmp = 0.3;      // the signal's amplitude over the last few symbols
constexpr double kFadeKnee = 0.7;     // and how far below the average it counts as a fade
constexpr int kOnsetSettle = 12;      // symbols of a signal out of silence decoded as idle
constexpr int kSettle = 4;            // symbols of a newly found signal decoded as idle
constexpr double kQualityFast = 0.25; // the quality meter's weight per symbol: the fast reading
constexpr double kQualitySlow = 0.06; // and the slow one
// IMD: measured on idle reversals, the first after this many running, then every so many, when
// the tones stand this far over the noise between them.
constexpr int kImdReversals = 20;
constexpr int kImdEvery = 16;
constexpr double kImdClean = 30;

// ---- Quality readings (on the BPSK scale; RxChannel::scaled) ----
constexpr double kNothingQuality = 0.1; // under this the loops follow nothing
constexpr double kNoiseQuality = 0.3;   // noise followed by the loops reads up to this: a reading
                                        // below it holds nothing, one over it reads something
constexpr double kSignalQuality = 0.6;  // a signal's (noise reads far lower)
constexpr double kHeldWell = 0.5;       // the loops hold the signal (locked): where it was found follows them
constexpr double kReadWell = 0.8;       // a signal copied well (noise followed by the loops reads
                                        // up to about 0.7 now and then)

// ---- How far (Hz) ----
constexpr double kFreePullHz = 4.0;  // how far off a signal is followed without AFC
constexpr double kHeldHz = 2.0;      // how far the loops leave the station read while it is not read
constexpr double kPlaceHz = 30.0;    // how far from where the operator tuned a partner answers
constexpr double kPlacedHz = 0.5;    // how far beyond that a QPSK reply placed by its idle is within it
constexpr double kAnotherHz = kFreePullHz + 1; // a signal farther than this from the station read is another
constexpr double kQpskFollowHz = 5.0; // how far QPSK follows a signal from where it was found
constexpr double kTheirsHz = 2.0;    // a line this near the loops is the signal they are on
constexpr double kSideLineHz = 1.0;  // and one this near a step from loops reading nothing, a line of theirs
constexpr double kNearerHz = 2.0;    // how much nearer where he tuned another signal must be
constexpr double kNearHomeHz = 0.5;  // lost this far from where the station was read, the loops are off it
constexpr double kHomeStepHz = 0.5;  // a station read moves no farther from one block to the next
constexpr double kElsewhereHz = 3.0; // an idle this far from the oscillator is another signal's
constexpr double kFineHz = 0.5;      // closer than this the decoder's loops take it over
constexpr double kBesideHz = kBaud / 2 + 2; // within this of a signal's carrier its own spectrum (its power) lies
constexpr double kBodyHz = kBaud / 4;       // within this of a signal's carrier, the body of its text
constexpr double kShareHz = 2.0; // an idle this near a symbol rate (or half one) from a carrier shares a tone with it
constexpr double kCentreHz = 25.0;   // the band either side whose middle a QPSK carrier is
constexpr double kCentreSteps = 2.0; // and the steps from its strongest line it may lie
constexpr double kOwnIdleHz = 0.5;   // an idle's own tones are measured within this of it
constexpr double kBeyondRangeHz = 0.5; // a signal farther than this beyond the range is beyond it
constexpr double kSamePlaceHz = 1.0; // found again this near where it was found: in the same place
constexpr double kAgainHz = 0.5;     // a line found again where it was lies within this of it
constexpr double kFollowedLinesHz = 2 * kBaud; // how far the signal followed puts lines beside its carrier
constexpr double kStepHz = 1.0;      // and how near their places
constexpr double kGuardHz = 30.0;    // beyond this from the station held,
constexpr double kNoiseBandHz = 90.0; // and within this of the oscillator, the noise around it
constexpr double kRecoverStepHz = 0.25; // steps in which the station's line is looked for
constexpr double kSearchBandHz = 15.0;  // width of each band searched
constexpr double kAgreeHz = 0.3;     // how close the long average's two lines, and each block to the first
constexpr double kEdgeHz = 0.05;     // loops this near the edge of the range are held there
constexpr double kMaxFreeOmega = 2 * kPi * kFreePullHz / kBaud;
constexpr double kResetOmega = 2 * kPi * 1.0 / kBaud; // lost, the loops reset if they moved this far

// ---- How long ----
constexpr int kHoldSamples = 10 * kSampleRate;   // a station read this long holds the channel
constexpr int kUnreadSamples = 8 * kSampleRate;  // a reply taken is read within this
constexpr int kQuietSamples = 3 * kSampleRate / 2; // the station held quiet this long has ended its over
constexpr int kFirmSamples = 3 * kSampleRate;    // text read at a signal's quality this long: it was read well there
constexpr int kHeldLost = 4 * kSampleRate;       // with AFC, the station held (a fade is shorter)
constexpr int kGarbledReset = 2 * kSampleRate;   // nothing held this long without AFC: the loop is lost
// How far back a reply just taken is decoded from: a reply's opening idle is found half a second to
// a second after it begins (whole symbols, so the decimation and the symbol slots stay in step).
constexpr int kReplaySamples = 3 * kSampleRate / 2 / kSamplesPerSymbol * kSamplesPerSymbol;
constexpr int kOnsetSymbols = 8;      // symbols of sound at least either side of where a signal began
constexpr int kSameOnsetSymbols = 2;  // two idles that began within this of each other began together
constexpr int kReplayTries = 4;       // blocks a signal moved to is looked for where it began
constexpr int kSearchMinimum = 128;   // decimated samples at a frequency before searching there
constexpr int kRecentSamples = 320;   // the last 0.64 s of the search buffer
constexpr int kTextSearchBlocks = 16; // blocks searched before QPSK text alone may decide
constexpr int kSlowStart = 24;        // blocks in the long average before it may decide
constexpr int kSlowRun = 8;           // blocks running the long average's lines must agree
constexpr int kMoveConfirm = 4;       // confirmations of a QPSK line away from the one followed
constexpr int kSteadyBlocks = 16;     // blocks (two seconds) a carrier stays in one place to be a station
constexpr int kAloneBlocks = 8;       // (one second, with no other signal followed)
constexpr int kUnlockedSymbols = 24;  // symbols at noise's quality, nothing read, before the search starts
constexpr int kSidebandBlocks = 4;    // the sideband is checked every so many blocks
constexpr int kSidebandLooks = 2;     // and its carrier, seen, waits so many checks to be seen again
constexpr int kNearerTries = 4;       // idles nearer where he tuned looked for in turn
constexpr int kSightingBlocks = 8;    // blocks an idle seen waits to be seen again: the second the search looks at

// ---- Averages ----
constexpr double kSearchAverage = 0.3;    // weight of each block's line spectrum while searching
constexpr double kSlowAverage = 1.0 / 64; // weight of each block in the long average

// ---- Lines: strength over the average bin, or against each other (power) ----
constexpr double kLineDetect = 18.0;   // three lines this far above the average bin are a signal
constexpr double kSteadyDetect = 12.0; // listening, a BPSK line this strong in one place search after search
constexpr double kLineAgain = 12.0;    // and a line found again where it was, this far
constexpr double kSlowSteady = 8.0;    // and one this strong in the long average (noise's reach some 6.5)
constexpr double kSlowDetect4 = 4.4;   // strength of the fourth-order line in the long average
constexpr double kSlowDetect2 = 3.5;   // and of the second-order line (weaker in text) beside it
constexpr double kLineOverNoise = 8.0; // a line this far over the noise beside it is a signal's
constexpr double kImage = 4.0;         // a carrier's line this much stronger than one a symbol rate away
constexpr double kImageTone = 2.5;     // an idle's weaker tone this much stronger than one's a symbol rate away
constexpr double kImageBalance = 0.25; // (of an idle whose tones are both clear)
constexpr double kAsStrong = 2.0;      // lines within this of each other in power are as strong
constexpr double kSidebandClear = 20.0; // a carrier's line this much stronger than the loops' (on its sideband)
constexpr double kSidebandOver = 2.0;   // and while what they decode reads as no text
constexpr double kOwnLineOver = 10.0;   // a BPSK carrier's line over those a step beside it in text, at least (an idle's: 4)
constexpr double kOwnIdleLine = 0.1;   // an idle's own line against the carrier beside, at least
constexpr double kIdleLineNoise = 2.0; // and against the noise between the lines around
constexpr double kEnvelopeShare = 0.2; // the lines of an idle's envelope against its own, each at least
constexpr double kNearerMix = 1.5;     // QPSK: how much stronger a line a step nearer the signal followed must be
constexpr double kOwnLineShare = 0.2;  // and how much weaker than its carrier's its own lines two steps or more away are
constexpr double kOverFollowed = 10.0; // a line this much stronger than the one the loops are on is none of the signal followed's
constexpr double kForeignShare = 20.0; // a line at whole steps from a carrier this much stronger than its: the carrier is that one's
constexpr int kForeignSteps2 = 4;      // how many steps out a strong signal puts such lines, BPSK (two symbol rates)
constexpr int kForeignSteps4 = 7;      // and QPSK (seven steps: 55 Hz)

// ---- Idles (idle_search.cpp): the two tones over the noise around them ----
constexpr int kIdleFft = 1024;       // the one-second buffer, padded to half-bin steps
constexpr int kIdleNoiseBins = 40;   // bins either side that give the noise around a tone
constexpr int kIdleGuardBins = 3;    // and those next to it that do not
constexpr double kIdleDetect = 20.0; // the two tones over the noise around them, summed: noise
                                     // alone gets there about once an hour of searching
constexpr double kIdlePurity = 0.12; // share of the band's power in the two tones' bins (a pure
                                     // idle has a third there; text about a twentieth)
constexpr double kHalvesApart = 2.0; // one half of that band over the other: another signal's body
                                     // in it (the purity is the cleaner half's)
constexpr double kClearIdle = 40.0;  // an idle with both tones this clear (one mixed with text is
                                     // measured off)
constexpr double kFaintIdle = 25.0;  // and one faint (noise alone reaches it now and then)
constexpr double kLoneIdle = 60.0;   // beside a signal followed, one this clear without its own line
constexpr double kBalance = 0.25;    // its weaker tone's share of the stronger at least (one strong
                                     // line, a carrier, with noise 31 Hz beside it is no idle)
constexpr double kFloorApart = 8.0;  // the noise around one tone over that around the other: a
                                     // signal's body under it
constexpr double kOwnFloor = 8.0;    // and each tone over its own floor at least, for its power to count
constexpr double kBridge = 0.5;      // tones beyond both of a pair this strong against its weaker: no idle
constexpr double kPipeline = 3.0;    // symbols between the newest sample and the decoder's
constexpr double kOnsetRise = 2.0;   // where a signal began: its power after over before, at least

// ---- Quiet: the station held's band against the noise around it ----
constexpr double kQuietRatio = 2.5; // its power over the noise's below which it is quiet
constexpr double kLoudRatio = 100.0; // a station's band this far over the noise while read is a strong one's
constexpr double kGoneRatio = 6.0;   // and a strong one's band under this is quiet: it has gone
constexpr double kFallRatio = 100.0; // (its power fallen this far from what it was when read)
constexpr double kSkirtRatio = 2.0; // the noise of one side over the other's: a neighbour's skirts
constexpr double kSideRatio = 4.0;  // and the power of one side of the station's band over the other's

} // namespace psk::tuning
