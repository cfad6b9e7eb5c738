/*
 * Puts a real data document and its window under test. Registration of the classes and graph lists
 * happens once per suite; the constructor then installs the fixture's document host, cache folders
 * and document template for each test. OpenData writes a measurement file into the temporary
 * folder and opens it through the manager, and FrameOf, IsEnabled and Run work on the window that
 * results. The destructor closes the documents before it restores the earlier host and checks the
 * scripted services for leftovers.
 */
#include "tests/data/views/DataViewFixture.h"

#include "chart/model/ChartClasses.h"
#include "common/cache/CacheDataTank.h"
#include "data/model/ChartGraphLists.h"
#include "data/model/DataClasses.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataFrame.h"
#include "framework/core/Archive.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridClasses.h"
#include "instrument/system/SystemClasses.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <algorithm>
#include <filesystem>

namespace dataview {

namespace {

// Installed by address for the whole process, so it has to outlive every fixture and cannot be one
// of its members.
CHostGraphDocumentLookup g_lookup;

} // namespace

void DataViewFixture::SetUpTestSuite()
{
    kivtest::RegisterAllClasses();
    RegisterGridClasses();
    RegisterDataClasses();
    RegisterSystemClasses();
    RegisterChartClasses();
    // The graph lists as the program joins them, so that the files written
    // here carry their graph lists like the program's own.
    InstallChartGraphLists();
    fw::Install<IGraphDocumentLookup>(&g_lookup);
}

// The host member is declared before m_oldHost, so it is already built when its address is
// installed here; the call returns the previous host for the destructor to put back.
DataViewFixture::DataViewFixture() : m_oldHost(InstallDataDocHost(&host))
{
    std::filesystem::create_directories(dir / "cache");
    // The float and double tanks are separate template instances, so each needs its own folder
    // setting.
    CCacheDataTank<float>::SetTempFolder((dir / "cache").c_str());
    CCacheDataTank<double>::SetTempFolder((dir / "cache").c_str());
    services.prompt.SetUnexpectedHandler(
        [](const fw::test::ScriptedPrompt::Record& r) { ADD_FAILURE() << "unexpected prompt: " << r.text.str(); });
    dataTemplate = new fw::CMultiDocTemplate(130, FW_RUNTIME_CLASS(CKivDataDoc), FW_RUNTIME_CLASS(CKivDataFrame),
                                             FW_RUNTIME_CLASS(CKivDataChView));
    dataTemplate->SetDocStrings(fw::LoadStringText(130).c_str());
    manager.AddDocTemplate(dataTemplate);
}

DataViewFixture::~DataViewFixture()
{
    // Closing comes first because the documents may still need this fixture's host. The Problems
    // checks come last so that prompts raised while closing are counted as well.
    manager.CloseAllDocuments(false);
    InstallDataDocHost(m_oldHost);
    EXPECT_EQ(dialogs.Problems(), "");
    EXPECT_EQ(uiDialogs.Problems(), "");
    EXPECT_EQ(services.prompt.Problems(), "");
}

// For 20 rows the file is D20/D20.kivd under the temporary folder, so a second call with the same
// row count in one test writes to the same path. The result is null if opening fails or yields
// another document class.
CKivDataDoc* DataViewFixture::OpenData(int rows, const std::vector<int32_t>& marks)
{
    const std::string name = "D" + std::to_string(rows);
    std::filesystem::create_directories(dir / name);
    const std::string path = (dir / name / (name + ".kivd")).string();
    EXPECT_TRUE(kivtest::WriteMeasurementDataFile(path, rows, marks));
    return dynamic_cast<CKivDataDoc*>(manager.OpenDocumentFile(fw::CString(path), true));
}

CKivDataFrame* DataViewFixture::FrameOf(CKivDataDoc* doc) const
{
    // The frame is reached through the channel table's view; a document without that view gives
    // null.
    CKivDataChView* view = ViewOf<CKivDataChView>(doc);
    return view ? dynamic_cast<CKivDataFrame*>(view->GetParentFrame()) : nullptr;
}

std::vector<int32_t> DataViewFixture::MarkIndexes(CKivDataDoc* doc)
{
    std::vector<int32_t> out;
    CMarkerList& marks = doc->GetBoxArray().GetMarkers();
    for (fw::POSITION pos = marks.GetHeadPosition(); pos;)
        out.push_back(marks.GetNext(pos)->GetSampleIndex());
    return out;
}

bool DataViewFixture::IsEnabled(fw::CCmdTarget* target, unsigned id, int* check)
{
    fw::CCmdUI ui;
    ui.m_nID = id;
    // If nothing handles the update request, the initial state of the CCmdUI is what gets
    // reported.
    target->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
    if (check)
        *check = ui.m_nCheck;
    return ui.m_bEnabled;
}

void DataViewFixture::Run(fw::CCmdTarget* target, unsigned id)
{
    EXPECT_TRUE(target->OnCmdMsg(id, fw::CN_COMMAND, nullptr)) << id;
}

} // namespace dataview
