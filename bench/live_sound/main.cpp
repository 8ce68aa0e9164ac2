// Transmit audio on a live sound server: a private PulseAudio server (scripts/private_pulse.sh,
// two null sinks at 8000 samples/s) reached through PortAudio and ALSA's pulse plug-in, as on a
// Debian desktop. A recorder listens to the sink's monitor all along, as the station at the
// other end does. BPSK31, QPSK31 and RTTY are run one after the other, each started as the
// previous one stops (a mode change; the first as the program starts) on the default devices:
// keyed a second after its start for long, with text, then ten times for a second.
// Printed per engine: the underruns the sound libraries reported (per minute), the playback
// streams the server saw opened after the first key (an underrun "recovered" by a new stream),
// the times the playback found nothing queued and the times it waited for the engine's block,
// the gaps of 2 ms or more of silence inside the long transmission, the longest, the time from the first key to the sound and from the end of
// the long transmission to the end of its sound, and the time from the later keys to the sound.
//   bench_live_sound [--busy=N] [--stall=MS/SECONDS] [seconds of the long transmission, default 60]
//                    [bpsk|qpsk|rtty[:seconds] ...]
// An engine named with :seconds transmits that long instead (bench_live_sound 60 rtty:5 qpsk:1800:
// a short RTTY run, then half an hour of QPSK31 right after the change).
// A busy machine beside it: --busy=N runs N processes that spin on a core each for the whole
// bench; --stall=MS/SECONDS stops the bench's own process (engines, sound callbacks and all)
// for MS milliseconds every SECONDS seconds, as a desktop stalls its ordinary processes now
// and then while the sound server runs on. The stalls are counted per long transmission, and
// a later key whose second a stall fell into is left out of the key figures (it is counted).
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

// The PSK engine before Qt: its transmitter has a member named emit.
#include "engines/psk/engine.h"

#include <QString>

#include "engines/rtty/engine.h"
#include "engines/sound/audio.h"
#include "engines/sound/library.h"

namespace {

using Clock = std::chrono::steady_clock;
// The transmitter is keyed this long after the engine's start (the operator's first key).
constexpr auto kKeyAfter = std::chrono::milliseconds(1000);
// Then, after the long transmission, this many keys of a second each.
constexpr int kShortKeys = 10;

// The stalls of the bench's own process, as the stopping process reports them: when each began
// and ended (steady clock, which is the same monotonic clock in every process).
struct Stall {
    Clock::time_point from, to;
};
std::mutex stallLock;
std::vector<Stall> stalls;

std::vector<Stall> stallsBetween(Clock::time_point from, Clock::time_point to)
{
    std::lock_guard g(stallLock);
    std::vector<Stall> out;
    for (const auto& s : stalls)
        if (s.to > from && s.from < to)
            out.push_back(s);
    return out;
}

// The load beside the bench: busy processes, and one that stops the bench now and then.
class Load {
public:
    Load(int busy, int stallMs, double everySeconds)
    {
        const pid_t bench = ::getpid();
        for (int i = 0; i < busy; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // (A bench killed leaves no spinner behind.)
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != bench)
                    ::_exit(0);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                children_.push_back(pid);
        }
        if (stallMs <= 0 || everySeconds <= 0)
            return;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            for (;;) {
                std::this_thread::sleep_for(std::chrono::duration<double>(everySeconds));
                if (::getppid() != bench)
                    ::_exit(0);
                std::int64_t span[2];
                span[0] = Clock::now().time_since_epoch().count();
                ::kill(bench, SIGSTOP);
                std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
                span[1] = Clock::now().time_since_epoch().count();
                ::kill(bench, SIGCONT);
                if (::write(fds[1], span, sizeof span) != sizeof span)
                    ::_exit(0);
            }
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return;
        }
        children_.push_back(pid);
        reader_ = std::thread([in = fds[0]] {
            std::int64_t span[2];
            while (::read(in, span, sizeof span) == sizeof span) {
                std::lock_guard g(stallLock);
                stalls.push_back({Clock::time_point(Clock::duration(span[0])), Clock::time_point(Clock::duration(span[1]))});
            }
            ::close(in);
        });
    }
    ~Load()
    {
        for (pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (reader_.joinable())
            reader_.join();
    }

private:
    std::vector<pid_t> children_;
    std::thread reader_;
};

double since(Clock::time_point t0, Clock::time_point t)
{
    return std::chrono::duration<double>(t - t0).count();
}

// A command started with its standard output on a pipe: its process and the pipe's reading end
// (-1, -1 when it could not be).
std::pair<pid_t, int> startPiped(std::vector<const char*> args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, -1};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        args.push_back(nullptr);
        ::execvp(args[0], const_cast<char* const*>(args.data()));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// A thread that hands each line read from `in` to onLine, and closes it at its end.
std::thread readLines(int in, std::function<void(const std::string&)> onLine)
{
    return std::thread([in, onLine = std::move(onLine)] {
        std::string line;
        char c;
        while (::read(in, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            onLine(line);
            line.clear();
        }
        ::close(in);
    });
}

// The sound libraries' messages on stderr, counted: every line that reports an underrun.
class StderrCounter {
public:
    StderrCounter()
    {
        original_ = ::dup(2);
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        reader_ = readLines(fds[0], [this](const std::string& line) {
            if (line.find("nderrun") != std::string::npos)
                ++underruns_;
            else if (line.find("ALSA lib") == std::string::npos)
                (void)!::write(original_, (line + "\n").data(), line.size() + 1);
        });
    }
    ~StderrCounter()
    {
        ::dup2(original_, 2);
        if (reader_.joinable())
            reader_.join();
    }
    long underruns() const { return underruns_; }

private:
    int original_ = -1;
    std::thread reader_;
    std::atomic<long> underruns_{0};
};

// parec on the sink's monitor: the samples, and when the first of them arrived.
class Recorder {
public:
    explicit Recorder(const char* source)
    {
        int in;
        std::tie(pid_, in) = startPiped({"parec", "-d", source, "--rate=8000", "--channels=1", "--format=s16le",
                                         "--latency-msec=10", "--raw"});
        if (in < 0)
            return;
        reader_ = std::thread([this, in] {
            std::int16_t buf[512];
            ssize_t got;
            while ((got = ::read(in, buf, sizeof buf)) > 0) {
                const auto now = Clock::now();
                std::lock_guard lock(mutex_);
                samples_.insert(samples_.end(), buf, buf + got / 2);
                // A sample arrives after it was played: the earliest start that every chunk
                // allows is the best estimate of when sample 0 was played.
                const auto start = now - seconds(samples_.size());
                if (samples_.size() == std::size_t(got / 2) || start < startAt_)
                    startAt_ = start;
                arrivals_.push_back({samples_.size(), now});
            }
            ::close(in);
        });
    }
    ~Recorder() { stop(); }
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (reader_.joinable())
            reader_.join();
    }
    // When sample i was played, and the sample played at t: the earliest time that the chunks
    // arriving within five seconds after it allow. (Taken over the whole recording, a sink whose
    // clock is a few parts in a hundred thousand off the computer's would put the samples of
    // a half-hour's end tens of milliseconds off.)
    Clock::time_point timeOf(std::size_t i) const
    {
        auto best = startAt_ + seconds(i);
        bool found = false;
        auto from = std::lower_bound(arrivals_.begin(), arrivals_.end(), i, [](const auto& a, std::size_t v) { return a.first < v; });
        for (auto it = from; it != arrivals_.end() && it->first <= i + 5 * 8000; ++it) {
            const auto t = it->second - seconds(it->first - i);
            if (!found || t < best)
                best = t;
            found = true;
        }
        return best;
    }
    std::size_t indexAt(Clock::time_point t) const
    {
        if (t <= startAt_)
            return 0;
        const auto guess = std::size_t(std::chrono::duration<double>(t - startAt_).count() * 8000.0);
        const double off = std::chrono::duration<double>(timeOf(guess) - (startAt_ + seconds(guess))).count();
        const double at = std::chrono::duration<double>(t - startAt_).count() - off;
        return at <= 0 ? 0 : std::size_t(at * 8000.0);
    }
    // How far the sink's clock is off the computer's over the recording, parts per million.
    double driftPpm() const
    {
        if (arrivals_.size() < 2)
            return 0;
        const double took = std::chrono::duration<double>(timeOf(arrivals_.back().first) - timeOf(0)).count();
        return took > 0 ? (double(arrivals_.back().first) / 8000.0 / took - 1.0) * 1e6 : 0;
    }
    // Whether it has had sound within `wait`. (A null sink nobody listened to keeps a new
    // listener waiting up to two seconds.)
    bool hears(std::chrono::milliseconds wait)
    {
        const auto end = Clock::now() + wait;
        while (Clock::now() < end) {
            {
                std::lock_guard lock(mutex_);
                if (!samples_.empty())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    Clock::time_point startAt_;
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_; // samples so far, when they came

    static Clock::duration seconds(std::size_t samples)
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(samples) / 8000.0));
    }
};

// pactl subscribe on the server: when a playback stream (a sink input) was opened.
class StreamWatcher {
public:
    StreamWatcher()
    {
        int in;
        std::tie(pid_, in) = startPiped({"pactl", "subscribe"});
        if (in < 0)
            return;
        reader_ = readLines(in, [this](const std::string& line) {
            if (line.find("'new' on sink-input") != std::string::npos) {
                std::lock_guard g(mutex_);
                opened_.push_back(Clock::now());
            }
        });
    }
    ~StreamWatcher()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable())
            reader_.join();
    }
    int openedBetween(Clock::time_point from, Clock::time_point to)
    {
        std::lock_guard g(mutex_);
        return int(std::count_if(opened_.begin(), opened_.end(), [&](auto t) { return t > from && t < to; }));
    }

private:
    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<Clock::time_point> opened_;
};

struct Gaps {
    int count = 0;
    double longestMs = 0, totalMs = 0;
};

bool loud(std::int16_t v)
{
    return std::abs(int(v)) > 300;
}

// Runs of 16 or more samples (2 ms) at digital silence in s[from, to). (A PSK31 phase reversal
// passes through zero in one or two samples, not sixteen.)
Gaps findGaps(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    Gaps g;
    std::size_t run = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) {
        if (std::abs(int(s[i])) <= 2) {
            ++run;
            continue;
        }
        if (run >= 16) {
            if (std::getenv("BENCH_VERBOSE"))
                std::fprintf(stderr, "  gap of %.1f ms at %.3f s into the signal\n", run / 8.0, double(i - run - from) / 8000.0);
            ++g.count;
            g.totalMs += run / 8.0;
            g.longestMs = std::max(g.longestMs, run / 8.0);
        }
        run = 0;
    }
    return g;
}

std::string text(std::size_t n)
{
    static const char* words[] = {"cq", "de", "test", "the", "quick", "brown", "fox", "73", "rst", "599", "name", "qth"};
    std::string t;
    unsigned r = 12345;
    while (t.size() < n) {
        r = r * 1103515245u + 12345u;
        t += words[(r >> 16) % 12];
        t += (r >> 8) % 9 == 0 ? "\r\n" : " ";
    }
    return t;
}

struct Run {
    const char* name = "";
    bool started = false;
    long underruns = 0; // reported by the sound libraries
    long starved = 0;   // the playback found nothing queued
    long waited = 0;    // the playback waited for the engine's block
    double cpuPercent = 0; // of one core, the whole run
    int errors = 0;
    // When the keys were pressed and the long transmission ended.
    Clock::time_point longKey, longEnd;
    std::vector<Clock::time_point> keys;
    // From the recording.
    double seconds = 0; // of the long transmission's sound
    Gaps gaps;
    double firstKeyMs = 0, endMs = 0, keyMs = 0, worstKeyMs = 0;
    int reopened = 0;    // playback streams opened from the first key to the engine's stop
    Clock::time_point stoppedAt;
    int stalls = 0;      // in the long transmission
    int stalledKeys = 0; // later keys left out of the figures: a stall fell into their second
};

double cpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// An engine as the measurement drives it.
struct Keyer {
    std::function<int()> start;
    std::function<void()> key, unkey, stop;
};

// The engine started, keyed a second later for `seconds`, then kShortKeys times for a second (with
// a second between); the figures from the recording come later (analyse).
Run measure(const char* name, double seconds, Keyer k, const StderrCounter& counter)
{
    Run r;
    r.name = name;
    const long before = counter.underruns();
    const sound::SoundCounters countersBefore = sound::soundCounters();
    const double cpuBefore = cpuSeconds();
    const auto startedAt = Clock::now();
    if (int rc = k.start()) {
        std::fprintf(stderr, "%s: the engine did not start (error %d): %s\n", name, rc, sound::takeAudioError().c_str());
        return r;
    }
    r.started = true;
    std::this_thread::sleep_for(kKeyAfter);
    r.longKey = Clock::now();
    k.key();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    r.longEnd = Clock::now();
    k.unkey();
    for (int i = 0; i < kShortKeys; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        r.keys.push_back(Clock::now());
        k.key();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        k.unkey();
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    k.stop();
    r.stoppedAt = Clock::now();
    r.cpuPercent = 100.0 * (cpuSeconds() - cpuBefore) / since(startedAt, Clock::now());
    r.starved = sound::soundCounters().starved - countersBefore.starved;
    r.waited = sound::soundCounters().lateBlocks - countersBefore.lateBlocks;
    r.underruns = sound::soundCounters().hostUnderruns - countersBefore.hostUnderruns + counter.underruns() - before;
    return r;
}

// The run's figures from the recording of the sink's monitor.
void analyse(Run& r, const Recorder& rec)
{
    const auto& s = rec.samples();
    const auto firstLoudAfter = [&](Clock::time_point t) {
        for (std::size_t i = rec.indexAt(t - std::chrono::milliseconds(30)); i < s.size(); ++i)
            if (loud(s[i]))
                return i;
        return s.size();
    };
    const auto ms = [&](Clock::time_point t, std::size_t i) { return i < s.size() ? 1000.0 * since(t, rec.timeOf(i)) : 1e9; };
    const std::size_t first = firstLoudAfter(r.longKey);
    // The long transmission's sound ends before the next key's.
    std::size_t last = std::min(s.size(), rec.indexAt(r.keys.empty() ? Clock::now() : r.keys.front()));
    while (last > first && !loud(s[last - 1]))
        --last;
    r.firstKeyMs = ms(r.longKey, first);
    r.endMs = ms(r.longEnd, last);
    if (first < last) {
        r.gaps = findGaps(s, first, last);
        r.seconds = double(last - first) / 8000.0;
    }
    r.stalls = int(stallsBetween(r.longKey, r.longEnd).size());
    int counted = 0;
    for (auto t : r.keys) {
        const double k = ms(t, firstLoudAfter(t));
        const bool stalled = !stallsBetween(t, t + std::chrono::seconds(1)).empty();
        if (std::getenv("BENCH_VERBOSE"))
            std::fprintf(stderr, "  %s: key to sound %.0f ms%s\n", r.name, k, stalled ? " (a stall in it)" : "");
        if (stalled) {
            ++r.stalledKeys;
            continue;
        }
        r.keyMs += k;
        ++counted;
        r.worstKeyMs = std::max(r.worstKeyMs, k);
    }
    if (counted > 0)
        r.keyMs /= counted;
}

Run runPsk(const char* name, int mode, double seconds, const StderrCounter& counter)
{
    std::atomic<int> errors{0};
    psk::Engine engine;
    engine.setPoster([&](std::int32_t, std::uint32_t msg, std::intptr_t w, std::intptr_t) {
        if (msg == psk::kMsgStatus && w >= 10) {
            ++errors;
            std::fprintf(stderr, "%s: engine error %d: %s\n", name, int(w), sound::takeAudioError().c_str());
        }
    });
    const std::string words = text(std::size_t(seconds * 6 + 100));
    Keyer k;
    k.start = [&] {
        engine.setTxFrequency(1000);
        return engine.start(1, -1, 1);
    };
    k.key = [&] {
        for (unsigned char c : words)
            engine.sendCharacter(c, false);
        engine.startTx(mode);
    };
    k.unkey = [&] { engine.abortTx(); };
    k.stop = [&] { engine.stop(); };
    Run r = measure(name, seconds, k, counter);
    r.errors = errors;
    return r;
}

Run runRtty(double seconds, const StderrCounter& counter, const std::string& folder)
{
    rtty::RttyEngine engine(nullptr, QString::fromStdString(folder + "/UserPara.INI"), [](int, std::int32_t) {});
    std::atomic<int> told{0};
    engine.setTell([&](const QString& t) {
        std::fprintf(stderr, "RTTY: %s\n", t.toLocal8Bit().constData());
        ++told;
    });
    const std::string words = text(std::size_t(seconds * 7 + 100));
    Keyer k;
    k.start = [&] { return engine.start([] { return sound::makeAudioDevice(-1); }); };
    k.key = [&] {
        for (unsigned char c : words)
            engine.command(4, c);
        engine.command(3, 2);
    };
    k.unkey = [&] { engine.command(3, 0); };
    k.stop = [&] { engine.stop(); };
    Run r = measure("RTTY", seconds, k, counter);
    r.errors = told;
    return r;
}

// Starts the private server; false when it cannot (pulseaudio missing).
bool startServer(const std::string& folder)
{
    const std::string cmd = std::string("bash ") + SONDREL_SOURCE_DIR + "/scripts/private_pulse.sh start " + folder;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        auto eq = l.find('=');
        if (eq != std::string::npos)
            ::setenv(l.substr(0, eq).c_str(), l.substr(eq + 1).c_str(), 1);
    }
    return ::pclose(p) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    int busy = 0, stallMs = 0;
    double stallEvery = 0;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--busy=", 0) == 0)
            busy = std::max(0, std::atoi(a.c_str() + 7));
        else if (a.rfind("--stall=", 0) == 0 && a.find('/') != std::string::npos) {
            stallMs = std::atoi(a.c_str() + 8);
            stallEvery = std::atof(a.c_str() + a.find('/') + 1);
            if (stallMs <= 0 || stallEvery <= 0) {
                std::fprintf(stderr, "%s: not --stall=MS/SECONDS with both above 0\n", a.c_str());
                return 1;
            }
        } else
            args.push_back(a);
    }
    double seconds = !args.empty() ? std::atof(args[0].c_str()) : 60;
    if (seconds <= 0)
        seconds = 60;
    std::vector<std::pair<std::string, double>> which;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string w = args[i];
        double s = seconds;
        if (auto colon = w.find(':'); colon != std::string::npos) {
            s = std::atof(w.c_str() + colon + 1);
            w.resize(colon);
        }
        if (s <= 0 || (w != "bpsk" && w != "qpsk" && w != "rtty")) {
            std::fprintf(stderr, "%s: not bpsk, qpsk or rtty with seconds above 0\n", args[i].c_str());
            return 1;
        }
        which.emplace_back(w, s);
    }
    if (which.empty())
        which = {{"bpsk", seconds}, {"qpsk", seconds}, {"rtty", seconds}};

    char folderTemplate[] = "/tmp/sondrel-live-XXXXXX";
    const char* made = ::mkdtemp(folderTemplate);
    if (!made) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = made;
    if (!startServer(folder + "/pulse")) {
        std::fprintf(stderr, "No private PulseAudio server (is pulseaudio installed?)\n");
        return 1;
    }
    ::unsetenv("SONDREL_AUDIO");

    std::vector<Run> runs;
    {
        StreamWatcher watcher;
        Recorder rec("tx.monitor");
        if (!rec.hears(std::chrono::seconds(5)))
            std::fprintf(stderr, "The sink's monitor gives no sound\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        {
            StderrCounter counter;
            Load load(busy, stallMs, stallEvery);
            for (const auto& [w, s] : which) {
                if (w == "bpsk")
                    runs.push_back(runPsk("BPSK31", 0, s, counter));
                else if (w == "qpsk")
                    runs.push_back(runPsk("QPSK31", 1, s, counter));
                else
                    runs.push_back(runRtty(s, counter, folder));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        rec.stop();
        std::fprintf(stderr, "The sink's clock was %.0f parts per million off the computer's\n", rec.driftPpm());
        for (auto& r : runs)
            if (r.started) {
                analyse(r, rec);
                r.reopened = watcher.openedBetween(r.longKey, r.stoppedAt);
            }
    }
    const std::string stop = std::string("bash ") + SONDREL_SOURCE_DIR + "/scripts/private_pulse.sh stop " + folder
                             + "/pulse && rm -rf " + folder;
    (void)!std::system(stop.c_str());

    std::printf("Transmit audio on a private PulseAudio server (default devices, PortAudio -> ALSA pulse plug-in),\n"
                "the engines one after the other (a mode change), each keyed 1 s after its start for long\n"
                "(signal s), then ten times for 1 s; beside it %d busy processes, %s:\n\n",
                busy, stallMs > 0 ? ("its own process stopped for " + std::to_string(stallMs) + " ms every "
                                     + std::to_string(stallEvery) + " s").c_str()
                                  : "no stalls");
    std::printf("%-7s %8s %6s %9s %7s %8s %7s %7s %9s %8s %9s %9s %7s %13s %5s %6s %6s\n", "engine", "signal s", "stalls",
                "underruns", "per min", "reopened", "starved", "waited", "gaps>=2ms", "longest", "silence", "first key", "end",
                "later keys", "left", "cpu %", "errors");
    for (const auto& r : runs) {
        const double minutes = r.seconds / 60.0;
        std::printf("%-7s %8.1f %6d %9ld %7.1f %8d %7ld %7ld %9d %8.1f %9.1f %9.0f %7.0f %6.0f (%4.0f) %5d %6.1f %6d\n", r.name,
                    r.seconds, r.stalls, r.underruns, minutes > 0 ? r.underruns / minutes : 0.0, r.reopened, r.starved, r.waited,
                    r.gaps.count, r.gaps.longestMs, r.gaps.totalMs, r.firstKeyMs, r.endMs, r.keyMs, r.worstKeyMs, r.stalledKeys,
                    r.cpuPercent, r.errors);
    }
    std::printf("\nstalls: of the bench's process within the long transmission; reopened: playback streams the\n"
                "server saw opened from the first key to the engine's stop (the stream is opened at the start);\n"
                "underruns: as the sound libraries report them (ALSA's messages); starved: times the playback\n"
                "found no sound queued by the engine; waited: times the playback waited for the engine's block\n"
                "(after a stall, or a late block);\n"
                "gaps: runs of 2 ms or more of silence inside the long transmission, the longest and all\n"
                "together in ms; first key: ms from the key a second after the start to the sound; end: ms\n"
                "from the end of the long transmission to the end of its sound (the delay the playback kept;\n"
                "both wait for the engine's next block, up to 128 ms in PSK, 32 ms in RTTY);\n"
                "later keys: ms from the key to the sound, mean (worst) of ten,\n"
                "left: of those left out, a stall having fallen into their second;\n"
                "cpu: of one core, the engine and the recorder together.\n");
    return 0;
}
