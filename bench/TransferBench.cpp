// Recorded-data retrieval: rows stored from a memory buffer into the
// channel tanks (beside a memcpy of the same bytes), a whole unit-memory
// transfer from the emulated control unit over loopback into a project,
// its data document written at the end (beside a plain socket and file
// moving the same bytes in the same chunks and exchange, and writing as
// many bytes of channel files), and the decoding of CAN frames into the
// tanks of their signals.
//
// The transfers over loopback report, beside the wall-time rate, the rate
// per second of processor time of the whole process (the emulator's threads
// included, the kernel's copies too): on a loaded machine the wall time says
// more about the neighbours than about the transfer.
//
// The tanks' files, the project and its data documents live in
// KIV_BENCH_DIR (default: the system's temporary folder).

#include "bench/support/BenchMain.h"
#include "bench/support/Clocks.h"
#include "canvoicegps/CanMesNode.h"
#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/Kiv463Unit.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/TankClasses.h"
#include "data/model/DataClasses.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Object.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "grid/model/GridClasses.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/MeterSocket.h"
#include "instrument/check/CheckClasses.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/meter/MeterClasses.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/SystemClasses.h"
#include "instrument/unit/UnitClasses.h"
#include "measure/model/CFMeterUpdate.h"
#include "measure/model/CanDecode.h"
#include "measure/model/RecordImport.h"
#include "measure/model/TransferContext.h"
#include "measure/model/TransferRun.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "tests/emulator/Emulator.h"
#include "tests/emulator/MeasurementCommands.h"
#include "tests/emulator/RecordedData.h"
#include "tests/support/data/DataDocHostScope.h"
#include "tests/support/project/ProjectHostStub.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Every call that waits for files to reach the disk, counted on its way to
// the C library: the program is linked into this executable, so its calls
// land here first.
namespace {
std::atomic<int64_t> g_syncCalls{0};

template <typename Call>
Call RealCall(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = RealCall<int (*)(int)>("fsync");
    ++g_syncCalls;
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = RealCall<int (*)(int)>("fdatasync");
    ++g_syncCalls;
    return real(fd);
}

extern "C" int syncfs(int fd) noexcept
{
    static const auto real = RealCall<int (*)(int)>("syncfs");
    ++g_syncCalls;
    return real(fd);
}

extern "C" void sync() noexcept
{
    static const auto real = RealCall<void (*)()>("sync");
    ++g_syncCalls;
    real();
}

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kChannels = 80;
constexpr int kRowBytes = kChannels * 2;
constexpr int kStoreRows = 64 * 1024 / kRowBytes * 16;

using benchmain::ProcessSeconds;
using benchmain::ThreadSeconds;
using benchmain::WallSeconds;

// Page faults and context switches of the whole process so far: on a
// loaded machine each switch waits for a time slice, and each page touched
// for the first time costs a fault.
struct ProcessEvents {
    int64_t faults = 0;
    int64_t switches = 0;
};
ProcessEvents ProcessEventsSoFar()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_minflt + usage.ru_majflt, usage.ru_nvcsw + usage.ru_nivcsw};
}

// Bytes moved per second of the process's processor time, in MiB.
void ReportCpuRate(benchmark::State& state, int64_t bytes, double cpuSeconds)
{
    const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["cpu_MiB_per_s"] = cpuSeconds > 0.0 ? mib / cpuSeconds : 0.0;
}

void RegisterOnce()
{
    static const bool registered = [] {
        fw::RegisterClasses();
        InstallProgramStrings();
        RegisterTankClasses();
        RegisterCacheClasses();
        RegisterCalcClasses();
        RegisterUnitClasses();
        RegisterMeterClasses();
        RegisterSystemClasses();
        RegisterCanVoiceGpsClasses();
        RegisterCheckClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        if (const char* folder = std::getenv("KIV_BENCH_DIR"))
            SetCacheTankFolder(folder);
        return true;
    }();
    (void)registered;
}

// A project stand-in: the one measuring system, no questions.
class BenchHost final : public ITransferContext {
public:
    explicit BenchHost(CBoxArray& system) : m_system(system) {}
    CBoxArray& GetActiveBoxArray() override { return m_system; }
    CBoxArray& GetOwnBoxArray() override { return m_system; }
    bool BeginImportBoxArray(const CMeterInterfacePrf&, const CADSetPrf&) override { return false; }
    void RefreshChannelColumns() override {}
    bool AskContinue(const fw::CString&) override { return false; }
    void ShowMessage(const fw::CString&) override {}
    void ReportException(const std::exception&) override {}
    void ShowProgress(unsigned, unsigned) override {}

private:
    CBoxArray& m_system;
};

CMeterInterfacePrf TenStrainUnits(uint16_t port)
{
    CMeterInterfacePrf profile;
    profile.SetCount(1);
    for (int p = 0; p < CKivUnitTypes::kPorts; ++p)
        profile.m_unitTypes[0].SetAt(p, 2);
    profile.m_ipAddress[0] = kLoopback;
    profile.m_port[0] = port;
    profile.m_serialNo[0] = 100;
    return profile;
}

void SwitchAllOn(CBoxArray& system, int rows)
{
    for (int ch = 0; ch < kChannels; ++ch)
        system.SetChannelValue(ch, 0, 1);
    system.SetTankDisplayModes();
    system.SetDataCount(rows, true);
}

// ---------------------------------------------------------------- storing

void BM_StoreRowsIntoTanks(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    CBoxArray system;
    if (!system.BuildFromProfile(TenStrainUnits(50000)))
        std::abort();
    system.GetBox(0)->GetMeter()->InitArrays();
    SwitchAllOn(system, kStoreRows);
    const std::vector<uint8_t> rows = kivemu::RecordedRows(std::vector<int>(kChannels, 2), 0, kStoreRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(system.StoreSamples(0, 0, kStoreRows, kRowBytes, rows));
    state.counters["samples_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kStoreRows * kChannels, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_StoreRowsIntoTanks)->Unit(benchmark::kMillisecond);

// The same bytes copied: what a store can at best approach.
void BM_MemcpyOfTheSameRows(benchmark::State& state)
{
    const std::vector<uint8_t> rows = kivemu::RecordedRows(std::vector<int>(kChannels, 2), 0, kStoreRows);
    std::vector<uint8_t> target(rows.size());
    for (auto _ : state) {
        std::memcpy(target.data(), rows.data(), rows.size());
        benchmark::ClobberMemory();
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kStoreRows * kChannels, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_MemcpyOfTheSameRows)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------- end to end

struct FloorTimes {
    double cpu = 0;  // processor time of the whole process
    double wall = 0; // elapsed
    double switches = 0; // context switches of the whole process
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class PlainSocketAndFile;

// The floor run beside the fetch, once after each fetch: both sides then
// run as often, in the same stretch of the machine's load, and both have
// had one untimed run first, which sizes the floor's buffers as the
// fetch's first touches its memory.
class FloorBeside {
public:
    // `total` bytes, rows of `channels` 16-bit columns, `documentBytes`
    // written to the channels' files, with `durable` each synced and then
    // their folder. Runs once untimed.
    FloorBeside(int64_t total, int channels, int64_t documentBytes, bool durable);
    ~FloorBeside();
    FloorBeside(const FloorBeside&) = delete;
    FloorBeside& operator=(const FloorBeside&) = delete;

    void Run();
    // The medians of the runs so far.
    FloorTimes Medians() const { return {Median(m_cpus), Median(m_walls), Median(m_switches)}; }

private:
    std::unique_ptr<PlainSocketAndFile> m_floor;
    int64_t m_total;
    int m_channels;
    int64_t m_documentBytes;
    bool m_durable;
    std::vector<double> m_cpus, m_walls, m_switches;
};

// A new project over the emulated unit, saved in a folder of its own so
// that a finished recording writes its data document beside it.
class TransferProject {
public:
    explicit TransferProject(const CMeterInterfacePrf& profile)
    {
        constexpr unsigned kProjectType = 129;
        const char* dir = std::getenv("KIV_BENCH_DIR");
        std::string pattern = std::string(dir ? dir : "/tmp") + "/transfer-project-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        host.profile = profile;
        auto* tmpl = new fw::CDocTemplate(kProjectType, FW_RUNTIME_CLASS(CKIV5980Doc), nullptr, nullptr);
        tmpl->SetDocStrings(fw::LoadStringText(kProjectType).c_str());
        manager.AddDocTemplate(tmpl);
        doc = dynamic_cast<CKIV5980Doc*>(tmpl->OpenDocumentFile(fw::CString(), false));
        if (!doc)
            std::abort();
        doc->SetPathName(fw::CString((folder / "proj.kivp").string()), false);
    }
    ~TransferProject()
    {
        manager.CloseAllDocuments(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    TransferProject(const TransferProject&) = delete;
    TransferProject& operator=(const TransferProject&) = delete;

    // The data documents written so far go, and the history with them.
    void DropSavedData()
    {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(doc->GetDataFolder().str()), ec);
        doc->SetLastStep(-1);
    }
    // Bytes of the files of the data documents written so far.
    int64_t SavedBytes() const
    {
        int64_t bytes = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(doc->GetDataFolder().str()), ec))
            if (entry.is_regular_file(ec))
                bytes += static_cast<int64_t>(entry.file_size(ec));
        return bytes;
    }

    std::filesystem::path folder;
    CKivDocManager manager;
    kivtest::DataDocHostScope dataHost{&manager};
    kivtest::ProjectHostStub host;
    fw::ScopedInstall<IProjectHost> install{host};
    CKIV5980Doc* doc = nullptr;
};

// The whole fetch as a user meets it: the chunks over loopback, the store
// into the tanks, the finished recording made a history step of the
// project and its data document written.
void BM_MemoryTransferOverLoopback(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    const int rows = static_cast<int>(state.range(0));
    kivemu::Emulator emulator;
    kivemu::ControlUnit& unit = emulator.AddUnit();
    kivemu::MeasureEmulator device(unit);
    device.With([](kivemu::MeasureDevice&, kivemu::MeterDevice&, kivemu::DeviceState& s) { s.unitTypes.fill(2); });
    auto memory = std::make_shared<kivemu::MemoryRecording>();
    memory->widths.assign(kChannels, 2);
    memory->rows = static_cast<uint64_t>(rows);
    kivemu::AddMemoryReadout(unit, memory);
    CMeterSocket link;
    TransferProject project(TenStrainUnits(emulator.Port(0)));
    CBoxArray& system = project.doc->GetBoxArray();
    if (!system.ConnectMeters(&link) || !system.SelectOnChannels(true))
        std::abort();
    SwitchAllOn(system, rows);
    BenchHost host(system);
    CKIV5980Doc::ImportRecord record;
    record.path = "KIV00001";
    record.startTime = 45000.25;
    record.interval = 1000;
    struct Fetch {
        double cpu = 0;
        double documentCpu = 0;
        double storeCpu = 0;
        double wall = 0;
        double documentWall = 0;
        int64_t syncs = 0;
        ProcessEvents events;
    };
    const auto fetch = [&] {
        Fetch f;
        const ProcessEvents eventsBefore = ProcessEventsSoFar();
        const int64_t syncsBefore = g_syncCalls.load();
        const double wallStart = WallSeconds();
        // The calling thread's alone: during the transfer, the thread that
        // stores the rows, beside the worker and the emulator on the link.
        const double threadStart = ThreadSeconds();
        const double start = ProcessSeconds();
        CCFMeterUpdate transfer(host);
        if (!transfer.Prepare())
            std::abort();
        CTransferRun run(host);
        if (run.RunThroughUnits(transfer) != CTransferRun::kCompleted)
            std::abort();
        const double stored = ProcessSeconds();
        f.storeCpu = ThreadSeconds() - threadStart;
        const double wallStored = WallSeconds();
        if (FinishRecordImport(*project.doc, record, true) != 1 || project.doc->GetHistory().GetLastIndex() != 0)
            std::abort();
        const double end = ProcessSeconds();
        f.wall = WallSeconds() - wallStart;
        f.documentWall = wallStart + f.wall - wallStored;
        f.syncs = g_syncCalls.load() - syncsBefore;
        f.cpu = end - start;
        f.documentCpu = end - stored;
        const ProcessEvents eventsAfter = ProcessEventsSoFar();
        f.events = {eventsAfter.faults - eventsBefore.faults, eventsAfter.switches - eventsBefore.switches};
        return f;
    };
    // One untimed fetch first, as the floors below have one untimed run:
    // a program fetches more than once, and what a process pays once
    // (memory touched for the first time) would otherwise weigh on the
    // fetch's few timed runs alone. It also gives the document's size.
    fetch();
    const int64_t documentBytes = project.SavedBytes();
    project.DropSavedData();
    // The floor moves the same bytes and writes as many to its channel
    // files: once leaving its files to the page cache, and once with its
    // files made durable as the fetch's are, each synced and then their
    // folder, as a plain store that says "stored" only once its bytes are
    // on the disk must.
    const int64_t total = static_cast<int64_t>(rows) * kRowBytes;
    FloorBeside floor(total, kChannels, documentBytes, false);
    FloorBeside durable(total, kChannels, documentBytes, true);
    std::vector<double> cpus, walls, documentWalls, documentCpus, storeCpus, linkCpus;
    double cpu = 0;
    double documentCpu = 0;
    int64_t syncs = 0;
    ProcessEvents events;
    for (auto _ : state) {
        const Fetch f = fetch();
        events.faults += f.events.faults;
        events.switches += f.events.switches;
        cpus.push_back(f.cpu);
        walls.push_back(f.wall);
        documentWalls.push_back(f.documentWall);
        documentCpus.push_back(f.documentCpu);
        storeCpus.push_back(f.storeCpu);
        linkCpus.push_back(f.cpu - f.documentCpu - f.storeCpu);
        cpu += f.cpu;
        documentCpu += f.documentCpu;
        syncs += f.syncs;
        state.PauseTiming();
        project.DropSavedData();
        floor.Run();
        durable.Run();
        state.ResumeTiming();
    }
    const int64_t bytes = state.iterations() * total;
    ReportCpuRate(state, bytes, cpu);
    state.SetBytesProcessed(bytes);
    state.counters["document_MiB"] = static_cast<double>(documentBytes) / (1024.0 * 1024.0);
    // Waits for the disk a fetch asks for: one stored file set, one sync
    // pass over its files (the folder's names synced beside it).
    state.counters["syncs_per_fetch"] = static_cast<double>(syncs) / static_cast<double>(state.iterations());
    state.counters["faults_per_fetch"] = static_cast<double>(events.faults) / static_cast<double>(state.iterations());
    state.counters["switches_per_fetch"] =
        static_cast<double>(events.switches) / static_cast<double>(state.iterations());
    // The processor time of writing the data document, of the whole.
    state.counters["document_share"] = cpu > 0 ? documentCpu / cpu : 0.0;
    system.CloseMeters();
    // The pace of the whole fetch over the floor's, the medians of as many
    // runs each: in processor time, so that a loaded machine weighs on
    // both alike, and in wall time, where the fetch's wait for its files to
    // reach the disk shows against the floor that leaves its files to the
    // page cache.
    const double fetchCpu = Median(cpus);
    const double wall = Median(walls);
    const FloorTimes plain = floor.Medians();
    state.counters["of_floor"] = fetchCpu > 0 ? plain.cpu / fetchCpu : 0.0;
    state.counters["of_floor_wall"] = wall > 0 ? plain.wall / wall : 0.0;
    state.counters["fetch_wall_ms"] = wall * 1e3;
    state.counters["document_wall_ms"] = Median(documentWalls) * 1e3;
    state.counters["floor_wall_ms"] = plain.wall * 1e3;
    const FloorTimes synced = durable.Medians();
    state.counters["of_durable_floor"] = fetchCpu > 0 ? synced.cpu / fetchCpu : 0.0;
    state.counters["of_durable_floor_wall"] = wall > 0 ? synced.wall / wall : 0.0;
    state.counters["durable_floor_wall_ms"] = synced.wall * 1e3;
    // Where the fetch's processor time goes, the medians of its runs: the
    // rows moved over the link (the worker and the emulator), their store
    // into the tanks (the thread that runs the transfer), the document;
    // beside them the floor's own, and its context switches per run.
    state.counters["fetch_cpu_ms"] = fetchCpu * 1e3;
    state.counters["link_cpu_ms"] = Median(linkCpus) * 1e3;
    state.counters["store_cpu_ms"] = Median(storeCpus) * 1e3;
    state.counters["document_cpu_ms"] = Median(documentCpus) * 1e3;
    state.counters["floor_cpu_ms"] = plain.cpu * 1e3;
    state.counters["floor_switches_per_run"] = plain.switches;
}
// Five fetches, each with a run of both floors beside it: the medians of
// as many runs on both sides, however slow a loaded machine makes them.
BENCHMARK(BM_MemoryTransferOverLoopback)
    ->Arg(200000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The worker's half of a fetch: its chunks go into the slots of the ring
// and the file; the store's half frees the slots it took, here at once,
// as a store that keeps up does. Left full, the ring would keep the worker
// waiting for a store that never comes, and then send it to a buffer of
// its own, as no fetch does.
class ChunksWithoutStore final : public CCFMeterUpdate {
public:
    using CCFMeterUpdate::CCFMeterUpdate;
    bool TransferChunk() override
    {
        const bool more = CCFMeterUpdate::TransferChunk();
        m_ring.Clear();
        return more;
    }
};

// The worker's half alone: "ADR" and "BDT" chunks over loopback into the
// temporary file, without the store into the tanks.
void BM_MemoryChunksOverLoopback(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    const int rows = static_cast<int>(state.range(0));
    kivemu::Emulator emulator;
    kivemu::ControlUnit& unit = emulator.AddUnit();
    kivemu::MeasureEmulator device(unit);
    device.With([](kivemu::MeasureDevice&, kivemu::MeterDevice&, kivemu::DeviceState& s) { s.unitTypes.fill(2); });
    auto memory = std::make_shared<kivemu::MemoryRecording>();
    memory->widths.assign(kChannels, 2);
    memory->rows = static_cast<uint64_t>(rows);
    kivemu::AddMemoryReadout(unit, memory);
    CMeterSocket link;
    CBoxArray system;
    if (!system.BuildFromProfile(TenStrainUnits(emulator.Port(0))) || !system.ConnectMeters(&link) ||
        !system.SelectOnChannels(true))
        std::abort();
    SwitchAllOn(system, rows);
    BenchHost host(system);
    const double cpuStart = ProcessSeconds();
    for (auto _ : state) {
        ChunksWithoutStore transfer(host);
        if (!transfer.Prepare())
            std::abort();
        while (transfer.TransferChunk()) {
        }
        if (transfer.GetPosition() != static_cast<unsigned>(rows))
            std::abort();
    }
    const int64_t bytes = state.iterations() * static_cast<int64_t>(rows) * kRowBytes;
    ReportCpuRate(state, bytes, ProcessSeconds() - cpuStart);
    state.SetBytesProcessed(bytes);
    system.CloseMeters();
}
BENCHMARK(BM_MemoryChunksOverLoopback)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The floor of the transfers: the same bytes over a loopback TCP
// connection in the same chunks and the same exchange as the program's,
// each chunk's first row set with "ADR" (answered by a line) and its rows
// asked for with "BDT" (answered by the block) from a peer thread that only
// makes the rows, written to a temporary file as they arrive. No framing
// checks, no tanks. With a document, each chunk's 16-bit columns are also
// turned into 4-byte values of their channels as they arrive, and at the
// end every channel's values go to a file of its own, as many bytes in all
// as the program's data document holds.
bool ReadFully(int fd, char* into, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, into, n);
        if (got <= 0)
            return false;
        into += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteFully(int fd, const char* from, size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(fd, from, n);
        if (put <= 0)
            return false;
        from += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

// The program's chunk for rows of 80 channels of 16 bits: 384 rows.
constexpr size_t kFloorChunkRows = 384;
constexpr size_t kFloorChunk = kFloorChunkRows * kRowBytes;
constexpr char kOkLine[] = "OK\r\n";

// Lines off a socket as a plain program reads them: what arrived, split
// at the line ends.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}
    bool Next(std::string& line)
    {
        for (;;) {
            const size_t end = m_held.find('\n');
            if (end != std::string::npos) {
                line.assign(m_held, 0, end + 1);
                m_held.erase(0, end + 1);
                return true;
            }
            char part[256];
            const ssize_t got = ::read(m_fd, part, sizeof part);
            if (got <= 0)
                return false;
            m_held.append(part, static_cast<size_t>(got));
        }
    }

private:
    int m_fd;
    std::string m_held;
};

// "ADR<row>" sets the first row and is answered "OK"; "BDT<count>" is
// answered by that many rows from there, made as the emulator makes them,
// so that the peer's work weighs on the floor as the emulator's on the
// transfer.
void ServeChunks(int listener)
{
    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer < 0)
        return;
    const int one = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::vector<int> widths(kChannels, 2);
    LineReader commands(peer);
    std::string line;
    uint64_t first = 0;
    while (commands.Next(line)) {
        const uint64_t number = std::strtoull(line.c_str() + 3, nullptr, 10);
        if (line.compare(0, 3, "ADR") == 0) {
            first = number;
            if (!WriteFully(peer, kOkLine, sizeof kOkLine - 1))
                break;
            continue;
        }
        const std::vector<uint8_t> rows = kivemu::RecordedRows(widths, first, number);
        if (!WriteFully(peer, reinterpret_cast<const char*>(rows.data()), rows.size()))
            break;
    }
    ::close(peer);
}

class PlainSocketAndFile {
public:
    PlainSocketAndFile() : m_buffer(kFloorChunk)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_server = std::thread(ServeChunks, m_listener);
        m_link = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(m_link, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            std::abort();
        const int one = 1;
        ::setsockopt(m_link, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const char* dir = std::getenv("KIV_BENCH_DIR");
        std::string path = std::string(dir ? dir : "/tmp") + "/transfer-floor-XXXXXX";
        m_file = ::mkstemp(path.data());
        if (m_file < 0)
            std::abort();
        ::unlink(path.c_str());
        std::string folder = std::string(dir ? dir : "/tmp") + "/transfer-floor-doc-XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        m_folder = folder;
    }
    ~PlainSocketAndFile()
    {
        ::shutdown(m_link, SHUT_RDWR);
        ::close(m_link);
        m_server.join();
        ::close(m_listener);
        ::close(m_file);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    // `total` bytes fetched; with `channels` above 0, rows of that many
    // 16-bit columns, and `documentBytes` written to the channels' files,
    // with `durable` each synced and then the folder, as a store that
    // reports them stored must.
    void Move(int64_t total, int channels = 0, int64_t documentBytes = 0, bool durable = false)
    {
        const size_t rowBytes = static_cast<size_t>(channels) * 2;
        const size_t rows = channels > 0 ? static_cast<size_t>(total) / rowBytes : 0;
        // Kept from run to run, as a program would keep its buffers.
        std::vector<std::vector<float>>& columns = m_columns;
        columns.resize(static_cast<size_t>(channels));
        for (std::vector<float>& column : columns)
            column.resize(rows);
        ::ftruncate(m_file, 0);
        ::lseek(m_file, 0, SEEK_SET);
        size_t row = 0;
        for (int64_t done = 0; done < total; done += static_cast<int64_t>(kFloorChunk)) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(kFloorChunk, total - done));
            char request[32];
            const int address = std::snprintf(request, sizeof request, "ADR%u\r\n", static_cast<unsigned>(done / kRowBytes));
            char reply[sizeof kOkLine - 1];
            if (!WriteFully(m_link, request, static_cast<size_t>(address)) || !ReadFully(m_link, reply, sizeof reply))
                std::abort();
            const int block = std::snprintf(request, sizeof request, "BDT%u\r\n", static_cast<unsigned>(n / kRowBytes));
            if (!WriteFully(m_link, request, static_cast<size_t>(block)) || !ReadFully(m_link, m_buffer.data(), n) ||
                !WriteFully(m_file, m_buffer.data(), n))
                std::abort();
            const size_t chunkRows = channels > 0 ? std::min(n / rowBytes, rows - row) : 0;
            for (size_t c = 0; c < columns.size(); ++c) {
                float* to = columns[c].data() + row;
                const char* from = m_buffer.data() + c * 2;
                for (size_t r = 0; r < chunkRows; ++r) {
                    int16_t v;
                    std::memcpy(&v, from + r * rowBytes, sizeof v);
                    to[r] = static_cast<float>(v) * 0.5f;
                }
            }
            row += chunkRows;
        }
        if (channels > 0)
            WriteChannelFiles(columns, documentBytes, durable);
    }

private:
    void WriteChannelFiles(const std::vector<std::vector<float>>& columns, int64_t documentBytes, bool durable)
    {
        const int64_t each = documentBytes / static_cast<int64_t>(columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            const std::string path = (m_folder / ("CH" + std::to_string(c + 1))).string();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const size_t bytes = static_cast<size_t>(std::min<int64_t>(
                each, static_cast<int64_t>(columns[c].size() * sizeof(float))));
            if (fd < 0 || !WriteFully(fd, reinterpret_cast<const char*>(columns[c].data()), bytes))
                std::abort();
            if (durable)
                ::fdatasync(fd);
            ::close(fd);
        }
        if (durable) {
            const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::fsync(folder);
            ::close(folder);
        }
    }

    std::vector<char> m_buffer;
    std::vector<std::vector<float>> m_columns;
    int m_listener = -1, m_link = -1, m_file = -1;
    std::filesystem::path m_folder;
    std::thread m_server;
};

FloorBeside::FloorBeside(int64_t total, int channels, int64_t documentBytes, bool durable)
    : m_floor(std::make_unique<PlainSocketAndFile>()), m_total(total), m_channels(channels),
      m_documentBytes(documentBytes), m_durable(durable)
{
    // The first run sizes the buffers; a program keeps its own from fetch to fetch.
    m_floor->Move(m_total, m_channels, m_documentBytes, m_durable);
}

FloorBeside::~FloorBeside() = default;

void FloorBeside::Run()
{
    const double wall = WallSeconds();
    const ProcessEvents before = ProcessEventsSoFar();
    const double start = ProcessSeconds();
    m_floor->Move(m_total, m_channels, m_documentBytes, m_durable);
    m_cpus.push_back(ProcessSeconds() - start);
    m_switches.push_back(static_cast<double>(ProcessEventsSoFar().switches - before.switches));
    m_walls.push_back(WallSeconds() - wall);
}

void BM_PlainSocketAndFileFloor(benchmark::State& state)
{
    const int64_t total = state.range(0) * static_cast<int64_t>(kRowBytes);
    PlainSocketAndFile floor;
    const double cpuStart = ProcessSeconds();
    for (auto _ : state)
        floor.Move(total);
    const int64_t bytes = state.iterations() * total;
    ReportCpuRate(state, bytes, ProcessSeconds() - cpuStart);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainSocketAndFileFloor)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The floor with its document: the chunks as above, each turned into the
// channels' 4-byte values as it arrives, and one file per channel.
void BM_PlainSocketFileAndDocumentFloor(benchmark::State& state)
{
    const int64_t total = state.range(0) * static_cast<int64_t>(kRowBytes);
    const int64_t documentBytes = state.range(0) * static_cast<int64_t>(kChannels) * 4;
    PlainSocketAndFile floor;
    floor.Move(total, kChannels, documentBytes);
    const double cpuStart = ProcessSeconds();
    for (auto _ : state)
        floor.Move(total, kChannels, documentBytes);
    const int64_t bytes = state.iterations() * total;
    ReportCpuRate(state, bytes, ProcessSeconds() - cpuStart);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainSocketFileAndDocumentFloor)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// ------------------------------------------------------------- CAN frames

constexpr int kCanFrames = 1000000;

void BM_DecodeCanFrames(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    const std::string database =
        "[CAN_MESSAGE_RECEIVE]\r\n[CAN_SLOT_] 1 0\r\n[CAN_BO_] 291 ENGINE 8 ECU\r\n"
        "[CAN_SG_] A : 0|16@1+ (0.25,0) [0|16383] \"rpm\" 2 0\r\n"
        "[CAN_SG_] B : 16|16@1- (0.1,-40) [0|0] \"C\" 1 0\r\n"
        "[CAN_SG_] C : 39|16@0+ (0.01,0) [0|0] \"km/h\" 2 0\r\n"
        "[CAN_SG_] D : 48|8@1+ (1,0) [0|255] \"%\" 0 0\r\n[CAN_MESSAGE_END]\r\n";
    std::vector<uint8_t> bytes;
    std::vector<kivemu::CanFrame> frames;
    for (int k = 0; k < kCanFrames; ++k) {
        frames.push_back({static_cast<uint32_t>(k), 1,
                          {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k >> 3), 1, 2,
                           3, static_cast<uint8_t>(k * 7), 0}});
        if (frames.size() == 200) {
            const std::vector<uint8_t> block = kivemu::CanBlock(frames);
            bytes.insert(bytes.end(), block.begin(), block.end());
            frames.clear();
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        CCanNodeArray messages;
        ReadCanDatabase(messages, database);
        CCanDataTankList list;
        BuildCanTanks(list, messages);
        CanFrameCounters counters{};
        int64_t damagedAt = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(WalkCanBlocks(&messages, bytes, counters, damagedAt));
        state.PauseTiming();
        if (counters[0] != kCanFrames)
            std::abort();
        list.DeleteAll();
        state.ResumeTiming();
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCanFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeCanFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
