// What a project asks of the running program, served by the program's own
// composition: start-up graph pages open with their project, history files
// open in their windows, the free-space warning, the alarm sound and the
// application's options.

#include "tests/app/shell/ShellFixture.h"

#include "app/shell/ShellIds.h"
#include "docbase/settings/PlayAlertSound.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/ServiceSlot.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/model/ProjectStrings.h"

#include <cstdint>
#include <limits>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// Reaches the program through the IProjectHost interface, as a project does, and compares the
// effects with the application's own state and documents.
class ProjectHostProgramTest : public ShellTest {
protected:
    // The base set-up has to run before Start. The host is looked up after Start, when the program
    // has installed its services.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        app.CloseAllDocuments(false);
        host = fw::Installed<IProjectHost>();
        ASSERT_NE(host, nullptr) << "the program serves the project";
    }

    // Makes a real file of the given type: the folder is created, a new document opened from the
    // template, saved to the path and closed. It returns false if the document cannot be opened or
    // saved.
    bool SaveNew(unsigned templateId, const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        fw::CDocument* doc = app.OpenDocumentByTemplate(templateId, fw::CString(), true);
        if (!doc || !doc->OnSaveDocument(fw::CString(path.string())))
            return false;
        doc->OnCloseDocument();
        return true;
    }

    // Gives -1 for an unknown template, so that a missing type is not taken for one with no open
    // documents. The const_cast is there because this method is const and app is then const too.
    int Open(unsigned templateId) const
    {
        fw::CDocTemplate* templ = const_cast<CKIV5980App&>(app).FindDocTemplate(templateId);
        return templ ? templ->GetDocumentCount() : -1;
    }

    IProjectHost* host = nullptr;
};

TEST_F(ProjectHostProgramTest, AProjectOpensTheGraphPagesOfItsStartUpFolderWhenTheOptionIsOn)
{
    // The data folder goes by the project's file name: plant.kivp has plant_DATA beside it, with
    // the start-up pages in its StartUp folder.
    const fs::path project = dir / "work" / "plant.kivp";
    ASSERT_TRUE(SaveNew(kIdrProjectType, project));
    ASSERT_TRUE(SaveNew(kIdrGraphType, dir / "work" / "plant_DATA" / "StartUp" / "page.kivg"));
    ASSERT_TRUE(SaveNew(kIdrGraphType, dir / "work" / "plant_DATA" / "other.kivg")) << "not a start-up page";
    app.CloseAllDocuments(false);
    struct Case {
        const char* name;
        int32_t option;
        int pages;
    };
    // With the option on, 1 page is expected and not 2, because other.kivg lies outside StartUp.
    // With it off, no page opens with the project.
    for (const Case& c : {Case{"option on", 1, 1}, Case{"option off", 0, 0}}) {
        // The option is set before the project is opened, since the pages are opened along with
        // it.
        app.m_bOpenStartUpGraphs = c.option;
        ASSERT_NE(app.OpenDocumentFile(fw::CString(project.string())), nullptr) << c.name;
        EXPECT_EQ(Open(kIdrProjectType), 1) << c.name;
        EXPECT_EQ(Open(kIdrGraphType), c.pages) << c.name;
        // Closes the project and its page, so the counts of the next case start from zero.
        app.CloseAllDocuments(false);
    }
}

TEST_F(ProjectHostProgramTest, AFileOfTheHistoriesOpensInItsOwnWindow)
{
    const fs::path page = dir / "work" / "page.kivg";
    ASSERT_TRUE(SaveNew(kIdrGraphType, page));
    app.CloseAllDocuments(false);
    // Called through the host; the page's template then counts one open document.
    host->OpenDocumentFile(fw::CString(page.string()));
    EXPECT_EQ(Open(kIdrGraphType), 1);
}

TEST_F(ProjectHostProgramTest, AFolderWithTooLittleRoomIsReported)
{
    services.prompt.Expect(prjstr::kMsgFreeSpace, fw::IDOK);
    // The size asked for is one below the largest 64-bit number, more than a disk can have free,
    // so the warning comes whatever machine runs the test.
    host->CheckFreeDiskSpace(fw::CString(dir.Path().string()), std::numeric_limits<uint64_t>::max() - 1);
    EXPECT_EQ(services.prompt.Problems(), "");
    // The warning names the folder the user has to change.
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    const std::string text = services.prompt.Prompts().front().text.str();
    // The folder has to follow its label directly on the next line. The search below for "%s"
    // shows that no placeholder was left unfilled.
    EXPECT_NE(text.find("保存用フォルダ\n" + dir.Path().string()), std::string::npos) << text;
    EXPECT_EQ(text.find("%s"), std::string::npos) << text;
    // Room enough: not a word.
    host->CheckFreeDiskSpace(fw::CString(dir.Path().string()), 1);
}

TEST_F(ProjectHostProgramTest, TheAlarmSoundAndTheOptionsAreTheApplications)
{
    CPlayAlertSound* sound = app.Settings().GetAlertSound();
    ASSERT_NE(sound, nullptr);
    // Clears any level left from before, so the 2 found afterwards comes from this call.
    sound->Reset();
    host->RaiseAlarmSound(2);
    EXPECT_EQ(sound->m_nPendingLevel, 2) << "a project's alarm reaches the program's sound";

    struct Case {
        const char* name;
        int32_t flag;
    };
    // The flags are tried both ways on one host object, so an answer fixed at start-up or a
    // constant would fail in one of the two rounds.
    for (const Case& c : {Case{"off", 0}, Case{"on", 1}}) {
        app.m_bHighPassDisplay = c.flag;
        app.m_bDontSaveData = c.flag;
        app.m_bSaveMaxMinHistory = c.flag;
        app.m_bDeleteCardFiles = c.flag;
        // This flag is kept in the application's settings object, while the four above are members
        // of the application itself.
        app.Settings().m_bAlarmAutoReset = c.flag;
        EXPECT_EQ(host->ShowHighPassColumns(), c.flag != 0) << c.name;
        EXPECT_EQ(host->DontSaveDataAutomatically(), c.flag != 0) << c.name;
        EXPECT_EQ(host->RecordHistoryWithoutSave(), c.flag != 0) << c.name;
        EXPECT_EQ(host->DeleteCardFilesAfterFetch(), c.flag != 0) << c.name;
        EXPECT_EQ(host->AlarmAutoReset(), c.flag != 0) << c.name;
    }
}

} // namespace
} // namespace shelltest
