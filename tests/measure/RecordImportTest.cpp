// A finished recording becomes a history step of its project and, as the
// saving options say, a data document in a folder beside the project.

#include "measure/model/RecordImport.h"

#include "framework/core/testing/ServiceScope.h"
#include "project/model/MMAObject.h"
#include "tests/support/project/SmallProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        int steps;
        bool saved;
    };
    const Row rows[] = {
        {"saved", false, false, false, false, 1, true},
        {"save failed: the step goes again", false, false, false, true, 0, false},
        {"no saving, history kept", true, true, false, false, 1, false},
        {"neither", true, false, false, false, 0, false},
        {"forced past the options", true, false, true, false, 1, true},
    };
    for (const Row& row : rows) {
        fw::test::ServiceScope services;
        kivtest::SmallProject project(OneUnit());
        ASSERT_NE(project.Get(), nullptr) << row.name;
        project.host.noAutoSave = row.noAutoSave;
        project.host.recordHistory = row.recordHistory;
        if (row.folderBlocked)
            std::ofstream(project.DataFolder()) << "not a folder";
        CKIV5980Doc::ImportRecord record;
        record.path = "/card/KIV00001.DAT";
        record.startTime = 45000.25;
        record.interval = 1000;
        record.method = 1;

        EXPECT_EQ(FinishRecordImport(project.Doc(), record, row.force), 1) << row.name;
        const CMMAObject& history = project.Doc().GetHistory();
        ASSERT_EQ(history.GetLastIndex() + 1, row.steps) << row.name;
        EXPECT_TRUE(project.Doc().IsModified()) << row.name;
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

} // namespace
