/*
 * Runs the text editor that lies over a grid cell while it is edited. CreateForMouse and
 * CreateForKey both call Place to bind the editor to its pane, then load the text and take the
 * focus. From then on an event filter sees keys, clicks and focus changes before the text widget
 * does, and either lets them through, swallows them or ends the edit through the pane's EndEdit.
 * m_bClosing cuts these calls off once the editor is on its way out. Two derived editors change
 * which characters are accepted and which menu is shown.
 */
#include "docbase/resources/TableCommandIds.h"
#include "grid/views/GridRichWnd.h"

#include "docview/controls/ContextMenus.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "framework/core/Clipboard.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/QtText.h"
#include "framework/ui/WndBridge.h"
#include "grid/model/PaneStyle.h"
#include "grid/views/GridPane.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

FW_IMPLEMENT_DYNAMIC(CZELGridRichWnd, CZELRichEditCtrl)
FW_IMPLEMENT_DYNAMIC(CZELDegitEditWnd, CZELGridRichWnd)
FW_IMPLEMENT_DYNAMIC(CUnitEditWnd, CZELGridRichWnd)

namespace {

// Registers the editor's menu on first use. Later calls find it and return, so this can run before
// each showing of the menu.
void EnsureEditorMenu()
{
    if (fw::FindMenuResource(CZELGridRichWnd::kContextMenu))
        return;
    using M = fw::MenuResource;
    fw::RegisterMenuResource(CZELGridRichWnd::kContextMenu,
                             M::Popup("", {M::Popup("", {
                                                            M::Item("元に戻す(&U)", fw::ID_EDIT_UNDO),
                                                            M::Separator(),
                                                            M::Item("切り取り(&T)", fw::ID_EDIT_CUT),
                                                            M::Item("ｺﾋﾟｰ(&C)", fw::ID_EDIT_COPY),
                                                            M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE),
                                                            M::Item("消去(&D)", fw::ID_EDIT_CLEAR),
                                                            M::Separator(),
                                                            M::Item("すべて選択", fw::ID_EDIT_SELECT_ALL),
                                                            M::Separator(),
                                                            M::Item("上付き", tablecmd::kSuperscript),
                                                            M::Item("標準", tablecmd::kNormalScript),
                                                        })}));
}

// Watches the editor's widget for the keys and focus changes that end an edit.
class EditorFilter final : public QObject {
public:
    // The text widget is the filter's parent, so Qt would delete the filter with it, but the
    // editor's destructor gets there first.
    EditorFilter(CZELGridRichWnd* editor, QObject* parent) : QObject(parent), m_editor(editor) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Stays false unless FilterKey claims the key, so an unclaimed key goes on to the text
        // widget.
        bool used = false;
        switch (event->type()) {
        case QEvent::KeyPress:
            m_editor->Guard([&] { used = m_editor->FilterKey(static_cast<QKeyEvent*>(event)); });
            return used;
        case QEvent::FocusOut:
            m_editor->Guard([&] { m_editor->OnEditorFocusOut(); });
            // False lets the text widget handle its own loss of focus as well.
            return false;
        case QEvent::MouseButtonPress:
            m_editor->OnEditorClick();
            return false;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // Not owned. The editor must outlive the filter, which its destructor ensures.
    CZELGridRichWnd* m_editor;
};

} // namespace

CZELGridRichWnd::CZELGridRichWnd()
{
    SetDlgCtrlID(kEditorId);
    QTextEdit* edit = TextEdit();
    edit->setFrameShape(QFrame::NoFrame);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab must arrive as a key, because FilterKey ends the edit with it.
    edit->setTabChangesFocus(false);
    auto* filter = new EditorFilter(this, edit);
    edit->installEventFilter(filter);
    // A QTextEdit gets its mouse presses on the viewport but keys and focus on itself, so the
    // filter has to watch both.
    edit->viewport()->installEventFilter(filter);
    m_pFilter = filter;
}

CZELGridRichWnd::~CZELGridRichWnd()
{
    // The flag is set and the filter deleted before the base class is torn down, so that a late
    // focus change cannot call into a half-destroyed editor.
    m_bClosing = true;
    delete m_pFilter;
}

// Hides the editor at once and deletes it from the event loop, since the caller may still be
// inside one of the editor's own event handlers. Null is ignored. Call it once for an editor,
// because each call queues a delete.
void CZELGridRichWnd::DisposeLater(CZELGridRichWnd* editor)
{
    if (!editor)
        return;
    // Set before hiding: hiding a focused widget takes its focus away, and OnEditorFocusOut would
    // otherwise try to end the edit again.
    editor->m_bClosing = true;
    if (QWidget* w = editor->Widget())
        w->hide();
    QMetaObject::invokeMethod(qApp, [editor] { delete editor; }, Qt::QueuedConnection);
}

// Binds the editor to the pane and lays it over the cell. The rectangle is in the pane widget's
// coordinates.
bool CZELGridRichWnd::Place(CZELGridPane* pane, const fw::CRect& rect, uint32_t markup)
{
    m_pPane = pane;
    m_nMarkup = markup;
    SetMarkupMode(markup & kMarkupSuper);
    QTextEdit* edit = TextEdit();
    // Giving a widget a new parent hides it, which is why show() comes at the end.
    if (QWidget* parent = pane ? pane->Widget() : nullptr)
        edit->setParent(parent);
    edit->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (pane && pane->GetPaneStyle()) {
        // The pane's font: its face, and twips = tenths of a point x 2, not bold.
        const LOGFONT& lf = pane->GetPaneStyle()->m_format.lf;
        QFont font(fw::ToQ(lf.GetFaceName()));
        font.setPointSizeF(lf.lfHeight / 10.0);
        font.setBold(false);
        edit->setFont(font);
        CharFormatTwips normal;
        normal.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
        // A point is 20 twips, so a height of 105 tenths gives a 10.5 point font above and 210
        // twips here.
        normal.yHeight = lf.lfHeight * 2;
        SetDefaultCharFormat(normal);
    }
    // Qt's default margin of 4 would push the text away from the cell's edge.
    edit->document()->setDocumentMargin(1);
    edit->show();
    return true;
}

bool CZELGridRichWnd::CreateForMouse(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                     uint32_t markup)
{
    Place(pane, rect, markup);
    // Place has to come first, because SetText looks at the markup flags it stores.
    SetText(text);
    QTextEdit* edit = TextEdit();
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    return true;
}

// Opens the editor with the old text selected and then replays the key that opened it, so that
// typing 7 over "12" leaves "7". The replayed key passes through FilterKey like any other. With
// neither key nor character, the text just stays selected.
bool CZELGridRichWnd::CreateForKey(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text, unsigned ch,
                                   unsigned key, uint32_t markup)
{
    Place(pane, rect, markup);
    SetText(text);
    QTextEdit* edit = TextEdit();
    edit->selectAll();
    edit->setFocus();
    // The key typed goes on to the editor as it came, also a character
    // without a key code of its own (an emoji), which the editor checks as
    // it checks what is typed into it.
    const QKeyEvent* typed = pane ? pane->TypedKey() : nullptr;
    if (typed && (key || ch)) {
        QKeyEvent press(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text());
        QKeyEvent release(QEvent::KeyRelease, typed->key(), typed->modifiers(), typed->text());
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    } else if (ch) {
        const char32_t character = ch;
        // A character above 0xFFFF becomes a pair of QChars here, so it still arrives as one key
        // press.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&character, 1));
        QApplication::sendEvent(edit, &press);
    }
    return true;
}

// Sends the editor a rebuilt copy of an input method event. The commit string and its replacement
// range are not constructor arguments and must be set separately.
void CZELGridRichWnd::DeliverInputMethod(QInputMethodEvent* event)
{
    QInputMethodEvent copy(event->preeditString(), event->attributes());
    copy.setCommitString(event->commitString(), event->replacementStart(), event->replacementLength());
    QApplication::sendEvent(TextEdit(), &copy);
}

void CZELGridRichWnd::UpdateFormatCommands(fw::CCmdUI* ui)
{
    ui->Enable(HasKeyboardFocus() && (m_nMarkup & kMarkupSuper));
}

void CZELGridRichWnd::ApplyFormatCommand(unsigned id)
{
    // Any id other than superscript means normal script.
    ApplyCharFormat(id == tablecmd::kSuperscript ? tablecmd::kSuperscript : tablecmd::kNormalScript);
}

// Returns the old flags so that a caller can put them back. Text already in the editor is not
// reloaded.
uint32_t CZELGridRichWnd::SetMarkupFlags(uint32_t flags)
{
    const uint32_t old = m_nMarkup;
    m_nMarkup = flags;
    SetMarkupMode(flags & kMarkupSuper);
    return old;
}

void CZELGridRichWnd::SetText(const fw::CString& text)
{
    if (m_nMarkup & kMarkupSuper)
        SetMarkupWindowText(text);
    else
        SetWindowText(text);
}

// Chooses the form by the same flag as SetText, so the flag should not change between loading and
// reading.
fw::CString CZELGridRichWnd::GetText() const
{
    if (!(m_nMarkup & kMarkupSuper))
        return GetWindowText();
    fw::CString text;
    GetMarkupText(text);
    return text;
}

void CZELGridRichWnd::InsertMarkupText(const fw::CString& text)
{
    SetMarkupText(text);
}

// Replaces the selection, or inserts at the caret when nothing is selected.
void CZELGridRichWnd::ReplaceSel(const fw::CString& text)
{
    TextEdit()->textCursor().insertText(fw::ToQ(text));
}

// Focus on a child of the text widget counts too.
bool CZELGridRichWnd::HasKeyboardFocus() const
{
    const QWidget* edit = Widget();
    const QWidget* focus = QApplication::focusWidget();
    return edit && focus && (focus == edit || edit->isAncestorOf(focus));
}

// Keeps the editor over its cell when the cell moves. It is hidden rather than closed when the
// cell leaves the pane, so the text typed so far is kept.
void CZELGridRichWnd::MoveInPane(const fw::CRect& rect)
{
    QWidget* edit = Widget();
    if (!edit || !m_pPane)
        return;
    const fw::CRect client = m_pPane->GetClientRect();
    // Only the top left corner counts. In a client area 400 wide, a cell starting at 399 still
    // shows its editor and one starting at 400 does not.
    const bool inside = rect.left >= client.left && rect.top >= client.top && rect.left < client.right
                        && rect.top < client.bottom;
    edit->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (!inside) {
        edit->hide();
    } else if (!edit->isVisible()) {
        // A hidden widget cannot hold the focus, so it is given back for typing to go on.
        edit->show();
        if (QWidget* pane = m_pPane->Widget())
            pane->setFocus();
        edit->setFocus();
    }
}

// Returns true to keep a key from the text widget. Keys that leave the cell end the edit and are
// passed to EndEdit, so the pane knows which one it was.
bool CZELGridRichWnd::FilterKey(QKeyEvent* event)
{
    if (m_bClosing || !m_pPane)
        return false;
    const unsigned key = fw::VirtualKeyOf(event->key());
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    // Stored before any EndEdit call, so the state of Shift is already up to date while the edit
    // ends.
    m_bLastShift = shift;
    switch (key) {
    case vk::Return:
    case vk::Prior:
    case vk::Next:
    case vk::End:
    case vk::Home:
    case vk::Up:
    case vk::Down:
    case vk::Tab:
    case vk::Escape:
        m_pPane->EndEdit(key);
        return true;
    case vk::Left:
    case vk::Right:
        // Plain Left and Right leave the cell until the caret has been moved once. Shift+Left, for
        // example, selects text and sets the flag, and from then on a plain Left moves the caret
        // too.
        if (m_bCaretMoved || shift || ctrl) {
            m_bCaretMoved = true;
            return false;
        }
        m_pPane->EndEdit(key);
        return true;
    default:
        break;
    }
    // The character whole: an emoji's first half alone is no printable
    // character and would pass a digit editor's check.
    const char32_t ch = fw::FirstCharacterOf(event->text());
    // Keys without a printable character, such as Backspace, go to the text widget unchecked.
    if (!QChar::isPrint(ch))
        return false;
    // These characters are dropped before AcceptChar is asked about them.
    if (!m_strSwallow.IsEmpty() && m_strSwallow.Find(fw::FromQ(QString::fromUcs4(&ch, 1)).c_str()) >= 0)
        return true;
    // The sense turns round here: an accepted character returns false and so reaches the text
    // widget.
    return !AcceptChar(ch);
}

// Decides whether losing the focus ends the edit. The cases that must leave it open are ruled out
// first, and m_bEndOnKillFocus has the last word.
void CZELGridRichWnd::OnEditorFocusOut()
{
    if (m_bClosing || !m_pPane)
        return;
    m_pPane->Invalidate(false);
    // A click on the pane itself ends the edit there, where a refused
    // text also stops the click.
    if (QApplication::focusWidget() && QApplication::focusWidget() == m_pPane->Widget())
        return;
    // The message naming a refused character gives the focus back.
    if (IsTellingRefusal())
        return;
    // Zero tells the pane that no key ended the edit.
    if (m_bEndOnKillFocus)
        m_pPane->EndEdit(0);
}

void CZELGridRichWnd::OnContextMenu(fw::CWnd*, fw::CPoint point)
{
    EnsureEditorMenu();
    appctl::TrackControlMenu(static_cast<unsigned>(m_nMenuId), *this, point);
}

// Digits and control characters pass; anything else must be listed in m_strAllowed. With ".-"
// listed, 5 and the point are accepted and the letter a is refused.
bool CZELDegitEditWnd::AcceptChar(unsigned ch) const
{
    if ((ch >= '0' && ch <= '9') || ch < 0x20)
        return true;
    return IsAllowedChar(ch, m_strAllowed);
}

// Codes from 0x80 up are refused before the cast to char, which would cut them short: 0x12E would
// turn into 0x2E, the point.
bool CZELDegitEditWnd::IsAllowedChar(unsigned ch, const fw::CString& allowed)
{
    return ch != 0 && ch < 0x80 && allowed.Find(static_cast<char>(ch)) >= 0;
}

// Shows the unit menu in place of the base editor's, so m_nMenuId plays no part here.
void CUnitEditWnd::OnContextMenu(fw::CWnd*, fw::CPoint point)
{
    TrackUnitEditMenu(*this, point);
}
