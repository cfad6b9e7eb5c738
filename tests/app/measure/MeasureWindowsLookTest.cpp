// The alarm window and the monitor panel as the program makes them during
// a measurement against kivsim: their fit buttons show a symbol, the alarm
// window opens fitted to its list, and the monitor panel fitted to a table
// taller than the screen stays on it.

#include "tests/app/measure/MeasurementRoadFixture.h"

#include "framework/ui/Controls.h"
#include "framework/ui/DialogBar.h"
#include "measure/model/monitor/PanelPrf.h"
#include "measure/views/monitor/MoniterFrame.h"
#include "measure/views/monitor/MoniterSetDlg.h"
#include "measure/views/monitor/MonitorChannelList.h"
#include "measure/views/panel/ArarmFrame.h"
#include "measure/views/panel/ProgramPanelSettings.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStyle>

namespace shelltest {
namespace {

using MeasureWindowsLookTest = MeasurementRoadFixture;

// Whether `icon` paints anything at the button's icon size.
bool PaintsSomething(const QIcon& icon)
{
    // A null icon gives an image of zero width and height, so the loops do not run and the answer
    // is false.
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// Brings up both windows first, then puts them through the same checks in one loop. The window's
// name goes into each message, as a failure would not otherwise tell which of the two it concerns.
TEST_F(MeasureWindowsLookTest, TheFitButtonsOfTheAlarmWindowAndTheMonitorPanelShowASymbolNotALetter)
{
    KivsimProcess sim(dir / "sim");
    // The constructor does not report a failed start; a port of 0 is how it shows.
    ASSERT_GT(sim.Port(), 0);
    ASSERT_NE(StartWithProject(sim), nullptr);
    ASSERT_NE(OpenPanel(), nullptr);
    CMeasureCommands& commands = MeasureCommands();
    app.GetMainWnd()->OnCmdMsg(ID_ALARM_SHOW, fw::CN_COMMAND, nullptr);
    // The panel type has to be set before the sync, which is given no argument and so has only
    // stored state to go by.
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kMonitorPanel;
    commands.SyncMonitorPanel();

    struct FitButton {
        const char* window;
        fw::CFrameWnd* frame;
        unsigned barId;
        int buttonId;
    };
    // Filled only after both windows were asked for, because the frame pointers are copied here
    // once. A window that was not made is caught as a null frame at the top of the loop.
    const FitButton cases[] = {
        {"alarm window", commands.Alarms(), CArarmFrame::kBarId, CArarmFrame::ID_FIT},
        {"monitor panel", commands.MonitorFrame(), CMoniterFrame::kBarId, CMoniterFrame::kIdFit},
    };
    for (const FitButton& c : cases) {
        ASSERT_NE(c.frame, nullptr) << c.window;
        EXPECT_TRUE(c.frame->Widget()->isVisible()) << c.window;
        // The cast gives null both for a missing bar and for one of another class, so the assert
        // below covers the two cases.
        auto* bar = dynamic_cast<fw::CDialogBar*>(c.frame->GetControlBar(c.barId));
        ASSERT_NE(bar, nullptr) << c.window;
        auto* fit = bar->GetDlgItemAs<fw::CButton>(c.buttonId);
        ASSERT_NE(fit, nullptr) << c.window;
        EXPECT_EQ(fit->GetWindowText(), "") << c.window << ": the symbol font's letter shows instead of its symbol";
        EXPECT_TRUE(PaintsSomething(fit->Button()->icon())) << c.window;
        // Sets an upper limit on the width only: 20 by 20 passes and 30 by 20 fails, while a
        // button taller than wide also passes.
        EXPECT_LE(fit->Widget()->width(), fit->Widget()->height()) << c.window << ": a symbol button is square";
    }
    // Leaves the program's panel settings on kInPanel, as the last test does too.
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kInPanel;
}

TEST_F(MeasureWindowsLookTest, TheAlarmWindowOpensFittedToItsColumns)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    ASSERT_NE(StartWithProject(sim), nullptr);
    ASSERT_NE(OpenPanel(), nullptr);
    app.GetMainWnd()->OnCmdMsg(ID_ALARM_SHOW, fw::CN_COMMAND, nullptr);
    CArarmFrame* alarms = MeasureCommands().Alarms();
    ASSERT_NE(alarms, nullptr);
    QWidget* window = alarms->Widget();
    ASSERT_TRUE(window->isVisible());
    // Delivers the pending resize and layout events, so that the widths measured below are the
    // settled ones.
    QCoreApplication::processEvents();

    int columns = 0;
    for (int32_t width : CArarmView::kWidths)
        columns += width;
    const int scrollBar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the list's scroll bar and the frame's few pixels, no more.
    constexpr int kSpare = 12;
    // The lower limit is on the list's view and the upper one on the whole window. With columns of
    // 400 in all and a scroll bar of 16, the view needs at least 400 and the window may take up to
    // 428.
    EXPECT_GE(alarms->View().Widget()->width(), columns);
    EXPECT_LE(window->width(), columns + scrollBar + kSpare);
}

TEST_F(MeasureWindowsLookTest, TheMonitorPanelFittedToATableTallerThanTheScreenStaysOnTheScreen)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    ASSERT_NE(StartWithProject(sim), nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);

    // Every channel in the largest letters, in the panel of its own.
    dialogs.On(CMoniterSetDlg::kTemplateId, [](fw::CDialog& d) {
        // The handler plays the user once the settings dialog opens. A dialog of another class
        // would make this reference cast throw.
        auto& s = dynamic_cast<CMoniterSetDlg&>(d);
        // The rows are selected before the append button is clicked, since the click acts on the
        // selection.
        for (int row = 0; row < s.Available().GetItemCount(); ++row)
            s.Available().SelectRow(row, true);
        appuitest::Click(d, CMoniterSetDlg::kIdAppend);
        appuitest::Click(d, CMoniterSetDlg::kIdMonitorPanel);
        d.GetDlgItem(CMoniterSetDlg::kIdFontSize)->SetWindowText("72");
        appuitest::Click(d, fw::IDOK);
        return d.GetResult();
    });
    // Opens the dialog that the handler above answers, so the handler must be registered by now.
    wnd->OnMonitorSettings();
    CMoniterFrame* monitor = MeasureCommands().MonitorFrame();
    ASSERT_NE(monitor, nullptr);
    QWidget* window = monitor->Widget();
    ASSERT_TRUE(window->isVisible());
    // The size of the whole table, which may exceed the part the view shows; the last height check
    // relies on that difference.
    const fw::CSize table = monitor->View().ContentSize();
    QScreen* screen = window->screen();
    ASSERT_NE(screen, nullptr);
    // The screen without the space the desktop reserves, such as a task bar.
    const QRect area = screen->availableGeometry();
    // On a screen tall enough for the whole table the checks below would prove nothing, so the
    // test stops here instead.
    ASSERT_GT(table.cy, area.height()) << "the table must be taller than the screen for this test";

    // frameGeometry includes the caption and borders, while geometry, used further down, leaves
    // them out. That is why the latter's top must lie strictly below the top of the area.
    const QRect placed = window->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << "the panel at " << placed.x() << "," << placed.y() << " " << placed.width()
                                       << "x" << placed.height() << " leaves the screen's " << area.width() << "x"
                                       << area.height();
    // The caption above the window stays within reach too.
    EXPECT_GT(window->geometry().top(), area.top());
    // The table scrolls inside what is left of it.
    EXPECT_LT(monitor->View().Widget()->height(), table.cy);
    ProgramPanelSettings().panel.m_nType = CPanelPrf::kInPanel;
}

} // namespace
} // namespace shelltest
