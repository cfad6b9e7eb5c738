// The measurement panel's poll cycle on loopback: four emulated control
// units of 80 channels, 20 calculated channels watched (each reading two
// input channels), the monitor trend started just below its limit so that
// the run wraps it. Each handled poll result is timed; the counters report
// polls per second, the 99th percentile of the handler, the deepest posted
// queue and the growth of the resident memory over the run. The baseline
// is the bare exchange of one poll (states, file counts, values) on the
// same links without the worker and the handler.
//
// The emulator keeps every command line and every byte it receives for the
// tests' transcripts: 16 lines a poll here, about 1 kB a poll with the
// slack of their buffers, which is where most of the memory of earlier runs
// went (2.7 MB over 3000 polls). The bench empties them as it goes and
// measures after a warm-up, so the growth it reports is the program's own.
//
// The bare poll is also timed against a minimal peer (bench/support's
// LinePeer: one thread per connection that only answers, with the bytes the
// emulator gave for the same commands), beside the floor of the same cycle
// written plainly: the four commands sent to every unit, then poll() over
// the units' sockets and one recv() per reply. Against the emulator, four
// units also measure the emulator's threads (their locks, transcripts and
// wake-ups on shared cores); against the minimal peer they measure the
// program. Two more floors: the plain one waiting awake for the first
// moments of a reply as the LAN link does for a quick unit, and one whose
// sends are fanned out over link threads, which shows what four units cost
// when the peer's receive work that a loopback send runs on the sender's
// core is spread over several cores, and at what processor time.
//
// The bare poll and the two plain floors are also timed against a busy
// peer (LinePeer's Busy form: one thread that never sleeps and looks at
// every connection in turn). Against the sleeping peer, every loopback
// send also runs the wake-up of the peer's thread on another core on the
// program's thread, a cost a control unit on the wire never puts on the
// PC; four units pay it sixteen times a poll. Against the busy peer what
// is left on the program's thread is its own: the send with the peer's
// receive path that loopback still runs on the sender's core, the recv
// and the parsing. Both peers stay, so that runs before and after can be
// compared with either. The cpu column is the processor time of the
// benchmark's thread alone, which is the program's thread here; the
// peer's threads are not in it.
//
// On loopback a reply is there a few microseconds after its command, so
// four units against one measures the program's sends and receives per
// unit (each a system call of several microseconds on a virtual machine)
// more than the overlap of the units' work. The wire peer (the sleeping
// peer answering each command 100 µs after it came, an assumed reply time
// of a unit across a LAN) shows the overlap: there four units ask side by
// side and cost little more than one. Each unit's connection has a thread
// of its own that sleeps through the delay, as each unit answers on its
// own; one thread answering every unit in turn would make the units wait
// for each other, which units on the wire never do.
//
// BM_PollAgainstFloor is the figure that counts: the program's poll against
// the plain floor's for the same number of units (one, then four), as a
// ratio of times measured in turns in one run.
//
// The trend's cache files live in KIV_BENCH_DIR (default: the system's
// temporary folder).

#include "bench/support/BenchMain.h"
#include "bench/support/LinePeer.h"
#include "bench/support/Median.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/CalcuDataTank.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/TankClasses.h"
#include "docbase/settings/MoniterPrf.h"
#include "framework/core/Message.h"
#include "framework/core/Numbers.h"
#include "framework/core/Object.h"
#include "framework/core/testing/ServiceScope.h"
#include "instrument/ContinueQuestion.h"
#include "instrument/MeterSocket.h"
#include "instrument/meter/MeterClasses.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/SystemClasses.h"
#include "instrument/unit/UnitClasses.h"
#include "measure/model/poll/KeisokuPanel.h"
#include "common/calc/MoniSPTankData.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridClasses.h"
#include "instrument/check/CheckClasses.h"
#include "project/model/KIV5980Doc.h"
#include "tests/emulator/Emulator.h"
#include "tests/emulator/MeasurementCommands.h"
#include "tests/support/data/DataDocHostScope.h"
#include "tests/support/measure/PanelWindowStub.h"
#include "tests/support/project/ProjectHostStub.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <locale.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kUnits = 4;
constexpr int kWatchedCalc = 20;
constexpr int kPollsPerRun = 3000;
constexpr int kWarmUpPolls = 300;
constexpr int kTranscriptPolls = 100;
constexpr uint32_t kLoopback = 0x7F000001;
// What one bare poll asks every unit, in its order.
const char* const kPollCommands[] = {"STA1", "STA10", "FLN", "MDT"};

class BenchHost final : public kivtest::PanelWindowStub {
public:
    void RedrawMonitor() override { ++handled; }
    long handled = 0;
};

// The project the panel measures, new over the emulated units' profile.
class BenchProject {
public:
    explicit BenchProject(const CMeterInterfacePrf& profile)
    {
        constexpr unsigned kProjectType = 129;
        host.profile = profile;
        auto* tmpl = new fw::CDocTemplate(kProjectType, FW_RUNTIME_CLASS(CKIV5980Doc), nullptr, nullptr);
        tmpl->SetDocStrings(fw::LoadStringText(kProjectType).c_str());
        manager.AddDocTemplate(tmpl);
        doc = dynamic_cast<CKIV5980Doc*>(tmpl->OpenDocumentFile(fw::CString(), false));
    }
    ~BenchProject() { manager.CloseAllDocuments(false); }
    BenchProject(const BenchProject&) = delete;
    BenchProject& operator=(const BenchProject&) = delete;

    CKivDocManager manager;
    kivtest::DataDocHostScope dataHost{&manager};
    kivtest::ProjectHostStub host;
    fw::ScopedInstall<IProjectHost> install{host};
    CKIV5980Doc* doc = nullptr;
};

class NoQuestion final : public IContinueQuestion {
public:
    bool Ask(const fw::CString&, int) override { return false; }
};

long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

struct Rig {
    // The calculated channels need all four units.
    explicit Rig(int units = kUnits)
    {
        static const bool registered = [] {
            fw::RegisterClasses();
            RegisterTankClasses();
            RegisterCacheClasses();
            RegisterCalcClasses();
            RegisterUnitClasses();
            RegisterMeterClasses();
            RegisterSystemClasses();
            RegisterCheckClasses();
            RegisterGridClasses();
            InstallProgramStrings();
            if (const char* folder = std::getenv("KIV_BENCH_DIR"))
                SetCacheTankFolder(folder);
            return true;
        }();
        (void)registered;
        InstallContinueQuestion(&question);
        CMeterInterfacePrf profile;
        profile.SetCount(units);
        for (int i = 0; i < units; ++i) {
            emu.AddUnit();
            devices.push_back(std::make_unique<kivemu::MeasureEmulator>(emu.Unit(static_cast<size_t>(i))));
            devices.back()->With([](kivemu::MeasureDevice&, kivemu::MeterDevice&, kivemu::DeviceState& s) {
                s.unitTypes.fill(2);
            });
            const auto k = static_cast<size_t>(i);
            for (int p = 0; p < CKivUnitTypes::kPorts; ++p)
                profile.m_unitTypes[k].SetAt(p, 2);
            profile.m_ipAddress[k] = kLoopback;
            profile.m_port[k] = emu.Port(k);
            profile.m_serialNo[k] = static_cast<int16_t>(100 + i);
        }
        link.SetReplyTimeout(5);
        project = std::make_unique<BenchProject>(profile);
        ok = project->doc != nullptr;
        CBoxArray& system = ok ? System() : spare;
        ok = ok && system.ConnectMeters(&link) && system.SelectOnChannels(false);
        if (!ok) {
            std::fprintf(stderr, "the emulated control units did not connect\n");
            return;
        }
        system.SetTankDisplayModes();
        CKivSPTankData& tanks = system.GetTankList();
        for (int r = 0; r < (units == kUnits ? kWatchedCalc : 0); ++r) {
            // Two input channels on two different control units each.
            const int a = (r * 16) % 320 + 1;
            const int b = (a + 80) % 320 + 1;
            const std::string formula = "=CH(" + std::to_string(a) + ")*2+CH(" + std::to_string(b) + ")";
            if (!tanks.GetOrCreateChannel(500 + r) || !tanks.CompileChannel(formula.c_str(), 500 + r, 320, -1)) {
                std::fprintf(stderr, "formula %s refused\n", formula.c_str());
                ok = false;
                return;
            }
            if (auto* calc = dynamic_cast<CCalcuDataTank*>(tanks.GetObjectAt(500 + r)))
                calc->AddUse();
        }
        tanks.OrderPasses();
        project->doc->GetPanelMonitor().m_bPeakRes = 0;
        Trend().SetDataCount(CMoniSPTankData::kMaxSamples - kWarmUpPolls - kPollsPerRun / 2, true);
    }

    CBoxArray& System() { return project->doc->GetBoxArray(); }
    CMoniSPTankData& Trend() { return project->doc->GetMonitorChannelSet(); }

    // The replies the emulator's first unit gives to the poll's commands,
    // line ends included.
    std::map<std::string, std::string> PollReplies()
    {
        std::map<std::string, std::string> replies;
        for (const char* command : kPollCommands) {
            link.SendAndRead(0, command, "CR LF");
            replies[command] = std::string(link.GetReply().c_str()) + "\r\n";
        }
        return replies;
    }

    // The links' slots reconnect to `peer`, which answers as the emulator
    // did; the control units stay identified.
    void AnswerBy(benchpeer::LinePeer& peer, int units)
    {
        for (int i = 0; i < units; ++i)
            link.SetSlot(i, kLoopback, peer.AddPort());
        link.Open();
    }

    fw::test::ServiceScope services;
    NoQuestion question;
    kivemu::Emulator emu;
    std::vector<std::unique_ptr<kivemu::MeasureEmulator>> devices;
    CMeterSocket link;
    std::unique_ptr<BenchProject> project;
    CBoxArray spare;
    BenchHost host;
    kivtest::PanelQuestionsStub questions;
    bool ok = false;
};

void BM_PollResultHandler(benchmark::State& state)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("the emulated system could not be set up");
        return;
    }
    CKeisokuPanel panel(*rig.project->doc, rig.host, rig.questions);
    panel.SetMonitoring(true);
    if (!panel.InitPanelState()) {
        state.SkipWithError("the panel did not open");
        return;
    }
    std::vector<double> handlerMs;
    handlerMs.reserve(kPollsPerRun + kWarmUpPolls);
    size_t deepestQueue = 0;
    long rssStart = 0;
    bool wrapped = false;
    double seconds = 0;
    long dropped = rig.host.handled;
    auto dropTranscripts = [&rig, &dropped](bool now) {
        if (!now && rig.host.handled - dropped < kTranscriptPolls)
            return;
        dropped = rig.host.handled;
        for (size_t i = 0; i < kUnits; ++i) {
            rig.emu.Unit(i).GetTranscript().Clear();
            rig.emu.Unit(i).ClearReceivedBytes();
        }
    };
    // Allocator pools, the links' buffers and the trend's windows settle.
    const long warmUpEnd = rig.host.handled + kWarmUpPolls;
    while (rig.host.handled < warmUpEnd && !panel.IsClosing()) {
        if (fw::PumpPosted() == 0)
            std::this_thread::yield();
        dropTranscripts(false);
    }
    for (auto _ : state) {
        handlerMs.clear();
        dropTranscripts(true);
        rssStart = ResidentKiB();
        const auto t0 = std::chrono::steady_clock::now();
        const long start = rig.host.handled;
        int lastCount = rig.Trend().GetDataCount();
        while (rig.host.handled - start < kPollsPerRun && !panel.IsClosing()) {
            dropTranscripts(false);
            deepestQueue = std::max(deepestQueue, fw::PostedCount());
            const auto h0 = std::chrono::steady_clock::now();
            const int delivered = fw::PumpPosted();
            const auto h1 = std::chrono::steady_clock::now();
            if (delivered > 0) {
                handlerMs.push_back(std::chrono::duration<double, std::milli>(h1 - h0).count());
                if (rig.Trend().GetDataCount() < lastCount)
                    wrapped = true;
                lastCount = rig.Trend().GetDataCount();
            } else {
                std::this_thread::yield();
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    panel.StopPolling();
    if (panel.IsClosing() || handlerMs.empty()) {
        state.SkipWithError("polling failed");
        return;
    }
    std::sort(handlerMs.begin(), handlerMs.end());
    state.counters["polls_per_s"] = static_cast<double>(kPollsPerRun) / seconds;
    state.counters["handler_p99_ms"] = handlerMs[handlerMs.size() * 99 / 100];
    state.counters["deepest_queue"] = static_cast<double>(deepestQueue);
    state.counters["rss_growth_kib"] = static_cast<double>(ResidentKiB() - rssStart);
    state.counters["trend_wrapped"] = wrapped ? 1 : 0;
}
BENCHMARK(BM_PollResultHandler)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One poll's states, file counts and values on this thread, without a
// worker or a handler, from `units` control units. One unit is the floor:
// asking four should cost little more, since every unit is asked before
// the first reply is read and the units answer side by side.
void BM_BareLoopbackPoll(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
    Rig rig(units);
    if (!rig.ok) {
        state.SkipWithError("the emulated system could not be set up");
        return;
    }
    std::vector<int16_t> boxes;
    for (int b = 0; b < units; ++b)
        boxes.push_back(static_cast<int16_t>(b));
    int64_t polls = 0;
    for (auto _ : state) {
        rig.System().CollectBoxStates();
        rig.System().CheckMeters();
        rig.System().HasNewFiles();
        rig.System().ReadCurrentValues(boxes);
        if (++polls % 1000 == 0) {
            state.PauseTiming();
            for (size_t i = 0; i < static_cast<size_t>(units); ++i) {
                rig.emu.Unit(i).GetTranscript().Clear();
                rig.emu.Unit(i).ClearReceivedBytes();
            }
            state.ResumeTiming();
        }
    }
    state.counters["polls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareLoopbackPoll)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same poll (states, analysis states, file counts, values) against the
// minimal peer, waiting for its commands as `waiting` says and answering
// `replyDelay` after a command came.
void MinimalPeerPoll(benchmark::State& state, benchpeer::Waiting waiting, std::chrono::microseconds replyDelay = {})
{
    const int units = static_cast<int>(state.range(0));
    Rig rig(units);
    if (!rig.ok) {
        state.SkipWithError("the emulated system could not be set up");
        return;
    }
    benchpeer::LinePeer peer(rig.PollReplies(), waiting, replyDelay);
    rig.AnswerBy(peer, units);
    std::vector<int16_t> boxes;
    for (int b = 0; b < units; ++b)
        boxes.push_back(static_cast<int16_t>(b));
    for (auto _ : state) {
        rig.System().CollectBoxStates();
        rig.System().CheckMeters();
        rig.System().HasNewFiles();
        rig.System().ReadCurrentValues(boxes);
    }
    state.counters["polls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MinimalPeerPoll(benchmark::State& state)
{
    MinimalPeerPoll(state, benchpeer::Waiting::Asleep);
}
BENCHMARK(BM_MinimalPeerPoll)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BusyPeerPoll(benchmark::State& state)
{
    MinimalPeerPoll(state, benchpeer::Waiting::Busy);
}
BENCHMARK(BM_BusyPeerPoll)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

// How long a unit on the wire is taken to need for a reply here: a LAN's
// round trip of small frames plus a little of the unit's own work. An
// assumed figure, not one measured on a unit.
constexpr std::chrono::microseconds kWireReplyDelay{100};

// The poll against the sleeping peer answering each command kWireReplyDelay
// after it came: four units asked side by side should cost little more
// than one, while asking them one after another would cost four times.
void BM_WirePeerPoll(benchmark::State& state)
{
    MinimalPeerPoll(state, benchpeer::Waiting::Asleep, kWireReplyDelay);
}
BENCHMARK(BM_WirePeerPoll)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of reading a value: the C library's strtod in the C locale.
double CLibraryStrtod(const char* text, const char** end)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* stop = nullptr;
    const double v = strtod_l(text, &stop, c);
    *end = stop;
    return v;
}

// Reading the values of one current-value reply (the emulator's unit of 80
// channels, as the poll reads it: each field up to its separator) with the
// program's StrToD, beside the C library's strtod in the C locale as its
// floor. A poll of four units reads such a reply four times, and checks
// each once more for its form.
void ReplyValues(benchmark::State& state, double (*read)(const char*, const char**))
{
    Rig rig(1);
    if (!rig.ok) {
        state.SkipWithError("the emulated system could not be set up");
        return;
    }
    std::string line = rig.PollReplies()["MDT"];
    line.erase(line.find_first_of("\r\n"));
    int fields = 0;
    const auto sumOfFields = [&](double (*reader)(const char*, const char**)) {
        double sum = 0;
        fields = 0;
        for (const char* p = line.c_str(); *p; ++fields) {
            const char* stop = p;
            sum += reader(p, &stop);
            p = *stop ? stop + 1 : stop;
        }
        return sum;
    };
    // Both readers must read the same values.
    if (sumOfFields(read) != sumOfFields(CLibraryStrtod)) {
        state.SkipWithError("the reply's values were read otherwise than the C library reads them");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sumOfFields(read));
    state.counters["fields"] = fields;
}

void BM_ReplyValuesStrToD(benchmark::State& state)
{
    ReplyValues(state, fw::StrToD);
}
BENCHMARK(BM_ReplyValuesStrToD)->Unit(benchmark::kMicrosecond);

void BM_ReplyValuesCLibrary(benchmark::State& state)
{
    ReplyValues(state, CLibraryStrtod);
}
BENCHMARK(BM_ReplyValuesCLibrary)->Unit(benchmark::kMicrosecond);

// Plain loopback connections to the minimal peer, one per unit; empty when
// one could not be made.
std::vector<int> ConnectToPeer(benchpeer::LinePeer& peer, int units)
{
    std::vector<int> fds;
    for (int i = 0; i < units; ++i) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(kLoopback);
        addr.sin_port = htons(peer.AddPort());
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            if (fd >= 0)
                ::close(fd);
            for (int open : fds)
                ::close(open);
            return {};
        }
        fds.push_back(fd);
    }
    return fds;
}

// The replies of the emulator's first unit, for the plain floors.
bool EmulatorReplies(std::map<std::string, std::string>& replies)
{
    Rig rig(1);
    if (rig.ok)
        replies = rig.PollReplies();
    return rig.ok;
}

// A floor's connections, one per unit, to a minimal peer that answers as
// the emulator's first unit does.
struct FloorPeer {
    std::map<std::string, std::string> replies;
    std::unique_ptr<benchpeer::LinePeer> peer;
    std::vector<int> fds;
};

// False, with the reason told to `state`, when the emulated system or a
// connection could not be set up.
bool SetUpFloorPeer(benchmark::State& state, FloorPeer& floor, benchpeer::Waiting waiting = benchpeer::Waiting::Asleep,
                    std::chrono::microseconds replyDelay = {})
{
    if (!EmulatorReplies(floor.replies)) {
        state.SkipWithError("the emulated system could not be set up");
        return false;
    }
    floor.peer = std::make_unique<benchpeer::LinePeer>(floor.replies, waiting, replyDelay);
    floor.fds = ConnectToPeer(*floor.peer, static_cast<int>(state.range(0)));
    if (floor.fds.empty()) {
        state.SkipWithError("no connection to the peer");
        return false;
    }
    return true;
}

// One poll of the plain floor over `fds`; false when a reply did not come.
class PlainPoller {
public:
    PlainPoller(const std::vector<int>& fds, std::map<std::string, std::string>& replies, bool awake)
        : m_fds(fds), m_replies(replies), m_awake(awake), m_have(fds.size())
    {
    }

    bool Poll()
    {
        for (const char* command : kPollCommands) {
            if (!Exchange(command))
                return false;
        }
        return true;
    }

private:
    bool Exchange(const char* command)
    {
        const std::string line = std::string(command) + "\r\n";
        const size_t expected = m_replies[command].size();
        for (int fd : m_fds)
            ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
        std::fill(m_have.begin(), m_have.end(), 0);
        size_t done = 0;
        const auto began = std::chrono::steady_clock::now();
        while (done < m_fds.size()) {
            m_waiting.clear();
            for (size_t i = 0; i < m_fds.size(); ++i) {
                if (m_have[i] < expected)
                    m_waiting.push_back({m_fds[i], POLLIN, 0});
            }
            const bool looking = m_awake && std::chrono::steady_clock::now() - began < CMeterSocket::kAwakeWait;
            const int ready = ::poll(m_waiting.data(), m_waiting.size(), looking ? 0 : 1000);
            if (ready == 0 && looking)
                continue;
            if (ready <= 0)
                return false;
            for (const pollfd& p : m_waiting) {
                if (!p.revents)
                    continue;
                const size_t i = static_cast<size_t>(std::find(m_fds.begin(), m_fds.end(), p.fd) - m_fds.begin());
                const ssize_t got = ::recv(p.fd, m_buffer, sizeof m_buffer, MSG_DONTWAIT);
                if (got > 0 && (m_have[i] += static_cast<size_t>(got)) >= expected)
                    ++done;
            }
        }
        return true;
    }

    const std::vector<int>& m_fds;
    std::map<std::string, std::string>& m_replies;
    const bool m_awake;
    std::vector<size_t> m_have;
    std::vector<pollfd> m_waiting;
    char m_buffer[8192];
};

// The floor: the same bytes over the same kind of connections to the
// minimal peer, written plainly. Each command goes to every unit, then
// poll() waits on the units still owing a reply and recv() takes what came.
// `awake` looks without sleeping for the first 50 µs of each wait, as the
// LAN link does for a quick unit.
void PlainPollFloor(benchmark::State& state, bool awake, benchpeer::Waiting peerWaiting,
                    std::chrono::microseconds replyDelay = {})
{
    FloorPeer floor;
    if (!SetUpFloorPeer(state, floor, peerWaiting, replyDelay))
        return;
    PlainPoller poller(floor.fds, floor.replies, awake);
    bool right = true;
    for (auto _ : state) {
        if (!poller.Poll()) {
            right = false;
            break;
        }
    }
    for (int fd : floor.fds)
        ::close(fd);
    if (!right)
        state.SkipWithError("a reply did not come");
    state.counters["polls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainPollFloor(benchmark::State& state)
{
    PlainPollFloor(state, false, benchpeer::Waiting::Asleep);
}
BENCHMARK(BM_PlainPollFloor)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AwakePollFloor(benchmark::State& state)
{
    PlainPollFloor(state, true, benchpeer::Waiting::Asleep);
}
BENCHMARK(BM_AwakePollFloor)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BusyPeerPlainFloor(benchmark::State& state)
{
    PlainPollFloor(state, false, benchpeer::Waiting::Busy);
}
BENCHMARK(BM_BusyPeerPlainFloor)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BusyPeerAwakeFloor(benchmark::State& state)
{
    PlainPollFloor(state, true, benchpeer::Waiting::Busy);
}
BENCHMARK(BM_BusyPeerAwakeFloor)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WirePeerAwakeFloor(benchmark::State& state)
{
    PlainPollFloor(state, true, benchpeer::Waiting::Asleep, kWireReplyDelay);
}
BENCHMARK(BM_WirePeerAwakeFloor)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ------------------------------------------- the program against the floor

constexpr int kRatioPolls = 400;
constexpr int kRatioWarmUpPolls = 40;
constexpr int kRatioRounds = 5;

// Microseconds of wall time per poll of the program's own poll (states,
// analysis states, file counts, values) from `units` units answered by the
// minimal peer; negative when the rig could not be set up.
double ProgramPollMicros(int units, benchpeer::Waiting waiting, std::chrono::microseconds replyDelay)
{
    Rig rig(units);
    if (!rig.ok)
        return -1;
    benchpeer::LinePeer peer(rig.PollReplies(), waiting, replyDelay);
    rig.AnswerBy(peer, units);
    std::vector<int16_t> boxes;
    for (int b = 0; b < units; ++b)
        boxes.push_back(static_cast<int16_t>(b));
    const auto poll = [&] {
        rig.System().CollectBoxStates();
        rig.System().CheckMeters();
        rig.System().HasNewFiles();
        rig.System().ReadCurrentValues(boxes);
    };
    try {
        for (int k = 0; k < kRatioWarmUpPolls; ++k)
            poll();
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kRatioPolls; ++k)
            poll();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kRatioPolls;
    } catch (const std::exception&) {
        return -1;
    }
}

// The same for the plain floor's poll over connections of its own.
double FloorPollMicros(int units, benchpeer::Waiting waiting, std::chrono::microseconds replyDelay, bool awake)
{
    std::map<std::string, std::string> replies;
    if (!EmulatorReplies(replies))
        return -1;
    benchpeer::LinePeer peer(replies, waiting, replyDelay);
    const std::vector<int> fds = ConnectToPeer(peer, units);
    if (fds.empty())
        return -1;
    PlainPoller poller(fds, replies, awake);
    bool right = true;
    for (int k = 0; k < kRatioWarmUpPolls; ++k)
        right = poller.Poll() && right;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kRatioPolls; ++k)
        right = poller.Poll() && right;
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kRatioPolls;
    for (int fd : fds)
        ::close(fd);
    return right ? micros : -1;
}

// The program's poll against the plain floor's for the same number of
// units: one unit and four, each a ratio of times (program over floor),
// the goal being little above 1 at both. A ratio of four units over one
// would reward a slow poll of one unit, so it is kept only as an aside.
//
// The program and the floor meet the same minimal peer with the same
// bytes, are timed the same way (a warm-up, then the wall time of a run of
// polls) and are measured in turns in one run, so that the machine's load
// weighs on all of them alike; each figure is the median of five rounds.
// The floor is timed twice, sleeping in poll() at once and waiting awake
// for the first moments of each reply as the LAN link does, and its time
// for a number of units is the faster of the two: the program is never
// measured against a floor slower than plain code needs to be.
//
// Argument 0: the sleeping peer on loopback; 1: the wire peer (the sleeping
// peer answering each command 100 µs after it came), by which the poll's
// cost is judged.
void BM_PollAgainstFloor(benchmark::State& state)
{
    const bool wire = state.range(0) == 1;
    const benchpeer::Waiting waiting = benchpeer::Waiting::Asleep;
    const std::chrono::microseconds delay = wire ? kWireReplyDelay : std::chrono::microseconds{};
    std::vector<double> program1, program4, awake1, awake4, asleep1, asleep4;
    for (auto _ : state) {
        for (int round = 0; round < kRatioRounds; ++round) {
            program1.push_back(ProgramPollMicros(1, waiting, delay));
            awake1.push_back(FloorPollMicros(1, waiting, delay, true));
            asleep1.push_back(FloorPollMicros(1, waiting, delay, false));
            program4.push_back(ProgramPollMicros(kUnits, waiting, delay));
            awake4.push_back(FloorPollMicros(kUnits, waiting, delay, true));
            asleep4.push_back(FloorPollMicros(kUnits, waiting, delay, false));
        }
    }
    for (const std::vector<double>* runs : {&program1, &program4, &awake1, &awake4, &asleep1, &asleep4}) {
        if (*std::min_element(runs->begin(), runs->end()) <= 0) {
            state.SkipWithError("a poll could not be set up or a reply did not come");
            return;
        }
    }
    const double floor1 = std::min(benchmain::Median(awake1), benchmain::Median(asleep1));
    const double floor4 = std::min(benchmain::Median(awake4), benchmain::Median(asleep4));
    state.counters["program_1_us"] = benchmain::Median(program1);
    state.counters["floor_1_us"] = floor1;
    state.counters["program_1_of_floor"] = benchmain::Median(program1) / floor1;
    state.counters["program_4_us"] = benchmain::Median(program4);
    state.counters["floor_4_us"] = floor4;
    state.counters["program_4_of_floor"] = benchmain::Median(program4) / floor4;
    state.counters["awake_floor_1_us"] = benchmain::Median(awake1);
    state.counters["asleep_floor_1_us"] = benchmain::Median(asleep1);
    state.counters["awake_floor_4_us"] = benchmain::Median(awake4);
    state.counters["asleep_floor_4_us"] = benchmain::Median(asleep4);
    state.counters["program_4_over_1"] = benchmain::Median(program4) / benchmain::Median(program1);
    state.counters["floor_4_over_1"] = floor4 / floor1;
}
BENCHMARK(BM_PollAgainstFloor)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long a waiting side of the fanned-out floor spins before it sleeps:
// long enough to span the gap between two commands of one poll, short
// enough that the threads sleep between polls.
constexpr auto kFanOutSpin = std::chrono::microseconds(30);

// Waits until `counter` holds `target`: spins a short while, then sleeps
// on the counter.
void AwaitValue(const std::atomic<uint32_t>& counter, uint32_t target)
{
    const auto until = std::chrono::steady_clock::now() + kFanOutSpin;
    for (unsigned turn = 1;; ++turn) {
        const uint32_t seen = counter.load(std::memory_order_acquire);
        if (seen == target)
            return;
        if (turn % 64 == 0 && std::chrono::steady_clock::now() > until)
            counter.wait(seen, std::memory_order_acquire);
        else
            __builtin_ia32_pause();
    }
}

double ThreadCpuMicroseconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The plain floor with the sends spread over threads, in the order a poll
// needs: the caller keeps the first unit and one link thread serves each
// further unit. For every command the caller releases the link threads;
// each side sends to its unit, waits until every unit has been sent to,
// then reads its reply; the caller goes on to the next command when every
// reply is in. On loopback a send runs the peer's receive path and its
// wake-up on the sender's core, so this is what four units cost when those
// run side by side; the price is the link threads' processor time.
class FanOutFloor {
public:
    FanOutFloor(std::vector<int> fds, std::map<std::string, std::string> replies)
        : m_fds(std::move(fds)), m_replies(std::move(replies))
    {
        for (size_t unit = 1; unit < m_fds.size(); ++unit)
            m_threads.emplace_back([this, unit] { Serve(unit); });
    }
    ~FanOutFloor()
    {
        Stop();
        for (int fd : m_fds)
            ::close(fd);
    }
    FanOutFloor(const FanOutFloor&) = delete;
    FanOutFloor& operator=(const FanOutFloor&) = delete;

    // One command to every unit and every reply read; false when a reply
    // did not come.
    bool Exchange(const char* command)
    {
        m_line = std::string(command) + "\r\n";
        m_expected = m_replies[command].size();
        m_sent.store(0, std::memory_order_relaxed);
        m_done.store(0, std::memory_order_relaxed);
        m_round.fetch_add(1, std::memory_order_release);
        m_round.notify_all();
        ServeUnit(0);
        AwaitValue(m_done, static_cast<uint32_t>(m_threads.size()));
        return m_right.load(std::memory_order_relaxed);
    }

    // Ends the link threads; their processor time is then known.
    void Stop()
    {
        if (m_stop.exchange(true))
            return;
        m_round.fetch_add(1, std::memory_order_release);
        m_round.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    double LinkThreadsCpuMicroseconds() const { return m_linkCpu.load(); }

private:
    void Serve(size_t unit)
    {
        const double start = ThreadCpuMicroseconds();
        uint32_t round = 0;
        for (;;) {
            AwaitValue(m_round, ++round);
            if (m_stop)
                break;
            ServeUnit(unit);
            if (m_done.fetch_add(1, std::memory_order_acq_rel) + 1 == m_threads.size())
                m_done.notify_all();
        }
        double total = m_linkCpu.load();
        while (!m_linkCpu.compare_exchange_weak(total, total + ThreadCpuMicroseconds() - start)) {
        }
    }

    void ServeUnit(size_t unit)
    {
        const int fd = m_fds[unit];
        ::send(fd, m_line.data(), m_line.size(), MSG_NOSIGNAL);
        // No reply is read before every unit has its command.
        if (m_sent.fetch_add(1, std::memory_order_acq_rel) + 1 == m_fds.size())
            m_sent.notify_all();
        AwaitValue(m_sent, static_cast<uint32_t>(m_fds.size()));
        char buffer[8192];
        size_t have = 0;
        while (have < m_expected) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                have += static_cast<size_t>(got);
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) {
                m_right = false;
                return;
            }
        }
    }

    const std::vector<int> m_fds;
    std::map<std::string, std::string> m_replies;
    std::vector<std::thread> m_threads;
    std::string m_line;       // written by the caller before a round starts
    size_t m_expected = 0;    // likewise
    std::atomic<uint32_t> m_round{0};
    std::atomic<uint32_t> m_sent{0};
    std::atomic<uint32_t> m_done{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_right{true};
    std::atomic<double> m_linkCpu{0};
};

// The plain floor's cycle fanned out over link threads. The caller's
// processor time is the cpu column; link_cpu_us adds the link threads'
// per poll.
void BM_FanOutPollFloor(benchmark::State& state)
{
    FloorPeer peer;
    if (!SetUpFloorPeer(state, peer))
        return;
    double linkCpu = 0;
    bool right = true;
    {
        FanOutFloor floor(std::move(peer.fds), std::move(peer.replies));
        for (auto _ : state) {
            for (const char* command : kPollCommands)
                right = floor.Exchange(command) && right;
        }
        floor.Stop();
        linkCpu = floor.LinkThreadsCpuMicroseconds();
    }
    if (!right)
        state.SkipWithError("a reply did not come");
    state.counters["polls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["link_cpu_us"] = linkCpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FanOutPollFloor)->Arg(1)->Arg(kUnits)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
