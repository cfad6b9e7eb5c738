// The project's voice list: found again in the data folder when the
// project opens, and extended by recordings fetched from a PC folder.

#include "tests/project/ProjectFixture.h"

#include "project/model/ProjectStrings.h"
#include "tests/support/canvoicegps/VoiceRecordingBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace prjtest;

namespace {

// A recording of 12 March 2025 hh:mm:00 at sample `sample` of 0.5 s.
std::string Recording(int hour, int minute, int sample)
{
    // Twelve digits and the terminating zero fit into 16 bytes as long as hour and minute have two
    // digits: 14 and 30 give "250312143000".
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "250312%02d%02d00", hour, minute);
    return kivtest::VoiceRecording(stamp, sample, 64);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // An output stream does not create missing folders. The temporary stream below closes at the
    // end of its statement, so the bytes are on file before the next step reads them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Days as a floating-point number, with the time of day as the fraction: noon adds 0.5.
double DayOf(int hour, int minute) { return fw::COleDateTime(2025, 3, 12, hour, minute, 0).m_dt; }

class ProjectVoice : public ProjectFixture {};

TEST_F(ProjectVoice, RescannedFromEverySubfolderByRecordingTime)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // The highest index, not a count, so -1 means an empty list.
    EXPECT_EQ(doc->GetVoiceList().GetMaxIndex(), -1);
    const std::string path = PathOf("v.kivp");
    const std::string bytes = SaveAndClose(doc, path);
    const std::filesystem::path folder = PathOf("v_DATA");
    // The later recording sits in the folder that sorts first by name, so the order checked below
    // can come only from the recording times.
    WriteFile(folder / "D250312140000" / "B1REC2.wav", Recording(14, 30, 24));
    WriteFile(folder / "VOICE" / "B1REC1.wav", Recording(9, 0, 0));
    // Four bytes are no complete recording, so this file must be left out: the highest index stays
    // 1, for two entries.
    WriteFile(folder / "VOICE" / "junk.wav", "RIFF");

    doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CVoiceListObj& list = doc->GetVoiceList();
    ASSERT_EQ(list.GetMaxIndex(), 1);
    EXPECT_EQ(list.GetFileName(0), "B1REC1");
    EXPECT_EQ(list.GetFolderName(0), "VOICE");
    EXPECT_EQ(list.GetFolderName(1), "D250312140000");
    EXPECT_DOUBLE_EQ(list.GetRecordDate(1), DayOf(14, 30));
    // The start time is the sample number times the 0.5 s interval: sample 24 gives 12 seconds.
    fw::CString start;
    list.GetStartTimeText(1, start);
    EXPECT_EQ(start, "12");
    EXPECT_FALSE(doc->IsModified());
    // Not kept in the project file: the bytes stay those of the first save.
    EXPECT_TRUE(SaveAndClose(doc, path) == bytes);
}

TEST_F(ProjectVoice, FetchedRecordingsGoIntoEveryStepThatHoldsThemOrOnceIntoVoice)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->DoSave(fw::CString(PathOf("w.kivp")), true));
    CMMAObject& history = doc->GetHistory();
    // Two overlapping steps from 14:00 (one hour) and 14:20 (one hour).
    for (int step = 0; step < 2; ++step) {
        history.Grow(step);
        // The steps cover 14:00 to 15:00 and 14:20 to 15:20. The recording of 14:30 lies in both,
        // the one of 9:00 in neither.
        history.SetStepTime(step, DayOf(14, step * 20));
        history.SetDuration(step, 1);
        history.SetDurationUnit(step, prjstr::kUnitHour);
        history.SetDataFileName(step, fw::CString("S" + std::to_string(step)));
    }
    const std::filesystem::path pc = PathOf("pc");
    WriteFile(pc / "REC1.wav", Recording(14, 30, 0));
    WriteFile(pc / "REC2.wav", Recording(9, 0, 0));
    std::vector<CKiv406FileInfo> unit2(2);
    // The name is given without ".wav", although the file on the PC has it.
    unit2[0].m_name = fw::CString((pc / "REC1").string());
    unit2[0].m_firstSampleTime = fw::COleDateTime(DayOf(14, 30));
    unit2[1].m_name = fw::CString((pc / "REC2").string());
    unit2[1].m_firstSampleTime = fw::COleDateTime(DayOf(9, 0));
    // The position in the list selects the control unit: the second entry produces the prefix B2.
    // A unit without recordings is passed as null.
    const CKIV5980Doc::FileLists lists = {nullptr, &unit2};

    doc->CopyVoiceFiles(lists);
    const std::filesystem::path data = PathOf("w_DATA");
    EXPECT_TRUE(std::filesystem::exists(data / "S0" / "B2REC1.wav"));
    EXPECT_TRUE(std::filesystem::exists(data / "S1" / "B2REC1.wav"));
    EXPECT_TRUE(std::filesystem::exists(data / "VOICE" / "B2REC2.wav"));
    CVoiceListObj& list = doc->GetVoiceList();
    // Three entries from two recordings: REC1 once for each step and REC2 once. The 9:00 recording
    // comes last, so fetched entries are not sorted by time here.
    ASSERT_EQ(list.GetMaxIndex(), 2);
    EXPECT_EQ(list.GetFolderName(2), "VOICE");

    // Again: every target exists, so nothing is overwritten or listed twice.
    WriteFile(pc / "REC1.wav", "changed");
    // The source now differs from the copies, so an overwrite would show in the bytes compared
    // below.
    doc->CopyVoiceFiles(lists);
    EXPECT_EQ(list.GetMaxIndex(), 2);
    EXPECT_EQ(ReadAll((data / "S0" / "B2REC1.wav").string()), Recording(14, 30, 0));
}

} // namespace
