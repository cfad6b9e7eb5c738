// Text exports of measurement data and the per-channel files of a data
// document, each beside the plain writing of the same bytes. The exports
// stream: the writer's buffer is flushed every MiB, so memory does not
// grow with the row count.

#include "bench/support/BenchMain.h"
#include "bench/support/RecordFill.h"
#include "bench/support/Median.h"
#include "bench/support/RunFigures.h"
#include "common/base/CommonBaseClasses.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/KivSPTankData.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/TankClasses.h"
#include "data/model/DataClasses.h"
#include "data/model/DataTextExport.h"
#include "data/model/ExportTextWriter.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataChView.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/Object.h"
#include "framework/core/ServiceSlot.h"
#include "grid/model/GridClasses.h"
#include "grid/views/DisplayTableFaces.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <linux/magic.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using benchmain::Median;
using benchmain::MedianRatio;
using benchmain::PeakResidentMiB;

constexpr int kRows = 1000000;
constexpr int kColumns = 16;
constexpr int kChannels = 64;

fs::path BenchDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kiv-databench-" + std::to_string(::getpid()));
        fs::create_directories(d / "cache");
        return d;
    }();
    return dir;
}

// Where the export and its floor write: a file system in memory where
// there is one, so that both are timed at making their bytes rather than
// at what the disk's write-back charges whichever runs while it works
// (the export's file is also made safe before it gets its name).
fs::path ExportDir()
{
    static const fs::path dir = [] {
        struct statfs shm {};
        if (::statfs("/dev/shm", &shm) != 0 || shm.f_type != TMPFS_MAGIC)
            return BenchDir();
        fs::path d = fs::path("/dev/shm") / ("kiv-databench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Environment {
    Environment()
    {
        InstallProgramStrings();
        fw::RegisterClasses();
        RegisterCommonBaseClasses();
        RegisterTankClasses();
        RegisterCacheClasses();
        RegisterCalcClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        CCacheDataTank<float>::SetTempFolder(fw::CString((BenchDir() / "cache").string()));
        CCacheDataTank<double>::SetTempFolder(fw::CString((BenchDir() / "cache").string()));
        InstallDataDocHost(&host);
        fw::Install<ITableFaces>(&faces);
    }
    CKivDocManager manager;
    CDataDocHost host{&manager};
    // The program's readying of table faces, which a record's open does
    // while its statistics are taken.
    CDisplayTableFaces faces;
};

Environment& Env()
{
    static Environment env;
    return env;
}

// The value list's export: a document of real channel tanks (cached
// calculated tanks, as a measurement fills them) listed by its value view,
// written by the view's own whole-sheet export. Beside it the floor: the
// same values in the same layout, formatted with std::to_chars and written
// with write(2).
constexpr int kExportRows = 1000000;
constexpr int kExportChannels = 16;

// Channel ch, sample i: a wave with a slow drift, of the magnitude of
// measured volts and degrees.
double SampleValue(int ch, int i)
{
    return static_cast<float>((ch + 1) * 12.5 * std::sin(i * 0.001 * (ch + 1)) + i * 1e-4);
}

// Fixed decimals, exponent forms and the general form: what channels show;
// or fixed decimals alone, as most measured channels are shown.
int16_t ChannelFormat(int ch, bool fixedOnly)
{
    static const int16_t kFormats[] = {3, 4, 2, 53, 1, 5, 0, 56};
    static const int16_t kFixed[] = {3, 4, 2, 1, 5, 0, 3, 2};
    return (fixedOnly ? kFixed : kFormats)[ch % 8];
}

struct ExportDocument {
    explicit ExportDocument(bool fixedOnly)
    {
        Env();
        doc.CreateNewContents();
        CKivDataBoxArray& boxes = doc.GetBoxArray();
        auto* box = new CKivDataBoxPropaty;
        box->SetName("BOX1");
        box->SetRowCount(kExportChannels);
        box->CreateColumns();
        boxes.AddBox(box);
        boxes.SetTotalRows(kExportChannels);
        boxes.RebuildChannelMap();
        CKivSPTankData& list = boxes.GetTankList();
        list.SetDataCount(kExportRows, true);
        list.SetChannelCount(kExportChannels);
        for (int ch = 0; ch < kExportChannels; ++ch) {
            CDataTankObject* tank = list.GetObjectAt(ch);
            tank->SetFormat(ChannelFormat(ch, fixedOnly));
            for (int i = 0; i < kExportRows; ++i)
                tank->SetValue(i, SampleValue(ch, i));
        }
        doc.GetAdSet().m_nNum = kExportRows;
        doc.GetAdSet().m_dClk = 1;
        doc.SetTimeUnit(1);
        doc.RebuildChannels();
        view->Create(&host, &doc);
        view->OnInitialUpdate();
    }
    CKivDataDoc doc;
    QWidget host;
    CKivDataChDataView* view = new CKivDataChDataView;
};

// The layouts of the export benchmark: its argument.
struct Layout {
    const char* name;
    int32_t page, format;
    const char* file; // the sample lines' file
    char separator;
    bool rowNumber; // lines begin with the row number
    int16_t timeCode; // then the time in this format, or none (0)
};
constexpr Layout kLayouts[] = {
    {"TXT", tTextConvParam::kPageList, tTextConvParam::kTxt, "export_1_1.TXT", '\t', true, 3},
    {"CSV", tTextConvParam::kPageList, tTextConvParam::kCsv, "export_1_1.CSV", ',', true, 3},
    {"LOB", tTextConvParam::kPageLob, tTextConvParam::kCsv, "export_1_1.CSV", ',', true, 0},
    {"DADiSP", tTextConvParam::kPageDadisp, tTextConvParam::kHed, "export_1_1.DAT", ',', false, -10001},
};

tTextConvParam WholeSheet(const Layout& layout)
{
    tTextConvParam options;
    options.page = layout.page;
    options.format = layout.format;
    options.bTitle = false;
    options.columnLimit = tTextConvParam::kMaxColumnLimit;
    options.rowLimit = tTextConvParam::kMaxRowLimit;
    return options;
}

int64_t PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string ReadFile(const fs::path& path)
{
    std::string bytes(fs::file_size(path), '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

// The value as the list shows it by format code (fixed decimals, exponent
// forms with three-digit exponents, "%.18g"), written at `p` by to_chars;
// returns the end. A zero is written without a sign, as the list writes it.
// Plain code: no string, and the exponent is found where to_chars puts it.
char* PutNumber(char* p, double value, int16_t code)
{
    const std::chars_format form = code == -10001 ? std::chars_format::general
                                   : code >= 51   ? std::chars_format::scientific
                                                  : std::chars_format::fixed;
    const int precision = code == -10001 ? 18 : code >= 51 ? code - 50 : code;
    char* end = std::to_chars(p, p + 64, value, form, precision).ptr;
    if (*p == '-') {
        const char* q = p + 1;
        while (q != end && (*q == '0' || *q == '.'))
            ++q;
        if (q == end || *q == 'e') {
            std::memmove(p, p + 1, static_cast<size_t>(end - p - 1));
            --end;
        }
    }
    // "e+dd" at the end gets the original runtime's third exponent digit.
    if (form != std::chars_format::fixed && end - p >= 4 && end[-4] == 'e') {
        end[0] = end[-1];
        end[-1] = end[-2];
        end[-2] = '0';
        ++end;
    }
    return end;
}

// The channels' values sample by sample, as the floor reads them: from
// memory, computed before any timing.
const std::vector<float>& PlainValues()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(static_cast<size_t>(kExportRows) * kExportChannels);
        for (int i = 0; i < kExportRows; ++i)
            for (int ch = 0; ch < kExportChannels; ++ch)
                v[static_cast<size_t>(i) * kExportChannels + ch] = static_cast<float>(SampleValue(ch, i));
        return v;
    }();
    return values;
}

// The sample lines by hand: row number, time in seconds, the values, into
// one buffer written by write(2) whenever it holds a megabyte.
void WritePlainLines(const fs::path& path, const Layout& layout, bool fixedOnly)
{
    const std::vector<float>& values = PlainValues();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    constexpr size_t kFlush = 1 << 20;
    // A line is at most the row number and 17 fields of 64 bytes.
    std::vector<char> buffer(kFlush + 2048);
    char* const start = buffer.data();
    char* p = start;
    bool failed = false;
    for (int i = 0; i < kExportRows && !failed; ++i) {
        if (layout.rowNumber) {
            p = std::to_chars(p, p + 16, i + 1).ptr;
            if (layout.timeCode)
                *p++ = layout.separator;
        }
        if (layout.timeCode)
            p = PutNumber(p, i * 0.001, layout.timeCode);
        const float* row = values.data() + static_cast<size_t>(i) * kExportChannels;
        for (int ch = 0; ch < kExportChannels; ++ch) {
            *p++ = layout.separator;
            p = PutNumber(p, row[ch], ChannelFormat(ch, fixedOnly));
        }
        *p++ = '\r';
        *p++ = '\n';
        if (static_cast<size_t>(p - start) >= kFlush) {
            failed = ::write(fd, start, static_cast<size_t>(p - start)) < 0;
            p = start;
        }
    }
    if (!failed && p != start && ::write(fd, start, static_cast<size_t>(p - start)) < 0)
        failed = true;
    ::close(fd);
}

// The processor time of this thread, in seconds: on a machine that other
// work keeps busy, the export and its floor are compared by the time they
// ran, not by the time they waited.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall seconds since `from`.
double WallSeconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Turns of the export and its floor, one after the other in each turn, so
// that both see the same load, the same page cache and the same disk.
constexpr int kExportTurns = 5;

// The value list's export of the whole sheet, arg: the layout, in turns
// with the floor: the same sample lines written by WritePlainLines, each
// into a new file as the export makes one. Counters, medians over the
// turns: `of_floor`, the export's pace over the floor's in processor time
// (bytes per second of each, so the export's header lines count for it),
// `of_floor_wall` the same in wall time (both files in memory, see
// ExportDir), `of_floor_paired` the median of the turns' own processor-time
// paces, export_ms and
// floor_ms (processor time), and the growth of the peak memory.
void ValueListExport(benchmark::State& state, bool fixedOnly)
{
    static ExportDocument mixed(false);
    static ExportDocument fixed(true);
    ExportDocument& document = fixedOnly ? fixed : mixed;
    const Layout& layout = kLayouts[state.range(0)];
    state.SetLabel(layout.name);
    const fs::path out = ExportDir() / "export";
    const fs::path written = out / layout.file;
    const fs::path plain = ExportDir() / "plain.txt";
    PlainValues();
    const int64_t before = PeakKiB();
    std::vector<double> oursCpu, floorCpu, oursWall, floorWall;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        auto wall = std::chrono::steady_clock::now();
        double cpu = ThreadSeconds();
        document.view->WriteSplitText(fw::CString((out / "export.KIVD").string()), WholeSheet(layout));
        oursCpu.push_back(ThreadSeconds() - cpu);
        oursWall.push_back(WallSeconds(wall));
        state.SetIterationTime(oursWall.back());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(fs::file_size(written)));

        fs::remove(plain);
        wall = std::chrono::steady_clock::now();
        cpu = ThreadSeconds();
        WritePlainLines(plain, layout, fixedOnly);
        floorCpu.push_back(ThreadSeconds() - cpu);
        floorWall.push_back(WallSeconds(wall));
    }
    state.counters["peak_growth_MiB"] = static_cast<double>(PeakKiB() - before) / 1024.0;

    // The floor has to have written the very same sample lines.
    const std::string ours_text = ReadFile(written);
    const std::string floor_text = ReadFile(plain);
    if (!std::string_view(ours_text).ends_with(floor_text))
        state.SkipWithError("the export and the floor wrote different sample lines");
    const double sizes = static_cast<double>(ours_text.size()) / static_cast<double>(floor_text.size());
    state.counters["of_floor"] = Median(floorCpu) / Median(oursCpu) * sizes;
    state.counters["of_floor_wall"] = Median(floorWall) / Median(oursWall) * sizes;
    // Each turn's export against the floor run right after it: a load that
    // changes from turn to turn moves both.
    std::vector<double> paired;
    for (size_t i = 0; i < oursCpu.size(); ++i)
        paired.push_back(floorCpu[i] / std::max(oursCpu[i], 1e-9) * sizes);
    state.counters["of_floor_paired"] = Median(paired);
    state.counters["export_ms"] = Median(oursCpu) * 1e3;
    state.counters["floor_ms"] = Median(floorCpu) * 1e3;
    fs::remove_all(out);
    fs::remove(plain);
}
void BM_ValueListExport(benchmark::State& state) { ValueListExport(state, false); }
BENCHMARK(BM_ValueListExport)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kExportTurns);
// Every channel in fixed decimals.
void BM_ValueListExportFixed(benchmark::State& state) { ValueListExport(state, true); }
BENCHMARK(BM_ValueListExportFixed)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kExportTurns);

void BM_ValueListExportFloor(benchmark::State& state)
{
    const Layout& layout = kLayouts[state.range(0)];
    state.SetLabel(layout.name);
    const fs::path plain = ExportDir() / "plain.txt";
    PlainValues();
    for (auto _ : state) {
        WritePlainLines(plain, layout, false);
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(fs::file_size(plain)));
    }
    fs::remove(plain);
}
BENCHMARK(BM_ValueListExportFloor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// 64 channels of 10^6 values in a document of its own.
std::unique_ptr<CKivDataDoc> MakeChannels()
{
    Env();
    auto doc = std::make_unique<CKivDataDoc>();
    doc->CreateNewContents();
    CKivSPTankData& list = doc->GetBoxArray().GetTankList();
    list.SetDataCount(kRows, true);
    list.SetChannelCount(kChannels);
    for (int ch = 0; ch < kChannels; ++ch) {
        CDataTankObject* tank = list.GetObjectAt(ch);
        for (int i = 0; i < kRows; i += 997)
            tank->SetValue(i, ch + i * 0.5);
    }
    return doc;
}

void ChannelFiles(benchmark::State& state, bool compress)
{
    auto doc = MakeChannels();
    CKivDataBoxArray& boxes = doc->GetBoxArray();
    boxes.SetCompressFiles(compress);
    const fs::path folder = BenchDir() / "channels";
    fs::create_directories(folder);
    fw::CMemFile mem;
    using Clock = std::chrono::steady_clock;
    Clock::duration saving{};
    Clock::duration loading{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            fw::CArchive ar(&mem, fw::CArchive::store);
            ar.m_pDocument = doc.get();
            for (int ch = 0; ch < kChannels; ++ch)
                boxes.SaveOrLoadChannelFile(ar, fw::fs::PathJoin(folder.string(), fw::Format("CH%d", ch + 1)),
                                            boxes.GetTankList().GetObjectAt(ch));
            boxes.CommitSave();
        }
        const auto saved = Clock::now();
        {
            fw::CMemFile empty;
            fw::CArchive ar(&empty, fw::CArchive::load);
            ar.m_pDocument = doc.get();
            for (int ch = 0; ch < kChannels; ++ch)
                boxes.SaveOrLoadChannelFile(ar, fw::fs::PathJoin(folder.string(), fw::Format("CH%d", ch + 1)),
                                            boxes.GetTankList().GetObjectAt(ch));
        }
        saving += saved - start;
        loading += Clock::now() - saved;
        state.SetBytesProcessed(state.bytes_processed() + int64_t(2) * kChannels * kRows * int64_t(sizeof(float)));
    }
    // Saving and loading apart: each has to keep its own pace.
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["save_ms"] = ms(saving);
    state.counters["load_ms"] = ms(loading);
    fs::remove_all(folder);
}

void BM_ChannelFiles(benchmark::State& state) { ChannelFiles(state, false); }
void BM_ChannelFilesCompressed(benchmark::State& state) { ChannelFiles(state, true); }
BENCHMARK(BM_ChannelFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChannelFilesCompressed)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same bytes written and read back with plain stdio.
void BM_PlainChannelFiles(benchmark::State& state)
{
    const fs::path folder = BenchDir() / "plain";
    fs::create_directories(folder);
    std::vector<float> values(kRows, 1.5f);
    for (auto _ : state) {
        for (int ch = 0; ch < kChannels; ++ch) {
            const fs::path p = folder / ("CH" + std::to_string(ch + 1));
            FILE* f = std::fopen(p.c_str(), "wb");
            std::fwrite(values.data(), sizeof(float), values.size(), f);
            std::fclose(f);
            f = std::fopen(p.c_str(), "rb");
            std::fread(values.data(), sizeof(float), values.size(), f);
            std::fclose(f);
        }
        state.SetBytesProcessed(state.bytes_processed() + int64_t(2) * kChannels * kRows * int64_t(sizeof(float)));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_PlainChannelFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening a data document of 64 channels of 10^6 measured-like values
// (a wave with drift: real floats, not runs of one value), its channel
// files compressed or plain, read by one thread and by one per core. The
// floor: read(2) of the plain channel files' bytes, one after another.
constexpr int kOpenRows = 1000000;
constexpr int kOpenChannels = 64;

// A document of `channels` channels of `rows` values each, saved in a
// folder of its own under `name`; made once per run.
fs::path SavedChannelDocument(const char* name, bool compress, int channels, int rows)
{
    const fs::path folder = BenchDir() / name;
    const fs::path path = folder / "OPEN.kivd";
    if (fs::exists(path))
        return path;
    Env();
    fs::create_directories(folder);
    CKivDataDoc doc;
    bench::FillRecord(doc, channels, rows, [](int ch, int i) { return SampleValue(ch % 16, i); });
    CKivDataBoxArray& boxes = doc.GetBoxArray();
    doc.GetAdSet().m_nNum = rows;
    doc.GetAdSet().m_dClk = 1;
    doc.RebuildChannels();
    boxes.SetCompressFiles(compress);
    if (!doc.OnSaveDocument(fw::CString(path.string())))
        return {};
    return path;
}

fs::path SavedChannelDocument(bool compress)
{
    return SavedChannelDocument(compress ? "open-packed" : "open-plain", compress, kOpenChannels, kOpenRows);
}

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Bytes of the files in the work folder of the cache tanks.
uint64_t WorkFolderBytes()
{
    uint64_t bytes = 0;
    for (const auto& e : fs::directory_iterator(BenchDir() / "cache"))
        bytes += e.file_size();
    return bytes;
}

// One open of the document: the wall and processor time (all threads) of
// opening it and, when `scan` is set, of reading every value once (the
// summary a first drawing builds), so that the time compares with reading
// the files' bytes; then, apart, the time the closing takes (dropping the
// document removes its work files: not part of opening), and the bytes the
// open put into the work folder. No `error` when all went well.
struct OpenRun {
    double wallMs = 0;
    double cpuMs = 0;
    double closeMs = 0;
    uint64_t workBytes = 0;
    const char* error = nullptr;
};

OpenRun OpenOnce(const fs::path& path, unsigned threads, bool scan)
{
    using Clock = std::chrono::steady_clock;
    OpenRun run;
    const auto start = Clock::now();
    const double cpuBefore = ProcessCpuMs();
    auto doc = std::make_unique<CKivDataDoc>();
    doc->GetBoxArray().SetFileThreads(threads);
    if (!doc->OnOpenDocument(fw::CString(path.string()))) {
        run.error = "the document did not open";
        return run;
    }
    CKivSPTankData& list = doc->GetBoxArray().GetTankList();
    if (scan) {
        for (int ch = 0; ch < kOpenChannels; ++ch) {
            auto* channel = dynamic_cast<CCalcuDataTank*>(list.GetObjectAt(ch));
            if (!channel || !channel->GetResultTank()->GetValueSummary())
                run.error = "a channel has no summary";
        }
    }
    run.cpuMs = ProcessCpuMs() - cpuBefore;
    const auto opened = Clock::now();
    run.wallMs = std::chrono::duration<double, std::milli>(opened - start).count();
    run.workBytes = WorkFolderBytes();
    if (list.GetObjectAt(kOpenChannels - 1)->GetDataCount() != kOpenRows)
        run.error = "the last channel came back short";
    doc.reset();
    run.closeMs = std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
    return run;
}

// Arg 0: plain or compressed files; arg 1: threads (0: one per core); arg
// 2: 1 when every channel's summary (what a first drawing reads) is then
// asked for, so that the time covers every value read once, whether the
// open's statistics pass built the summaries or they are built now. Each
// iteration is timed by hand (OpenOnce), the closing left out. The cpu_ms
// counter is the processor time of all threads: on a machine that other
// work keeps busy, cpu_ms over the wall time tells how many cores the load
// kept busy. close_ms: what dropping the document then took. work_MiB: what
// the open put into the work folder (plain files are read where they are).
void BM_OpenChannelFiles(benchmark::State& state)
{
    const bool compress = state.range(0) == 1;
    const bool scan = state.range(2) == 1;
    const fs::path path = SavedChannelDocument(compress);
    if (path.empty()) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    double cpuMs = 0;
    double closeMs = 0;
    uint64_t workBytes = 0;
    for (auto _ : state) {
        const OpenRun run = OpenOnce(path, static_cast<unsigned>(state.range(1)), scan);
        if (run.error) {
            state.SkipWithError(run.error);
            break;
        }
        state.SetIterationTime(run.wallMs / 1e3);
        cpuMs += run.cpuMs;
        closeMs += run.closeMs;
        workBytes += run.workBytes;
        state.SetBytesProcessed(state.bytes_processed() + int64_t(kOpenChannels) * kOpenRows * int64_t(sizeof(float)));
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["close_ms"] = benchmark::Counter(closeMs, benchmark::Counter::kAvgIterations);
    state.counters["work_MiB"] =
        benchmark::Counter(static_cast<double>(workBytes) / (1 << 20), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenChannelFiles)
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->ArgNames({"compressed", "threads", "scan"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// Restricts this thread, and the threads it starts, to `cpus`; answers the
// set it had.
cpu_set_t PinTo(const cpu_set_t& cpus)
{
    cpu_set_t had;
    CPU_ZERO(&had);
    sched_getaffinity(0, sizeof had, &had);
    sched_setaffinity(0, sizeof cpus, &cpus);
    return had;
}

// The first core of those this process may use.
cpu_set_t FirstOwnCore()
{
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    return one;
}

// The compressed document opened with a thread per core, in turns on one
// core of those this process may use (the floor) and on all of them, so
// that both see the same load. Counters, medians over the iterations:
// one_core_ms and all_cores_ms (wall), speedup (their ratio),
// one_core_cpu_ms and all_cores_cpu_ms (processor time of all threads) and
// busy_cores (all_cores_cpu_ms over all_cores_ms: how many cores the open
// and the load beside it left to it). The time is that of the turns on all
// cores.
void BM_OpenCompressedOneCoreAndAll(benchmark::State& state)
{
    const fs::path path = SavedChannelDocument(true);
    if (path.empty()) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    const cpu_set_t one = FirstOwnCore();
    std::vector<double> oneWall, oneCpu, allWall, allCpu;
    for (auto _ : state) {
        const cpu_set_t had = PinTo(one);
        const OpenRun single = OpenOnce(path, 0, false);
        PinTo(had);
        const OpenRun many = OpenOnce(path, 0, false);
        if (single.error || many.error) {
            state.SkipWithError(single.error ? single.error : many.error);
            break;
        }
        state.SetIterationTime(many.wallMs / 1e3);
        oneWall.push_back(single.wallMs);
        oneCpu.push_back(single.cpuMs);
        allWall.push_back(many.wallMs);
        allCpu.push_back(many.cpuMs);
    }
    state.counters["one_core_ms"] = Median(oneWall);
    state.counters["all_cores_ms"] = Median(allWall);
    state.counters["speedup"] = MedianRatio(oneWall, allWall);
    state.counters["one_core_cpu_ms"] = Median(oneCpu);
    state.counters["all_cores_cpu_ms"] = Median(allCpu);
    state.counters["busy_cores"] = MedianRatio(allCpu, allWall);
    state.counters["cores"] = CPU_COUNT(&all);
}
BENCHMARK(BM_OpenCompressedOneCoreAndAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OpenChannelFilesFloor(benchmark::State& state)
{
    const fs::path folder = SavedChannelDocument(false).parent_path();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        int64_t bytes = 0;
        for (int ch = 0; ch < kOpenChannels; ++ch) {
            const int fd = ::open((folder / ("CH" + std::to_string(ch + 1))).c_str(), O_RDONLY);
            for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
                bytes += got;
            if (fd >= 0)
                ::close(fd);
        }
        state.SetBytesProcessed(state.bytes_processed() + bytes);
    }
}
BENCHMARK(BM_OpenChannelFilesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// `cat` of the plain document's folder: every file, the ".kivd" included,
// read through a buffer of cat's size.
void BM_OpenFolderCatFloor(benchmark::State& state)
{
    const fs::path folder = SavedChannelDocument(false).parent_path();
    std::vector<char> buffer(128 << 10);
    for (auto _ : state) {
        int64_t bytes = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            const int fd = ::open(e.path().c_str(), O_RDONLY);
            for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
                bytes += got;
            if (fd >= 0)
                ::close(fd);
        }
        state.SetBytesProcessed(state.bytes_processed() + bytes);
    }
}
BENCHMARK(BM_OpenFolderCatFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// A long record as a user opens it: 16 channels of 10^7 values in plain
// channel files (640 MB), and a quarter as long beside it so that the
// memory's growth with the length shows; the document opened and its first page (the
// input channels' table, with each channel's extremes and average) painted
// into a picture, against `cat` of the document's folder run as a process
// in the same turn, so that both see the same load and the same page cache.
constexpr int kLongRows = 10000000;
constexpr int kLongChannels = 16;

struct Timed {
    double wallMs = 0;
    double cpuMs = 0;
};

// `cat` of every file of `folder` into /dev/null: wall and processor time.
bool CatFolder(const fs::path& folder, Timed& timed)
{
    std::vector<std::string> args{"cat"};
    for (const auto& e : fs::directory_iterator(folder))
        args.push_back(e.path().string());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    timed.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    timed.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The peak resident memory is counted from here on: it starts again at
// what the process holds now.
void ResetPeakMemory()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Opens the document and paints its first page into `screen`, the window
// system's picture of the program's window, made and painted before as a
// shown main window's is; no error when the page shows every channel's
// statistics.
const char* OpenAndPaint(const fs::path& path, int rows, int channels, QImage& screen, Timed& timed,
                         double& growthMiB)
{
    ResetPeakMemory();
    const double before = PeakResidentMiB();
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = ProcessCpuMs();
    auto doc = std::make_unique<CKivDataDoc>();
    if (!doc->OnOpenDocument(fw::CString(path.string())))
        return "the document did not open";
    QWidget host;
    host.resize(1600, 1000);
    auto* view = new CKivDataChView;
    view->Create(&host, doc.get());
    view->Widget()->resize(1600, 1000);
    view->OnInitialUpdate();
    host.render(&screen);
    timed.cpuMs = ProcessCpuMs() - cpuBefore;
    timed.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    growthMiB = PeakResidentMiB() - before;
    CKivSPTankData& list = doc->GetBoxArray().GetTankList();
    for (int ch = 0; ch < channels; ++ch) {
        CDataTankObject* tank = list.GetObjectAt(ch);
        if (tank->GetDataCount() != rows)
            return "a channel came back short";
        if (!std::isfinite(tank->GetMax()) || !std::isfinite(tank->GetMin()) || !std::isfinite(tank->GetAverage()))
            return "a channel has no statistics";
    }
    if (screen.pixelColor(0, 0) == QColor(Qt::magenta))
        return "the page was not painted";
    return nullptr;
}

// The same long record opened by the program itself: the whole program
// started as a process with the document on its command line, ended at
// the first paint of the document's window (bench_data_open_run, beside
// this benchmark), against `cat` of the document's folder as a process, in
// turns. Every start has settings and data folders of its own, as a first
// start has. Under an X server when DISPLAY is set, else offscreen.
struct ProcessRun {
    double startedAtMs = 0; // benchmain::SteadyMs() just before the start
    double wallMs = 0;
    double cpuMs = 0;
    int status = -1;
};

ProcessRun RunProcess(const std::vector<std::string>& words, const std::vector<std::string>& extraEnv)
{
    ProcessRun run;
    std::vector<std::string> args = words;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra entries replace those of the same names.
    std::vector<std::string> envs = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const std::string_view key = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return x.starts_with(key); }))
            envs.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    run.startedAtMs = benchmain::SteadyMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = benchmain::SteadyMs() - run.startedAtMs;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// One open and paint in a process of its own: this program started again
// with KIV_OPEN_ALONE naming the document, its size and a file for the
// figures, running BM_OpenAndPaintInThisProcess alone. Qt has started
// and painted a window there before the open is timed, as in the program.
constexpr const char* kOpenAloneVariable = "KIV_OPEN_ALONE";

const char* OpenAndPaintAlone(const fs::path& path, int rows, int channels, Timed& timed, double& growthMiB)
{
    const fs::path figures = BenchDir() / "open-alone-figures";
    fs::remove(figures);
    const std::string request =
        path.string() + "|" + std::to_string(rows) + "|" + std::to_string(channels) + "|" + figures.string();
    const ProcessRun child = RunProcess({fs::canonical("/proc/self/exe").string(),
                                         "--benchmark_filter=^BM_OpenAndPaintInThisProcess/"},
                                        {std::string(kOpenAloneVariable) + "=" + request});
    if (child.status != 0)
        return "the process that opens the document alone failed";
    FILE* f = std::fopen(figures.c_str(), "r");
    if (!f)
        return "the process that opens the document alone wrote no figures";
    int ok = 0;
    const int read = std::fscanf(f, "%d %lf %lf %lf", &ok, &timed.wallMs, &timed.cpuMs, &growthMiB);
    std::fclose(f);
    if (read != 4 || !ok)
        return "the document did not open and paint in a process of its own";
    return nullptr;
}

// The child's side of OpenAndPaintAlone.
void BM_OpenAndPaintInThisProcess(benchmark::State& state)
{
    const char* request = std::getenv(kOpenAloneVariable);
    std::string words[4];
    std::string_view rest = request ? request : "";
    for (std::string& word : words) {
        const size_t bar = rest.find('|');
        word = std::string(rest.substr(0, bar));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    Env();
    // The program's main window, its menus and status line in text, has
    // been painted before a user opens a record: the fonts are loaded, and
    // the window system holds the window's picture, which the document's
    // window paints into again.
    QImage screen(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    {
        QWidget shown;
        shown.resize(1600, 1000);
        auto* status = new QLabel(QStringLiteral("Ready"), &shown);
        status->move(4, 980);
        shown.render(&screen);
    }
    // What no paint of the page leaves: a first pixel still this colour
    // means nothing was painted.
    screen.fill(Qt::magenta);
    Timed timed;
    double growth = 0;
    const char* error = nullptr;
    for (auto _ : state)
        error = OpenAndPaint(words[0], std::atoi(words[1].c_str()), std::atoi(words[2].c_str()), screen, timed,
                             growth);
    if (error)
        std::fprintf(stderr, "%s\n", error);
    if (FILE* f = std::fopen(words[3].c_str(), "w")) {
        std::fprintf(f, "%d %.3f %.3f %.3f\n", error ? 0 : 1, timed.wallMs, timed.cpuMs, growth);
        std::fclose(f);
    }
}

// Counters, medians over the turns: cat_ms and open_ms (wall), of_cat
// (their ratio, the goal's figure), cat_cpu_ms and open_cpu_ms (processor
// time, all threads), peak_growth_MiB (the open's peak resident memory
// over what the process held before). Each open runs in a process of its
// own (OpenAndPaintAlone), so that no size gains from what an earlier one
// left in the process.
void BM_OpenLongRecordOverCat(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    const std::string name = "open-long-" + std::to_string(rows) + "x" + std::to_string(channels);
    const fs::path path = SavedChannelDocument(name.c_str(), false, channels, rows);
    if (path.empty()) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    std::vector<double> catWall, catCpu, openWall, openCpu, growth;
    for (auto _ : state) {
        Timed cat, open;
        if (!CatFolder(path.parent_path(), cat)) {
            state.SkipWithError("cat failed");
            break;
        }
        double grew = 0;
        if (const char* error = OpenAndPaintAlone(path, rows, channels, open, grew)) {
            state.SkipWithError(error);
            break;
        }
        state.SetIterationTime(open.wallMs / 1e3);
        catWall.push_back(cat.wallMs);
        catCpu.push_back(cat.cpuMs);
        openWall.push_back(open.wallMs);
        openCpu.push_back(open.cpuMs);
        growth.push_back(grew);
    }
    state.counters["cat_ms"] = Median(catWall);
    state.counters["open_ms"] = Median(openWall);
    state.counters["of_cat"] = MedianRatio(openWall, catWall);
    state.counters["cat_cpu_ms"] = Median(catCpu);
    state.counters["open_cpu_ms"] = Median(openCpu);
    state.counters["peak_growth_MiB"] = Median(growth);
}
// Sixteen channels, and one channel of ten times the rows (a long record of
// a single input, whose time axis is as long as its values).
BENCHMARK(BM_OpenLongRecordOverCat)
    ->ArgNames({"rows", "channels"})
    ->Args({kLongRows / 4, kLongChannels})
    ->Args({kLongRows, kLongChannels})
    ->Args({kLongRows * 10, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The program started on `document` by `runner` (bench_data_open_run) with
// a profile and data folder of its own, as a user starts it: the whole
// process, what it wrote of itself, and the time from its start to its
// painted window.
struct ProgramRun {
    ProcessRun process;
    benchmain::RunFigures figures;
    double paintedMs = 0;
    bool painted = false;
};

ProgramRun RunOpenProgram(const fs::path& runner, const fs::path& document, int turn)
{
    const fs::path home = BenchDir() / ("program-" + std::to_string(turn));
    fs::create_directories(home);
    const fs::path figuresFile = home / "figures";
    ProgramRun run;
    run.process = RunProcess({runner.string(), document.string()},
                             {"XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_DATA_HOME=" + (home / "data").string(),
                              std::string(benchmain::kFiguresFileVariable) + "=" + figuresFile.string()});
    run.figures = benchmain::ReadWrittenFigures(figuresFile.c_str());
    fs::remove_all(home);
    run.painted = run.process.status == 0 && run.figures.paintedAtMs > run.process.startedAtMs;
    run.paintedMs = run.figures.paintedAtMs - run.process.startedAtMs;
    return run;
}

// Counters, medians over the turns: cat_ms and program_ms (wall, from the
// start of each process to its end), of_cat (their ratio), painted_ms
// (from the program's start to its painted window, without the kernel's
// taking the process down after it) and painted_of_cat, program_cpu_ms
// (processor time of all its threads) and program_peak_MiB (its peak
// resident memory as it writes it at its end, which must not grow with the
// record's length beyond what the program's start takes).
void BM_ProgramOpenLongRecordOverCat(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string name = "open-long-" + std::to_string(rows) + "x" + std::to_string(kLongChannels);
    const fs::path path = SavedChannelDocument(name.c_str(), false, kLongChannels, rows);
    const fs::path runner = fs::canonical("/proc/self/exe").parent_path() / "bench_data_open_run";
    if (path.empty() || !fs::exists(runner)) {
        state.SkipWithError(path.empty() ? "the document could not be saved" : "bench_data_open_run is missing");
        return;
    }
    std::vector<std::string> cat{"/bin/cat"};
    for (const auto& e : fs::directory_iterator(path.parent_path()))
        cat.push_back(e.path().string());
    std::vector<double> catWall, programWall, painted, programCpu, programPeak;
    int turn = 0;
    for (auto _ : state) {
        const ProcessRun plain = RunProcess(cat, {});
        const ProgramRun program = RunOpenProgram(runner, path, turn++);
        if (plain.status != 0 || !program.painted) {
            state.SkipWithError(plain.status != 0 ? "cat failed" : "the program did not paint the data window");
            break;
        }
        state.SetIterationTime(program.process.wallMs / 1e3);
        catWall.push_back(plain.wallMs);
        programWall.push_back(program.process.wallMs);
        painted.push_back(program.paintedMs);
        programCpu.push_back(program.process.cpuMs);
        programPeak.push_back(program.figures.peakMiB);
    }
    if (catWall.empty())
        return;
    state.counters["cat_ms"] = Median(catWall);
    state.counters["program_ms"] = Median(programWall);
    state.counters["of_cat"] = MedianRatio(programWall, catWall);
    state.counters["painted_ms"] = Median(painted);
    state.counters["painted_of_cat"] = MedianRatio(painted, catWall);
    state.counters["program_cpu_ms"] = Median(programCpu);
    state.counters["program_peak_MiB"] = Median(programPeak);
}
BENCHMARK(BM_ProgramOpenLongRecordOverCat)
    ->ArgName("rows")
    ->Arg(kLongRows / 4)
    ->Arg(kLongRows)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The compressed document of BM_OpenCompressedOneCoreAndAll opened by the
// program as a user starts it, in turns on one core and on all. Counters,
// medians over the turns: one_core_ms, all_cores_ms (whole processes) and
// speedup, and painted_one_core_ms, painted_all_cores_ms and
// painted_speedup from each start to the painted window. What every start
// of the program takes (the loader, Qt's start, the main window) and the
// kernel's taking a process down run on one core either way.
void BM_ProgramOpenCompressedOneCoreAndAll(benchmark::State& state)
{
    const fs::path path = SavedChannelDocument(true);
    const fs::path runner = fs::canonical("/proc/self/exe").parent_path() / "bench_data_open_run";
    if (path.empty() || !fs::exists(runner)) {
        state.SkipWithError(path.empty() ? "the document could not be saved" : "bench_data_open_run is missing");
        return;
    }
    const cpu_set_t one = FirstOwnCore();
    std::vector<double> oneWall, allWall, onePainted, allPainted;
    int turn = 0;
    for (auto _ : state) {
        const cpu_set_t had = PinTo(one);
        const ProgramRun single = RunOpenProgram(runner, path, turn++);
        PinTo(had);
        const ProgramRun many = RunOpenProgram(runner, path, turn++);
        if (!single.painted || !many.painted) {
            state.SkipWithError("the program did not paint the data window");
            break;
        }
        state.SetIterationTime(many.process.wallMs / 1e3);
        oneWall.push_back(single.process.wallMs);
        allWall.push_back(many.process.wallMs);
        onePainted.push_back(single.paintedMs);
        allPainted.push_back(many.paintedMs);
    }
    if (oneWall.empty())
        return;
    state.counters["one_core_ms"] = Median(oneWall);
    state.counters["all_cores_ms"] = Median(allWall);
    state.counters["speedup"] = MedianRatio(oneWall, allWall);
    state.counters["painted_one_core_ms"] = Median(onePainted);
    state.counters["painted_all_cores_ms"] = Median(allPainted);
    state.counters["painted_speedup"] = MedianRatio(onePainted, allPainted);
}
BENCHMARK(BM_ProgramOpenCompressedOneCoreAndAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv(kOpenAloneVariable))
        benchmark::RegisterBenchmark("BM_OpenAndPaintInThisProcess", BM_OpenAndPaintInThisProcess)->Iterations(1);
    const int status = benchmain::Run(argc, argv, benchmain::Options(benchmain::App::Widgets));
    // The saved documents take hundreds of megabytes of the temporary folder.
    fs::remove_all(BenchDir());
    fs::remove_all(ExportDir());
    return status;
}
