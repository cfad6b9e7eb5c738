/*
 * Sets up and takes down the surroundings in which a test opens a project with its real window.
 * The suite registers the classes once; the constructor then installs the document host, sends the
 * cache files to a temporary folder, describes one control unit and adds the project template to
 * the manager. NewProject and Open create documents through these, and FrameOf goes from document
 * to channel page to frame. The destructor closes the documents before it puts the old host back,
 * and last asks the scripted services for problems.
 */
#include "tests/project/views/ProjectWindowFixture.h"

#include "common/cache/CacheDataTank.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridClasses.h"
#include "grid/views/GridRichWnd.h"
#include "instrument/check/CheckClasses.h"
#include "tests/support/link/SystemTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace prjview {

void ProjectWindowFixture::SetUpTestSuite()
{
    kivtest::RegisterAllClasses();
    systest::RegisterClassesOnce();
    RegisterCheckClasses();
    RegisterGridClasses();
}

// Activation and focus changes arrive as events, so they are processed here before the caller
// looks at the result.
void ProjectWindowFixture::Activate(QWidget& window)
{
    window.raise();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

// Tries up to five times. The guarded pointer turns null when the editor's widget is destroyed, so
// it is tested before each use of `editor`, which must not be touched after that.
bool ProjectWindowFixture::FocusEditor(QWidget& window, CZELGridRichWnd& editor)
{
    // A cell editor ends when the keyboard leaves it, so the window taking
    // the focus from another one may end it here.
    const QPointer<QWidget> alive = editor.Widget();
    for (int attempt = 0; attempt < 5 && alive && !editor.HasKeyboardFocus(); ++attempt) {
        Activate(window);
        // Activate has processed events, and the editor may have ended during them.
        if (alive)
            editor.Widget()->setFocus();
        QApplication::processEvents();
    }
    return alive && editor.HasKeyboardFocus();
}

ProjectWindowFixture::ProjectWindowFixture() : m_oldHost(InstallDataDocHost(&host))
{
    std::filesystem::create_directories(dir / "cache");
    // The float and double caches are separate template classes, so each is given the folder.
    CCacheDataTank<float>::SetTempFolder((dir / "cache").c_str());
    CCacheDataTank<double>::SetTempFolder((dir / "cache").c_str());
    services.prompt.SetUnexpectedHandler(
        [](const fw::test::ScriptedPrompt::Record& r) { ADD_FAILURE() << "unexpected prompt: " << r.text.str(); });
    // One control unit with a strain unit, a voltage-input unit and a voltage-output unit.
    projectHost.profile.SetCount(1);
    projectHost.profile.m_unitTypes[0] = systest::Types({1, 2, 3});
    projectHost.profile.m_ipAddress[0] = 0x7F000001;
    projectHost.profile.m_port[0] = 50000;
    projectTemplate = new fw::CMultiDocTemplate(129, FW_RUNTIME_CLASS(CKIV5980Doc), FW_RUNTIME_CLASS(CProjectFrame),
                                                FW_RUNTIME_CLASS(CPrjChView));
    projectTemplate->SetDocStrings(fw::LoadStringText(129).c_str());
    manager.AddDocTemplate(projectTemplate);
}

ProjectWindowFixture::~ProjectWindowFixture()
{
    manager.CloseAllDocuments(false);
    InstallDataDocHost(m_oldHost);
    EXPECT_EQ(dialogs.Problems(), "");
    EXPECT_EQ(uiDialogs.Problems(), "");
    EXPECT_EQ(services.prompt.Problems(), "");
}

CKIV5980Doc* ProjectWindowFixture::NewProject()
{
    return dynamic_cast<CKIV5980Doc*>(projectTemplate->OpenDocumentFile(fw::CString(), true));
}

CKIV5980Doc* ProjectWindowFixture::Open(const std::string& path)
{
    return dynamic_cast<CKIV5980Doc*>(manager.OpenDocumentFile(fw::CString(path), true));
}

// Returns the first channel page among the document's views, or null if there is none.
CPrjChView* ProjectWindowFixture::ChannelPage(CKIV5980Doc* doc) const
{
    fw::POSITION pos = doc->GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<CPrjChView*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

CProjectFrame* ProjectWindowFixture::FrameOf(CKIV5980Doc* doc) const
{
    CPrjChView* page = ChannelPage(doc);
    return page ? dynamic_cast<CProjectFrame*>(page->GetParentFrame()) : nullptr;
}

// Read as binary so that line ends come back unchanged; a file that cannot be opened gives an
// empty string.
std::string ProjectWindowFixture::ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace prjview
