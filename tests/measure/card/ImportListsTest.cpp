// The import lists: card files copied to a PC folder sorted into waveform
// and frequency files with what their headers say, registering without
// doubles, releasing clamped rows, and the check before the import.

#include "measure/model/card/CardFolderScan.h"
#include "measure/model/card/ImportLists.h"

#include "framework/core/FileSystem.h"
#include "framework/core/testing/ServiceScope.h"
#include "tests/emulator/RecordedData.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using cardfiles::FileList;

// Checks how a PC folder of card files becomes import lists, and how those lists are then edited
// and checked. The scan tests write header and data pairs to a temporary folder, run Scan, and
// read the two sorted lists and the file names each question was asked about. The later tests need
// no files: they build rows with Entry and call the list functions directly. Header takes its text
// from the emulator and swaps one passage, so each case differs from a good header in one place.
std::string Header(int samples, const std::string& replace = "", const std::string& with = "",
                   std::vector<int> widths = {2, 2})
{
    kivemu::RecordedSetSpec spec;
    spec.channels = {1, 2};
    spec.widths = std::move(widths);
    spec.samples = samples;
    std::string h = kivemu::MakeRecordedSet(spec).header;
    if (!replace.empty()) {
        // A passage that isn't found leaves the header as it was, without any failure. The text to
        // replace must therefore match the emulator's header exactly, line ends included.
        const size_t at = h.find(replace);
        if (at != std::string::npos)
            h.replace(at, replace.size(), with);
    }
    return h;
}

class ImportListsTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(std::string(dir.Path().c_str()) + "/" + name, std::ios::binary) << bytes;
    }
    // A header and a data file of `rows` rows of `rowBytes` (two 16-bit
    // series unless told).
    void Set(const std::string& name, const std::string& header, int rows, int rowBytes = 4)
    {
        Write(name + ".HED", header);
        // The samples are all zero because the count check needs just the file's size: 100 rows of
        // 4 bytes make 400 bytes.
        Write(name + ".DAT", std::string(static_cast<size_t>(rows) * rowBytes, '\0'));
    }
    void Scan()
    {
        cardfiles::FolderScanQuestions q;
        // The answer is read from the adjust member when the question comes, so a test has to set
        // it before Scan.
        q.adjustCount = [this](const fw::CString& path) {
            asked.push_back(fw::fs::FileNameOf(path).str());
            return adjust;
        };
        q.cannotRead = [this](const fw::CString& path) { unread.push_back(fw::fs::FileNameOf(path).str()); };
        cardfiles::ScanRecordedFiles(dir.Path().c_str(), waveforms, frequencies, q);
    }
    // The result points into the list and holds until that list changes; it is null when no file
    // has the name.
    const CKiv406FileInfo* Find(const FileList& list, const std::string& name)
    {
        for (const CKiv406FileInfo& f : list)
            if (fw::fs::FileNameOf(f.m_name).str() == name)
                return &f;
        return nullptr;
    }

    fw::test::ServiceScope services;
    kivtest::TempDir dir;
    FileList waveforms, frequencies;
    std::vector<std::string> asked, unread;
    bool adjust = true;
};

TEST_F(ImportListsTest, FolderFilesAreSortedByKindWithTheirHeaderValues)
{
    Set("A0001", Header(100), 100);
    Set("A0002", Header(50, "HORZ_UNITS SEC\r\nX_OFFSET 0", "HORZ_UNITS SAMPLES\r\nX_OFFSET -10"), 50);
    Set("A0003", Header(10, "TRIGGER_TYPE COMMAND", "TRIGGER_TYPE FREERUN"), 10);
    Set("A0004", Header(10, "TRIGGER_TYPE COMMAND", ""), 10);
    Set("H0001", Header(10) + "OPERATION 1\r\n", 10);
    // Without its data file the header is passed over quietly: A0005 appears in neither list and
    // raises no question. A0007 below, with no series, is reported as unreadable instead.
    Write("A0005.HED", Header(10));  // no data file
    Set("A0006", Header(99), 100);   // count adjusted on yes
    Set("A0007", Header(10, "NUM_SERIES 2", "NUM_SERIES 0"), 10);
    Scan();
    // A0001, A0002, A0003, A0004 and A0006 remain as waveforms.
    EXPECT_EQ(waveforms.size(), 5u);
    ASSERT_EQ(frequencies.size(), 1u);
    EXPECT_EQ(fw::fs::FileNameOf(frequencies[0].m_name).str(), "H0001");
    EXPECT_EQ(Find(waveforms, "A0005"), nullptr);
    EXPECT_EQ(unread, (std::vector<std::string>{"A0007.HED"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"A0006.HED"}));

    const CKiv406FileInfo* plain = Find(waveforms, "A0001");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_sampleCount, 100);
    EXPECT_DOUBLE_EQ(plain->m_interval, 1.0);
    EXPECT_EQ(plain->m_clockKind, 0);
    EXPECT_EQ(plain->m_triggerType, 0);
    EXPECT_EQ(plain->m_unitTypes.GetAt(0), 2);
    EXPECT_EQ(plain->m_firstSampleTime.Format("%Y/%m/%d %H:%M:%S").str(), "2023/12/24 15:30:00");

    const CKiv406FileInfo* external = Find(waveforms, "A0002");
    ASSERT_NE(external, nullptr);
    EXPECT_NE(external->m_clockKind, 0);
    EXPECT_DOUBLE_EQ(external->m_interval, 1.0);
    // Dates count in days, so 86400000 turns the difference into milliseconds. An X_OFFSET of -10
    // samples at an interval of 1 puts the first sample 10 ms before the header's time.
    EXPECT_NEAR((external->m_headerTime.m_dt - external->m_firstSampleTime.m_dt) * 86400000.0, 10.0, 1e-3);

    EXPECT_EQ(Find(waveforms, "A0003")->m_triggerType, 2);
    // A header with no trigger line gets 0, the same kind as COMMAND.
    EXPECT_EQ(Find(waveforms, "A0004")->m_triggerType, 0);
    // The header said 99, but 400 bytes at 4 bytes a row give 100, and the answer was yes.
    EXPECT_EQ(Find(waveforms, "A0006")->m_sampleCount, 100);
}

// A 32-bit series takes two words of a row: its data size matches its
// count as it is, and a damaged count is adjusted to the rows it holds.
TEST_F(ImportListsTest, RowsAreCountedAtTheSeriesWidths)
{
    // Widths 4 and 2 make a row of 6 bytes, so 600 bytes are 100 rows and nothing is asked.
    // Counted as two 16-bit series they would look like 150. The second file has 800 bytes at 8 a
    // row, 100 rows against a header of 99, so it is asked about.
    Set("A0001", Header(100, "", "", {4, 2}), 100, 6);
    Set("A0002", Header(99, "", "", {4, 4}), 100, 8);
    Scan();
    ASSERT_EQ(waveforms.size(), 2u);
    EXPECT_EQ(asked, (std::vector<std::string>{"A0002.HED"}));
    EXPECT_EQ(Find(waveforms, "A0001")->m_sampleCount, 100);
    EXPECT_EQ(Find(waveforms, "A0002")->m_sampleCount, 100);
}

TEST_F(ImportListsTest, ADroppedCountMismatchLeavesTheFileOut)
{
    Set("A0001", Header(99), 100);
    adjust = false;
    Scan();
    EXPECT_TRUE(waveforms.empty());
}

TEST_F(ImportListsTest, TriggerKindsByTheirPlaceInTheText)
{
    struct Row {
        const char* value;
        int kind;
    } rows[] = {{"COMMAND", 0}, {"DATA", 1}, {"FREERUN", 2}, {"PROGRAME", 3}, {"OTHER", 0}};
    // An unknown word falls back to 0, so the result alone can't tell it from COMMAND.
    for (const Row& row : rows)
        EXPECT_EQ(cardfiles::TriggerKindOf(row.value), row.kind) << row.value;
}

CKiv406FileInfo Entry(const char* name, int minute, double interval = 1.0)
{
    CKiv406FileInfo f;
    f.m_name = name;
    f.m_interval = interval;
    f.m_headerTime.SetDateTime(2024, 1, 1, 10, minute, 0);
    f.m_firstSampleTime = f.m_headerTime;
    return f;
}

TEST_F(ImportListsTest, RegisteringTwiceKeepsOneOfEachInOrder)
{
    const FileList found{Entry("B", 2), Entry("A", 1), Entry("C", 3)};
    FileList registered;
    cardfiles::RegisterRows(found, 0, 1, registered);
    // This range covers the rows of the first call again and runs past the three rows found.
    // Repeated rows are not added twice, and the end is cut to the list.
    cardfiles::RegisterRows(found, 0, 9, registered);
    ASSERT_EQ(registered.size(), 3u);
    EXPECT_EQ(registered[0].m_name.str(), "A");
    EXPECT_EQ(registered[2].m_name.str(), "C");
}

TEST_F(ImportListsTest, ReleaseIsClampedToEachList)
{
    FileList a{Entry("A1", 1), Entry("A2", 2), Entry("A3", 3)};
    FileList b{Entry("B1", 1)};
    cardfiles::FileVectors lists{&a, &b};
    // Lists 0 to 5 and rows 1 to 7 both reach past what exists. The first list loses its rows from
    // index 1 on, and the second has no such row, so it keeps its only one.
    cardfiles::ReleaseRows(lists, 0, 5, 1, 7);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 1u);
}

TEST_F(ImportListsTest, TheImportNeedsEqualListsAndMatchingClocks)
{
    // The intervals differ by only 0.0000001, and even that counts as a clock mismatch.
    FileList w0{Entry("A", 1, 100)}, w1{Entry("B", 1, 100.0000001)}, f0, f1, v0, v1;
    cardfiles::FileVectors w{&w0, &w1}, f{&f0, &f1}, v{&v0, &v1};
    cardfiles::RegisterCheck check = cardfiles::CheckRegistered(w, f, v);
    EXPECT_EQ(check.message, cardfiles::kIdsClockMismatch);
    EXPECT_EQ(check.row, 1);
    w1[0].m_interval = 100;
    EXPECT_EQ(cardfiles::CheckRegistered(w, f, v).message, 0u);
    // One waveform against none: lists of unequal length are refused, and kind 0 names the
    // waveforms. The same imbalance among the frequency files gives kind 1.
    w1.clear();
    check = cardfiles::CheckRegistered(w, f, v);
    EXPECT_EQ(check.message, cardfiles::kIdsRegisterFiles);
    EXPECT_EQ(check.kind, 0);
    w0.clear();
    f1.push_back(Entry("H", 1));
    EXPECT_EQ(cardfiles::CheckRegistered(w, f, v).kind, 1);
    f1.clear();
    // With every list empty there is nothing to import, and kind -1 says that no single kind is to
    // blame.
    check = cardfiles::CheckRegistered(w, f, v);
    EXPECT_EQ(check.message, cardfiles::kIdsRegisterFiles);
    EXPECT_EQ(check.kind, -1);
    // The third group need not be equal across boxes: one entry against none passes, and it is
    // enough to make an import.
    v1.push_back(Entry("V", 1));
    EXPECT_EQ(cardfiles::CheckRegistered(w, f, v).message, 0u);
}

} // namespace
