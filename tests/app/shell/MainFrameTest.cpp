/*
 * Checks the duration text and then the main frame's bars and menus, on a frame that the fixture
 * builds anew for each test with no document opened. The measurement bar keeps state between
 * calls: the times given to UpdateTriggerStatus decide what a later ShowElapsedTime adds to its
 * text. Record count, elapsed time and waiting text share one field, so the last call wins.
 * Toolbar pictures come through a provider shared by the toolbars, which one test replaces and has
 * to take out again.
 */
#include "app/shell/CfStatusBtn.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ProgramImages.h"
#include "app/shell/MainFrameTexts.h"
#include "app/shell/ShellIds.h"
#include "docbase/resources/ProgramMenus.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/DateTime.h"
#include "framework/core/MenuResource.h"
#include "framework/core/testing/ServiceScope.h"
#include "instrument/MeasureModeName.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Menu.h"
#include "framework/ui/WinApp.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using fw::CString;

// Times are counted in days, as in OLE dates, so one second is 1/86400 and 3600 of them make 1/24.
constexpr double kSecond = 1.0 / 86400.0;

// Rounding is done on the whole duration before it is split: 3599.6 s becomes 3600 and shows
// 1:00:00, not 0:59:60. Hours do not wrap at a day, so 27 h stays 27.
TEST(DurationText, SecondsRoundToTheNearestWholeSecond)
{
    struct Row { const char* name; double seconds; const char* text; };
    const Row rows[] = {
        {"zero", 0.0, "0:00:00"},
        {"just_under_an_hour", 3599.6, "1:00:00"},
        {"rounds_down", 3599.4, "0:59:59"},
        {"long_run", 27 * 3600 + 5 * 60 + 7, "27:05:07"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FormatDuration(r.seconds * kSecond), r.text);
    }
}

// Owns one loaded main frame per test. The services are a member, so they are in place before
// SetUp and outlive the frame that TearDown deletes.
class MainFrameBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The menu resources are registered first so that they are already there when LoadFrame
        // runs.
        RegisterProgramMenus();
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(kIdrMainFrame));
    }
    void TearDown() override
    {
        // Deletions that the frame leaves for later are run here, while the services still exist
        // and before the next test makes its own frame.
        delete frame;
        uitest::RunDeferredDeletes();
    }
    CString BarText(int id) { return frame->DialogBar().GetDlgItemText(id); }

    fw::test::ServiceScope services;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameBars, TheFrameHasItsToolBarMeasurementBarAndStatusBar)
{
    EXPECT_EQ(frame->GetWindowText(), "KIV-5400");
    EXPECT_GT(frame->ToolBar().GetCount(), 0);
    EXPECT_EQ(frame->DialogBar().GetDlgCtrlID(), 59397);
    EXPECT_EQ(frame->StatusBar().GetCount(), 1);
    ASSERT_NE(frame->CfStatusButton(), nullptr);
    EXPECT_EQ(BarText(IDC_TRIGGER_TIMES), "");
    EXPECT_EQ(BarText(IDC_CF_STATUS), "") << "no free space known yet";
}

TEST_F(MainFrameBars, TriggerTimesModeAndCounts)
{
    fw::COleDateTime start;
    fw::COleDateTime end;
    ASSERT_TRUE(fw::FieldsToOleDate(2026, 3, 4, 5, 6, 7, start.m_dt));
    ASSERT_TRUE(fw::FieldsToOleDate(2026, 3, 4, 6, 6, 7, end.m_dt));

    // One hour lies between start and end, which gives the planned duration 1:00:00 that the
    // elapsed time is measured against below.
    frame->UpdateTriggerStatus(start.m_dt, end.m_dt, 1);
    EXPECT_EQ(BarText(IDC_TRIGGER_TIMES), "03/04 05:06:07 - 03/04 06:06:07");
    fw::CString mode1;
    GetMeasureModeName(1, mode1);
    EXPECT_EQ(BarText(IDC_MEASURE_MODE), mode1);
    EXPECT_EQ(frame->GetPlannedDuration(), "1:00:00");
    // The flag is false, yet the writing suffix appears: 3599.6 s rounds to 1:00:00 and so reaches
    // the planned duration. At 1800 s the same call shows the bare time.
    frame->ShowElapsedTime(start.m_dt, 3599.6 * kSecond, false);
    EXPECT_EQ(BarText(IDC_COUNT_OR_ELAPSED), "1:00:00(書き込み中)") << "the planned end is reached";
    frame->ShowElapsedTime(start.m_dt, 1800 * kSecond, false);
    EXPECT_EQ(BarText(IDC_COUNT_OR_ELAPSED), "0:30:00");

    // Without an end time only the start shows, and the suffix never comes
    // by itself.
    frame->UpdateTriggerStatus(start.m_dt, 0.0, 9);
    // An end of 0.0 counts as no end time, so no dash and no second time are shown. Mode 9 has no
    // name and leaves its field empty.
    EXPECT_EQ(BarText(IDC_TRIGGER_TIMES), "03/04 05:06:07");
    EXPECT_EQ(BarText(IDC_MEASURE_MODE), "");
    frame->ShowElapsedTime(start.m_dt, 7200 * kSecond, false);
    EXPECT_EQ(BarText(IDC_COUNT_OR_ELAPSED), "2:00:00");
    // With no planned end only the flag brings the suffix; the same 7200 s without it showed the
    // time alone.
    frame->ShowElapsedTime(start.m_dt, 7200 * kSecond, true);
    EXPECT_EQ(BarText(IDC_COUNT_OR_ELAPSED), "2:00:00(書き込み中)");

    frame->ShowRecordCount(1234, true);
    EXPECT_EQ(BarText(IDC_COUNT_OR_ELAPSED), "1234(書き込み中)");
    frame->ShowWaitingText(true);
    EXPECT_EQ(BarText(IDC_COUNT_OR_ELAPSED), "計測待機中");
    frame->ResetDialogBar();
    EXPECT_EQ(BarText(IDC_TRIGGER_TIMES), "");
    EXPECT_EQ(BarText(IDC_COUNT_OR_ELAPSED), "");
}

TEST_F(MainFrameBars, TheCardButtonShowsStateInColourAndRepaintsOnlyOnChange)
{
    CCfStatusBtn& button = *frame->CfStatusButton();
    // Loading the frame may already have painted the button, so paints are counted from here and
    // not from zero.
    const int before = button.GetPaintCount();
    button.SetStatus(50, 10);
    EXPECT_EQ(button.GetFaceColor(), CCfStatusBtn::kYellow);
    EXPECT_EQ(button.GetWindowText(), "CFカードが入っていません");
    button.SetStatus(50, 10);
    EXPECT_EQ(button.GetPaintCount(), before + 1) << "the same values are not shown again";
    // With status 0 the second value is shown as a percentage on the plain button face. With
    // status 50 the same argument was not shown, because the text about the missing card took its
    // place.
    button.SetStatus(0, 37);
    EXPECT_EQ(button.GetWindowText(), "37%");
    EXPECT_EQ(button.GetFaceColor(), CCfStatusBtn::kButtonFace);
    button.SetStatus(51, 37);
    EXPECT_EQ(button.GetFaceColor(), CCfStatusBtn::kRed);
}

// Every button has a picture, the locked bar looks different, and the page
// buttons have their normal and hot pictures.
TEST_F(MainFrameBars, TheToolBarsShowTheirPicturesAndTheLock)
{
    const fw::CToolBar& bar = frame->ToolBar();
    for (int i = 0; i < bar.GetCount(); ++i) {
        const unsigned id = bar.GetItemID(i);
        if (id != 0) {
            EXPECT_FALSE(bar.ActionOf(id)->icon().isNull()) << id;
        }
    }
    // Icons have no comparison of their own, so both are drawn at 22 by 22 and compared as images,
    // pixel by pixel.
    auto picture = [](unsigned bitmap, int index) { return ToolbarImage(bitmap, index).pixmap(22, 22).toImage(); };
    EXPECT_NE(picture(kIdrEditLockedToolbar, 2), picture(kIdrMainFrame, 2));
    // The locked bar differs at index 2 but keeps the picture at index 0, so only the pictures
    // that the lock concerns change.
    EXPECT_EQ(picture(kIdrEditLockedToolbar, 0), picture(kIdrMainFrame, 0));
    for (int i = 0; i <= 10; ++i) {
        if (i == 7 || i == 9)
            continue;
        SCOPED_TRACE(i);
        EXPECT_FALSE(ToolbarImage(kIdrPageButtons, i).isNull());
        EXPECT_NE(picture(kIdrPageButtonsHot, i), picture(kIdrPageButtons, i));
    }
}

TEST_F(MainFrameBars, EditLockSwapsTheToolBarOnlyOnChange)
{
    std::vector<unsigned> loaded;
    // The provider notes each bitmap asked for and returns an empty icon. An empty list therefore
    // means that no toolbar was loaded again.
    fw::CToolBar::SetImageProvider([&](unsigned bitmap, int) {
        loaded.push_back(bitmap);
        return QIcon();
    });
    // The frame starts unlocked, so asking for the unlocked bar must load nothing.
    frame->SetEditLockToolbar(false);
    EXPECT_TRUE(loaded.empty());
    frame->SetEditLockToolbar(true);
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.back(), kIdrEditLockedToolbar);
    frame->SetEditLockToolbar(false);
    EXPECT_EQ(loaded.back(), kIdrMainFrame);
    // The provider holds a reference to the local list and would outlive it, so it has to be
    // removed before the test returns.
    fw::CToolBar::SetImageProvider(nullptr);
}

} // namespace

namespace {

TEST_F(MainFrameBars, TheFormatAndUnitItemsBecomeTheirPopups)
{
    using M = fw::MenuResource;
    fw::CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(M::Popup("",
                                       {M::Popup("データ",
                                                 {M::Item("ﾌｫｰﾏｯﾄ", tablecmd::kNumberFormat),
                                                  M::Item("単位", tablecmd::kUnitMenu), M::Item("x", 7)})})));
    // The items are looked for inside a sub-menu of the menu bar, not on the bar itself. The
    // pointer stays in use across both passes, because the popup is edited in place.
    fw::CMenu* popup = menu.GetSubMenu(0);
    frame->OnInitMenu(&menu);
    ASSERT_EQ(popup->GetMenuItemCount(), 3);
    EXPECT_EQ(popup->GetMenuString(0, fw::MF_BYPOSITION), "ﾌｫｰﾏｯﾄ");
    ASSERT_NE(popup->GetSubMenu(0), nullptr);
    EXPECT_EQ(popup->GetSubMenu(0)->GetMenuItemCount(), static_cast<int>(CDataFormat::DefaultMenuItems().size()));
    EXPECT_EQ(popup->GetMenuString(1, fw::MF_BYPOSITION), "単位");
    ASSERT_NE(popup->GetSubMenu(1), nullptr);
    EXPECT_EQ(popup->GetSubMenu(1)->GetMenuItemCount(), 41);
    // After the first pass the two items are popups already, and a further pass must neither nest
    // them again nor add to them.
    frame->OnInitMenu(&menu);
    EXPECT_EQ(popup->GetMenuItemCount(), 3) << "a second pass changes nothing";
    EXPECT_EQ(&MainFormatTable(), &frame->GetDataFormat());
}

} // namespace
