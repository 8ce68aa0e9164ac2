/*
 * Drives a radio through a serial port on a repeating timer. Each tick checks the line, reads what
 * came in and parses it into frequency and mode, then sends at most one queued command: PTT first,
 * then nothing while an awaited reply is due, then the head of the queue, or a fresh status poll
 * when the queue is empty. A keying command hands the port its release command before it goes out,
 * and releaseBeforeClose sends any release still needed before the port closes. A failing port is
 * closed and retried on a second timer. The Kachina505 type reads and writes a data file instead
 * of using the port. Progress and errors go to an optional debug window.
 */
#include "radio_control/rig.h"

#include "platform/vb/text1252.h"
#include "platform/vb/vbnum.h"
#include "platform/widgets/dialogs.h"
#include "radio_control/cat_commands.h"
#include "radio_control/kachina_file.h"
#include "radio_control/radio_types.h"
#include "radio_control/reply_parsers.h"

#include <limits>

namespace varnel {

// The title used by report() on the error boxes it shows.
const QString Rig::kApplicationTitle = QStringLiteral("Varnel");

namespace {
// The tag on status polls the timer queues; any row with a non-empty tag has its reply awaited
// through stateTag_.
const QString kPollTag = QStringLiteral("FromFreq");
} // namespace

// Every box the component shows goes through box_, which by default calls dlg::MsgBox, so an
// installed Dialogs replacement sees it too.
Rig::Rig(QObject* parent)
    : QObject(parent)
    , box_([](const QString& text, int style, const QString& title) {
        return dlg::MsgBox(text, style, title);
    })
{
    // timer_ runs only after setPollInterval starts it, while reopenTimer_ runs only between
    // lose() and a successful reopen.
    connect(&timer_, &QTimer::timeout, this, &Rig::timerTick);
    connect(&reopenTimer_, &QTimer::timeout, this, &Rig::retryLostPort);
}

// window_ is set to null when the window unloads, so this deletes only a window that is still
// open.
Rig::~Rig()
{
    // The component ends (the program closes): a transmitter it keyed is not left keyed.
    releaseBeforeClose();
    delete window_.data();
}

// The static weak_ptr owns nothing: every caller shares one Rig while any of them holds it. When
// the last holder lets go, the Rig is destroyed, releasing anything it keyed, and the next call
// builds a new one.
std::shared_ptr<Rig> Rig::shared()
{
    static std::weak_ptr<Rig> state;
    std::shared_ptr<Rig> rig = state.lock();
    if (!rig) {
        rig = std::make_shared<Rig>();
        state = rig;
    }
    return rig;
}

// catOnDue_ is set only when the type actually changes to FT847, so the CAT-on sequence goes in
// front of the next command sent. An unknown name shows a box and leaves no radio selected.
bool Rig::setRadioType(const QString& name)
{
    if (const auto code = radioCodeForName(name)) {
        if (*code != code_ && *code == YaesuFT847)
            catOnDue_ = true;
        code_ = *code;
        return true;
    }
    box_(QStringLiteral("Radio Type ") + name + QStringLiteral(" is not supported by this .OCX"),
         dlg::OKOnly, QStringLiteral("Unsupported Radio type"));
    code_ = NoRadio;
    return false;
}

// Returns 1 on success; on failure it shows the error text in a box and returns 0.
int Rig::report(const VbError& e)
{
    if (!failed(e))
        return 1;
    box_(e.text(), dlg::OKOnly, kApplicationTitle);
    return 0;
}

int Rig::commPort(int n) { return report(port_.setCommPort(n)); }
int Rig::handshaking(int type) { return report(port_.setHandshaking(type)); }
int Rig::settings(const QString& text) { return report(port_.setSettings(text)); }
// The order matters: the release is sent while the port is still open, and afterOpen runs only on
// a real change from closed to open. A closed port also clears holdingOff_, so the next hold-off
// is reported again.
int Rig::portOpen(bool open)
{
    // The host's own open or close ends the tries on a port that went away.
    lost_ = false;
    reopenTimer_.stop();
    const bool wasOpen = port_.isOpen();
    if (!open && wasOpen)
        releaseBeforeClose();
    const int result = report(port_.setPortOpen(open));
    if (open && !wasOpen && port_.isOpen())
        afterOpen();
    if (!port_.isOpen())
        holdingOff_ = false;
    return result;
}

// Queued keyings are dropped first. If the radio is keyed by CAT and no release is queued, one is
// queued. Then the PTT row is sent at once, without waiting for a tick: the line is drained of
// what it already carries, and after a successful send it is drained again for as long as the
// release bytes take to transfer.
void Rig::releaseBeforeClose()
{
    if (!port_.isOpen())
        return;
    // A keying still queued would key the radio with nobody left to release it.
    queue_.removeIf([](const QueuedCommand& c) { return c.ptt && !c.release; });
    if (keyedByCat_ && !queue_.hasPtt())
        setPttByCommand(false);
    if (!queue_.hasPtt())
        return;
    // Sent and drained now, ahead of anything else: the port closes or the process ends next.
    // What the line still carries goes first, or the release would not be taken.
    port_.drain(port_.transferMs(0));
    const int row = queue_.nextToSend();
    const qsizetype size = queue_.at(row).bytes.size();
    if (sendRow(row))
        port_.drain(port_.transferMs(size));
}

// This runs on every fresh open; only sendRow on an FT847 reads catOnDue_.
void Rig::afterOpen()
{
    catOnDue_ = true;
    holdingOff_ = false;
}

// The port number followed by its device name in parentheses.
QString Rig::portName() const
{
    return QStringLiteral("%1 (%2)").arg(port_.commPort()).arg(port_.deviceName());
}

// The awaited reply and any half-received bytes belong to the link that failed, so they are
// dropped, and the frequency is reported as unknown until the radio answers again.
void Rig::lose(const VbError& e)
{
    const QString name = portName();
    port_.closeAfterLoss();
    lost_ = true;
    holdingOff_ = false;
    stateTag_.clear();
    buffer_.clear();
    frequencyUnknown();
    debugMessage(QStringLiteral("Radio port %1 went away (%2): the port is closed. Reconnect the radio's "
                                "cable or adapter; the port is tried again every 2 seconds.")
                     .arg(name, e.text()));
    reopenTimer_.start(kReopenIntervalMs);
}

// portOpen clears lost_, so a host that opens or closes the port itself ends these tries. After a
// reopen, a radio that was keyed by CAT is sent a release.
void Rig::retryLostPort()
{
    if (!lost_) {
        reopenTimer_.stop();
        return;
    }
    if (failed(port_.setPortOpen(true)))
        return; // still away: the next try follows
    lost_ = false;
    reopenTimer_.stop();
    afterOpen();
    debugMessage(QStringLiteral("Radio port %1 is back.").arg(portName()));
    // The radio may still be transmitting from before the port went away: release it first.
    if (keyedByCat_ && !queue_.hasPtt())
        setPttByCommand(false);
}
int Rig::dtrEnable(bool on) { return report(port_.setDTREnable(on)); }
int Rig::rtsEnable(bool on) { return report(port_.setRTSEnable(on)); }

// A negative interval shows an error box; 0 stops polling; any other value restarts the timer at
// that interval.
int Rig::setPollInterval(int ms)
{
    if (ms < 0)
        return report(comm::error(comm::kInvalidPropertyValue));
    if (ms == 0)
        timer_.stop();
    else
        timer_.start(ms);
    return 1;
}

// The text is stored even when it is not a valid address, and 1 is returned either way; the debug
// window carries the warning.
int Rig::setIcomAddress(const QString& address)
{
    civAddress_ = address;
    if (!civAddress(address))
        debugMessage(QStringLiteral("CI-V address \"%1\" is not a hexadecimal address from 00 to 7F: "
                                    "no CI-V command will be sent.").arg(address));
    return 1;
}

void Rig::putRadioFileName(const QString& path)
{
    dataFile_ = vb::Trim(path);
}

// push() hands back the command it had to drop when the queue is full; it is logged as hex or as
// decoded text, matching how it was given.
void Rig::queueCommand(QueuedCommand command)
{
    if (const auto lost = queue_.push(std::move(command)))
        debugMessage(QStringLiteral("Queue full: command dropped: ")
                     + (lost->hex ? DebugWindow::hexForm(lost->bytes) : cp1252::decode(lost->bytes)));
}

// A refusal is logged, and any commands the build still produced are queued anyway.
void Rig::queueStatusPoll(const QString& tag)
{
    const CatBuild poll = statusPoll(code_, civAddress_);
    if (!poll.refusal.isEmpty())
        debugMessage(poll.refusal);
    for (const CatCommand& c : poll.commands)
        queueCommand({c.bytes, c.hex, tag, false});
}

// For Kachina505 the file is written and true is returned even when the write fails; that failure
// appears only in the debug window.
bool Rig::setRadioFrequency(const QString& freqKHz)
{
    if (code_ == Kachina505) {
        writeRadioDataFrequency(freqKHz);
        return true;
    }
    const CatBuild build = setFrequencyCommand(code_, freqKHz, civAddress_);
    if (!build.refusal.isEmpty()) {
        // The host hears nothing from the component but results, which it need not look at:
        // the operator is told here, whoever asked.
        debugMessage(build.refusal);
        box_(build.refusal, dlg::OKOnly | dlg::Exclamation, QStringLiteral("Frequency not set"));
        return false;
    }
    for (const CatCommand& c : build.commands)
        queueCommand({c.bytes, c.hex, QString(), false});
    return true;
}

// A release is queued with release set and ptt true, so the next tick sends it ahead of everything
// else.
void Rig::setPttByCommand(bool on)
{
    const CatBuild build = pttCommand(code_, on, civAddress_);
    if (!build.refusal.isEmpty())
        debugMessage(build.refusal);
    if (!on && !build.commands.isEmpty()) {
        // A keying still waiting would go out after the release and leave the transmitter on.
        queue_.removeIf([](const QueuedCommand& c) { return c.ptt && !c.release; });
    }
    for (const CatCommand& c : build.commands)
        queueCommand({c.bytes, c.hex, QString(), true, !on});
}

// The trimmed text is encoded as code-page 1252 bytes and queued with no tag, so no reply is
// awaited.
void Rig::setDirectRadioCommand(const QString& text, bool hex)
{
    queueCommand({cp1252::encode(vb::Trim(text)), hex, QString(), false});
}

// Test text takes the same path as bytes received from the port.
void Rig::inputTestString(const QString& text)
{
    processRadioInput(cp1252::encode(text));
}

// While a CI-V reply is awaited, the parser is told the fifth byte of the command in flight,
// provided that command is longer than four bytes.
ReplyContext Rig::replyContext() const
{
    ReplyContext context;
    if (isCiv(code_)) {
        context.civAddress = civAddress(civAddress_);
        if (!stateTag_.isEmpty() && inFlight_.size() > 4)
            context.civAwaited = static_cast<unsigned char>(inFlight_[4]);
    }
    return context;
}

// With no parser for the type, only the last kUnparsedBufferLimit bytes are kept. Wait leaves the
// buffer whole for the next read; a negative consumed count takes all of it. For example, with 20
// bytes buffered and consumed = 12, the first 12 are logged and removed and 8 wait for more.
// Report updates the display but does not end the wait; only Taken does.
void Rig::processRadioInput(const QByteArray& bytes)
{
    buffer_ += bytes;
    if (!hasReplyParser(code_)) {
        if (buffer_.size() > kUnparsedBufferLimit)
            buffer_ = buffer_.right(kUnparsedBufferLimit);
        return;
    }
    const ParseResult r = parseReply(code_, buffer_, replyContext());
    if (r.kind == ParseResult::Wait)
        return;
    const qsizetype used = r.consumed < 0 ? buffer_.size() : std::min(r.consumed, buffer_.size());
    if (r.showLine && used > 0)
        debugLine(buffer_.left(used), r.showHex, DebugWindow::RX);
    if (r.kind == ParseResult::Taken || r.kind == ParseResult::Report) {
        if (r.freqKHz)
            freq_ = r.freqText;
        if (!r.mode.isEmpty())
            mode_ = r.mode;
        if (window_) {
            if (r.freqKHz)
                window_->setFrequencyLabel(vb::Str(*r.freqKHz));
            window_->setModeLabel(mode_);
        }
        if (r.kind == ParseResult::Taken) {
            // The radio answered: a slow answer is no stall.
            clearRadioState();
            stallCounter_ = 0;
        }
    }
    buffer_.remove(0, used);
}

// The line check, output flush and read run in that order, and any failure closes the port through
// lose(). A radio that is not clear to send takes nothing this tick.
void Rig::timerTick()
{
    if (!port_.isOpen()) {
        if (code_ == Kachina505)
            readRadioDataFile();
        return;
    }
    VbError e = port_.checkLine();
    if (!failed(e))
        e = port_.flushOutput();
    int waiting = 0;
    if (!failed(e))
        e = port_.inBufferCount(waiting);
    if (!failed(e) && waiting > 0) {
        QByteArray data;
        e = port_.input(data);
        processRadioInput(data); // what was read before a failure still counts
    }
    if (failed(e)) {
        lose(e);
        return;
    }
    if (!port_.clearToSend()) {
        holdOff();
        return;
    }

    if (queue_.hasPtt()) {
        // PTT never waits for a poll: the reply that was awaited is no longer expected.
        stateTag_.clear();
        sendRow(queue_.nextToSend());
    } else if (!stateTag_.isEmpty()) {
        doStateMachineReset();
    } else if (queue_.isEmpty()) {
        queueStatusPoll(kPollTag);
    } else {
        popRadioMessage();
    }
}

// The message appears once per hold-off spell, and sendRow's successful send ends it. Tagged rows
// (polls) are dropped. An awaited reply still counts toward the stall limit.
void Rig::holdOff()
{
    if (!holdingOff_) {
        holdingOff_ = true;
        debugMessage(QStringLiteral("The radio holds off (flow control): commands wait until it takes data "
                                    "again; polls meanwhile are dropped."));
    }
    // A poll would be stale by the time the radio takes it; a new one follows when it does.
    queue_.removeIf([](const QueuedCommand& c) { return !c.tag.isEmpty(); });
    if (!stateTag_.isEmpty())
        doStateMachineReset();
}

void Rig::frequencyUnknown()
{
    freq_ = QStringLiteral("0");
    if (window_)
        window_->setFrequencyLabel(vb::Str(0));
}

// This is called on each tick that finds a reply still awaited. After kStallLimit such ticks
// without a Taken reply, it gives up on that reply and the next tick polls again.
void Rig::doStateMachineReset()
{
    if (++stallCounter_ != kStallLimit)
        return;
    stallCounter_ = 0;
    stateTag_.clear();
    buffer_.clear();
    frequencyUnknown();
    catOnDue_ = true;
    debugMessage(QStringLiteral("Timer Fired : Forced StateMachine reset (I got tired of waiting)."));
}

// Row 0 is the head of the queue; a failed send leaves it there for the next tick.
void Rig::popRadioMessage()
{
    if (queue_.isEmpty())
        return;
    if (!port_.isOpen()) {
        // The command stays at the head and goes out once the port is open.
        debugMessage(comm::error(comm::kPortNotOpen).text());
        return;
    }
    sendRow(0);
}

// Row i leaves the queue only after the line accepts it. If nothing is accepted and the radio was
// not already keyed by CAT, the kept release is withdrawn, since nothing was keyed. After a PTT
// row goes out, the kept release matches the new state. inFlight_ changes only for tagged rows.
bool Rig::sendRow(int i)
{
    const QueuedCommand& row = queue_.at(i);
    const QByteArray catOn = ft847CatOn();
    const bool catOnFirst = code_ == YaesuFT847 && catOnDue_ && !row.bytes.startsWith(catOn);
    // The release is kept before the keying leaves: no moment has the radio keyed with nothing
    // kept that would release it should the program end there.
    const bool keying = row.ptt && !row.release;
    if (keying)
        port_.keepReleaseCommand(releaseCommand());
    qsizetype accepted = 0;
    const VbError e = port_.send(catOnFirst ? catOn + row.bytes : row.bytes, accepted);
    if (failed(e)) {
        lose(e);
        return false;
    }
    if (accepted == 0) {
        if (keying && !keyedByCat_)
            port_.keepReleaseCommand(QByteArray());
        holdOff();
        return false;
    }
    holdingOff_ = false;
    if (code_ == YaesuFT847)
        catOnDue_ = false;
    if (catOnFirst)
        debugLine(catOn, true, DebugWindow::TX);
    debugLine(row.bytes, row.hex, DebugWindow::TX);
    stateTag_ = vb::Trim(row.tag);
    if (!stateTag_.isEmpty())
        inFlight_ = row.bytes;
    if (row.ptt) {
        keyedByCat_ = !row.release;
        port_.keepReleaseCommand(keyedByCat_ ? releaseCommand() : QByteArray());
    }
    queue_.takeAt(i);
    return true;
}

// All the release commands for the current type, joined together; empty when the type has none.
QByteArray Rig::releaseCommand() const
{
    QByteArray bytes;
    for (const CatCommand& c : pttCommand(code_, false, civAddress_).commands)
        bytes += c.bytes;
    return bytes;
}

// Bypasses the queue. If the device is busy, the command is logged and dropped rather than kept;
// any other failure closes the port.
void Rig::nowOutputToRadio(const QByteArray& bytes, bool hex)
{
    if (!port_.isOpen()) {
        debugMessage(comm::error(comm::kPortNotOpen).text());
        return;
    }
    // What the line does not take now is kept and goes out first when it can.
    const VbError e = port_.output(bytes);
    if (e.number == comm::kDeviceBusy) {
        debugMessage(QStringLiteral("The radio holds off: command not sent: ") + e.text());
        return;
    }
    if (failed(e)) {
        lose(e);
        return;
    }
    debugLine(bytes, hex, DebugWindow::TX);
}

// Called on each tick while the port is closed and the type is Kachina505. A file with no record
// leaves the frequency and mode as they were.
void Rig::readRadioDataFile()
{
    debugLine(cp1252::encode(QStringLiteral("Kachina data read at : ") + dataFile_), false,
              DebugWindow::TX);
    const auto record = kachina::readRecord(dataFile_);
    if (!record)
        return;
    kachinaRecord_ = *record;
    const kachina::RecordValues v = kachina::parseRecord(kachinaRecord_);
    if (!v.freqText.isEmpty())
        freq_ = v.freqText;
    if (!v.mode.isEmpty())
        mode_ = v.mode;
    debugLine(kachinaRecord_, true, DebugWindow::RX);
    if (window_) {
        window_->setFrequencyLabel(freq_);
        window_->setModeLabel(mode_);
    }
}

// kHz becomes Hz with round-half-even. For example, "14074.0005" gives 14074000.5, which rounds to
// the even 14074000. Anything above 4294967295 Hz does not fit the unsigned 32-bit value written
// and is refused.
void Rig::writeRadioDataFrequency(const QString& freqKHz)
{
    if (!isFrequencyText(freqKHz)) {
        debugMessage(QStringLiteral("Frequency \"%1\" is not a number of kHz: radio data file not written.")
                         .arg(freqKHz));
        return;
    }
    const double hertz = vb::RoundHalfEven(vb::Val(freqKHz) * 1000);
    if (hertz > std::numeric_limits<quint32>::max()) {
        debugMessage(QStringLiteral("Frequency %1 kHz is out of range: radio data file not written.")
                         .arg(vb::Trim(freqKHz)));
        return;
    }
    debugLine(cp1252::encode(QStringLiteral("Write Kachina TX freq : ") + freqKHz), false,
              DebugWindow::TX);
    const kachina::WriteResult w = kachina::writeFrequency(dataFile_, static_cast<quint32>(hertz));
    if (!w.error.isEmpty()) {
        debugMessage(QStringLiteral("Radio data file \"%1\" not written: %2").arg(dataFile_, w.error));
        return;
    }
    kachinaRecord_ = w.record;
}

// Toggles the window: when one is open it is closed, and the unloading connection then clears
// window_.
void Rig::setDebugWindow()
{
    if (window_) {
        window_->close();
        return;
    }
    window_ = new DebugWindow();
    connect(window_, &DebugWindow::unloading, this, [this] { window_ = nullptr; });
    window_->show();
}

// Without a window, debug output is discarded.
void Rig::debugLine(const QByteArray& bytes, bool hex, DebugWindow::Direction direction)
{
    if (window_)
        window_->writeLine(bytes, hex, direction);
}

void Rig::debugMessage(const QString& text)
{
    if (window_)
        window_->writeMessage(text);
}

} // namespace varnel
