// The frequency records of a full control unit: 80 PEAK/V analyses of
// 200 + 200 slices. The import of its header and count file, the save and
// load of its frequency-data file, and its VO-8025 CSV file with every
// block (each analysis also apart), each against a baseline in the same
// binary that only moves the same bytes.
//
// Files live in KIV_BENCH_DIR (default: the system's temporary folder).

#include "bench/support/BenchMain.h"
#include "common/base/CommonBaseClasses.h"
#include "common/tank/TankClasses.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/Object.h"
#include "framework/core/testing/ServiceScope.h"
#include "frequency/document/FrequencyDocClasses.h"
#include "frequency/document/HistDoc.h"
#include "frequency/document/HistOutParam.h"
#include "frequency/model/FrequencyModelClasses.h"
#include "frequency/model/HistCountArray.h"
#include "grid/model/GridClasses.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSeries = 80;
constexpr int kSlices = 200;
// 2 * (200 + 200) = 800 counts for each series, so 64000 counts or 256000 bytes for the whole
// record.
constexpr int kCountsPerSeries = 2 * (kSlices + kSlices);

// The static's initializer runs once, however many benchmarks call this. Each benchmark that makes
// model objects or documents calls it before doing so.
void RegisterOnce()
{
    static const bool registered = [] {
        fw::RegisterClasses();
        RegisterCommonBaseClasses();
        RegisterTankClasses();
        RegisterGridClasses();
        RegisterFrequencyModelClasses();
        RegisterFrequencyDocClasses();
        return true;
    }();
    (void)registered;
}

// An existing folder is no error for create_directories, so this can be called again for every
// file.
std::filesystem::path BenchFolder()
{
    const char* folder = std::getenv("KIV_BENCH_DIR");
    std::filesystem::path root = folder ? folder : std::filesystem::temp_directory_path();
    root /= "kiv-frequency-bench";
    std::filesystem::create_directories(root);
    return root;
}

// Builds the header as text, one "KEY value" line ended by CR LF for each entry. SERIES becomes
// "DN_1,DN_2,...,DN_80" and INPUT_CH "1,2,...,80".
std::string Header()
{
    std::string series;
    for (int i = 1; i <= kSeries; ++i)
        series += (i > 1 ? "," : "") + std::string("DN_") + std::to_string(i);
    std::string channels;
    for (int i = 1; i <= kSeries; ++i)
        channels += (i > 1 ? "," : "") + std::to_string(i);
    // NUM_SERIES, SLICE_XP and SLICE_XM are written out as text and must be changed together with
    // kSeries and kSlices, or the header no longer fits the count file.
    const std::pair<const char*, std::string> keys[] = {
        {"SERIES", series}, {"NUM_SERIES", "80"}, {"RATE", "1000"}, {"OPERATION", "PEAK/V"},
        {"INPUT_CH", channels}, {"FULLSCALE", "2000"}, {"HYSTERISYS", "100"}, {"SLICE_XP", "200"},
        {"SLICE_XM", "200"}, {"MCL", "0"}, {"TIME_SAMPLE", "10"}, {"SENSOR_MODE", "33"},
        {"ATTENATE", "20000"}, {"FILTER", "300"}, {"F_PROPERTY", "1"}, {"AC_COUPLE", "0.5"}, {"DMC", "0"},
        {"RJC", "1"}, {"CAPACITY", "5"}, {"RATED_OUT", "2.5"}, {"COEFFICIENT", "0.5"}, {"POINT", "1"},
        {"PHY_UNITS", "kgf"}, {"INT_RESOLUTION", "1"},
    };
    std::string text;
    for (const auto& [key, value] : keys)
        text += std::string(key) + " " + value + "\r\n";
    return text;
}

// Layout: 256 bytes, then 8 and 32 bytes for each series, then the 4-byte counts. That is 256 +
// 3200 + 256000 = 259456 bytes; whatever is not set below stays zero.
std::vector<uint8_t> CountFile()
{
    std::vector<uint8_t> bytes(256 + 40 * kSeries, 0);
    // The same six bytes go to offsets 0 and 8. They return as the digits in the file name that
    // SavedFile() removes, H090304050607, so the two must be changed together.
    const uint8_t start[] = {9, 3, 4, 5, 6, 7};
    std::memcpy(bytes.data(), start, sizeof start);
    std::memcpy(bytes.data() + 8, start, sizeof start);
    for (int i = 0; i < kSeries; ++i) {
        const int16_t extremes[] = {1200, -800, 150};
        // The 32-byte entries follow the 8-byte ones: the first starts at 256 + 640 = 896, the
        // next at 928. The three values fill the first 6 bytes of each.
        std::memcpy(bytes.data() + 256 + 8 * kSeries + 32 * i, extremes, sizeof extremes);
    }
    for (int i = 0; i < kSeries * kCountsPerSeries; ++i) {
        // Spreads the counts over 0 to 99999 in a repeatable way: i = 13 gives 102947 % 100000 =
        // 2947. The largest product, 63999 * 7919, still fits an int.
        const uint32_t count = static_cast<uint32_t>((i * 7919) % 100000);
        // Appends the count in the machine's own byte order, which is low byte first on a
        // little-endian processor.
        const auto* p = reinterpret_cast<const uint8_t*>(&count);
        bytes.insert(bytes.end(), p, p + 4);
    }
    return bytes;
}

struct Record {
    std::string header = Header();
    std::vector<uint8_t> counts = CountFile();
};

// Built on the first call and only read afterwards, so every import starts from the same bytes.
const Record& SharedRecord()
{
    static const Record record;
    return record;
}

// Reads the header before the counts, because only the header states how many series and slices
// there are. The caller takes over the returned array: it is either held in a unique_ptr or passed
// to CreateFile. A failed read ends the program, as no timing would mean anything then.
CHistCountArray* Import()
{
    const Record& r = SharedRecord();
    auto* a = new CHistCountArray;
    if (!a->ReadHedHeader(r.header.c_str(), 0) || !a->ReadDatCounts(r.counts, 0))
        std::abort();
    return a;
}

// Baseline: the counts copied once into doubles, as a table needs them.
void BM_CopyCountsAsDoubles(benchmark::State& state)
{
    const Record& r = SharedRecord();
    // Takes off the 3456 bytes ahead of the counts: (259456 - 3456) / 4 = 64000.
    const size_t n = (r.counts.size() - 256 - 40 * kSeries) / 4;
    std::vector<double> table(n * 2);
    for (auto _ : state) {
        const uint8_t* p = r.counts.data() + 256 + 40 * kSeries;
        for (size_t i = 0; i < n; ++i) {
            uint32_t c;
            // memcpy reads the four bytes as a number without breaking the aliasing rules, and
            // compilers turn it into a plain load.
            std::memcpy(&c, p + 4 * i, 4);
            table[i] = c;
        }
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_CopyCountsAsDoubles)->Unit(benchmark::kMillisecond);

// Target 5 ms.
void BM_ImportHeaderAndCounts(benchmark::State& state)
{
    RegisterOnce();
    for (auto _ : state) {
        // The array is deleted at the end of each iteration, so the time covers freeing it as
        // well.
        std::unique_ptr<CHistCountArray> a(Import());
        benchmark::DoNotOptimize(a.get());
    }
}
BENCHMARK(BM_ImportHeaderAndCounts)->Unit(benchmark::kMillisecond);

// Imports the record into doc and writes it to the bench folder, returning the path the document
// reports. A file left from an earlier call is removed first, so each call creates a new one.
std::string SavedFile(CHistDoc& doc)
{
    const auto folder = BenchFolder();
    const auto path = folder / "H090304050607.kivh";
    std::filesystem::remove(path);
    doc.CreateNewContents();
    if (!doc.CreateFile(fw::CString(folder.string()), {}, "bench", Import(), "HIST.DAT"))
        std::abort();
    return doc.GetPathName().str();
}

// write() may take fewer bytes than it was given, so the loop goes on from done until all are out.
// An error or a write of 0 bytes returns false, while an empty vector returns true without
// writing.
bool WriteAll(int fd, const std::vector<char>& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Baseline: the same number of bytes written and synced as one block.
void BM_WriteSameBytesRaw(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    CHistDoc doc;
    const std::string path = SavedFile(doc);
    // A real file is saved first only to learn its size; the content does not matter here.
    const std::vector<char> bytes(std::filesystem::file_size(path), 'x');
    const auto raw = BenchFolder() / "raw.bin";
    for (auto _ : state) {
        const int fd = ::open(raw.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // The order of the tests matters: the sync is tried only after every byte was written, and
        // the descriptor is closed below whether or not this succeeded.
        const bool written = fd >= 0 && WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written)
            state.SkipWithError("the raw file could not be written");
    }
    std::filesystem::remove(raw);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteSameBytesRaw)->Unit(benchmark::kMillisecond);

// Target 50 ms: a new frequency-data file for the record.
void BM_SaveKivh(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    for (auto _ : state) {
        CHistDoc doc;
        // SavedFile() also runs the import, so the measured time is import plus save.
        const std::string path = SavedFile(doc);
        // Removing the file is left out of the timing. The document is destroyed after the timer
        // resumes, so that part is counted.
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveKivh)->Unit(benchmark::kMillisecond);

// Target 50 ms: the file read back into a document.
void BM_LoadKivh(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    CHistDoc saved;
    const std::string path = SavedFile(saved);
    for (auto _ : state) {
        // Locals are destroyed in reverse order: the archive goes before the file it reads from,
        // and both before the document.
        CHistDoc doc;
        fw::CFile file;
        file.Open(fw::CString(path), fw::CFile::modeRead);
        fw::CArchive ar(&file, fw::CArchive::load);
        doc.Serialize(ar);
        benchmark::DoNotOptimize(doc.GetHistCountArray());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadKivh)->Unit(benchmark::kMillisecond);

// Target 300 ms: every block, every analysis also in a block of its own.
void BM_Vo8025EveryBlock(benchmark::State& state)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    CHistDoc doc;
    doc.CreateNewContents();
    doc.CreateFile({}, {}, "bench", Import(), "HIST.DAT");
    CHistOutParam options;
    options.m_inputChannels = options.m_conditions = options.m_mmData = 1;
    // One entry for each series, all chosen, so its length has to follow kSeries.
    options.m_selection.assign(kSeries, true);
    const auto path = BenchFolder() / "bench.csv";
    for (auto _ : state) {
        if (!doc.Write8025CsvFile(fw::CString(path.string()), options))
            std::abort();
    }
    // The size is read after the loop and before the file is removed; each iteration wrote to the
    // same path.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_Vo8025EveryBlock)->Unit(benchmark::kMillisecond);

} // namespace

// Class registration is left to RegisterOnce(), so a run filtered to the copying baseline does
// without it.
int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
