/*
 * Edits text whose characters are normal or raised, and converts it to and from a string in which
 * a marker toggles between the two. SetMarkupText splits the string at the markers and inserts
 * each part in its own format; GetMarkupText walks the document and puts a marker pair around
 * raised runs. Both measure against m_default, so changing its raise between loading and reading
 * changes which runs count as raised. m_dwMode decides whether SetMarkupWindowText and
 * GetMarkupText deal in markers at all, and the superscript command formats the selection through
 * ApplyCharFormat.
 */
#include "docbase/resources/TableCommandIds.h"
#include "docview/controls/ZELRichEditCtrl.h"

#include "chart/model/GrText.h"
#include "docview/controls/ContextMenus.h"
#include "framework/core/Clipboard.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/Cp932Entry.h"
#include "framework/ui/QtText.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <vector>

FW_IMPLEMENT_DYNAMIC(CZELRichEditCtrl, fw::CControl)

FW_BEGIN_COMMANDS(CZELRichEditCtrl, fw::CControl)
    FW_ON_COMMAND(tablecmd::kSuperscript, &CZELRichEditCtrl::OnSuperscript)
    FW_ON_UPDATE(tablecmd::kNormalScript, &CZELRichEditCtrl::UpdateSuperscript)
FW_END_COMMANDS

namespace {

// Qt holds a point size and a baseline percentage, so the twips are also kept as integers of their
// own and can be read back without rounding.
constexpr int kHeightProperty = QTextFormat::UserProperty + 1;
constexpr int kOffsetProperty = QTextFormat::UserProperty + 2;
// The number of characters in "\super". SetMarkupText skips this many at a marker, so it must
// match kSuperMarker.
constexpr int kMarkerLength = 6;

// Registers the menu on first use; one already registered under kEditMenu is kept.
void EnsureEditMenu()
{
    if (fw::FindMenuResource(CZELRichEditCtrl::kEditMenu))
        return;
    using M = fw::MenuResource;
    fw::RegisterMenuResource(CZELRichEditCtrl::kEditMenu,
                             M::Popup("", {M::Popup("編集(&E)", {
                                                                  M::Item("元に戻す", fw::ID_EDIT_UNDO),
                                                                  M::Separator(),
                                                                  M::Item("切り取り", fw::ID_EDIT_CUT),
                                                                  M::Item("コピー", fw::ID_EDIT_COPY),
                                                                  M::Item("貼り付け", fw::ID_EDIT_PASTE),
                                                                  M::Item("消去", fw::ID_EDIT_CLEAR),
                                                                  M::Separator(),
                                                                  M::Item("すべて選択", fw::ID_EDIT_SELECT_ALL),
                                                                  M::Separator(),
                                                                  M::Item("上付き", tablecmd::kSuperscript),
                                                                  M::Item("標準", tablecmd::kNormalScript),
                                                              })}));
}

// One character run of the document with its raise.
struct Run {
    QString text;
    int32_t offset;
};

} // namespace

CZELRichEditCtrl::CZELRichEditCtrl()
{
    // Its texts are stored as CP932 (graph labels, units, cells).
    auto* edit = new fw::Cp932TextEdit;
    // Pasted text comes in plain, so a paste brings no sizes or raises of its own.
    edit->setAcceptRichText(false);
    Attach(edit);
    // The default format follows the window's font (twips = points x 20).
    const double points = edit->font().pointSizeF();
    m_default.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
    // A font sized in pixels reports a point size of -1; 180 twips, which is 9 points, is then
    // used.
    m_default.yHeight = points > 0 ? static_cast<int32_t>(points * 20.0) : 180;
    m_default.yOffset = 0;
    QObject::connect(edit, &QTextEdit::textChanged, [this] { Notify(fw::EN_CHANGE); });
    appctl::RouteContextMenu(edit, [this](fw::CPoint at) { OnContextMenu(this, at); });
}

QTextEdit* CZELRichEditCtrl::TextEdit() const
{
    return static_cast<QTextEdit*>(Widget());
}

bool CZELRichEditCtrl::IsTellingRefusal() const
{
    const auto* edit = static_cast<const fw::Cp932TextEdit*>(Widget());
    return edit && edit->IsTellingRefusal();
}

// The raise is a fifth of the height, and the size about nine tenths of it, cut to a multiple of
// 10: a height of 180 gives a raise of 36 and a size of 10 x 16 = 160.
CharFormatTwips CZELRichEditCtrl::MarkupSuperFormat(const CharFormatTwips& normal)
{
    CharFormatTwips f = normal;
    f.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
    f.yOffset = static_cast<int32_t>(0.2f * static_cast<float>(normal.yHeight));
    f.yHeight = 10 * static_cast<int32_t>(0.09f * static_cast<float>(normal.yHeight));
    return f;
}

// Has the same raise as MarkupSuperFormat but no cut to tens, so 180 gives a size of 162, not 160.
// The equal raise lets GetMarkupText join typed and loaded superscripts into one run.
CharFormatTwips CZELRichEditCtrl::CommandSuperFormat(const CharFormatTwips& normal)
{
    CharFormatTwips f = normal;
    f.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
    f.yOffset = static_cast<int32_t>(0.2f * static_cast<float>(normal.yHeight));
    f.yHeight = static_cast<int32_t>(0.9f * static_cast<float>(normal.yHeight));
    return f;
}

// Only the fields named in dwMask are set, so merging the result leaves the other properties of
// the text as they were.
QTextCharFormat CZELRichEditCtrl::QtFormat(const CharFormatTwips& format) const
{
    QTextCharFormat q;
    if (format.dwMask & CharFormatTwips::CFM_SIZE) {
        q.setProperty(kHeightProperty, format.yHeight);
        if (format.yHeight > 0)
            q.setFontPointSize(format.yHeight / 20.0);
    }
    if (format.dwMask & CharFormatTwips::CFM_OFFSET) {
        q.setProperty(kOffsetProperty, format.yOffset);
        // Qt wants the raise as a percentage of the font height: 36 on 160 is 22.5. Without a
        // height in the format, the default height is the base.
        const int32_t height = format.yHeight > 0 ? format.yHeight : m_default.yHeight;
        q.setBaselineOffset(height > 0 ? 100.0 * format.yOffset / height : 0.0);
    }
    return q;
}

void CZELRichEditCtrl::SetDefaultCharFormat(const CharFormatTwips& format)
{
    if (format.dwMask & CharFormatTwips::CFM_SIZE)
        m_default.yHeight = format.yHeight;
    if (format.dwMask & CharFormatTwips::CFM_OFFSET)
        m_default.yOffset = format.yOffset;
}

CharFormatTwips CZELRichEditCtrl::GetSelectionCharFormat() const
{
    QTextCursor cursor = TextEdit()->textCursor();
    QTextCursor probe(TextEdit()->document());
    // charFormat() describes the character before the cursor, so with a selection the probe first
    // steps over the first selected character.
    probe.setPosition(cursor.selectionStart());
    if (cursor.hasSelection())
        probe.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat q = probe.charFormat();
    CharFormatTwips f = m_default;
    f.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
    if (q.hasProperty(kHeightProperty))
        f.yHeight = q.intProperty(kHeightProperty);
    if (q.hasProperty(kOffsetProperty))
        f.yOffset = q.intProperty(kOffsetProperty);
    return f;
}

void CZELRichEditCtrl::SetSelectionCharFormat(const CharFormatTwips& format)
{
    QTextCursor cursor = TextEdit()->textCursor();
    const QTextCharFormat q = QtFormat(format);
    if (cursor.hasSelection())
        cursor.mergeCharFormat(q);
    // Typing at the caret continues in the format.
    TextEdit()->mergeCurrentCharFormat(q);
}

void CZELRichEditCtrl::SetWindowText(const fw::CString& text)
{
    TextEdit()->setPlainText(fw::ToQ(text));
}

fw::CString CZELRichEditCtrl::GetWindowText() const
{
    return fw::FromQ(TextEdit()->toPlainText());
}

// Counts UTF-16 units with a paragraph break as one, the same way as cursor positions; SetSel and
// UpdateSelectAll rely on that.
int CZELRichEditCtrl::GetTextLength() const
{
    return static_cast<int>(TextEdit()->toPlainText().size());
}

// A negative or too large end means the end of the text, so (0, -1) selects everything. start
// becomes the anchor and end the caret; GetSel returns the two in ascending order.
void CZELRichEditCtrl::SetSel(int start, int end)
{
    QTextCursor cursor(TextEdit()->document());
    const int length = GetTextLength();
    if (end < 0 || end > length)
        end = length;
    start = std::clamp(start, 0, length);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    TextEdit()->setTextCursor(cursor);
}

void CZELRichEditCtrl::GetSel(int& start, int& end) const
{
    const QTextCursor cursor = TextEdit()->textCursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
}

uint32_t CZELRichEditCtrl::SetMarkupMode(uint32_t flags)
{
    const uint32_t old = m_dwMode;
    m_dwMode = flags;
    return old;
}

void CZELRichEditCtrl::SetMarkupWindowText(const fw::CString& text)
{
    if (!(m_dwMode & kMarkupMode)) {
        SetWindowText(text);
        return;
    }
    // Emptied first because SetMarkupText inserts at the cursor and would add to the old text.
    TextEdit()->clear();
    SetMarkupText(text);
}

// Only the raise is compared, not the size. Each change of raise toggles between normal and super,
// so the text is expected to hold the default raise and one other. "m", a raised "2" and "/s" give
// "m\super2\super/s".
void CZELRichEditCtrl::GetMarkupText(fw::CString& text) const
{
    if (!(m_dwMode & kMarkupMode)) {
        text = GetWindowText();
        return;
    }
    // The document's characters with their raises; a paragraph break is a
    // line end in the format it was typed or inserted with.
    auto offsetOf = [this](const QTextCharFormat& q) {
        return q.hasProperty(kOffsetProperty) ? q.intProperty(kOffsetProperty) : m_default.yOffset;
    };
    std::vector<Run> runs;
    for (QTextBlock block = TextEdit()->document()->begin(); block.isValid(); block = block.next()) {
        if (block != TextEdit()->document()->begin())
            runs.push_back({QStringLiteral("\n"), offsetOf(block.charFormat())});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            runs.push_back({fragment.text(), offsetOf(fragment.charFormat())});
        }
    }
    QString result;
    QString run;
    int32_t current = m_default.yOffset;
    bool super = false;
    auto flush = [&] {
        if (super)
            result += QStringLiteral("\\super") + run + QStringLiteral("\\super");
        else
            result += run;
        run.clear();
    };
    for (const Run& r : runs) {
        if (r.offset != current) {
            // If the very first run is raised, this flushes an empty normal run, and the result
            // starts with the marker.
            flush();
            current = r.offset;
            super = !super;
        }
        run += r.text;
    }
    // Writes the last run; a raised one still gets its closing marker.
    flush();
    text = fw::FromQ(result);
}

void CZELRichEditCtrl::SetMarkupText(const fw::CString& markup, int)
{
    CharFormatTwips normal = m_default;
    normal.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
    const CharFormatTwips super = MarkupSuperFormat(normal);
    fw::CString text = markup;
    bool inSuper = false;
    // Leading markers only switch the state, so two in a row cancel out.
    while (text.Find(kSuperMarker) == 0) {
        text = text.Mid(kMarkerLength);
        inSuper = !inSuper;
    }
    QTextCursor cursor = TextEdit()->textCursor();
    // "m\super2\super/s" is inserted as "m" normal, "2" raised and "/s" normal. The first
    // insertText replaces any selection, and the cursor then stands behind each part for the next.
    for (;;) {
        const int at = text.Find(kSuperMarker);
        const fw::CString part = at < 0 ? text : text.Left(at);
        cursor.insertText(fw::ToQ(part), QtFormat(inSuper ? super : normal));
        if (at < 0)
            break;
        text = text.Mid(at + kMarkerLength);
        inSuper = !inSuper;
    }
    TextEdit()->setTextCursor(cursor);
    // Without this, typing after a text that ends in a superscript would go on raised.
    TextEdit()->setCurrentCharFormat(QtFormat(normal));
}

bool CZELRichEditCtrl::HasKeyboardFocus() const
{
    return Widget() && QApplication::focusWidget() == Widget();
}

void CZELRichEditCtrl::UpdateSuperscript(fw::CCmdUI* ui)
{
    // Outside markup mode the text is read back plain and a raise would be lost, so the command is
    // off there.
    ui->Enable(HasKeyboardFocus() && (m_dwMode & kMarkupMode) != 0);
}

// An id other than kSuperscript puts back the default size and raise. With the focus elsewhere
// nothing changes.
void CZELRichEditCtrl::ApplyCharFormat(unsigned commandId)
{
    if (!HasKeyboardFocus())
        return;
    CharFormatTwips format = m_default;
    format.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
    if (commandId == tablecmd::kSuperscript)
        format = CommandSuperFormat(format);
    SetSelectionCharFormat(format);
}

void CZELRichEditCtrl::OnSuperscript()
{
    ApplyCharFormat(tablecmd::kSuperscript);
}

void CZELRichEditCtrl::UpdateCopyCut(fw::CCmdUI* ui)
{
    int start = 0, end = 0;
    GetSel(start, end);
    ui->Enable(start != end);
}

void CZELRichEditCtrl::UpdateSelectAll(fw::CCmdUI* ui)
{
    int start = 0, end = 0;
    GetSel(start, end);
    // An empty text counts as wholly selected and is disabled.
    ui->Enable(!(start == 0 && end == GetTextLength()));
}

void CZELRichEditCtrl::UpdatePaste(fw::CCmdUI* ui)
{
    ui->Enable(fw::Clipboard().HasText());
}

void CZELRichEditCtrl::OnContextMenu(fw::CWnd*, fw::CPoint point)
{
    EnsureEditMenu();
    appctl::TrackControlMenu(kEditMenu, *this, point);
}
