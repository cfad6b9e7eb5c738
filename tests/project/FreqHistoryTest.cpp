// The frequency history of a project, rebuilt from the frequency-data files
// of its data folder and extended by imported records, and the objects that
// go with the history and calculated-channel hints to the graph pages.

#include "tests/project/ProjectFixture.h"

#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "frequency/model/HistCountArray.h"
#include "project/model/ProjectStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace prjtest;

namespace {

// Reads and writes the test's stand-in frequency files: "start stop title
// card" on one line (dates as day numbers); anything else is no frequency
// file.
class CFakeHistFiles : public IHistFileAccess {
public:
    // Each call makes a file with a number and a start day of its own, then fills the header by
    // reading that file back. The title and card name must be single words that are not empty,
    // because ReadHeader splits the line at blanks.
    bool CreateFile(const fw::CString& folder, const fw::CString& name, const fw::CString& title,
                    CHistCountArray* analyses, const fw::CString& cardFileName, fw::CString& path,
                    HistFileHeader& header) override
    {
        // Takes ownership first, so the analyses are freed on the failure path too.
        std::unique_ptr<CHistCountArray> owned(analyses);
        ++created;
        if (failCreate)
            return false;
        // Start days rise with the number: the first file starts at 40001 and stops at 40001.5.
        const double start = 40000 + created;
        path = fw::CString(folder.str() + "/H" + std::to_string(created) + ".kivh");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before ReadHeader opens the file.
        std::ofstream(path.str()) << start << ' ' << start + 0.5 << ' ' << title.str() << ' ' << cardFileName.str();
        return ReadHeader(path, header);
    }
    bool ReadHeader(const fw::CString& path, HistFileHeader& header) override
    {
        std::ifstream in(path.str());
        double start = 0, stop = 0;
        std::string title, card;
        // A missing file and a line that does not begin with a number both fail here. The header
        // is filled only afterwards, so a refused file leaves it as it was.
        if (!(in >> start >> stop >> title >> card))
            return false;
        header.start = fw::COleDateTime(start);
        header.stop = fw::COleDateTime(stop);
        header.title = fw::CString(title);
        header.cardFileName = fw::CString(card);
        return true;
    }
    bool ReplaceTitle(const fw::CString&, const fw::CString&) override { return false; }

    // Counts failed attempts as well and is not set back between imports, so file names within a
    // test do not repeat.
    int created = 0;
    bool failCreate = false;
};

class FreqHistory : public ProjectFixture {
protected:
    // The folder is created if needed, so a file can be put into a data folder before the project
    // has one.
    static void AddFreqFile(const std::string& folder, const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories(folder);
        std::ofstream(std::filesystem::path(folder) / name) << content;
    }

    // Declared before the installer, which takes a reference to it. On destruction the installer
    // goes first, so the service never points at a dead object.
    CFakeHistFiles files;
    fw::ScopedInstall<IHistFileAccess> installFiles{files};
};

TEST_F(FreqHistory, RebuiltOnOpenByStartTimeThenNameSkippingWhatIsNoFrequencyFile)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // The index is that of the last row, so an empty history gives -1.
    EXPECT_EQ(doc->GetFreqHistory().GetMaxIndex(), -1);
    const std::string path = PathOf("f.kivp");
    // The history is rebuilt when a project opens, so the project is closed before the files are
    // put in place.
    SaveAndClose(doc, path);
    const std::string folder = PathOf("f_DATA");
    // The files are written out of order on purpose. Days give a and b before late, and the equal
    // days of a and b leave the name to decide. The content of other.txt would read as a header,
    // so only its extension keeps it out; broken.kivh has the extension but no header.
    AddFreqFile(folder, "late.kivh", "40002 40003 later C2");
    AddFreqFile(folder, "b.kivh", "40001 40001.5 second C1");
    AddFreqFile(folder, "a.kivh", "40001 40001.5 first C0");
    AddFreqFile(folder, "broken.kivh", "not a frequency file");
    AddFreqFile(folder, "other.txt", "40000 40000 text T");

    doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CHistMMAObject& h = doc->GetFreqHistory();
    ASSERT_EQ(h.GetMaxIndex(), 2);
    EXPECT_EQ(h.GetPath(0).str(), "a") << "equal start times go by name; the folder and the extension go";
    EXPECT_EQ(h.GetPath(1).str(), "b");
    EXPECT_EQ(h.GetPath(2).str(), "late");
    EXPECT_EQ(h.GetTitle(2).str(), "later");
    EXPECT_EQ(h.GetCFFileName(1).str(), "C1");
    EXPECT_DOUBLE_EQ(h.GetStopTime(0).m_dt, 40001.5);
    // Rebuilding the history is no edit, so opening alone must not make the project ask to be
    // saved.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(FreqHistory, FileStaysByteIdenticalAndSavingUnderANewNameRescans)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    const std::string path = PathOf("g.kivp");
    // The bytes of a project whose data folder holds no frequency file, to compare with the save
    // made after one was added.
    const std::string first = SaveAndClose(doc, path);
    AddFreqFile(PathOf("g_DATA"), "x.kivh", "40001 40002 t C");
    doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFreqHistory().GetMaxIndex(), 0);
    // The history is found again in the data folder, not kept in the file.
    EXPECT_TRUE(SaveAndClose(doc, path) == first);

    doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // The new name moves the data folder from g_DATA to h_DATA, so the row for x.kivh has to go.
    ASSERT_TRUE(doc->DoSave(fw::CString(PathOf("h.kivp")), true));
    EXPECT_EQ(doc->GetFreqHistory().GetMaxIndex(), -1) << "the new data folder holds no frequency file";
}

TEST_F(FreqHistory, ImportSavesEachRecordAndStopsAtTheFirstFailure)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // The data folder takes its name from the project's path, so the project is saved before
    // anything is imported.
    ASSERT_TRUE(doc->DoSave(fw::CString(PathOf("i.kivp")), true));
    doc->SetTestTitle("load");
    std::vector<CKiv406FileInfo> records(3);
    records[0].m_name = "H0001";
    records[1].m_name = "H0002";
    records[2].m_name = "H0003";
    struct Row {
        const char* name;
        // Indexes of the records the host is able to read.
        std::vector<int> readable;
        bool failCreate;
        int rows;
    };
    // In the second case record 0 is written, record 1 cannot be read and record 2 is not tried
    // although it is readable, which leaves one row. In the third case the first file already
    // fails, which leaves none.
    const Row rows[] = {
        {"every record", {0, 1, 2}, false, 3},
        {"a record that cannot be read ends the import", {0, 2}, false, 1},
        {"a file that cannot be written ends the import", {0, 1, 2}, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An import adds to the rows already there, so each case begins with an empty history.
        doc->GetFreqHistory().RemoveAll();
        projectHost.histRecords = row.readable;
        projectHost.histCardFlags.clear();
        files.failCreate = row.failCreate;
        // The first unit without a list is passed over.
        doc->ImportHistogramData({nullptr, &records}, true);
        EXPECT_EQ(doc->GetFreqHistory().GetMaxIndex(), row.rows - 1);
        ASSERT_FALSE(projectHost.histCardFlags.empty());
        // The second argument of the import has to reach the host unchanged.
        EXPECT_TRUE(projectHost.histCardFlags.front());
    }
    // The rows of the first pass name the files written and their records.
    doc->GetFreqHistory().RemoveAll();
    files.failCreate = false;
    // Record 2 is not readable this time, so the import ends after two rows.
    projectHost.histRecords = {0, 1};
    doc->ImportHistogramData({&records}, false);
    CHistMMAObject& h = doc->GetFreqHistory();
    ASSERT_EQ(h.GetMaxIndex(), 1);
    EXPECT_EQ(h.GetCFFileName(1).str(), "H0002");
    EXPECT_EQ(h.GetTitle(0).str(), "load");
    const std::string stored = h.GetPath(0).str();
    EXPECT_EQ(stored.find('/'), std::string::npos) << "a name inside the data folder: " << stored;
    // The row keeps neither folder nor extension; adding both back must lead to the file written.
    EXPECT_TRUE(std::filesystem::exists(PathOf("i_DATA") + "/" + stored + ".kivh")) << stored;
}

TEST_F(FreqHistory, HistoryHintsCarryTheProjectAndItsLastStep)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // Creating the project may already have sent hints, and the count below has to be that of
    // SetLastStep alone.
    projectHost.stepHints.clear();
    doc->SetLastStep(4);
    ASSERT_EQ(projectHost.stepHints.size(), 1u);
    EXPECT_EQ(projectHost.stepHints[0].doc, doc);
    EXPECT_EQ(projectHost.stepHints[0].step, 4);
    EXPECT_EQ(projectHost.graphHints.back(), 35);
    doc->SetLastStep(-1);
    // -1 is passed on as it is and not held back.
    EXPECT_EQ(projectHost.stepHints.back().step, -1);
}

TEST_F(FreqHistory, CalculatedChannelHintsNameTheMovedChannels)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // Calculated channels up to NO21 exist.
    ASSERT_TRUE(doc->SetCalcChannelText(0, 20, "x", nullptr));
    projectHost.moveHints.clear();
    // The hints carry channel numbers, not rows: rows 2 to 4 become 502 to 504, and the deleted
    // rows 10 and 11 become 510 and 511. The hint number tells an insertion, 13, from a deletion,
    // 14.
    ASSERT_TRUE(doc->InsertCalcChannels(2, 4));
    ASSERT_TRUE(doc->DeleteCalcChannels(10, 11));
    ASSERT_EQ(projectHost.moveHints.size(), 2u);
    const auto& inserted = projectHost.moveHints[0];
    EXPECT_EQ(inserted.hint, 13);
    EXPECT_EQ(inserted.first, 502);
    EXPECT_EQ(inserted.last, 504);
    EXPECT_EQ(inserted.tanks, &doc->GetBoxArray().GetTankList());
    EXPECT_TRUE(inserted.doc == doc->GetDocIdent());
    const auto& deleted = projectHost.moveHints[1];
    EXPECT_EQ(deleted.hint, 14);
    EXPECT_EQ(deleted.first, 510);
    EXPECT_EQ(deleted.last, 511);
}

} // namespace
