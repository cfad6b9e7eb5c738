/*
 * Hosts the alarm list under a button bar in a floating window. CreateFrame builds the bar and the
 * view, after which document changes, alarm updates and resets pass straight through to the view.
 * FitToList sizes the window from the list's row count, at creation and on the fit command; an
 * alarm update alone does not resize it.
 */
#include "measure/views/panel/ArarmFrame.h"

#include "framework/core/StringTable.h"
#include "framework/ui/DialogBuilder.h"

#include <QMainWindow>
#include <QStyle>

#include <algorithm>

FW_IMPLEMENT_DYNAMIC(CArarmFrame, fw::CMiniFrameWnd)

FW_BEGIN_COMMANDS(CArarmFrame, fw::CMiniFrameWnd)
    FW_ON_COMMAND(CArarmFrame::ID_RESET_ALL, &CArarmFrame::OnResetAll)
    FW_ON_UPDATE(CArarmFrame::ID_RESET_ALL, &CArarmFrame::OnUpdateResetAll)
    FW_ON_COMMAND(CArarmFrame::ID_SHOW_CONDITION, &CArarmFrame::OnShowCondition)
    FW_ON_UPDATE(CArarmFrame::ID_SHOW_CONDITION, &CArarmFrame::OnUpdateShowCondition)
    FW_ON_COMMAND(CArarmFrame::ID_FIT, &CArarmFrame::FitToList)
FW_END_COMMANDS

CArarmFrame::CArarmFrame()
{
    // The view is a member of this frame, so it must not delete itself when its window goes.
    m_view.SetAutoDelete(false);
}

CArarmFrame::~CArarmFrame() = default;

bool CArarmFrame::CreateFrame(fw::CWnd* owner)
{
    if (!CreateMini(fw::LoadStringText(kIdsTitle), owner, fw::CRect(0, 0, 380, 180)))
        return false;
    if (!m_bar.Create(this, [](fw::DialogBuilder& b) {
            b.Button(ID_SHOW_CONDITION, "アラーム条件表示");
            b.Button(ID_RESET_ALL, "出力解除");
            b.GlyphButton(ID_FIT, fw::Glyph::maximise);
        }, kBarId))
        return false;
    // The view needs the main window as its parent, so this follows CreateMini. Column widths are
    // set by OnInitialUpdate, and fitting comes before centring because centring depends on the
    // final size.
    if (!MainWindow() || !m_view.Create(MainWindow(), nullptr))
        return false;
    MainWindow()->setCentralWidget(m_view.Widget());
    m_view.OnInitialUpdate();
    FitToList();
    CenterWindow();
    return true;
}

// Does nothing until both the window and the list exist.
void CArarmFrame::FitToList()
{
    QMainWindow* window = MainWindow();
    QWidget* list = m_view.Widget();
    if (!window || !list)
        return;
    constexpr int kMaxShownRows = 6;
    constexpr int kMargin = 5;
    int width = 0;
    for (int32_t w : CArarmView::kWidths)
        width += w;
    // Short lists still get kMinRows, but never more than six rows count: ten alarms give 6, and
    // with the header row the height is 7 times kRowHeight.
    const int rows = std::min(kMaxShownRows, std::max(CArarmView::kMinRows, static_cast<int>(List().Rows().size())));
    const int height = CArarmView::kRowHeight * (1 + rows);
    const int scrollBar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The bar is measured by its hint: a window that was never shown has
    // not laid out its parts, and their sizes would be the ones they were
    // made with.
    QWidget* bar = m_bar.Widget();
    const QSize barSize = bar ? bar->sizeHint() : QSize();
    // Takes the wider of list and button bar, so the buttons are not cut off. Scroll bar room is
    // added in both directions whether or not the bars are showing.
    ResizeWithinScreen(fw::CSize(std::max(width + kMargin + scrollBar, barSize.width()),
                                 barSize.height() + height + kMargin + scrollBar));
    list->setFocus();
}

void CArarmFrame::SetDocument(CKIV5980Doc* doc)
{
    m_view.SetDocument(doc);
}

void CArarmFrame::UpdateAlarms(bool sound)
{
    m_view.UpdateAlarms(sound);
}

void CArarmFrame::ResetAlarms()
{
    m_view.ResetAlarms();
}
