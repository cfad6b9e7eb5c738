/*
 * Gives each shell test an application that runs in temporary folders, and takes it down again.
 * SetUp redirects the configuration and data folders through the environment, Start runs the
 * application's two start phases, and TearDown ends it, removes its windows, restores the
 * environment and reports what the scripted prompts and dialogs noted. UseStandInProject and
 * SeedRecentFiles prepare what the start reads, so they belong before Start. The free functions
 * supply files and a frequency record as test contents.
 */
#include "tests/app/shell/ShellFixture.h"

#include "app/shell/DocumentTypes.h"
#include "app/shell/ShellIds.h"
#include "framework/core/Archive.h"
#include "framework/ui/MultiDocTemplate.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistTables.h"
#include "tests/support/ui/UiTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace shelltest {

FW_IMPLEMENT_DYNCREATE(ProjectDoc, fw::CDocument)
FW_IMPLEMENT_DYNCREATE(ProjectView, fw::CView)
FW_BEGIN_COMMANDS(ProjectView, fw::CView)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_DIRECT, &fw::CView::OnFilePrintDirect)
FW_END_COMMANDS

void ProjectDoc::Serialize(fw::CArchive&)
{
}

void ShellTest::UseStandInProject()
{
    RegisterDocumentType(kIdrProjectType, [] {
        return new fw::CMultiDocTemplate(kIdrProjectType, FW_RUNTIME_CLASS(ProjectDoc),
                                         FW_RUNTIME_CLASS(fw::CMDIChildWnd), FW_RUNTIME_CLASS(ProjectView));
    });
    standInProject = true;
}

std::string WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CHistCountArray* PeakValleyRecord()
{
    auto* record = new CHistCountArray;
    record->m_startTime = {{9, 3, 4, 5, 6, 7}};
    record->m_endTime = {{9, 3, 5, 6, 8, 9}};
    record->m_measuringTime = 3600;
    record->m_rate = 1000.0f;
    auto* peak = new CHistCountObj;
    peak->m_name = "DN_1";
    peak->m_operation = kHistPeakValley;
    peak->m_inputChannel = 3;
    peak->m_plusSlices = 3;
    peak->m_minusSlices = 2;
    peak->m_intResolution = 1.0f;
    peak->m_coefficient = 1.0f;
    peak->m_scaleFactor = 1.0f;
    // The operation and slice counts are set before the word count is asked for, and the tank is
    // created before SetCounts fills it. Every count is 5.
    std::vector<uint32_t> counts(static_cast<size_t>(peak->GetWordCount()), 5);
    peak->CreateCountTank();
    peak->SetCounts(0, counts.data(), static_cast<int>(counts.size()));
    record->Add(peak);
    return record;
}

namespace {

// The environment of the other tests comes back after each shell test.
void RestoreVariable(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

std::optional<std::string> Variable(const char* name)
{
    // An unset variable becomes nullopt and an empty one an empty string, so that restoring can
    // tell them apart. The text is copied because a later setenv may invalidate the pointer.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

void ShellTest::SetUp()
{
    m_oldConfig = Variable("XDG_CONFIG_HOME");
    m_oldData = Variable("XDG_DATA_HOME");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
}

void ShellTest::TearDown()
{
    // ExitInstance is skipped after a failed start and when the test has already called Stop.
    if (started && !stopped)
        Stop();
    app.CloseAllDocuments(true);
    uitest::RunDeferredDeletes();
    delete app.m_pMainWnd;
    app.m_pMainWnd = nullptr;
    uitest::RunDeferredDeletes();
    if (standInProject)
        UnregisterDocumentType(kIdrProjectType);
    RestoreVariable("XDG_CONFIG_HOME", m_oldConfig);
    RestoreVariable("XDG_DATA_HOME", m_oldData);
    // The problems are read last, so a prompt or dialog raised while the documents and windows
    // close counts against the test too.
    EXPECT_EQ(services.prompt.Problems(), "");
    EXPECT_EQ(dialogs.Problems(), "");
    EXPECT_EQ(files.Problems(), "");
}

bool ShellTest::Start(const std::vector<std::string>& args)
{
    // The first entry stands for the program name, so the test's own arguments begin at index 1.
    // If PrepareInstance fails, InitInstance does not run and started stays false.
    std::vector<std::string> all{"kiv5400"};
    all.insert(all.end(), args.begin(), args.end());
    app.SetCommandLine(all);
    // As the program starts: the part before the window system, then the rest.
    started = app.PrepareInstance() && app.InitInstance();
    return started;
}

int ShellTest::Stop()
{
    // Set before the call, so that TearDown does not end the application a second time.
    stopped = true;
    return app.ExitInstance();
}

void ShellTest::SeedRecentFiles(const std::vector<std::string>& paths)
{
    std::filesystem::create_directories(ProfileFile().parent_path());
    std::ofstream ini(ProfileFile());
    ini << "[Recent File List]\n";
    // The keys count from 1 while the list counts from 0: paths[0] is written as File1 and
    // paths[2] as File3.
    for (size_t i = 0; i < paths.size(); ++i)
        ini << "File" << (i + 1) << "=" << paths[i] << "\n";
}

} // namespace shelltest
