// The end of a run that the desktop asks for, and settings that cannot be
// written.

#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/Profile.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace shelltest {
namespace {

fw::CDocument* OnlyDocument(CKIV5980App& app)
{
    fw::POSITION pos = app.m_pDocManager->GetFirstDocTemplatePosition();
    while (pos) {
        fw::CDocTemplate* tmpl = app.m_pDocManager->GetNextDocTemplate(pos);
        fw::POSITION docPos = tmpl->GetFirstDocPosition();
        if (docPos)
            return tmpl->GetNextDoc(docPos);
    }
    return nullptr;
}

// Nobody is there to answer a desktop's end request: the changed document
// is kept in a file of its own, the user's file stays as it was, and the
// program ends.
TEST_F(ShellTest, AnEndRequestKeepsChangedDocumentsApartAndAsksNothing)
{
    UseStandInProject();
    const std::string file = WriteFile(dir / "work" / "plan.kivp", "as saved");
    ASSERT_TRUE(Start({file}));
    ASSERT_EQ(OpenDocumentCount(), 1);
    OnlyDocument(app)->SetModifiedFlag();

    app.OnEndRequest();
    EXPECT_EQ(OpenDocumentCount(), 0);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "as saved");
    std::vector<std::filesystem::path> kept;
    const auto unsaved = dir / "data" / "ZEL" / "KIV-5400" / "unsaved";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(unsaved))
        if (entry.is_regular_file())
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename(), "plan.kivp");
    uitest::RunDeferredDeletes();
    app.m_pMainWnd = nullptr;  // the frame closed and deleted itself
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(fw::CProfile(ProfileFile()).Sections().empty()) << "settings saved";
}

TEST_F(ShellTest, SettingsThatCannotBeWrittenAreToldAsAWriteFailure)
{
    ASSERT_TRUE(Start());
    // The profile's folder becomes a file: no rewrite can succeed.
    std::filesystem::remove_all(ProfileFile().parent_path());
    std::filesystem::create_directories(ProfileFile().parent_path().parent_path());
    std::ofstream(ProfileFile().parent_path()) << "x";
    services.prompt.ExpectText("KIV-5400.ini", fw::IDOK);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u);
}

} // namespace
} // namespace shelltest
