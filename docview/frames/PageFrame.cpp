/*
 * Runs an MDI child window whose pages are splitters in a Qt stack, shown one at a time and chosen
 * through groups on a vertical tool bar. A page or group command passes from OnCmdMsg to
 * OnPageCommand, which records the group and its last page, shows the page and renames the window.
 * CreatePageStack must come before pages are added, and FinishPage registers a page once its views
 * exist. The current group and the last pages also decide the check marks and titles. A title
 * field on the frame bar is kept in step with the document under a re-entry flag.
 */
#include "docview/frames/PageFrame.h"

#include "docbase/doc/KivDocBase.h"
#include "docview/frames/PageFrameBar.h"
#include "framework/core/Document.h"
#include "framework/core/Format.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Controls.h"
#include "framework/ui/Menu.h"
#include "framework/ui/SplitterWnd.h"
#include "framework/ui/View.h"

#include <QAction>
#include <QMainWindow>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>

#include <algorithm>
#include <string>

FW_IMPLEMENT_DYNAMIC(CPageFrame, fw::CMDIChildWnd)

namespace {

// A view made inside a splitter row joins the row as a child of its own,
// so the row's empty placeholders would stay beside the views and take
// their room.
void DropPlaceholders(fw::CSplitterWnd& splitter)
{
    for (int row = 0; row < splitter.GetRowCount(); ++row) {
        QSplitter* line = splitter.RowSplitter(row);
        if (!line)
            continue;
        auto isPane = [&](const QWidget* w) {
            for (int col = 0; col < splitter.GetColumnCount(); ++col)
                if (fw::CWnd* pane = splitter.GetPane(row, col); pane && pane->Widget() == w)
                    return true;
            return false;
        };
        // Deleting a widget takes it out of the QSplitter and shifts the later indexes, so the
        // loop runs from the end.
        for (int i = line->count() - 1; i >= 0; --i)
            if (QWidget* w = line->widget(i); w && !isPane(w))
                delete w;
    }
}

// Frames of a document in the order of its views: the framework numbers
// the windows that way.
std::vector<fw::CFrameWnd*> FramesOf(fw::CDocument* document)
{
    std::vector<fw::CFrameWnd*> frames;
    for (fw::POSITION pos = document->GetFirstViewPosition(); pos;) {
        fw::CView* view = document->GetNextView(pos);
        fw::CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        // A frame holding several views is listed once, at the place of its first view.
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    return frames;
}

} // namespace

FW_BEGIN_COMMANDS(CPageFrame, fw::CMDIChildWnd)
    FW_ON_EN_USERCHANGE(CPageFrameBar::kTitleEdit, &CPageFrame::OnTitleEditChange)
FW_END_COMMANDS

CPageFrame::CPageFrame(std::span<const PageGroup> groups, std::span<const PageInfo> pages)
    : m_groups(groups), m_pageTable(pages)
{
    ResetLastPages();
}

CPageFrame::~CPageFrame()
{
    // The pages go before the frame's window, which holds their widgets.
    m_pages.clear();
}

// ---- tables ------------------------------------------------------------------------------------

const PageGroup* CPageFrame::FindGroup(unsigned id) const
{
    for (const PageGroup& g : m_groups)
        if (g.id == id)
            return &g;
    return nullptr;
}

const PageInfo* CPageFrame::FindPage(unsigned id) const
{
    for (const PageInfo& p : m_pageTable)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Zero means the page is unknown, so a group must not use 0 as its id.
unsigned CPageFrame::GroupOf(unsigned id) const
{
    const PageInfo* page = FindPage(id);
    return page ? page->group : 0;
}

fw::CString CPageFrame::PageCaption(unsigned id) const
{
    const PageInfo* page = FindPage(id);
    return page ? fw::CString(page->caption) : fw::CString();
}

std::vector<unsigned> CPageFrame::PagesOf(unsigned group) const
{
    std::vector<unsigned> ids;
    for (const PageInfo& p : m_pageTable)
        if (p.group == group)
            ids.push_back(p.id);
    return ids;
}

unsigned CPageFrame::GetLastPage(unsigned group) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].id == group)
            return m_lastPages[i];
    return 0;
}

void CPageFrame::SetLastPage(unsigned group, unsigned id)
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].id == group)
            m_lastPages[i] = id;
}

// Builds m_lastPages parallel to m_groups, with the same index for the same group. GetLastPage and
// SetLastPage index it without a check, so it has to be filled before they are used.
void CPageFrame::ResetLastPages()
{
    m_lastPages.clear();
    for (const PageGroup& g : m_groups)
        m_lastPages.push_back(g.firstPage);
}

// ---- tool bar -----------------------------------------------------------------------------------

bool CPageFrame::CreatePageToolBar(unsigned barId)
{
    if (!m_toolBar.Create(this, barId))
        return false;
    if (QToolBar* bar = m_toolBar.Bar()) {
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setOrientation(Qt::Vertical);
        MainWindow()->addToolBar(Qt::LeftToolBarArea, bar);
    }
    return true;
}

void CPageFrame::SetPageButtons(const std::vector<unsigned>& ids)
{
    m_toolBar.SetButtons(ids.data(), static_cast<int>(ids.size()));
    for (int i = 0; i < m_toolBar.GetCount(); ++i) {
        const unsigned id = m_toolBar.GetItemID(i);
        // An entry with id 0 has no command, so it gets neither text nor a drop-down.
        if (id == 0)
            continue;
        const PageGroup* group = FindGroup(id);
        // Group buttons take their text from the group table, the others from ButtonText.
        if (QAction* action = m_toolBar.ActionOf(id))
            action->setText(QString::fromUtf8(group ? group->text : ButtonText(id)));
        if (group || HasDropDown(id))
            m_toolBar.SetButtonStyle(i, fw::TBBS_DROPDOWN);
    }
}

void CPageFrame::OnToolbarDropDown(fw::CToolBar& bar, unsigned id, const fw::CRect& button)
{
    // Drop-downs of other tool bars are not handled here.
    if (&bar != &m_toolBar)
        return;
    if (const PageGroup* group = FindGroup(id))
        TrackMenuUnder(group->menuId, button);
    else
        OnOtherDropDown(id, button);
}

void CPageFrame::TrackMenuUnder(unsigned menuId, const fw::CRect& button)
{
    fw::CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    fw::CMenu* popup = menu.GetSubMenu(0);
    // The MDI main frame owns the popup if there is one; otherwise this frame does.
    fw::CWnd* owner = GetMDIFrame() ? static_cast<fw::CWnd*>(GetMDIFrame()) : this;
    // The menu opens one pixel below the button: a bottom edge at 40 puts it at 41.
    if (popup)
        popup->TrackPopupMenu(fw::TPM_LEFTALIGN, button.left, button.bottom + 1, owner);
}

void CPageFrame::TrackPlaceholderUnder(unsigned placeholder, const fw::CRect& button)
{
    fw::CMenu popup;
    popup.CreatePopupMenu();
    // The single item has an empty text and is identified by the placeholder id alone.
    popup.AppendMenu(fw::MF_STRING, placeholder, "");
    fw::CWnd* owner = GetMDIFrame() ? static_cast<fw::CWnd*>(GetMDIFrame()) : this;
    popup.TrackPopupMenu(fw::TPM_LEFTALIGN, button.left, button.bottom + 1, owner);
}

// ---- pages ------------------------------------------------------------------------------------------

void CPageFrame::CreatePageStack()
{
    m_pStack = new QStackedWidget;
    // The main window takes ownership of the stack, so m_pStack must not be deleted separately.
    MainWindow()->setCentralWidget(m_pStack);
}

bool CPageFrame::StartPage(fw::CSplitterWnd& splitter, int rows, int cols)
{
    // Pages start under AFX_IDW_PANE_FIRST + 1 because ShowPage reserves AFX_IDW_PANE_FIRST for
    // the page on screen.
    if (!m_pStack || !splitter.CreateStatic(nullptr, rows, cols, fw::AFX_IDW_PANE_FIRST + 1))
        return false;
    m_pStack->addWidget(splitter.Widget());
    return true;
}

void CPageFrame::FinishPage(unsigned id, std::unique_ptr<fw::CSplitterWnd> splitter)
{
    for (int row = 0; row < splitter->GetRowCount(); ++row)
        for (int col = 0; col < splitter->GetColumnCount(); ++col)
            if (auto* view = dynamic_cast<fw::CView*>(splitter->GetPane(row, col)))
                AttachView(view);
    // This must wait until the views exist, since whatever is not a pane's widget by now is
    // deleted.
    DropPlaceholders(*splitter);
    if (splitter->GetRowCount() * splitter->GetColumnCount() > 1)
        splitter->RecalcLayout();
    // From here on m_pages owns the splitter, and PageSplitter can find it by id.
    m_pages.push_back({id, std::move(splitter)});
}

bool CPageFrame::AddViewPage(unsigned id, const fw::CRuntimeClass* splitterClass, const fw::CRuntimeClass* viewClass,
                             fw::CDocument* document)
{
    std::unique_ptr<fw::CSplitterWnd> splitter(dynamic_cast<fw::CSplitterWnd*>(splitterClass->CreateObject()));
    if (!splitter)
        return false;
    return AddPage(id, std::move(splitter), 1, 1, [&](fw::CSplitterWnd& s) {
        return s.CreateView(0, 0, viewClass, fw::CSize(), document);
    });
}

bool CPageFrame::AddDynamicPage(unsigned id, const fw::CRuntimeClass* splitterClass,
                                const fw::CRuntimeClass* viewClass, fw::CDocument* document,
                                const DynamicPage& shape)
{
    std::unique_ptr<fw::CSplitterWnd> splitter(dynamic_cast<fw::CSplitterWnd*>(splitterClass->CreateObject()));
    // The stack is tested before CreateDynamic, so nothing is created when there is nowhere to put
    // it.
    if (!splitter || !m_pStack ||
        !splitter->CreateDynamic(nullptr, shape.maxRows, shape.maxCols, fw::CSize(shape.minWidth, shape.minHeight),
                                 viewClass, document, fw::AFX_IDW_PANE_FIRST + 1, shape.splitBoxes))
        return false;
    m_pStack->addWidget(splitter->Widget());
    // The view class and document were handed to CreateDynamic, so no separate view creation is
    // needed before finishing.
    FinishPage(id, std::move(splitter));
    return true;
}

fw::CSplitterWnd* CPageFrame::PageSplitter(unsigned id) const
{
    for (const Page& p : m_pages)
        if (p.id == id)
            return p.splitter.get();
    return nullptr;
}

fw::CView* CPageFrame::PageView(unsigned id) const
{
    fw::CSplitterWnd* page = PageSplitter(id);
    fw::CWnd* pane = page ? page->GetPane(0, 0) : nullptr;
    // When the top-left pane is itself a splitter, its own top-left pane is taken, one level deep.
    // An unknown page or a pane that is no view gives null.
    if (auto* inner = dynamic_cast<fw::CSplitterWnd*>(pane))
        pane = inner->GetPane(0, 0);
    return dynamic_cast<fw::CView*>(pane);
}

std::vector<fw::CView*> CPageFrame::PageViews(unsigned id) const
{
    std::vector<fw::CView*> views;
    fw::CSplitterWnd* page = PageSplitter(id);
    // Goes row by row and, unlike PageView, does not look inside nested splitters. An unknown page
    // gives an empty list.
    for (int row = 0; page && row < page->GetRowCount(); ++row)
        for (int col = 0; col < page->GetColumnCount(); ++col)
            if (auto* view = dynamic_cast<fw::CView*>(page->GetPane(row, col)))
                views.push_back(view);
    return views;
}

void CPageFrame::ShowPage(unsigned id)
{
    fw::CSplitterWnd* page = PageSplitter(id);
    if (!page || !m_pStack)
        return;
    // The old page gives up the first-pane id before the new one takes it, so the two do not share
    // it. OnLeavingPage runs while m_nShown and the stack still refer to the old page; showing the
    // same page again skips it.
    if (fw::CSplitterWnd* old = PageSplitter(m_nShown); old && old != page) {
        old->SetDlgCtrlID(fw::AFX_IDW_PANE_FIRST + 1);
        OnLeavingPage(m_nShown);
    }
    page->SetDlgCtrlID(fw::AFX_IDW_PANE_FIRST);
    m_pStack->setCurrentWidget(page->Widget());
    m_nShown = id;
    page->Invalidate(true);
    // The active view moves along with the page, so it is not left on a hidden one.
    if (fw::CView* view = PageView(id))
        SetActiveView(view);
}

void CPageFrame::OnPageCommand(unsigned id)
{
    const unsigned group = GroupOf(id);
    if (!group)
        return;
    // Group and last page are recorded before the page is shown, so the hooks called from here on
    // already see the new choice.
    m_nGroup = group;
    SetLastPage(group, id);
    ShowPage(id);
    SetFrameViewTitle(id);
    OnPageShown(id);
}

void CPageFrame::OnPageGroup(unsigned group)
{
    if (FindGroup(group))
        OnPageCommand(GetLastPage(group));
}

// ---- commands ------------------------------------------------------------------------------------------

bool CPageFrame::OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info)
{
    // The base class is asked first, so a handler found there takes precedence over the page
    // tables.
    if (fw::CMDIChildWnd::OnCmdMsg(id, code, ui, info))
        return true;
    const bool group = FindGroup(id) != nullptr;
    // Ids found in neither table are reported as unhandled, so the caller can try elsewhere.
    if (!group && !FindPage(id))
        return false;
    if (code != fw::CN_COMMAND && code != fw::CN_UPDATE_COMMAND_UI)
        return false;
    // With info the caller is just asking who would handle the command, so the target is named and
    // nothing runs.
    if (info) {
        info->target = this;
        return true;
    }
    if (code == fw::CN_UPDATE_COMMAND_UI) {
        if (!ui)
            return false;
        group ? UpdateGroup(ui) : UpdatePage(ui);
        return true;
    }
    group ? OnPageGroup(id) : OnPageCommand(id);
    return true;
}

void CPageFrame::UpdateGroup(fw::CCmdUI* ui)
{
    const bool enable = IsGroupEnabled(ui->m_nID);
    ui->Enable(enable);
    ui->SetCheck(enable && m_nGroup == ui->m_nID ? 1 : 0);
}

void CPageFrame::UpdatePage(fw::CCmdUI* ui)
{
    const unsigned id = ui->m_nID;
    const unsigned group = GroupOf(id);
    const bool enable = IsPageEnabled(id);
    ui->Enable(enable);
    // Each group remembers a last page, so that alone is not enough for a check mark: the page's
    // group must also be the current one. This leaves remembered pages of other groups unchecked.
    ui->SetCheck(enable && m_nGroup == group && GetLastPage(group) == id ? 1 : 0);
}

// ---- title -------------------------------------------------------------------------------------------------

int CPageFrame::WindowNumber() const
{
    fw::CDocument* document = GetActiveDocument();
    if (!document)
        return 0;
    const std::vector<fw::CFrameWnd*> frames = FramesOf(document);
    // A document with a single window needs no number, and zero makes the title leave it out.
    if (frames.size() < 2)
        return 0;
    const auto it = std::find(frames.begin(), frames.end(), this);
    // Positions count from zero but window numbers from one: the frame at index 1 is window 2.
    return it == frames.end() ? 0 : static_cast<int>(it - frames.begin()) + 1;
}

// Composes document title, window number and page caption: title "Test" in the second window with
// caption "Wave" gives "Test:2 - (Wave)". An empty base title leaves the window text alone.
void CPageFrame::SetFrameViewTitle(unsigned id)
{
    fw::CDocument* doc = GetActiveDocument();
    std::string base = doc ? doc->GetTitle().str() : GetWindowText().str();
    if (base.empty())
        return;
    if (!doc) {
        // Without a document the base is the window's own text, which may still carry a page
        // caption. Cutting turns "Test - (Wave)" back into "Test", so captions do not pile up.
        if (const size_t cut = base.find(" - ("); cut != std::string::npos)
            base.resize(cut);
    }
    if (const int number = WindowNumber(); number > 0)
        base += ":" + std::to_string(number);
    const fw::CString title = fw::Format("%s - (%s)", base.c_str(), PageCaption(id).c_str());
    if (title != GetWindowText())
        SetWindowText(title);
}

void CPageFrame::OnUpdateFrameTitle(bool addToTitle)
{
    // The framework titles every window of the document; each page window
    // then names its page again.
    fw::CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    if (!addToTitle)
        return;
    fw::CDocument* document = GetActiveDocument();
    if (!document)
        return;
    // The document's other page windows are renamed too, because a second window also gives the
    // first one a number. Frames whose m_nGroup is still 0 have no chosen page and are passed
    // over.
    for (fw::CFrameWnd* frame : FramesOf(document))
        if (auto* pages = dynamic_cast<CPageFrame*>(frame); pages && pages->m_nGroup)
            pages->SetFrameViewTitle(pages->GetLastPage(pages->m_nGroup));
}

// ---- frame bar -------------------------------------------------------------------------------------------

CKivDocBase* CPageFrame::TitledDoc() const { return dynamic_cast<CKivDocBase*>(GetActiveDocument()); }

void CPageFrame::SyncTitleEdit()
{
    CKivDocBase* doc = TitledDoc();
    fw::CEdit* edit = PageBar().TitleEdit();
    // A field with the focus is left alone, so the user's typing is not overwritten.
    if (!doc || !edit || (edit->Widget() && edit->Widget()->hasFocus()))
        return;
    // The flag makes OnTitleEditChange ignore a change notice caused by this SetWindowText.
    m_bInTitleChange = true;
    edit->SetWindowText(doc->GetTestTitle());
    m_bInTitleChange = false;
}

void CPageFrame::OnTitleEditChange()
{
    CKivDocBase* doc = TitledDoc();
    fw::CEdit* edit = PageBar().TitleEdit();
    if (!doc || !edit || m_bInTitleChange)
        return;
    m_bInTitleChange = true;
    const fw::CString typed = edit->GetWindowText();
    doc->SetTestTitle(typed);
    // The document may keep a different title from the one typed. The field then takes the stored
    // text, and the selection, read before the replacement, is put back afterwards.
    if (doc->GetTestTitle() != typed) {
        int start = 0;
        int end = 0;
        edit->GetSel(start, end);
        edit->SetWindowText(doc->GetTestTitle());
        edit->SetSel(start, end);
    }
    m_bInTitleChange = false;
}

void CPageFrame::SetBarReadOnly(bool on) { PageBar().SetEditReadOnly(on); }

void CPageFrame::JoinBarTexts(std::span<const int> ids, char separator, bool enabledOnly, fw::CString& text) const
{
    const CPageFrameBar& bar = PageBar();
    bool first = true;
    for (int id : ids) {
        fw::CWnd* item = bar.GetDlgItem(id);
        // Missing items, and disabled ones if enabledOnly is set, are skipped without leaving a
        // separator.
        if (!item || (enabledOnly && !item->IsWindowEnabled()))
            continue;
        // Separators go between the items used, even empty ones: "A", "" and "B" with a comma
        // append "A,,B". Whatever text already held stays in front, with no separator after it.
        if (!first)
            text += fw::CString(std::string(1, separator));
        text += bar.GetDlgItemText(id);
        first = false;
    }
}
