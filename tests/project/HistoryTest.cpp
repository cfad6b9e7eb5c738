// The measurement history and the data folder: its name and subfolders, and
// the history rebuilt from the data files found there.

#include "tests/project/ProjectFixture.h"

#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/Services.h"
#include "project/model/DataHeaderReader.h"
#include "project/model/ProjectStrings.h"

#include "framework/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace prjtest;

namespace {

// Reads the test's stand-in data files: "start title method" on one line, or
// anything else, which counts as damaged.
class CFakeHeaderReader : public IDataHeaderReader {
public:
    // Keeps two failures apart: a file that cannot be opened returns false, while one with
    // unreadable content throws. The second is what the tests use as a damaged file.
    bool ReadHeader(const fw::CString& path, CMMAHeader& header) override
    {
        std::ifstream in(path.str());
        if (!in)
            return false;
        // Counted as soon as the file opens, so damaged files count too. Tests read it to tell
        // whether a folder was scanned.
        ++reads;
        std::string title;
        // The title is read up to the next blank, so it has to be one word.
        if (!(in >> header.startTime >> title >> header.method))
            throw fw::CArchiveException(fw::CArchiveException::badIndex);
        header.title = fw::CString(title);
        header.duration = 10;
        header.durationUnit = prjstr::kUnitSecond;
        CMMAHeader::Channel channel;
        channel.number = 0;
        channel.name = "CH1";
        channel.valueType = 'F';
        // The start time doubles as the channel's maximum, so a value in the history shows which
        // file it came from.
        channel.max = header.startTime;
        header.channels.push_back(channel);
        return true;
    }
    int reads = 0;
};

// The reader below stands in for the real one, so data files can be short text lines.
class History : public ProjectFixture {
protected:
    // A data file lies in a subfolder of its own name: D1 in h_DATA becomes h_DATA/D1/D1.kivd.
    void AddDataFile(const std::string& folder, const std::string& name, const std::string& content)
    {
        const std::filesystem::path dirPath = std::filesystem::path(folder) / name;
        std::filesystem::create_directories(dirPath);
        std::ofstream(dirPath / (name + ".kivd")) << content;
    }

    // Declared before the installer, which keeps a reference to it and has to be destroyed first.
    CFakeHeaderReader reader;
    fw::ScopedInstall<IDataHeaderReader> installReader{reader};
};

TEST_F(History, DataFolderReplacesOnlyTheFileExtension)
{
    struct Row {
        const char* name;
        const char* path;
        const char* folder;
    };
    // The extension is cut only at the very end of the path and only in all lower or all upper
    // case. So /m/a.kivp/x.kivp loses the second .kivp and keeps the first, and x.Kivp keeps its
    // ending in front of _DATA. An empty path gives the bare suffix.
    const Row rows[] = {
        {"lower case", "/m/test.kivp", "/m/test_DATA"},
        {"upper case", "/m/TEST.KIVP", "/m/TEST_DATA"},
        {"folder names keep the extension", "/m/a.kivp/x.kivp", "/m/a.kivp/x_DATA"},
        {"no extension", "/m/plain", "/m/plain_DATA"},
        {"mixed case is no extension", "/m/x.Kivp", "/m/x.Kivp_DATA"},
        {"never saved", "", "_DATA"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CKIV5980Doc::DataFolderOf(fw::CString(row.path)).str(), row.folder) << row.name;
}

TEST_F(History, DataFolderGetsItsSubfoldersUnlessAFileBlocksIt)
{
    const std::string folder = PathOf("p_DATA");
    ASSERT_TRUE(CKIV5980Doc::CreateDataFolder(fw::CString(folder)));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/StartUp"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/VOICE"));
    const std::string blocked = PathOf("q_DATA");
    // A plain file takes the folder's name. Creating the folder has to fail, and the file must
    // still be there afterwards.
    WriteAll(blocked, "a file");
    EXPECT_FALSE(CKIV5980Doc::CreateDataFolder(fw::CString(blocked)));
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
}

TEST_F(History, ManyDamagedDataFilesAreToldOnceWithTheirCount)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    const std::string path = PathOf("m.kivp");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    // Closed before the files are added, so that the next opening is what finds them.
    doc->OnCloseDocument();
    const std::string data = PathOf("m_DATA");
    AddDataFile(data, "D9", "45000.5 good 1");
    // Three digits keep the names in numeric order, so E000 is the first of the 300 and the one
    // the message names.
    for (int i = 0; i < 300; ++i)
        AddDataFile(data, fw::Format("E%03d", i).str(), "damaged");

    services.prompt.Expect(prjstr::kMsgDataFilesSkipped, fw::IDOK);
    CKIV5980Doc* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    // One prompt for all 300 files; a prompt for each would stop the user 300 times.
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    const std::string text = services.prompt.Prompts().front().text.str();
    EXPECT_NE(text.find("300"), std::string::npos) << text;
    EXPECT_NE(text.find("E000.kivd"), std::string::npos) << text;
    // The good file D9 is the only step, so the damaged ones leave no empty rows behind.
    EXPECT_EQ(opened->GetHistory().GetLastIndex(), 0);
}

TEST_F(History, RebuildSortsByTimeThenNameAndSkipsADamagedFile)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    const std::string path = PathOf("h.kivp");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    doc->OnCloseDocument();
    const std::string data = PathOf("h_DATA");
    // The names run against the times: D3 is written first but is the latest. D1 and D2 share
    // 45000.25, so the name puts D1 before D2.
    AddDataFile(data, "D3", "45000.5 late 1");
    AddDataFile(data, "D2", "45000.25 second 6");
    AddDataFile(data, "D1", "45000.25 first 0");
    AddDataFile(data, "D0", "damaged");
    // A subfolder without a data file is passed over and gives no message.
    std::filesystem::create_directories(data + "/empty");

    // A single damaged file has a message of its own, different from the one for many.
    services.prompt.Expect(prjstr::kMsgDataFileSkipped, fw::IDOK);
    CKIV5980Doc* opened = Open(path);
    ASSERT_NE(opened, nullptr) << "one damaged file does not keep the project closed";
    EXPECT_NE(services.prompt.Prompts().front().text.str().find("D0.kivd"), std::string::npos);
    CMMAObject& h = opened->GetHistory();
    ASSERT_EQ(h.GetLastIndex(), 2);
    EXPECT_EQ(h.GetDataFileName(0).str(), "D1") << "equal times go by name";
    EXPECT_EQ(h.GetDataFileName(1).str(), "D2");
    EXPECT_EQ(h.GetDataFileName(2).str(), "D3");
    EXPECT_EQ(h.GetTitle(2).str(), "late");
    EXPECT_EQ(h.GetMeasureMethod(1), 6);
    EXPECT_DOUBLE_EQ(h.GetStepTime(2).m_dt, 45000.5);
    ASSERT_GE(h.GetChannelTankCount(), 3);
    ASSERT_EQ(h.GetChannelNumbers().front(), 0);
    // The reader gives the start time as maximum, so 45000.5 in row 2 shows that the channel
    // values were sorted along with the names.
    EXPECT_DOUBLE_EQ(h.GetChannelTank(0)->GetValue(2), 45000.5);
    fw::CString caption;
    h.GetMeasureModeText(1, caption);
    EXPECT_FALSE(caption.IsEmpty());
}

TEST_F(History, StepsWithoutDataFileAreNotLostByARescan)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CMMAObject& h = doc->GetHistory();
    // This step gets no data file name, so its data exists only in the project.
    h.SetStepTime(0, 45000);
    h.SetTitle(0, "unsaved");
    const std::string path = PathOf("u.kivp");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    // Added after the save, because saving under a new name scans the data folder at once and
    // would find it there.
    AddDataFile(PathOf("u_DATA"), "D1", "45001 saved 0");
    doc->OnCloseDocument();
    CKIV5980Doc* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->GetHistory().GetLastIndex(), 0);
    EXPECT_EQ(opened->GetHistory().GetTitle(0).str(), "unsaved");
    // Opening did not read a single data file: a history with an unsaved step is taken from the
    // project file, and D1 is not added to it.
    EXPECT_EQ(reader.reads, 0);
}

TEST_F(History, StartUpPagesOpenByNameWhenTheOptionIsOn)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    const std::string path = PathOf("s.kivp");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    doc->OnCloseDocument();
    // Written out of order and with one file of another extension. Only the .kivg files may open,
    // a before b.
    for (const char* name : {"b.kivg", "a.kivg", "notes.txt"})
        WriteAll(PathOf("s_DATA/StartUp/") + name, "x");
    CKIV5980Doc* closed = Open(path);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(projectHost.opened.empty()) << "the option is off";
    // Closed so that the same project can be opened a second time with the option on.
    closed->OnCloseDocument();

    projectHost.startupPages = true;
    ASSERT_NE(Open(path), nullptr);
    EXPECT_EQ(projectHost.opened,
              (std::vector<std::string>{PathOf("s_DATA/StartUp/a.kivg"), PathOf("s_DATA/StartUp/b.kivg")}));
}

TEST_F(History, SavingUnderANewNameRescansThatDataFolderOnly)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->DoSave(fw::CString(PathOf("a.kivp")), true));
    // The folder of the new name is filled before the project is saved there, as if it had been
    // used before.
    AddDataFile(PathOf("b_DATA"), "D1", "45000 moved 0");
    // Only the difference counts, whatever was read before this point.
    const int before = reader.reads;
    ASSERT_TRUE(doc->DoSave(fw::CString(PathOf("b.kivp")), true));
    EXPECT_EQ(reader.reads, before + 1);
    EXPECT_EQ(doc->GetHistory().GetLastIndex(), 0);
    // The path does not change, so the data folder is the same and its files are not read again.
    ASSERT_TRUE(doc->DoSave(fw::CString(PathOf("b.kivp")), true));
    EXPECT_EQ(reader.reads, before + 1) << "the same name again: no rescan";
}

TEST_F(History, GraphPagesHearOfAClosingProject)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // Removes the hints sent while the project was created.
    projectHost.graphHints.clear();
    doc->OnCloseDocument();
    ASSERT_FALSE(projectHost.graphHints.empty());
    EXPECT_EQ(projectHost.graphHints.back(), 2);
}

TEST_F(History, EditLockIsStoredAndAppliedOnOpen)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // Returns the state after the change, so true means the project is now locked.
    EXPECT_TRUE(doc->ToggleEditLock());
    EXPECT_EQ(doc->GetTable(CKIV5980Doc::kTabChannel)->GetPane(3).m_bReadOnly, 1);
    const std::string path = PathOf("l.kivp");
    SaveAndClose(doc, path);
    CKIV5980Doc* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->IsEditLocked());
    // The lock is not only stored as a flag: opening has to set the pages to read-only again.
    EXPECT_EQ(opened->GetTable(CKIV5980Doc::kTabChannel)->GetPane(3).m_bReadOnly, 1);
    EXPECT_EQ(opened->GetTable(CKIV5980Doc::kTabHistory)->GetPane(3).m_bReadOnly, 0) << "history pages stay open";
}

TEST(MMAObject, SixColumnFormGetsTheCardFileColumnFirst)
{
    CMMAObject h;
    h.InitColumns();
    for (int s = 0; s < 3; ++s)
        h.SetStepTime(s, 45000 + s);
    // The older form: the same list without the card file column.
    h.GetStepColumns().RemoveTanks(CMMAObject::kColCardFile, 1);
    // Calling it again on filled columns must add the missing one at its own place, with an empty
    // cell for each of the three steps. Put at the end, it would shift the meaning of the columns
    // after it, so the step times are checked too.
    h.InitColumns();
    ASSERT_EQ(h.GetStepColumns().GetSize(), CMMAObject::kStepColumns);
    EXPECT_EQ(h.GetStepColumns().GetObjectAt(CMMAObject::kColCardFile)->GetDataCount(), 3);
    EXPECT_DOUBLE_EQ(h.GetStepTime(2).m_dt, 45002);
    EXPECT_EQ(h.GetCardFileName(1).str(), "");
}

TEST(MMAObject, DoubleSourceWidensFloatColumnsKeepingValues)
{
    CMMAObject h;
    h.InitColumns();
    CFltDataTank narrow;
    narrow.InitDefault(true);
    // 1.5 and 2.25 are exact in float and in double, so the comparisons below show a lost value
    // and not rounding.
    narrow.SetMax(1.5);
    narrow.SetName("CH1");
    // The history needs the row before values can be put into it.
    h.Grow(0);
    h.SetChannelValues(0, 0, &narrow);
    ASSERT_EQ(h.GetChannelTank(0)->GetDataType(), 2);
    CDblDataTank wide;
    wide.InitDefault(true);
    wide.SetDataType(8);
    wide.SetMax(2.25);
    wide.SetName("CH1");
    h.Grow(1);
    // The second source holds doubles, so the column changes from type 2 to type 8 while the 1.5
    // of step 0 has to be carried over.
    h.SetChannelValues(1, 0, &wide);
    EXPECT_EQ(h.GetChannelTank(0)->GetDataType(), 8);
    EXPECT_DOUBLE_EQ(h.GetChannelTank(0)->GetValue(0), 1.5);
    EXPECT_DOUBLE_EQ(h.GetChannelTank(0)->GetValue(1), 2.25);
    EXPECT_EQ(h.GetChannelTank(0)->GetName().str().substr(0, 4), "CH1 ");
}

TEST(MMAObject, RemovingUnsavedStepsKeepsSavedOnes)
{
    CMMAObject h;
    h.InitColumns();
    // Steps 1, 2 and 4 have no data file. 1 and 2 are neighbours, so a removal that moves on after
    // deleting would miss the second of them.
    const char* names[] = {"A", "", "", "B", "", "C"};
    for (int s = 0; s < 6; ++s) {
        h.SetStepTime(s, 45000 + s);
        h.SetDataFileName(s, names[s]);
    }
    // With -1 as the last step the range runs to the end of the history.
    EXPECT_TRUE(h.HasStepWithoutDataFile(0, -1));
    h.RemoveStepsWithoutDataFile(0, -1);
    ASSERT_EQ(h.GetLastIndex(), 2);
    EXPECT_EQ(h.GetDataFileName(0).str(), "A");
    EXPECT_EQ(h.GetDataFileName(1).str(), "B");
    EXPECT_EQ(h.GetDataFileName(2).str(), "C");
    // Steps 0, 3 and 5 remain. The times have to move with the names, so row 1 now holds the time
    // of step 3.
    EXPECT_DOUBLE_EQ(h.GetStepTime(1).m_dt, 45003);
    EXPECT_DOUBLE_EQ(h.GetStepTime(2).m_dt, 45005);
    EXPECT_FALSE(h.HasStepWithoutDataFile(0, -1));
}

TEST(MMAObject, StepSpansAndTheNoValueCycleCount)
{
    CMMAObject h;
    h.InitColumns();
    // Step 0 runs for 3600 seconds, from 45000 to 45000 + 1/24. Step 1 runs for one hour from
    // 45001, the same length in another unit. A search at 45000.5 falls between them and finds
    // none.
    h.SetStepTime(0, 45000);
    h.SetDuration(0, 3600);
    h.SetDurationUnit(0, prjstr::kUnitSecond);
    h.SetStepTime(1, 45001);
    h.SetDuration(1, 1);
    h.SetDurationUnit(1, prjstr::kUnitHour);
    h.SetCycleCount(1, -5);
    EXPECT_EQ(h.FindStepByTime(fw::COleDateTime(45000 + 1.0 / 24), 0), 0) << "the end of the span belongs to it";
    EXPECT_EQ(h.FindStepByTime(fw::COleDateTime(45000.5), 0), -1);
    // 0.01 day is 14.4 minutes, well inside the hour.
    EXPECT_EQ(h.FindStepByTime(fw::COleDateTime(45001.01), 0), 1);
    // The second argument is the step where the search begins, so starting at 2 passes over the
    // step that would match.
    EXPECT_EQ(h.FindStepByTime(fw::COleDateTime(45001.01), 2), -1);
    // The negative count stored above reads back as no value and not as -5.
    EXPECT_FALSE(std::isfinite(h.GetCycleCount(1)));
    // Step 7 does not exist; reading it gives an empty text and a null time and no error.
    EXPECT_EQ(h.GetTitle(7).str(), "");
    EXPECT_EQ(h.GetStepTime(7).GetStatus(), fw::COleDateTime::null);
}

TEST(MMAObject, ArchiveRoundTripAndContradictingCountsRefused)
{
    CMMAObject h;
    h.InitColumns();
    h.SetStepTime(0, 45000);
    h.SetDataFileName(0, "D1");
    h.SetTitle(0, "試験");
    fw::CMemFile file;
    {
        fw::CArchive ar(&file, fw::CArchive::store);
        h.Serialize(ar);
        // Closing writes out what the archive still buffers, before the file is read from its
        // start.
        ar.Close();
    }
    file.SeekToBegin();
    CMMAObject back;
    {
        fw::CArchive ar(&file, fw::CArchive::load);
        back.Serialize(ar);
    }
    // Called after loading as well as on a new object, and it must keep the steps just read.
    back.InitColumns();
    EXPECT_EQ(back.GetLastIndex(), 0);
    EXPECT_EQ(back.GetDataFileName(0).str(), "D1");
    EXPECT_EQ(back.GetTitle(0).str(), "試験");

    // A last index beyond the names the file holds.
    fw::CMemFile bad;
    {
        fw::CArchive ar(&bad, fw::CArchive::store);
        // Laid out as Serialize reads it: the last index, two counts and two lists. Index 5 would
        // need six steps, but both counts are 0.
        ar << int32_t(5);
        ar.WriteCount(0);
        ar.WriteCount(0);
        CDataTankList empty;
        empty.Serialize(ar);
        empty.Serialize(ar);
        ar.Close();
    }
    bad.SeekToBegin();
    CMMAObject refused;
    fw::CArchive ar(&bad, fw::CArchive::load);
    EXPECT_THROW(refused.Serialize(ar), fw::CArchiveException);
    // The refused index 5 must not stay behind, or later reads would go by steps that have no
    // names.
    EXPECT_EQ(refused.GetLastIndex(), -1);
}

} // namespace
