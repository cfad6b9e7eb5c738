#pragma once

// A project opened the way the program opens one: through the project
// template with its window and pages, over a scripted set of services, a
// project host that counts the polling pauses and no list graph.

#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/testing/ScriptedFileDialogs.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/views/PrjChView.h"
#include "project/views/ProjectFrame.h"
#include "tests/support/project/PollingPauseSpy.h"
#include "tests/support/TestSupport.h"
#include "tests/support/project/ProjectHostStub.h"
#include "tests/support/project/ProjectListGraphStub.h"
#include "tests/support/project/StandInPanel.h"

#include <gtest/gtest.h>

#include <string>

class CZELGridRichWnd;
class QWidget;

namespace prjview {

class CViewTestHost : public kivtest::ProjectHostStub {
public:
    bool ShowHighPassColumns() override { return highPass; }

    int stops = 0;
    int restarts = 0;
    kivtest::PollingPauseSpy panel{[this] { ++stops; }, [this] { ++restarts; }};
    bool highPass = true;
};

class ProjectWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    ProjectWindowFixture();
    ~ProjectWindowFixture() override;

    // A new project shown in its window.
    CKIV5980Doc* NewProject();
    CKIV5980Doc* Open(const std::string& path);
    CProjectFrame* FrameOf(CKIV5980Doc* doc) const;
    CPrjChView* ChannelPage(CKIV5980Doc* doc) const;
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    static std::string ReadAll(const std::string& path);
    // Raises `window` and makes it the active one, as a user's click would.
    static void Activate(QWidget& window);
    // Gives the open cell editor of `window` the keyboard focus, raising the
    // window; false where the display gives none or the editor ended on the
    // way (it was open in a window that did not have the focus).
    static bool FocusEditor(QWidget& window, CZELGridRichWnd& editor);

    fw::test::ServiceScope services;
    fw::test::ScriptedFileDialogs dialogs;
    fw::test::ScriptedDialogs uiDialogs;
    kivtest::TempDir dir;
    CKivDocManager manager;
    fw::CMultiDocTemplate* projectTemplate = nullptr;
    CDataDocHost host{&manager};
    CViewTestHost projectHost;
    // Closing a project takes the panel off it.
    kivtest::StandInPanel panel;

private:
    IDataDocHost* m_oldHost;
    fw::ScopedInstall<IProjectHost> m_installHost{projectHost};
    kivtest::ProjectListGraphStub m_listGraph;
    fw::ScopedInstall<IProjectListGraph> m_installListGraph{m_listGraph};
};

} // namespace prjview
