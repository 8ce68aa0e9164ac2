// A PSK31 evening as the operator works it, through the program itself: its engine and windows,
// a click on the spectrum and the Pause key, sound from a recording played four times faster
// than real time and the transmitter recorded. A QSO held at 1500 Hz, a click on a quiet 1000 Hz,
// a CQ: the answer is printed, the readout stays within the AFC range of where he clicked, and
// every over goes out where the readout said at its key.
// (The transmitter's header comes before any Qt header: it has a member named like a Qt keyword.)
#include "engines/psk/transmit/transmitter.h"
#include "engines/sound/wavfile.h"

#include "support/receive_fixture.h"

#include "platform/system/events.h"
#include "platform/system/inifile.h"
#include "platform/vb/vbnum.h"
#include "platform/widgets/picturebox.h"
#include "state/psk_api.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kClicked = 1000; // where the operator clicks for his CQ
constexpr int kAfcRange = 45;
constexpr const char* kQso = "cq cq cq de test0 test0 test0 pse k\r\n"; // the QSO before, at 1500 Hz
constexpr const char* kAnswer = "sondrel de test1 test1 ur 599 599 k\r\n";
constexpr double kAnswerAt = 44;  // seconds into the recording: well after our CQ
constexpr double kLength = 75;

struct Flow {
    const char* what;
    const char* saved; // the mode as saved
    int mode;
    double answerHz;   // 0: the capture is silent (muted), and nobody answers
    bool twice;        // the CQ pressed twice: a second over at once
};

std::vector<float> transmission(const char* text, int mode, double hz)
{
    psk::Transmitter tx(8000.0);
    tx.setFrequency(hz);
    for (const char* c = text; *c; ++c)
        tx.queueCharacter(static_cast<std::uint8_t>(*c));
    tx.queueControl(1);
    tx.start(mode);
    std::vector<float> sound, block(1024);
    std::vector<psk::TxEvent> events;
    do {
        tx.fill(block.data(), int(block.size()), events);
        sound.insert(sound.end(), block.begin(), block.end());
    } while (tx.active());
    return sound;
}

bool writeRecording(const QString& path, const Flow& f)
{
    std::vector<float> air(std::size_t(kLength * 8000), 0.0f);
    if (f.answerHz > 0) {
        auto place = [&](const std::vector<float>& s, double at) {
            for (std::size_t i = 0; i < s.size() && std::size_t(at * 8000) + i < air.size(); ++i)
                air[std::size_t(at * 8000) + i] += s[i] * 0.25f;
        };
        std::string qso;
        for (int i = 0; i < 2; ++i)
            qso += kQso;
        place(transmission(qso.c_str(), f.mode, 1500), 0.5);
        place(transmission(kAnswer, f.mode, f.answerHz), kAnswerAt);
        unsigned noise = 12345; // a little noise, the same every run
        for (float& v : air) {
            noise = noise * 1103515245u + 12345u;
            v += float((double(noise >> 8) / double(1u << 24) - 0.5) * 100);
        }
    }
    sound::WavWriter w;
    if (!w.open(path.toStdString()))
        return false;
    w.write(air.data(), int(air.size()));
    w.close();
    return true;
}

// The carrier of an over in the recorded transmitter: the line its first second, the idle every
// over begins with, leaves at twice it in the squared sound, near `near`. (Four times a QPSK
// carrier near 1000 Hz would lie at the Nyquist frequency, where 999 and 1001 Hz are one line.)
double carrierOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double near)
{
    constexpr int order = 2;
    to = std::min(to, from + 8000);
    const std::size_t n = to - from;
    std::vector<double> y(n);
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i)
        mean += (y[i] = std::pow(double(s[from + i]) / 32768, order) * (1 - std::cos(2 * M_PI * (double(i) + 0.5) / double(n))));
    mean /= double(n);
    auto power = [&](double hz) {
        std::complex<double> acc, w(1, 0), turn = std::polar(1.0, -2 * M_PI * order * hz / 8000);
        for (std::size_t i = 0; i < n; ++i, w *= turn)
            acc += (y[i] - mean) * w;
        return std::norm(acc);
    };
    double best = near;
    for (double step : {0.1, 0.005}) {
        const double reach = step > 0.05 ? 10 : 0.1;
        double top = -1, centre = best;
        for (double hz = centre - reach; hz <= centre + reach; hz += step)
            if (const double p = power(hz); p > top)
                top = p, best = hz;
    }
    return best;
}

// How much of an over's sound lies within 60 Hz of hz (an over keyed anywhere else has next to
// nothing there): the share of its power in the DFT bins there.
double shareNear(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double hz)
{
    to = std::min(to, from + 4 * 8000);
    const std::size_t n = to - from;
    double total = 0, near = 0;
    for (std::size_t i = from; i < to; ++i)
        total += double(s[i]) * s[i];
    const double bin = 8000.0 / double(n);
    for (double f = std::ceil((hz - 60) / bin) * bin; f <= hz + 60; f += bin) {
        std::complex<double> acc, w(1, 0), turn = std::polar(1.0, -2 * M_PI * f / 8000);
        for (std::size_t i = from; i < to; ++i, w *= turn)
            acc += double(s[i]) * w;
        near += 2 * std::norm(acc); // the line at -f as well
    }
    return total > 0 ? near / (double(n) * total) : 0;
}

// The overs in the recorded transmitter: runs of sound apart by silence (between two overs keyed
// one right after the other, about a tenth of a second).
std::vector<std::pair<std::size_t, std::size_t>> oversIn(const std::vector<std::int16_t>& s)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0)
            continue;
        if (runs.empty() || i - last > 400)
            runs.push_back({i, i});
        runs.back().second = last = i;
    }
    return runs;
}

class OperatorFlows : public ReceiveFixture, public testing::WithParamInterface<Flow> {
protected:
    void SetUp() override
    {
        ReceiveFixture::SetUp();
        ResetPsk(); // the real engine and the real links, as the program has them
        ResetLinks();
        PSKModeActive = false;
        SpectrumHold = false;
        events::SetProgramClosing(false);
        previousAudio = qgetenv("SONDREL_AUDIO");
    }
    void TearDown() override
    {
        ReceiveFixture::TearDown();
        qputenv("SONDREL_AUDIO", previousAudio);
        qunsetenv("SONDREL_AUDIO_SPEED");
    }

    double readout() { return vb::Val(main().AudioFreqBox->text()); }
    // One over: Pause, the text, Pause; until the engine is back on receive. The readout at the key.
    double over(const char* text)
    {
        const double at = readout();
        QTest::keyClick(main().TxWindow, Qt::Key_Pause);
        EXPECT_TRUE(waitFor([] { return TxActive; }, 20000)) << text;
        QTest::keyClicks(main().TxWindow, QString::fromLatin1(text));
        QTest::keyClick(main().TxWindow, Qt::Key_Pause); // back to receive once the text is sent
        EXPECT_TRUE(waitFor([] { return !TxActive; }, 60000)) << text;
        return at;
    }
    // Clicks the spectrum where hz is.
    void click(double hz)
    {
        QWidget* spectrum = main().Spectrum;
        const QPointF at(hz / HzPerTwip / 15 + 0.5, spectrum->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, spectrum->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(spectrum, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, spectrum->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(spectrum, &release);
    }

    QByteArray previousAudio;
};

TEST_P(OperatorFlows, TheAnswerIsCopiedAndEveryOverGoesWhereTheReadoutSays)
{
    const Flow f = GetParam();
    const QString in = home->file("in.wav"), out = home->file("out.wav");
    ASSERT_TRUE(writeRecording(in, f));
    const QString ini = home->file("Sondrel.INI");
    ini::write(ini, "Mode", "Mode", f.saved);
    ini::write(ini, "Settings", "Slashed Zero", "Slashed Zero False");
    ini::write(ini, "Settings", "Last Used Rx Audio", "1500");
    qputenv("SONDREL_AUDIO", ("file:" + in + "," + out).toLocal8Bit());
    qputenv("SONDREL_AUDIO_SPEED", "4");
    ASSERT_TRUE(main().Form_Load());

    std::vector<double> keyed; // the readout at each key
    if (f.answerHz > 0) {
        // The QSO at 1500 Hz is copied whole (it holds the channel), then the operator clicks 1000 Hz.
        ASSERT_TRUE(waitFor([&] { return rxText().count(QStringLiteral("test0 test0 test0 pse k")) >= 2; }, 60000)) << rxText().toStdString();
        click(kClicked);
        EXPECT_TRUE(waitFor([&] { return std::abs(readout() - kClicked) <= 3.0; }, 10000)) << readout();
    }
    keyed.push_back(over("cq cq de sondrel k"));
    if (f.twice)
        keyed.push_back(over("cq k"));
    if (f.answerHz > 0) {
        EXPECT_TRUE(waitFor([&] { return rxText().contains(QStringLiteral("test1 test1 ur 599 599 k")); }, 60000)) << rxText().toStdString();
        EXPECT_NEAR(readout(), kClicked, kAfcRange);
        EXPECT_NEAR(readout(), f.answerHz, 2.0);
    }
    keyed.push_back(over("tnx k"));
    main().Form_Unload();

    std::vector<std::int16_t> sent;
    ASSERT_EQ(sound::readWav(out.toStdString(), sent), 0);
    const auto overs = oversIn(sent);
    ASSERT_EQ(overs.size(), keyed.size());
    for (std::size_t i = 0; i < overs.size(); ++i) {
        const double carrier = carrierOf(sent, overs[i].first, overs[i].second, keyed[i]);
        EXPECT_GT(shareNear(sent, overs[i].first, overs[i].second, keyed[i]), 0.9) << "over " << i + 1;
        EXPECT_NEAR(carrier, keyed[i], 1.0) << "over " << i + 1;
        EXPECT_GE(carrier, 300.0) << "over " << i + 1;
        EXPECT_LE(carrier, 3500.0) << "over " << i + 1;
        if (f.answerHz > 0 && i + 1 < overs.size()) {
            EXPECT_LT(double(overs[i].second) / 8000, kAnswerAt) << "over " << i + 1 << " ran into the answer: the machine is too slow";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Evening, OperatorFlows,
    testing::Values(Flow{"BPSK31, the answer on the hertz", "BPSK", 0, 1000, false},
                    Flow{"BPSK31, the answer 10 Hz off", "BPSK", 0, 1010, false},
                    Flow{"QPSK31, the answer 10 Hz off", "QPSK", 1, 990, false},
                    Flow{"BPSK31, the CQ pressed twice", "BPSK", 0, 1008, true},
                    Flow{"BPSK31, a silent capture, two overs", "BPSK", 0, 0, true}),
    [](const testing::TestParamInfo<Flow>& i) {
        std::string name;
        for (const char* c = i.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

} // namespace
