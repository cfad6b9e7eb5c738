// A finished recording becomes a history step of its project and, as the
// saving options say, a data document in a folder beside the project.

#include "measure/model/RecordImport.h"

#include "common/resources/UpdateHintIds.h"
#include "framework/core/Document.h"
#include "framework/core/testing/ServiceScope.h"
#include "project/model/MMAObject.h"
#include "tests/support/project/SmallProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

CMeterInterfacePrf OneUnit()
{
    CMeterInterfacePrf profile;
    profile.SetCount(1);
    profile.m_unitTypes[0] = systest::Types({1, 1});
    profile.m_ipAddress[0] = 0x7F000001;
    profile.m_port[0] = 50000;
    return profile;
}

TEST(RecordImport, FinishedRecordingsBecomeStepsAndDataAsTheSavingOptionsSay)
{
    struct Row {
        const char* name;
        bool noAutoSave;
        bool recordHistory;
        bool force;
        // A file stands where the data folder belongs.
        bool folderBlocked;
        // The user's rescue folder is there to take the record.
        bool rescue;
        int result;
        int steps;
        bool saved;
    };
    const Row rows[] = {
        {"saved", false, false, false, false, true, 1, 1, true},
        // A step names a folder of the data folder: the record kept outside
        // it makes none, and the user is told where it is.
        {"save failed, kept in the rescue folder", false, false, false, true, true, 1, 0, false},
        {"save failed everywhere: the step goes again, the card keeps the record", false, false, false, true,
         false, 2, 0, false},
        {"no saving, history kept", true, true, false, false, true, 1, 1, false},
        {"neither", true, false, false, false, true, 1, 0, false},
        {"forced past the options", true, false, true, false, true, 1, 1, true},
    };
    for (const Row& row : rows) {
        fw::test::ServiceScope services;
        kivtest::SmallProject project(OneUnit());
        ASSERT_NE(project.Get(), nullptr) << row.name;
        project.host.noAutoSave = row.noAutoSave;
        project.host.recordHistory = row.recordHistory;
        const fs::path rescue = project.DataFolder().parent_path() / "rescue";
        if (row.rescue)
            project.host.rescueFolder = fw::CString(rescue.string());
        if (row.folderBlocked) {
            std::ofstream(project.DataFolder()) << "not a folder";
            // The user reads which folder failed, then where the record is.
            services.prompt.ExpectText(fw::CString(project.DataFolder().string()), fw::IDOK);
            services.prompt.ExpectText(fw::CString(row.rescue ? rescue.string() : "「CFデータの読込...」"), fw::IDOK);
        }
        CKIV5980Doc::ImportRecord record;
        record.path = "/card/KIV00001.DAT";
        record.startTime = 45000.25;
        record.interval = 1000;
        record.method = 1;

        EXPECT_EQ(FinishRecordImport(project.Doc(), record, row.force), row.result) << row.name;
        EXPECT_EQ(services.prompt.Problems(), "") << row.name;
        const CMMAObject& history = project.Doc().GetHistory();
        ASSERT_EQ(history.GetLastIndex() + 1, row.steps) << row.name;
        EXPECT_TRUE(project.Doc().IsModified()) << row.name;
        if (row.folderBlocked && row.rescue) {
            const fs::path kept = rescue / "D230315060000" / "D230315060000.kivd";
            EXPECT_TRUE(fs::is_regular_file(kept)) << row.name;
        }
        if (!row.steps)
            continue;
        EXPECT_EQ(history.GetCardFileName(0).str(), "KIV00001.DAT") << row.name;
        const std::string folder = history.GetDataFileName(0).str();
        EXPECT_EQ(!folder.empty(), row.saved) << row.name;
        if (row.saved) {
            EXPECT_TRUE(fs::is_regular_file(project.DataFolder() / folder / (folder + ".kivd"))) << row.name;
        }
    }
}

// The history page repaints at each history hint: the last hint of a saved
// record must come after its step was given its folder, or the page shows
// the step without its file name until it is drawn for another reason.
TEST(RecordImport, TheLastHistoryHintOfASavedRecordCarriesItsFolder)
{
    class StepNames final : public fw::IDocumentView {
    public:
        explicit StepNames(CKIV5980Doc& doc) : m_doc(doc) {}
        fw::CView* AsView() override { return nullptr; }
        void OnDocumentUpdate(fw::CView*, intptr_t hint, fw::CObject*) override
        {
            if (hint == kHintHistoryChanged)
                seen.push_back(m_doc.GetHistory().GetDataFileName(m_doc.GetHistory().GetLastIndex()).str());
        }
        std::vector<std::string> seen;

    private:
        CKIV5980Doc& m_doc;
    };
    fw::test::ServiceScope services;
    kivtest::SmallProject project(OneUnit());
    ASSERT_NE(project.Get(), nullptr);
    StepNames page(project.Doc());
    project.Doc().AddView(&page);
    CKIV5980Doc::ImportRecord record;
    record.path = "/card/KIV00001.DAT";
    record.startTime = 45000.25;
    record.interval = 1000;

    EXPECT_EQ(FinishRecordImport(project.Doc(), record, false), 1);
    project.Doc().RemoveView(&page);
    ASSERT_FALSE(page.seen.empty());
    EXPECT_EQ(page.seen.back(), "D230315060000");
}

} // namespace
