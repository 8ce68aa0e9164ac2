/*
 * Emulates a CAT-controlled radio on a pseudo-terminal so a component under test can talk to it
 * through a serial device path. The constructor opens the pair, and `assignToPort` publishes the
 * far end's path in a `SONDREL_COM<n>` environment variable. Each `pump` call reads what the
 * component wrote and hands it to the CI-V, Kenwood or Yaesu parser chosen by the model. The
 * parser updates the shared frequency, mode and PTT state and queues replies through `answer`,
 * which splits them into delayed pieces that later `pump` calls write out. `startAutomatic` drives
 * `pump` from a read notifier and a timer, and `unplug`/`replug` emulate removing the device.
 */
#include "radio_simulator.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Packs two decimal digits into the high and low nibbles, so 47 becomes 0x47.
char bcd(int value) // 0..99
{
    return static_cast<char>(((value / 10) << 4) | (value % 10));
}

// Inverse of `bcd`: 0x47 gives 4*10+7 = 47.
int fromBcd(unsigned char b)
{
    return (b >> 4) * 10 + (b & 0xF);
}

QByteArray hexOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

RadioSimulator::RadioSimulator(Model model, QObject* parent)
    : QObject(parent)
    , model_(model)
{
    mode_ = model == Kenwood ? 2 : 1; // USB
    // If opening fails, `master_` stays -1, so `pump` and `sendRaw` do nothing.
    openPty();
}

bool RadioSimulator::openPty()
{
    // Neither end is inherited by a program the test starts: it would keep the device there
    // after an unplug.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return false;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        ::close(master_);
        master_ = -1;
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    // Non-blocking, so `pump`'s read returns at once with EAGAIN when nothing is waiting instead
    // of stalling the test.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Hold the far end open so the master never sees a hang-up between the component's
    // opens; raw, so nothing is echoed or translated before the component sets it up.
    slave_ = ::open(slavePath_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ >= 0) {
        termios t {};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    return true;
}

void RadioSimulator::unplug()
{
    // The notifier goes before the descriptor it watches is closed; the timer keeps firing, but
    // `pump` returns 0 once `master_` is -1.
    delete notifier_;
    notifier_ = nullptr;
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    // Pending input and queued replies from before the unplug are dropped so they cannot leak onto
    // the next device; `received_` and `commands_` keep their history.
    rx_.clear();
    outbox_.clear();
    // The node is gone for good: another test's pseudo-terminal may be given its number at
    // once, and the port must not find that one in its place.
    for (int n : std::as_const(ports_))
        qputenv(qPrintable(QStringLiteral("SONDREL_COM%1").arg(n)), "/dev/pts/unplugged");
}

bool RadioSimulator::replug()
{
    unplug();
    // The new far end has a new path, and the variables still point at the unplugged name, so
    // ports must be assigned again to reach it.
    return openPty();
}

void RadioSimulator::sendRaw(const QByteArray& bytes)
{
    qsizetype done = 0;
    // EAGAIN and EINTR are retried in a tight loop until everything is written; any other error
    // abandons the rest.
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (errno != EAGAIN && errno != EINTR)
            break;
    }
}

void RadioSimulator::broadcastFrequency()
{
    // Unsolicited frame from the radio to address 00 with command 00, the frequency following as
    // BCD pairs, least significant first: 14,074,000 Hz gives 00 40 07 14 00, and the IC-735 sends
    // only the first four bytes.
    QByteArray frame = hexOf({0xFE, 0xFE, 0x00, civAddress_, 0x00});
    qint64 hz = hz_;
    for (int i = 0; i < (model_ == Icom735 ? 4 : 5); ++i, hz /= 100)
        frame.append(bcd(int(hz % 100)));
    frame.append('\xFD');
    sendRaw(frame);
}

RadioSimulator::~RadioSimulator()
{
    delete notifier_;
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

void RadioSimulator::assignToPort(int n) const
{
    // The port number is recorded once so `unplug` can point the variable away from the closed
    // device.
    qputenv(qPrintable(QStringLiteral("SONDREL_COM%1").arg(n)), slavePath_.toLocal8Bit());
    if (!ports_.contains(n))
        ports_.append(n);
}

void RadioSimulator::startAutomatic(int periodMs)
{
    // Does nothing without a device or when already running.
    if (master_ < 0 || notifier_)
        return;
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { pump(); });
    // The timer is needed as well as the notifier: delayed pieces only go out on later `pump`
    // calls, which would not happen if no more input arrived.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { pump(); });
    timer_->start(periodMs);
}

// Drains everything readable, then keeps polling in 5 ms steps until at least `expect` bytes
// arrived in this call or `timeoutMs` passed. It then parses once and writes only the queued
// pieces that are due, returning the number of bytes written.
int RadioSimulator::pump(int expect, int timeoutMs)
{
    if (master_ < 0)
        return 0;
    QElapsedTimer clock;
    clock.start();
    int got = 0;
    for (;;) {
        char chunk[256];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n > 0) {
            rx_.append(chunk, n);
            received_.append(chunk, n);
            got += int(n);
            continue;
        }
        // Checked only when a read came back empty, so a burst is always drained completely first.
        if (got >= expect || clock.elapsed() >= timeoutMs)
            break;
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    handle();

    int written = 0;
    // Only due pieces at the front are sent, which keeps the reply order.
    while (!outbox_.isEmpty() && outbox_.front().wait <= 0) {
        const QByteArray bytes = outbox_.takeFirst().bytes;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (errno != EAGAIN && errno != EINTR)
                break;
        }
        written += int(done);
    }
    // A piece queued with wait k therefore goes out k calls later; wait 0 goes out in the same
    // call that parsed the request.
    for (Piece& p : outbox_)
        --p.wait;
    return written;
}

// Only the reply is silenced or scrambled (each byte XOR 0x5A), never the echo. The combined bytes
// are cut into min(`pieces_`, size) near-equal parts, with part i waiting `delayPumps_`+i pumps:
// 10 bytes in 3 pieces cut at 3, 6 and 10, giving 3, 3 and 4 bytes. A `pieces_` of zero queues
// nothing.
void RadioSimulator::answer(QByteArray bytes, QByteArray echo)
{
    if (silent_)
        bytes.clear();
    if (garbage_)
        for (char& c : bytes)
            c = static_cast<char>(c ^ 0x5A);
    const QByteArray all = echo + bytes;
    if (all.isEmpty())
        return;
    const int n = std::min<int>(pieces_, int(all.size()));
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype to = all.size() * (i + 1) / n;
        outbox_.append({all.mid(from, to - from), delayPumps_ + i});
        from = to;
    }
}

void RadioSimulator::handle()
{
    switch (model_) {
    case Icom:
    case Icom735:
    case OmniVI: handleCiv(); break;
    case Kenwood: handleKenwood(); break;
    case FT1000D:
    case FT1000MP:
    case FT990:
    case FT847: handleYaesu(); break;
    }
}

// CI-V: FE FE to from command data FD. The bus echoes every frame; the radio answers the
// frames addressed to it.
QByteArray RadioSimulator::civFrame(const QByteArray& body) const
{
    // Replies are addressed to the controller at E0 from this radio's address.
    return hexOf({0xFE, 0xFE, 0xE0, civAddress_}) + body + hexOf({0xFD});
}

void RadioSimulator::handleCiv()
{
    for (;;) {
        // Bytes before the preamble are discarded; with no preamble at all, the whole buffer is.
        const qsizetype start = rx_.indexOf("\xFE\xFE");
        if (start < 0) {
            rx_.clear();
            return;
        }
        const qsizetype end = rx_.indexOf('\xFD', start);
        // An unfinished frame is kept from its preamble on for the next pump.
        if (end < 0) {
            rx_.remove(0, start);
            return;
        }
        const QByteArray frame = rx_.mid(start, end - start + 1);
        rx_.remove(0, end + 1);
        commands_.append(frame);
        // Frames to 00 reach every radio on the line.
        const auto to = frame.size() < 6 ? -1 : static_cast<unsigned char>(frame[2]);
        if (to != civAddress_ && to != 0x00) {
            answer({}, frame);
            continue;
        }
        const auto cmd = static_cast<unsigned char>(frame[4]);
        const QByteArray data = frame.mid(5, frame.size() - 6);
        const int freqBytes = model_ == Icom735 ? 4 : 5;
        // With acknowledgement off, these are empty and set commands produce only their echo.
        const QByteArray ok = acknowledge_ ? civFrame(hexOf({0xFB})) : QByteArray();
        const QByteArray ng = acknowledge_ ? civFrame(hexOf({0xFA})) : QByteArray();
        if (cmd == 0x03 && data.isEmpty()) {
            QByteArray body = hexOf({0x03});
            qint64 hz = hz_;
            for (int i = 0; i < freqBytes; ++i, hz /= 100)
                body.append(bcd(int(hz % 100)));
            answer(civFrame(body), frame);
        } else if (cmd == 0x04 && data.isEmpty() && noModeRead_) {
            answer(ng, frame);
        } else if (cmd == 0x04 && data.isEmpty()) {
            // The IC-735 reports the mode alone; the others add filter byte 01.
            answer(civFrame(model_ == Icom735 ? hexOf({0x04, mode_}) : hexOf({0x04, mode_, 0x01})), frame);
        } else if (cmd == 0x05 && data.size() == freqBytes) {
            qint64 hz = 0;
            for (int i = freqBytes - 1; i >= 0; --i)
                hz = hz * 100 + fromBcd(static_cast<unsigned char>(data[i]));
            hz_ = hz;
            answer(ok, frame);
        } else if (model_ == Icom && cmd == 0x1C && data.size() == 2 && data[0] == 0) {
            // Any second byte other than 1 means receive.
            ptt_ = data[1] == 1;
            answer(ok, frame);
        } else if (model_ == OmniVI && cmd == 0x16 && data.size() == 1 && (data[0] == 1 || data[0] == 2)) {
            ptt_ = data[0] == 1;
            answer(ok, frame);
        } else {
            answer(ng, frame);
        }
    }
}

QByteArray RadioSimulator::kenwoodIf() const
{
    // 38 characters in all: "IF", the frequency as 11 zero-padded digits, then the fixed fields,
    // PTT at position 29 and the mode digit at 30.
    QByteArray r = "IF" + QByteArray::number(hz_).rightJustified(11, '0');
    r += "     ";            // 14-18 step
    r += "+00000";           // 19-24 RIT/XIT offset
    r += "000";              // 25-27 RIT, XIT, memory bank
    r += "0";                // 28 memory channel
    r += ptt_ ? "1" : "0";   // 29 receive or transmit
    r += char('0' + mode_);  // 30 mode
    r += "0000000;";         // 31-38
    return r;
}

void RadioSimulator::handleKenwood()
{
    for (;;) {
        // Kenwood replies carry no echo; an unterminated tail stays in `rx_`.
        const qsizetype end = rx_.indexOf(';');
        if (end < 0)
            return;
        const QByteArray cmd = rx_.left(end + 1);
        rx_.remove(0, end + 1);
        commands_.append(cmd);
        if (cmd == "IF;") {
            answer(kenwoodIf());
        } else if (cmd == "FA;") {
            answer("FA" + QByteArray::number(hz_).rightJustified(11, '0') + ';');
        } else if (cmd.startsWith("FA") && cmd.size() == 14) {
            bool ok = false;
            const qint64 hz = cmd.mid(2, 11).toLongLong(&ok);
            if (ok)
                hz_ = hz;
            else
                answer("?;");
        } else if (cmd == "TX;") {
            ptt_ = true;
        } else if (cmd == "RX;") {
            ptt_ = false;
        } else if (cmd == "MD;") {
            answer("MD" + QByteArray::number(mode_) + ';');
        } else {
            answer("?;");
        }
    }
}

QByteArray RadioSimulator::yaesuStatus() const
{
    // The FT-990's second record (VFO B) stays all zero, as some of its firmware sends it.
    QByteArray r(model_ == FT990 ? 32 : 16, '\0');
    if (model_ == FT1000MP) {
        // The FT-1000MP counts in 0.625 Hz units, rounded, big-endian in bytes 1-4: 14,074,000 Hz
        // gives 22,518,400. The others use tens of Hz in bytes 1-3, such as 1,407,400.
        const quint32 count = quint32(hz_ / 0.625 + 0.5);
        for (int i = 0; i < 4; ++i)
            r[1 + i] = static_cast<char>(count >> (8 * (3 - i)));
    } else {
        const quint32 tens = quint32(hz_ / 10);
        for (int i = 0; i < 3; ++i)
            r[1 + i] = static_cast<char>(tens >> (8 * (2 - i)));
    }
    r[7] = static_cast<char>(mode_);
    return r;
}

void RadioSimulator::handleYaesu()
{
    // Every Yaesu command is 5 bytes with the opcode last; fewer bytes wait for the next pump.
    while (rx_.size() >= 5) {
        const QByteArray block = rx_.left(5);
        rx_.remove(0, 5);
        commands_.append(block);
        if (model_ == FT847)
            handleFT847(block);
        else
            handleYaesuBlock(block);
    }
}

void RadioSimulator::handleYaesuBlock(const QByteArray& b)
{
    const auto op = static_cast<unsigned char>(b[4]);
    // Four BCD bytes, most significant in b[3], in tens of Hz: b[3..0] = 01 40 74 00 gives
    // 1,407,400, times 10 is 14,074,000. Opcodes not handled here get no reply.
    if (op == 0x0A) {
        qint64 tens = 0;
        for (int i = 3; i >= 0; --i)
            tens = tens * 100 + fromBcd(static_cast<unsigned char>(b[i]));
        hz_ = tens * 10;
    } else if (op == 0x0F) {
        // PTT is on only when b[3] is 1.
        ptt_ = b[3] == 1;
    } else if (op == 0x10 && b[3] == 2) {
        answer(yaesuStatus());
    }
}

void RadioSimulator::handleFT847(const QByteArray& b)
{
    const auto op = static_cast<unsigned char>(b[4]);
    if (op == 0x00) {
        catOn_ = true;
        return;
    }
    if (op == 0x80) {
        catOn_ = false;
        return;
    }
    if (!catOn_)
        return; // the radio ignores everything until CAT is switched on
    // FT-847 BCD runs most significant first from b[0]: 01 40 74 00 gives 14,074,000 Hz.
    if (op == 0x01) {
        qint64 tens = 0;
        for (int i = 0; i < 4; ++i)
            tens = tens * 100 + fromBcd(static_cast<unsigned char>(b[i]));
        hz_ = tens * 10;
    } else if (op == 0x08) {
        ptt_ = true;
    } else if (op == 0x88) {
        ptt_ = false;
    } else if (op == 0x03) {
        // The reply packs the frequency in the same order as the set command, with the mode in the
        // fifth byte.
        qint64 tens = hz_ / 10;
        QByteArray r(5, '\0');
        for (int i = 3; i >= 0; --i, tens /= 100)
            r[i] = bcd(int(tens % 100));
        r[4] = static_cast<char>(mode_);
        answer(r);
    }
}
