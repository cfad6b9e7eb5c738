// kivsim: serves emulated KIV-406 control units so the program can be tried
// without hardware.
//
//   kivsim [--bind ADDRESS] [--firmware X.YZ] [--log FILE] [--card-holds N] [--unit463-files]
//          [--time-scale F | --poll-samples] [--no-card] [--hold-trigger] [--delay WORD:MS]
//          PORT[:T0,T1,...,T9] ...
//
// Each PORT is one control unit (0 takes a free port); the optional list
// gives the unit type codes of its ten ports. The program's connection
// profile then names 127.0.0.1 and these ports.
//
// Every unit starts as one just switched on (its units' channels selected,
// their firmware reported), answers the settings commands, runs
// measurements (a recording takes its time: its samples come at the
// sampling clock the program set and its recording time runs, both on the
// host's steady clock, and it leaves its header and data files) and keeps the
// settings files of its CAN/voice/GPS units. Unit n has serial number n,
// for the USB loopback (KIV_USB_LOOPBACK). The units after the first start
// and halt with it, as the synchronisation cable makes them, since the
// program sends those commands to the first unit only. With --log every
// command line received is appended to FILE as "<unit> <line>". With
// --card-holds N a unit's card has room for N recordings: holding that
// many it reports itself full until files are deleted ("DEL"). With
// --unit463-files a recording also leaves, for each CAN/voice/GPS unit
// (type 8), a GPS file, a CAN file and a voice recording. With
// --time-scale F the units' clocks run F times as fast (a 60 s recording
// takes 6 s with 10), for quick trials; with --poll-samples a recording's
// samples advance by a fixed step with the program's status polls, as the
// emulator's tests have them. With --no-card the units hold no card and
// record into their own memory (card status 50). With --hold-trigger a unit
// armed for a trigger waits for it until kivsim receives SIGUSR1, which
// fires the trigger of every unit waiting then. With --delay WORD:MS every
// reply to a command starting with WORD leaves MS milliseconds late (a slow
// link, or time to pull the plug in the middle of a fetch).

#include "tests/emulator/Emulator.h"
#include "tests/emulator/SimulatedUnit.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <pthread.h>
#include <signal.h>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: kivsim [--bind ADDRESS] [--firmware X.YZ] [--log FILE] [--card-holds N] [--unit463-files]\n"
                 "              [--time-scale F | --poll-samples] [--no-card] [--hold-trigger]\n"
                 "              [--delay WORD:MS] PORT[:T0,...,T9] ...\n"
                 "  serves one emulated KIV-406 control unit per PORT (0 = any free port);\n"
                 "  --unit463-files: recordings also leave GPS, CAN and voice files of type-8 units\n"
                 "  --time-scale F: the units' clocks run F times as fast (F > 0)\n"
                 "  --poll-samples: samples advance with the status polls instead of the clock\n"
                 "  --no-card: the units record into their own memory (card status 50)\n"
                 "  --hold-trigger: an armed unit waits for its trigger until SIGUSR1\n"
                 "  --delay WORD:MS: replies to commands starting with WORD leave MS ms late\n");
    return 2;
}

struct UnitArg {
    uint16_t port = 0;
    std::vector<int> types;
};

bool ParseUnit(const char* text, UnitArg& arg)
{
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (end == text || port < 0 || port > 65535)
        return false;
    arg.port = static_cast<uint16_t>(port);
    if (*end == '\0')
        return true;
    if (*end != ':')
        return false;
    const char* p = end + 1;
    while (*p) {
        const long type = std::strtol(p, &end, 10);
        if (end == p || type < 0 || arg.types.size() >= 10)
            return false;
        arg.types.push_back(static_cast<int>(type));
        p = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != '\0')
            return false;
    }
    return true;
}

struct Options {
    std::string bind = "127.0.0.1";
    std::string firmware;
    std::string logPath;
    int cardCapacity = 0;
    bool unit463Files = false;
    double timeScale = 1.0;
    bool pollSamples = false;
    bool noCard = false;
    bool holdTrigger = false;
    std::vector<std::pair<std::string, int>> delays;
    std::vector<UnitArg> units;
};

// False on anything it does not understand, or without a unit.
bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--bind") && i + 1 < argc) {
            o.bind = argv[++i];
        } else if (!std::strcmp(argv[i], "--log") && i + 1 < argc) {
            o.logPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--firmware") && i + 1 < argc) {
            o.firmware = argv[++i];
        } else if (!std::strcmp(argv[i], "--unit463-files")) {
            o.unit463Files = true;
        } else if (!std::strcmp(argv[i], "--time-scale") && i + 1 < argc) {
            o.timeScale = std::atof(argv[++i]);
            if (!(o.timeScale > 0))
                return false;
        } else if (!std::strcmp(argv[i], "--poll-samples")) {
            o.pollSamples = true;
        } else if (!std::strcmp(argv[i], "--no-card")) {
            o.noCard = true;
        } else if (!std::strcmp(argv[i], "--hold-trigger")) {
            o.holdTrigger = true;
        } else if (!std::strcmp(argv[i], "--delay") && i + 1 < argc) {
            const std::string rule = argv[++i];
            const size_t colon = rule.find(':');
            const int ms = colon == std::string::npos ? 0 : std::atoi(rule.c_str() + colon + 1);
            if (colon == 0 || colon == std::string::npos || ms <= 0)
                return false;
            o.delays.emplace_back(rule.substr(0, colon), ms);
        } else if (!std::strcmp(argv[i], "--card-holds") && i + 1 < argc) {
            o.cardCapacity = std::atoi(argv[++i]);
            if (o.cardCapacity <= 0)
                return false;
        } else {
            UnitArg arg;
            if (!ParseUnit(argv[i], arg))
                return false;
            o.units.push_back(arg);
        }
    }
    return !o.units.empty();
}

// The serving threads inherit the blocked set, so the stop signals reach
// the main thread's sigwait and nowhere else.
sigset_t BlockStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return stopSignals;
}

struct LineLog {
    std::FILE* file = nullptr;
    std::mutex mutex;
};

// Unit `i` (0-based) of the options on the emulator, following the first.
void StartUnit(kivemu::Emulator& emulator, std::vector<std::unique_ptr<kivemu::SimulatedUnit>>& simulated,
               const Options& o, size_t i, LineLog& log, const std::shared_ptr<const kivemu::UnitClock>& clock)
{
    kivemu::ControlUnit& unit = emulator.AddUnit(o.units[i].port, o.bind);
    unit.SetKeepRecords(false);
    if (log.file) {
        unit.SetLineLog([&log, n = i + 1](const std::string& line) {
            std::lock_guard lock(log.mutex);
            std::fprintf(log.file, "%zu %s\n", n, line.c_str());
            std::fflush(log.file);
        });
    }
    for (const auto& [word, ms] : o.delays)
        unit.GetFaults().DelayReply(word, ms, -1);
    simulated.push_back(
        std::make_unique<kivemu::SimulatedUnit>(unit, static_cast<int>(i) + 1, o.units[i].types, o.firmware));
    if (i > 0)
        simulated.back()->Follow(*simulated.front());
    if (o.cardCapacity > 0)
        simulated.back()->Measure().With([cardCapacity = o.cardCapacity](kivemu::MeasureDevice&,
                                                                         kivemu::MeterDevice& meter,
                                                                         kivemu::DeviceState&) {
            meter.cardCapacity = cardCapacity;
        });
    simulated.back()->Measure().With(
        [clock, pollSamples = o.pollSamples](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
            m.clock = clock;
            m.samplesFollowClock = !pollSamples;
        });
    simulated.back()->Measure().With(
        [noCard = o.noCard, hold = o.holdTrigger](kivemu::MeasureDevice& m, kivemu::MeterDevice&,
                                                   kivemu::DeviceState& s) {
            constexpr int kNoCard = 50;
            if (noCard)
                s.cardStatus = kNoCard;
            m.holdTrigger = hold;
        });
    if (o.unit463Files)
        simulated.back()->Measure().With(
            [](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) { m.writesUnit463Files = true; });
    std::printf("control unit %zu (serial %04zu) listening on %s:%u\n", i + 1, i + 1, o.bind.c_str(),
                static_cast<unsigned>(emulator.Port(i)));
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o))
        return Usage();
    sigset_t stopSignals = BlockStopSignals();

    LineLog log;
    if (!o.logPath.empty() && !(log.file = std::fopen(o.logPath.c_str(), "a"))) {
        std::fprintf(stderr, "kivsim: cannot open %s\n", o.logPath.c_str());
        return 1;
    }
    // All units share one clock, as the synchronisation cable keeps them.
    std::shared_ptr<const kivemu::UnitClock> clock;
    if (o.timeScale == 1.0)
        clock = std::make_shared<kivemu::SteadyUnitClock>();
    else
        clock = std::make_shared<kivemu::ScaledUnitClock>(o.timeScale);
    kivemu::Emulator emulator;
    std::vector<std::unique_ptr<kivemu::SimulatedUnit>> simulated;
    try {
        for (size_t i = 0; i < o.units.size(); ++i)
            StartUnit(emulator, simulated, o, i, log, clock);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kivsim: %s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    int received = 0;
    while (sigwait(&stopSignals, &received) == 0 && received == SIGUSR1) {
        for (auto& unit : simulated)
            unit->Measure().With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
                if (m.phase == kivemu::MeasureDevice::Phase::Waiting)
                    m.triggerReleased = true;
            });
    }
    emulator.StopAll();
    return 0;
}
