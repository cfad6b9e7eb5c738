// The row operations of the data views on 10^6 samples of 64 channels:
// deleting a block, keeping a block and thinning to every second sample,
// each beside moving the same float values in memory. Every iteration
// starts from freshly filled channels (not timed). Apart, one row deleted
// near the start of a long record opened from its files and put back, as
// the value list's delete and its undo do, beside moving the rows after it
// in plain files.

#include "bench/support/BenchMain.h"
#include "bench/support/Median.h"
#include "bench/support/RecordFill.h"
#include "common/base/CommonBaseClasses.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/KivSPTankData.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/TankClasses.h"
#include "data/model/DataClasses.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/Object.h"
#include "grid/model/GridClasses.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 1000000;
constexpr int kChannels = 64;
// Both ends are inclusive, so the block is the middle 749999 - 250000 + 1 = 500000 rows, with
// 250000 rows before it and as many after it.
constexpr int kFirst = 250000;
constexpr int kLast = 749999;

fs::path BenchDir()
{
    // The folder is made once, on the first call. The process id in its name keeps two runs at the
    // same time out of each other's files, and creating "cache" creates the parent folder too.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kiv-dataviewbench-" + std::to_string(::getpid()));
        fs::create_directories(d / "cache");
        return d;
    }();
    return dir;
}

// Process-wide setup, built once through Env() before a document is made. The constructor calls
// BenchDir(), so the folder's static path is complete before this object is and outlives it; the
// destructor can therefore still ask for the path.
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
    }
    ~Environment() { fs::remove_all(BenchDir()); }
    CKivDocManager manager;
    // Declared after manager because it takes its address: members are built in this order and
    // destroyed in reverse. Both exist by the time the constructor body installs the host.
    CDataDocHost host{&manager};
};

Environment& Env()
{
    static Environment env;
    return env;
}

// Builds a new document of 64 x 10^6 values through the tanks' own SetValue. Row i of channel ch
// gets ch + i * 0.001, so row 2000 of channel 3 holds 5.0. The caller owns the result and keeps
// this work outside the timed part.
std::unique_ptr<CKivDataDoc> FilledDocument()
{
    auto doc = std::make_unique<CKivDataDoc>();
    doc->CreateNewContents();
    CKivSPTankData& list = doc->GetBoxArray().GetTankList();
    list.SetDataCount(kRows, true);
    list.SetChannelCount(kChannels);
    std::vector<float> values(kRows);
    for (int ch = 0; ch < kChannels; ++ch) {
        CDataTankObject* tank = list.GetObjectAt(ch);
        for (int i = 0; i < kRows; ++i)
            tank->SetValue(i, ch + i * 0.001);
    }
    doc->GetAdSet().m_nNum = kRows;
    doc->GetAdSet().m_dClk = 1;
    return doc;
}

enum class Operation { remove, keep, thin };

// Compares only the number of rows left, not their values; a mismatch marks the benchmark as
// failed instead of reporting a time.
void Check(benchmark::State& state, CKivDataDoc& doc, int expected)
{
    if (doc.GetSampleCount() != expected)
        state.SkipWithError("wrong sample count");
}

// Times one operation on a document of its own per iteration, since each operation shortens the
// document and a second one would start from fewer rows.
void RunDocument(benchmark::State& state, Operation op)
{
    Env();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = FilledDocument();
        state.ResumeTiming();
        switch (op) {
        case Operation::remove:
            doc->DeleteRows(kFirst, kLast);
            break;
        case Operation::keep:
            doc->DeleteOutsideRows(kFirst, kLast);
            break;
        case Operation::thin:
            doc->Thin(1);
            break;
        }
        state.PauseTiming();
        // The expected counts are 1000000 - 500000 for remove, 500000 for keep and (1000000 + 1) /
        // 2 for thin, which is 500000 as well. Adding one before halving counts the first row of
        // an odd length: five rows would leave three. The check and the release of the document
        // both happen while the clock is stopped.
        Check(state, *doc, op == Operation::remove ? kRows - (kLast - kFirst + 1)
                           : op == Operation::keep ? kLast - kFirst + 1
                                                   : (kRows + 1) / 2);
        doc.reset();
        state.ResumeTiming();
    }
}

// The same values moved in memory: the floor of any row operation.
void RunMemory(benchmark::State& state, Operation op)
{
    std::vector<std::vector<float>> columns(kChannels, std::vector<float>(kRows));
    for (auto _ : state) {
        state.PauseTiming();
        // Restores the full length that the last iteration cut. Shrinking a vector keeps its
        // capacity, so the refill needs no new allocation and the timed part moves values within
        // memory that is already there.
        for (auto& c : columns)
            c.assign(kRows, 1.0f);
        state.ResumeTiming();
        for (auto& c : columns) {
            switch (op) {
            case Operation::remove:
                // Closes the gap by moving the 250000 rows after the block down to row 250000.
                std::memmove(c.data() + kFirst, c.data() + kLast + 1, (kRows - kLast - 1) * sizeof(float));
                c.resize(kRows - (kLast - kFirst + 1));
                break;
            case Operation::keep:
                // Source rows 250000 to 749999 overlap the target rows 0 to 499999, which memmove
                // permits and memcpy does not.
                std::memmove(c.data(), c.data() + kFirst, (kLast - kFirst + 1) * sizeof(float));
                c.resize(kLast - kFirst + 1);
                break;
            case Operation::thin:
                // Thinning in place works front to back because j never passes i: row 2 goes to 1,
                // row 4 to 2, and at the end row 999998 to 499999. No value is overwritten before
                // it has been read.
                for (int i = 0, j = 0; i < kRows; i += 2, ++j)
                    c[static_cast<size_t>(j)] = c[static_cast<size_t>(i)];
                c.resize((kRows + 1) / 2);
                break;
            }
        }
        // Makes the moved values count as used, so that the optimizer can't drop the work.
        benchmark::DoNotOptimize(columns.data());
    }
}

void BM_DeleteRows(benchmark::State& state) { RunDocument(state, Operation::remove); }
void BM_DeleteRowsMemory(benchmark::State& state) { RunMemory(state, Operation::remove); }
void BM_KeepRows(benchmark::State& state) { RunDocument(state, Operation::keep); }
void BM_KeepRowsMemory(benchmark::State& state) { RunMemory(state, Operation::keep); }
void BM_Thin(benchmark::State& state) { RunDocument(state, Operation::thin); }
void BM_ThinMemory(benchmark::State& state) { RunMemory(state, Operation::thin); }

// The iteration count is fixed because the library would otherwise repeat until enough timed work
// has added up, and every repeat also pays for the much slower untimed fill.
BENCHMARK(BM_DeleteRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DeleteRowsMemory)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_KeepRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_KeepRowsMemory)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Thin)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ThinMemory)->Unit(benchmark::kMillisecond)->Iterations(2);


// A record of 3*10^6 samples of 11 channels, saved once per run; the row
// deleted is the eleventh, so that almost every value moves.
constexpr int kLongRows = 3000000;
constexpr int kLongChannels = 11;
constexpr int kDeletedRow = 10;

// Saves the record on the first call and hands out the same path afterwards. A failed save gives
// an empty path, which is kept too, so callers test for empty. The document is local to the lambda
// and gone before anyone opens the file.
fs::path SavedLongRecord()
{
    static const fs::path path = [] {
        Env();
        const fs::path folder = BenchDir() / "long";
        fs::create_directories(folder);
        CKivDataDoc doc;
        // The product is taken in 64 bits because 3000000 * 7919 is about 2.4 * 10^10, beyond a
        // 32-bit int. Row 3 of channel 2 gives 23757 % 1000 = 757, hence 2.757.
        bench::FillRecord(doc, kLongChannels, kLongRows,
                          [](int ch, int i) { return ch + ((int64_t(i) * 7919) % 1000) * 0.001; });
        doc.GetAdSet().m_nNum = kLongRows;
        doc.GetAdSet().m_dClk = 1;
        doc.RebuildChannels();
        const fs::path file = folder / "LONG.kivd";
        return doc.OnSaveDocument(fw::CString(file.string())) ? file : fs::path();
    }();
    return path;
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floors: each channel's floats in a plain file of their own. The
// first deletion from a record opened from its files copies them out of the
// document's files (which stay as they are until a save): its floor copies
// each plain file into a new one without the row, in the kernel. Later
// deletions move the rows after the row in the copies (pread/pwrite) and cut
// them; putting a row back moves them up from the end and writes its value.
class PlainChannelFiles {
public:
    // Writes the same values as the saved record, 12000000 bytes per channel, and leaves the files
    // open as sources for every later copy. Any failure clears m_ok, which is never set again, so
    // one test at the end covers all steps.
    PlainChannelFiles()
    {
        std::vector<float> values(kLongRows);
        for (int ch = 0; ch < kLongChannels; ++ch) {
            for (int i = 0; i < kLongRows; ++i)
                values[static_cast<size_t>(i)] = static_cast<float>(ch + ((int64_t(i) * 7919) % 1000) * 0.001);
            const int fd = Open("plain", ch, O_RDWR | O_CREAT | O_TRUNC);
            const ssize_t bytes = static_cast<ssize_t>(values.size() * sizeof(float));
            if (fd < 0 || ::pwrite(fd, values.data(), static_cast<size_t>(bytes), 0) != bytes)
                m_ok = false;
            m_sources.push_back(fd);
        }
    }
    ~PlainChannelFiles()
    {
        CloseCopies();
        for (int fd : m_sources)
            ::close(fd);
    }
    bool Ok() const { return m_ok; }
    // Starts each turn afresh and must run before DeleteRow and PutRowBack, which work on the
    // copies and the length set here. With row 10, bytes 0 to 39 are copied to the same place and
    // bytes from 44 on land at 40, giving 11999996 bytes.
    void CopyWithoutTheRow()
    {
        CloseCopies();
        const off_t row = off_t(kDeletedRow) * 4;
        const off_t end = off_t(kLongRows) * 4;
        for (int ch = 0; ch < kLongChannels; ++ch) {
            const int fd = Open("copy", ch, O_RDWR | O_CREAT | O_TRUNC);
            m_copies.push_back(fd);
            m_ok = m_ok && fd >= 0 && Copy(m_sources[size_t(ch)], 0, fd, 0, row) &&
                   Copy(m_sources[size_t(ch)], row + 4, fd, row, end - row - 4);
        }
        m_length = end - 4;
    }
    // Moves the tail down by four bytes in blocks, front to back: a block written at "at" ends
    // before the next block's first source byte, so nothing unread is lost. The last block is cut
    // to what remains.
    void DeleteRow()
    {
        for (int fd : m_copies) {
            for (off_t at = off_t(kDeletedRow) * 4; at + 4 < m_length; at += kBlock)
                Move(fd, at + 4, at, std::min<off_t>(kBlock, m_length - at - 4));
            m_ok = m_ok && ::ftruncate(fd, m_length - 4) == 0;
        }
        // Changed only after the loop, since every file still needs the old length for its own
        // move and cut.
        m_length -= 4;
    }
    // The reverse of DeleteRow, leaving the files one row longer. The value written is a plain
    // zero; nothing reads it back, as the next turn makes new copies.
    void PutRowBack()
    {
        const float value = 0;
        for (int fd : m_copies) {
            // Works from the end down. Moving a block up by four bytes overwrites the start of the
            // block above, which has already been moved; going front to back would destroy four
            // bytes not yet read. The first write past the end also lengthens the file.
            for (off_t stop = m_length; stop > off_t(kDeletedRow) * 4;) {
                const off_t from = std::max<off_t>(off_t(kDeletedRow) * 4, stop - kBlock);
                Move(fd, from, from + 4, stop - from);
                stop = from;
            }
            m_ok = m_ok && ::pwrite(fd, &value, 4, off_t(kDeletedRow) * 4) == 4;
        }
        m_length += 4;
    }

private:
    static constexpr off_t kBlock = 1 << 20;
    static int Open(const char* name, int ch, int flags)
    {
        const fs::path path = BenchDir() / (name + std::to_string(ch));
        return ::open(path.c_str(), flags, 0600);
    }
    static bool Copy(int from, off_t in, int to, off_t out, off_t bytes)
    {
        while (bytes > 0) {
            // The call may copy less than asked and advances both offsets itself, so only the
            // remaining count is adjusted here. Zero means the source ended early; treating it as
            // failure also keeps the loop from running forever.
            const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(bytes), 0);
            if (n <= 0)
                return false;
            bytes -= n;
        }
        return true;
    }
    // Reads the whole block before writing it, so source and target may overlap. A short read or
    // write counts as failure, and after any failure no more file access is made. The buffer is
    // shared by all moves to avoid an allocation for each block.
    void Move(int fd, off_t from, off_t to, off_t bytes)
    {
        m_buffer.resize(static_cast<size_t>(bytes));
        m_ok = m_ok && ::pread(fd, m_buffer.data(), m_buffer.size(), from) == bytes &&
               ::pwrite(fd, m_buffer.data(), m_buffer.size(), to) == bytes;
    }
    void CloseCopies()
    {
        for (int fd : m_copies)
            ::close(fd);
        // Emptied so that the destructor or the next copy doesn't close the same descriptors
        // again.
        m_copies.clear();
    }
    std::vector<int> m_sources;
    std::vector<int> m_copies;
    std::vector<char> m_buffer;
    // Current size in bytes of every copy; the sources keep their full length.
    off_t m_length = 0;
    bool m_ok = true;
};

// Runs the work once and returns its wall time in milliseconds.
double Timed(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return MsSince(start);
}

// Counters, medians over the turns: first_ms (the first deletion after the
// open), delete_ms (a second one), undo_ms (that row put back with its
// values), each beside its floor (floor_*) and over it (*_of_floor).
void BM_DeleteOneRowOfALongRecord(benchmark::State& state)
{
    // Also brings up the environment, which must exist before the document in the loop is created.
    const fs::path path = SavedLongRecord();
    PlainChannelFiles plain;
    if (path.empty() || !plain.Ok()) {
        state.SkipWithError("the record could not be written");
        return;
    }
    std::vector<double> firsts, deletes, undos, floorFirsts, floorDeletes, floorUndos;
    for (auto _ : state) {
        // A new document per turn, because only the first deletion after an open has the cost
        // measured as first_ms. The benchmark's own time covers the open and the floors as well,
        // so the results to read are the counters.
        auto doc = std::make_unique<CKivDataDoc>();
        if (!doc->OnOpenDocument(fw::CString(path.string()))) {
            state.SkipWithError("the record did not open");
            break;
        }
        CKivSPTankData& list = doc->GetBoxArray().GetTankList();
        firsts.push_back(Timed([&] { doc->DeleteRows(kDeletedRow, kDeletedRow); }));
        // Taken after the first deletion, when index 10 holds the row that the second deletion
        // will remove. The reading stays outside both timings.
        std::vector<double> row;
        for (int ch = 0; ch < kLongChannels; ++ch)
            row.push_back(list.GetObjectAt(ch)->GetValue(kDeletedRow));
        deletes.push_back(Timed([&] { doc->DeleteRows(kDeletedRow, kDeletedRow); }));
        // The undo is timed as a whole: making room for the row and writing its eleven values.
        undos.push_back(Timed([&] {
            doc->InsertRows(kDeletedRow, kDeletedRow);
            for (int ch = 0; ch < kLongChannels; ++ch)
                list.GetObjectAt(ch)->SetValue(kDeletedRow, row[static_cast<size_t>(ch)]);
        }));
        // The count goes from 3000000 to 2999999, then 2999998, and back to 2999999 after the
        // undo.
        if (doc->GetSampleCount() != kLongRows - 1)
            state.SkipWithError("the row did not come back");
        // The floors follow the same sequence on the plain files, and each step relies on the
        // state left by the one before.
        floorFirsts.push_back(Timed([&] { plain.CopyWithoutTheRow(); }));
        floorDeletes.push_back(Timed([&] { plain.DeleteRow(); }));
        floorUndos.push_back(Timed([&] { plain.PutRowBack(); }));
    }
    if (!plain.Ok())
        state.SkipWithError("the plain files failed");
    using benchmain::Median;
    using benchmain::MedianRatio;
    state.counters["first_ms"] = Median(firsts);
    state.counters["delete_ms"] = Median(deletes);
    state.counters["undo_ms"] = Median(undos);
    state.counters["floor_first_ms"] = Median(floorFirsts);
    state.counters["floor_delete_ms"] = Median(floorDeletes);
    state.counters["floor_undo_ms"] = Median(floorUndos);
    // Each finished turn adds one entry to both vectors, so equal positions belong to the same
    // turn.
    state.counters["first_of_floor"] = MedianRatio(firsts, floorFirsts);
    state.counters["delete_of_floor"] = MedianRatio(deletes, floorDeletes);
    state.counters["undo_of_floor"] = MedianRatio(undos, floorUndos);
}
BENCHMARK(BM_DeleteOneRowOfALongRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
