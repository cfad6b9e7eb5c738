// "計測履歴の更新..." in the running program: the project's histories are
// read again from its data folder, the voice list with them.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/app/shell/ShellFixture.h"

#include "app/shell/MainFrame.h"
#include "canvoicegps/voice/VoiceListObj.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectStrings.h"
#include "project/views/ProjectFrame.h"
#include "tests/emulator/Unit463Recordings.h"

#include <fstream>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// Adds a fresh project with a path and a sample voice recording to the shell fixture, which
// supplies the application, the test folder and the prompts.
class HistoryUpdateProgramTest : public ShellTest {
protected:
    // Returns null when a step fails, and the caller asserts on that. On the way it sets the frame
    // member, through which the test sends its command.
    CKIV5980Doc* NewProject()
    {
        if (!Start())
            return nullptr;
        app.CloseAllDocuments(false);
        app.OnFileNew();
        auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        frame = main ? dynamic_cast<CProjectFrame*>(main->MDIGetActive()) : nullptr;
        fw::CView* view = frame ? frame->GetActiveView() : nullptr;
        auto* project = view ? dynamic_cast<CKIV5980Doc*>(view->GetDocument()) : nullptr;
        // The project gets a path without being written to disk, so a data folder can be asked of
        // it.
        if (project)
            project->SetPathName(fw::CString((dir / "proj.kivp").string()), false);
        return project;
    }

    // The voice recording a CAN/voice/GPS unit in port 4 leaves with a
    // recording started at `startTime`, as kivsim hands it out.
    static std::vector<uint8_t> UnitRecording(const std::string& startTime, std::string& name)
    {
        // Ports count from 0 here: index 3 is port 4, and 8 is the type code of the unit put
        // there.
        kivemu::DeviceState state;
        state.unitTypes[3] = 8;
        for (const kivemu::RecordedFile& file : kivemu::Unit463RecordingFiles(state, "A0001", startTime))
            if (file.name.size() > 4 && file.name.substr(file.name.size() - 4) == ".wav") {
                name = file.name;
                return file.bytes;
            }
        // With no recording found the result is empty and name is left as it was.
        return {};
    }

    CProjectFrame* frame = nullptr;
};

TEST_F(HistoryUpdateProgramTest, TheVoiceListIsRebuiltFromTheRecordingsOfTheDataFolder)
{
    CKIV5980Doc* project = NewProject();
    ASSERT_NE(project, nullptr);
    ASSERT_NE(frame, nullptr);
    // GetMaxIndex gives the last index, not a count: -1 is an empty list and 0 a list of one
    // entry.
    EXPECT_EQ(project->GetVoiceList().GetMaxIndex(), -1);
    std::string name;
    const std::vector<uint8_t> wav = UnitRecording(" 26/12/13 07:44:30", name);
    ASSERT_FALSE(wav.empty());
    const fs::path folder = fs::path(project->GetDataFolder().str()) / "VOICE";
    fs::create_directories(folder);
    // The stream is a temporary that is closed at the end of this statement, so the bytes are on
    // disk before the command reads the folder.
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                         static_cast<std::streamsize>(wav.size()));

    // The answer is queued before the command runs, because the question comes up while
    // ExecuteCommand is still working.
    services.prompt.Expect(prjstr::kMsgRebuildHistory, fw::IDYES);
    frame->ExecuteCommand(prjcmd::kHistoryUpdate);
    EXPECT_EQ(services.prompt.Problems(), "");
    CVoiceListObj& list = project->GetVoiceList();
    ASSERT_EQ(list.GetMaxIndex(), 0) << "the recording is listed";
    EXPECT_EQ(list.GetFolderName(0), "VOICE");
    // The list keeps the name without its extension, so the extension is added back for the
    // comparison.
    EXPECT_EQ(list.GetFileName(0).str() + ".wav", name);
    // The recording's start time, handed over with the two-digit year 26, comes back as a date in
    // 2026.
    EXPECT_DOUBLE_EQ(list.GetRecordDate(0), fw::COleDateTime(2026, 12, 13, 7, 44, 30).m_dt);
}

} // namespace
} // namespace shelltest
