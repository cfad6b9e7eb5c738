// The project window of a project with a CAN/voice/GPS unit: its CAN data
// page holds the tree and the three grids paired with each other, and its
// basic settings page shows the unit settings form of the unit's port.

#include "canvoicegps/CanAttributes.h"
#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/Kiv463Unit.h"
#include "canvoicegps/views/settings/CanNodeBitsView.h"
#include "canvoicegps/views/settings/CanNodeView.h"
#include "canvoicegps/views/settings/CanPageView.h"
#include "canvoicegps/views/settings/CanSetView.h"
#include "canvoicegps/views/settings/CanSignalView.h"
#include "canvoicegps/views/settings/GPSFormView.h"
#include "common/cache/CacheDataTank.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "grid/model/GridClasses.h"
#include "grid/views/SpredView.h"
#include "instrument/check/CheckClasses.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/views/PrjChView.h"
#include "project/views/ProjectFrame.h"
#include "project/views/ProjectSetupCommands.h"
#include "tests/support/TestSupport.h"
#include "tests/support/link/SystemTestSupport.h"
#include "tests/support/project/ProjectHostStub.h"

#include <QTabBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Opens a saved project with a CAN unit in its real project window and checks the CAN data page
// and the basic settings page. The fixture creates a project, adds messages to its unit, saves and
// closes it, and opens the file again, so the pages show what was loaded from disk. Tests find the
// frame through the document's views and the panes through the frame's page splitters. They then
// act on the tree, a grid or the frame's commands and compare the views with the unit's own data.
// The host stub supplies the unit types the new project is built from.
class Host : public kivtest::ProjectHostStub {
public:
};

class CanPagesFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registration comes before the first document is made, since loading a project and
        // building its window look classes up by name. It changes global state, so it is done once
        // for the suite and not per test.
        kivtest::RegisterAllClasses();
        systest::RegisterClassesOnce();
        RegisterCheckClasses();
        RegisterGridClasses();
        RegisterCanVoiceGpsClasses();
        // The program registers the pages under these names.
        for (const fw::CRuntimeClass* cls :
             {FW_RUNTIME_CLASS(CGPSFormView), FW_RUNTIME_CLASS(CCanPageView), FW_RUNTIME_CLASS(CCanSetView),
              FW_RUNTIME_CLASS(CCanNodeView), FW_RUNTIME_CLASS(CCanSignalView), FW_RUNTIME_CLASS(CCanNodeBitsView)})
            fw::RegisterClass(cls);
    }
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "cache");
        // The folder is set for float and double separately, because each instantiation of the
        // template has its own static setting. The directory is created first.
        CCacheDataTank<float>::SetTempFolder((dir / "cache").c_str());
        CCacheDataTank<double>::SetTempFolder((dir / "cache").c_str());
        // The installed host is global; the old one is kept so that TearDown can put it back for
        // later tests.
        oldHost = InstallDataDocHost(&dataHost);
        // A CAN/voice/GPS unit in port 1, a strain unit in port 2.
        host.profile = systest::Profile({systest::Types({8, 1})});
        auto* tmpl = new fw::CMultiDocTemplate(129, FW_RUNTIME_CLASS(CKIV5980Doc), FW_RUNTIME_CLASS(CProjectFrame),
                                               FW_RUNTIME_CLASS(CPrjChView));
        tmpl->SetDocStrings(fw::LoadStringText(129).c_str());
        manager.AddDocTemplate(tmpl);
        auto* doc = dynamic_cast<CKIV5980Doc*>(tmpl->OpenDocumentFile(fw::CString(), false));
        ASSERT_NE(doc, nullptr);
        AddMessages(*doc);
        const std::string path = (dir / "can.kivp").string();
        // The first document serves only to write the file. It is closed before the reopening so
        // that the manager loads the file instead of finding the document still open.
        ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
        doc->OnCloseDocument();
        project = dynamic_cast<CKIV5980Doc*>(manager.OpenDocumentFile(fw::CString(path), true));
        ASSERT_NE(project, nullptr);
        frame = FrameOf(*project);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // The documents are closed while the data host is still installed. The dialogs are checked
        // last, so a question asked during closing also counts as a problem.
        manager.CloseAllDocuments(false);
        InstallDataDocHost(oldHost);
        EXPECT_EQ(uiDialogs.Problems(), "");
        EXPECT_EQ(services.prompt.Problems(), "");
    }
    static CKiv463Unit* UnitOf(CKIV5980Doc& doc)
    {
        // Box 0 is port 1. The result is null if the box or its meter is absent, or if the unit is
        // of another type.
        CBoxPropaty* box = doc.GetBoxArray().GetBox(0);
        return box && box->GetMeter() ? dynamic_cast<CKiv463Unit*>(box->GetMeter()->GetUnit(0)) : nullptr;
    }
    // Two receive messages, the first with two signals, and one send message.
    static void AddMessages(CKIV5980Doc& doc)
    {
        CKiv463Unit* unit = UnitOf(doc);
        ASSERT_NE(unit, nullptr);
        CCanNodeArray& messages = unit->Messages();
        const char* names[] = {"ENGINE", "BRAKE", "OUT"};
        for (int i = 0; i < 3; ++i) {
            // Only the third message, OUT, is a send message. The identifiers become 0x100, 0x101
            // and 0x102, and ENGINE stays at index 0, where the tests look for it.
            C463CanMesNode* message = messages.AddMessage(i == 2);
            ASSERT_NE(message, nullptr);
            ASSERT_TRUE(message->SetText(canattr::kMessageName, names[i]));
            ASSERT_TRUE(message->SetValue(canattr::kIdentifier, 0x100 + i));
        }
        C463CanMesNode* engine = messages.GetAt(0);
        for (const char* name : {"RPM", "TEMP"}) {
            auto* signal = new C463CanMesSignal;
            // The signal takes over the frame length of its message before it is added.
            signal->SetFrameBits(static_cast<int16_t>(engine->Signals().GetFrameBits()));
            ASSERT_TRUE(signal->SetText(canattr::kSignalName, name));
            engine->Signals().AddSignal(signal);
        }
        // The bit usage depends on the whole set of signals, so it is brought up to date once
        // after both are in.
        engine->Signals().UpdateBitUsage();
    }
    static CProjectFrame* FrameOf(CKIV5980Doc& doc)
    {
        // The frame is reached by way of the views: the first one whose parent is a project frame
        // decides, and null means the project has no such window.
        fw::POSITION pos = doc.GetFirstViewPosition();
        while (pos)
            if (fw::CView* view = doc.GetNextView(pos))
                if (auto* f = dynamic_cast<CProjectFrame*>(view->GetParentFrame()))
                    return f;
        return nullptr;
    }
    template <class V> V* PaneOf(unsigned page) const
    {
        // Null stands for a page without a splitter as well as for a pane of another class, so
        // tests check the result before using it.
        fw::CSplitterWnd* window = frame->PageSplitter(page);
        return window ? dynamic_cast<V*>(window->GetPane(0, 0)) : nullptr;
    }

    kivtest::TempDir dir;
    fw::test::ServiceScope services;
    fw::test::ScriptedDialogs uiDialogs;
    // The manager is declared before the data host that takes its address, and after the services
    // and dialogs. Members are destroyed in reverse order, so the manager can use those until its
    // end.
    CKivDocManager manager;
    CDataDocHost dataHost{&manager};
    IDataDocHost* oldHost = nullptr;
    Host host;
    fw::ScopedInstall<IProjectHost> installHost{host};
    CKIV5980Doc* project = nullptr;
    CProjectFrame* frame = nullptr;
};

TEST_F(CanPagesFrameTest, TheCanDataPageShowsTheTreeAndItsPairedGrids)
{
    ASSERT_TRUE(frame->HasCanUnit());
    auto* page = PaneOf<CCanPageView>(prjcmd::kPageCanData);
    ASSERT_NE(page, nullptr);
    CCanSetView* tree = page->Tree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(page->Messages(), nullptr);
    ASSERT_NE(page->Signals(), nullptr);
    ASSERT_NE(page->Bits(), nullptr);
    for (fw::CView* pane : std::initializer_list<fw::CView*>{tree, page->Messages(), page->Signals(), page->Bits()}) {
        EXPECT_EQ(pane->GetDocument(), project);
        EXPECT_EQ(pane->GetParentFrame(), frame);
    }

    // After opening, the tree runs down to the first receive message's
    // first signal, and every grid shows its part of it.
    CKiv463Unit* unit = UnitOf(*project);
    ASSERT_NE(unit, nullptr);
    C463CanMesNode* engine = unit->Messages().GetAt(0);
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem()->label.str(), "RPM");
    EXPECT_EQ(page->Messages()->GetUnitMessages(), &unit->Messages());
    // Two of the three messages: the tree stands on the receive side, so OUT is not shown.
    EXPECT_EQ(page->Messages()->GetShownCount(), 2);
    EXPECT_EQ(page->Signals()->GetSignals(), &engine->Signals());
    EXPECT_EQ(page->Bits()->GetSignals(), &engine->Signals());

    // Showing the page hands its commands to the tree.
    frame->OnPageCommand(prjcmd::kPageCanData);
    EXPECT_EQ(frame->GetActiveView(), tree);
    // The command goes in at the frame and has to find its way to the active tree, where the
    // selected signal RPM makes deletion possible.
    fw::CCmdUI ui(tablecmd::kDeleteRows);
    ASSERT_TRUE(frame->OnCmdMsg(tablecmd::kDeleteRows, fw::CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_TRUE(ui.m_bEnabled);

    // The send root leads the grids to the send message.
    tree->SelectItem(tree->Items().Root(true));
    // True is the send direction. The message grid shrinks from two rows to the single OUT, and
    // the signal grid changes direction along with it.
    EXPECT_TRUE(page->Messages()->GetDirection());
    EXPECT_EQ(page->Messages()->GetShownCount(), 1);
    EXPECT_TRUE(page->Signals()->GetDirection());
}

TEST_F(CanPagesFrameTest, ASignalDeletedInTheGridLeavesTheTreeInStep)
{
    auto* page = PaneOf<CCanPageView>(prjcmd::kPageCanData);
    ASSERT_NE(page, nullptr);
    CKiv463Unit* unit = UnitOf(*project);
    C463CanMesNode* engine = unit->Messages().GetAt(0);
    // Row 0 is RPM. The selection is made in the grid and not in the tree, so the deletion starts
    // from the side the tree has to follow.
    page->Signals()->GetGrid()->SetSelection({0, 0, 0, 0}, {0, 0}, {0, 0}, false);
    page->Signals()->OnCmdMsg(tablecmd::kDeleteRows, fw::CN_COMMAND, nullptr);
    ASSERT_EQ(engine->Signals().GetSize(), 1);
    // TEMP has moved up to index 0. The tree is searched by the signal object itself, so this also
    // shows that its item still refers to the remaining signal.
    EXPECT_EQ(page->Tree()->Items().Find(engine->Signals().GetAt(0))->label.str(), "TEMP");
    EXPECT_EQ(page->Tree()->Items().Find(engine)->children.size(), 1u);
    EXPECT_TRUE(project->IsModified());
}

TEST_F(CanPagesFrameTest, TheBasicSettingsPageShowsTheUnitOfItsPort)
{
    auto* form = PaneOf<CGPSFormView>(prjcmd::kPageCanSettings);
    ASSERT_NE(form, nullptr);
    CKiv463Unit* unit = UnitOf(*project);
    // The value is changed in the unit without telling the form, so 1234 can only appear if
    // showing the page reads the unit again.
    unit->Can().memoryBytes = 1234;
    frame->OnPageCommand(prjcmd::kPageCanSettings);
    EXPECT_EQ(frame->GetActiveView(), form);
    auto* tabs = dynamic_cast<QTabBar*>(form->Control(CGPSFormView::kTabs));
    ASSERT_NE(tabs, nullptr);
    // The project has two ports, but the strain unit in port 2 gets no tab; only the port with a
    // CAN unit is listed.
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Port 1");
    EXPECT_EQ(form->GetShownUnit(), unit);
    EXPECT_EQ(form->Control(CGPSFormView::kCanMemory)->property("text").toString().toStdString(), "1234")
        << "showing the page reads the unit again";
}

// The tool bar's 測定器設定 and A/D設定 reach the form while it is shown,
// and stay off while the project is locked for editing.
TEST_F(CanPagesFrameTest, TheBasicSettingsPageTakesTheSetupButtons)
{
    frame->OnPageCommand(prjcmd::kPageCanSettings);
    // The buttons' commands travel through the active view, so the test first makes sure that this
    // is the form.
    ASSERT_NE(dynamic_cast<CGPSFormView*>(frame->GetActiveView()), nullptr);
    for (unsigned id : {prjcmd::kMeterSetup, prjcmd::kAdSetup}) {
        fw::CCmdUI ui(id);
        ASSERT_TRUE(frame->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui)) << id << " has no handler on the form";
        EXPECT_TRUE(ui.m_bEnabled) << id;
        project->ToggleEditLock();
        // A fresh object is used for the locked state, so the enabled state set by the first query
        // cannot carry over.
        fw::CCmdUI locked(id);
        frame->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &locked);
        EXPECT_FALSE(locked.m_bEnabled) << id << " while locked";
        // Toggled back so that the second command also starts with the project unlocked.
        project->ToggleEditLock();
    }
}

} // namespace
