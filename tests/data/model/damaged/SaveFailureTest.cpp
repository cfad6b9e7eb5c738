#include "tests/data/model/DataFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace datatest {
namespace {

namespace fs = std::filesystem;

class SaveFailureTest : public DataFixture {
protected:
    SaveFailureTest() { services.prompt.SetUnexpectedHandler(nullptr); }
    ~SaveFailureTest() override { services.prompt.Reset(); }
};

// A save that cannot write tells the user about a file they know: the
// document or one of its channel files, never the hidden name the new
// content is written under before it replaces the old.
TEST_F(SaveFailureTest, AFailedSaveNamesTheDocumentsFilesNotTheirStagedNames)
{
    struct Case {
        const char* name;
        bool changeValues;  // the channel files are written again too
        void (*damage)(const fs::path& folder);
    };
    const Case cases[] = {
        {"folder removed, title changed", false, [](const fs::path& folder) { fs::remove_all(folder); }},
        {"folder removed, values changed", true, [](const fs::path& folder) { fs::remove_all(folder); }},
        {"folder became a file", true,
         [](const fs::path& folder) {
             fs::remove_all(folder);
             std::ofstream(folder) << "x";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = FolderPath("GONE") / "GONE.kivd";
        auto doc = MakeDocument();
        ASSERT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
        doc->SetTitleText("CHANGED");
        if (c.changeValues)
            doc->GetBoxArray().GetTankList().GetObjectAt(0)->SetValue(0, 99.0);
        c.damage(path.parent_path());
        services.prompt.Reset();

        EXPECT_FALSE(doc->OnSaveDocument(fw::CString(path.string())));
        const auto prompts = services.prompt.Prompts();
        ASSERT_EQ(prompts.size(), 1u);
        const std::string text = prompts[0].text.str();
        EXPECT_NE(text.find(path.parent_path().string() + "/"), std::string::npos) << text;
        EXPECT_EQ(text.find(".stage"), std::string::npos) << text;
        fs::remove_all(path.parent_path());
    }
}

} // namespace
} // namespace datatest
