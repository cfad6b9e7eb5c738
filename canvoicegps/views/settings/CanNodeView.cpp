/*
 * Lists the CAN messages of one direction, one per row, with an empty row at the end where typing
 * a name creates a new message. ShowMessages must come first: it sets m_pMessages and fills
 * m_shown, where GetMessage then looks up rows for the other methods. Typed text arrives in
 * SetSheetText, while menu commands and double clicks end in SetColumnValue; both change the
 * message, mark the project as modified and tell the other views through Notify. The attached
 * signal view follows the current row. DeleteMessages removes the selected messages and builds the
 * rows again with ShowMessages.
 */
#include "canvoicegps/views/settings/CanNodeView.h"

#include "canvoicegps/CanAttributes.h"
#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/views/CanCommandIds.h"
#include "canvoicegps/views/settings/CanPageSupport.h"
#include "canvoicegps/views/settings/CanSetView.h"
#include "canvoicegps/views/settings/CanNodeUpdate.h"
#include "canvoicegps/views/settings/CanSignalView.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/Collections.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

FW_IMPLEMENT_DYNCREATE(CCanNodeView, CProjectBaseView)

FW_BEGIN_COMMANDS(CCanNodeView, CProjectBaseView)
    FW_ON_COMMAND_RANGE(cancmd::kStandardId, cancmd::kLengthLast, &CCanNodeView::OnValueCommand)
    FW_ON_UPDATE_RANGE(cancmd::kStandardId, cancmd::kLengthLast, &CCanNodeView::OnUpdateValueCommand)
    FW_ON_COMMAND_RANGE(prjcmd::kOff, prjcmd::kOn, &CCanNodeView::OnValueCommand)
    FW_ON_UPDATE_RANGE(prjcmd::kOff, prjcmd::kOn, &CCanNodeView::OnUpdateValueCommand)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CCanNodeView::OnDeleteCommand)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CCanNodeView::OnUpdateDeleteCommand)
FW_END_COMMANDS

namespace {

// Indexed by column, so the order must match kCaptions, the kCol constants and the plain column
// numbers 0, 1 and 5 used further down.
constexpr int kCodes[CCanNodeView::kColumns] = {canattr::kMessageName, canattr::kIdentifier, canattr::kIdFormat,
                                                 canattr::kDataLength, canattr::kRemoteFrame, canattr::kNodeName};
constexpr canpage::Caption kCaptions[CCanNodeView::kColumns] = {
    {795, "メッセージ名"}, {796, "CAN ID番号"}, {797, "IDタイプ"}, {798, "バイト長"}, {845, "リモートフレーム"}, {799, "ノード名"}};
constexpr int32_t kColFormat = 2;
constexpr int32_t kColLength = 3;
constexpr int32_t kColRemote = 4;

// The column of a value command and the value it sets.
bool CommandColumn(unsigned id, int32_t& col, int& value)
{
    // Within each group the distance from the first id is the value: kStandardId gives 0,
    // kLengthFirst + 3 gives 4 bytes because lengths start at 1, and kOff gives 0.
    if (id >= cancmd::kStandardId && id <= cancmd::kExtendedId) {
        col = kColFormat;
        value = static_cast<int>(id - cancmd::kStandardId);
    } else if (id >= cancmd::kLengthFirst && id <= cancmd::kLengthLast) {
        col = kColLength;
        value = static_cast<int>(id - cancmd::kLengthFirst) + 1;
    } else if (id >= prjcmd::kOff && id <= prjcmd::kOn) {
        col = kColRemote;
        value = static_cast<int>(id - prjcmd::kOff);
    } else {
        // The command table takes the whole range from kStandardId to kLengthLast, so an id lying
        // between the two groups has to be turned away here.
        return false;
    }
    return true;
}

// Set while SetSheetText is at work and shared by all views of this class. A nested call, such as
// one raised by a message box or a notice, returns at once without changing anything.
bool g_settingText = false;

} // namespace

CCanNodeView::CCanNodeView()
{
    m_nContextMenuId = static_cast<int32_t>(kContextMenu);
    canpage::EnsureCanMenus();
}

C463CanMesNode* CCanNodeView::GetMessage(int32_t row) const
{
    // The empty last row gives null, which callers take to mean that no message exists there yet.
    return row >= 0 && row < GetShownCount() ? m_shown[static_cast<size_t>(row)] : nullptr;
}

bool CCanNodeView::IsLocked() const
{
    // A view without a project counts as locked.
    CKIV5980Doc* doc = GetProjectDoc();
    return !doc || doc->IsEditLocked() || IsMeasuringProject();
}

void CCanNodeView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabCanNode));
}

void CCanNodeView::ShowMessages(bool send, int32_t unitIndex, CCanNodeArray* messages, C463CanMesNode* selected,
                                fw::CObject* selectedSignal)
{
    // Without an array the rows shown before stay as they are.
    if (!messages)
        return;
    m_pMessages = messages;
    m_direction = send ? 1 : 0;
    m_unitIndex = unitIndex;
    m_shown.clear();
    int32_t current = 0;
    // Entries may be empty and both directions share the array, so a row number is not an entry
    // number. Rows must be looked up in m_shown, never in the array.
    for (int entry = 0; entry < CCanNodeArray::kEntries; ++entry) {
        C463CanMesNode* message = messages->GetAt(entry);
        if (!message || message->IsSend() != send)
            continue;
        // The count before the push is the row this message is about to get. If the selected
        // message is not found, row 0 becomes current.
        if (message == selected)
            current = GetShownCount();
        m_shown.push_back(message);
    }
    // Keeps OnCurrentCellChanged quiet while ShowRows moves the current cell. It would otherwise
    // announce a selection and show the signals without selectedSignal.
    m_active = 0;
    // Three received messages give four rows, the last one empty. Once kMaxSendMessages send
    // messages exist the empty row is gone, so no further one can be typed in.
    int32_t rows = GetShownCount() + 1;
    if (send)
        rows = std::min<int32_t>(rows, CCanNodeArray::kMaxSendMessages);
    canpage::ShowRows(this, rows, current);
    m_active = 1;
    // Without a message the signal view gets a null list, so that it does not go on showing the
    // signals of the previous one.
    if (m_pSignalView) {
        C463CanMesNode* message = GetMessage(current);
        m_pSignalView->ShowSignals(send, unitIndex, message ? &message->Signals() : nullptr, selectedSignal);
    }
}

void CCanNodeView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    auto* update = dynamic_cast<CCanNodeUpdate*>(hintObject);
    if (hint != kHintCanSettings || !update || sender == this)
        return;
    // Only a change made in another message list can alter the texts here; notices from other
    // kinds of view are passed over.
    if ((update->m_kind == CCanNodeUpdate::kAttribute || update->m_kind == CCanNodeUpdate::kLength) &&
        dynamic_cast<CCanNodeView*>(sender) && GetGrid())
        GetGrid()->RedrawPanes();
}

bool CCanNodeView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    text = col >= 0 && col < kColumns ? canpage::Text(kCaptions[col]) : fw::CString();
    return true;
}

bool CCanNodeView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    C463CanMesNode* message = GetMessage(row);
    if (message && col >= 0 && col < kColumns)
        message->GetText(kCodes[col], text);
    return true;
}

void CCanNodeView::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t row)
{
    C463CanMesNode* message = GetMessage(row);
    // A value the message calls invalid is kept and shown in red rather than hidden.
    if (message && col >= 0 && col < kColumns && !message->IsAttributeValid(kCodes[col]))
        canpage::RedText(format);
}

bool CCanNodeView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    // Only name, identifier and node name are typed; the columns between them are set by commands.
    // MakeEditor keeps to the same three.
    if (col != 0 && col != 1 && col != 5)
        return false;
    return GetSheetText(text, col, row, 1);
}

void CCanNodeView::Notify(int32_t kind, fw::CObject* object)
{
    if (CKIV5980Doc* doc = GetProjectDoc()) {
        // The notice is a local, so a receiver must not keep its address. This view is named as
        // the sender and has to repaint itself.
        CCanNodeUpdate update(kind, object, m_direction != 0);
        update.m_unitIndex = m_unitIndex;
        doc->UpdateAllViews(this, kHintCanSettings, &update);
    }
}

void CCanNodeView::RecomputeDuplicates()
{
    // The check runs over the project's whole box array, not just over the messages shown here.
    if (CKIV5980Doc* doc = GetProjectDoc())
        doc->GetBoxArray().MarkDuplicateCanIds();
}

void CCanNodeView::RepaintRows(int32_t, int32_t)
{
    if (GetGrid())
        GetGrid()->RedrawPanes();
}

// Renames the message of a row, or creates one when the row has none. The caller must have checked
// m_pMessages. Without interactive a full array is refused silently, and the result tells whether
// the name was taken.
bool CCanNodeView::SetName(int32_t row, const fw::CString& text, bool interactive)
{
    C463CanMesNode* message = GetMessage(row);
    const bool made = message == nullptr;
    if (made) {
        message = m_pMessages->AddMessage(m_direction != 0);
        if (!message) {
            if (interactive)
                canpage::Tell(kIdsNoFreeMessage,
                              "送信メッセージ、受信メッセージ合わせて%1、送信メッセージは%2以上の作成はできません。",
                              {"64", "8"});
            return false;
        }
        // Added before the name is set, so that the row already finds its message when the notice
        // goes out.
        m_shown.push_back(message);
        RecomputeDuplicates();
    }
    if (message->SetText(canattr::kMessageName, text.c_str())) {
        Notify(made ? CCanNodeUpdate::kAdded : CCanNodeUpdate::kRenamed, message);
        return true;
    }
    // The push above put the message last, so pop_back removes exactly this one. It leaves both
    // lists before it is deleted, and the duplicate marks are worked out again without it.
    if (made) {
        // A new message whose name is refused is not kept.
        m_pMessages->Detach(message);
        m_shown.pop_back();
        delete message;
        RecomputeDuplicates();
    }
    return false;
}

// Answers true even when the text was refused; the repaint at the end then brings back the stored
// value.
bool CCanNodeView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    if (g_settingText)
        return true;
    if (!m_pMessages || col < 0 || col >= kColumns || row < 0)
        return true;
    g_settingText = true;
    const bool interactive = fromEditor != 0;
    bool changed = false;
    // The other columns need a message to write to, and only a name creates one.
    if (!GetMessage(row) && col != 0) {
        if (interactive)
            canpage::Tell(kIdsNameFirst, "先に名前を設定してください。", {});
    } else if (col == 0) {
        // A failure while naming is reported and counts as no change, so the code below still runs
        // and clears g_settingText.
        try {
            changed = SetName(row, text, interactive);
        } catch (const fw::CException& e) {
            e.ReportError();
        }
    } else {
        // The row surely has a message here, since the first branch has taken the empty rows.
        changed = GetMessage(row)->SetText(kCodes[col], text.c_str());
        if (changed && col == 1)
            RecomputeDuplicates();
    }
    if (changed) {
        if (CKIV5980Doc* doc = GetProjectDoc())
            doc->SetModifiedFlag();
        // For the name column this is a second notice, following the kAdded or kRenamed sent by
        // SetName. A length gets its own kind, which the bit view answers whoever sends it.
        Notify(col == kColLength ? CCanNodeUpdate::kLength : CCanNodeUpdate::kAttribute, GetMessage(row));
        if (col == 0 && GetGrid()) {
            // The new message's row and the next empty row.
            const int32_t rows = m_direction ? std::min<int32_t>(GetShownCount() + 1, CCanNodeArray::kMaxSendMessages)
                                             : GetShownCount() + 1;
            canpage::SetRowCount(this, rows);
        }
    }
    RepaintRows(row, row);
    g_settingText = false;
    return true;
}

bool CCanNodeView::SetColumnValue(int32_t col, double value)
{
    if (!m_pMessages || col < 0 || col >= kColumns || !GetGrid())
        return false;
    CPollingPause pause;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    // Stops at the first row that is empty or refuses the value, and rows already set keep it.
    // With four messages and rows 2 to 5 selected, rows 2 and 3 change and row 4 ends the loop.
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        C463CanMesNode* message = GetMessage(row);
        if (!message || !message->SetValue(kCodes[col], value))
            break;
        any = true;
    }
    if (!any)
        return false;
    RepaintRows(sel.top, sel.bottom);
    if (CKIV5980Doc* doc = GetProjectDoc())
        doc->SetModifiedFlag();
    // One notice stands for the whole selection and names only its top message.
    Notify(col == kColLength ? CCanNodeUpdate::kLength : CCanNodeUpdate::kAttribute, GetMessage(sel.top));
    return true;
}

void CCanNodeView::OnValueCommand(unsigned id)
{
    int32_t col = 0;
    int value = 0;
    if (!CommandColumn(id, col, value))
        return;
    // Recorded before the change, while the cells still hold their old values.
    RecordSelection(kUndoColumn, col);
    SetColumnValue(col, value);
    // The signal view is redrawn directly here after a length command.
    if (col == kColLength && m_pSignalView && m_pSignalView->GetGrid())
        m_pSignalView->GetGrid()->RedrawPanes();
}

void CCanNodeView::OnUpdateValueCommand(fw::CCmdUI* ui)
{
    int32_t col = 0;
    int value = 0;
    if (!CommandColumn(ui->m_nID, col, value) || IsLocked() || !GetGrid() || !m_pMessages) {
        ui->Enable(false);
        return;
    }
    const CCellRange sel = GetGrid()->GetSelection();
    // The command's column must lie within the selected columns, and an empty row in the selection
    // disables it as well. With lengths 4 and 8 selected in a receive list the length commands are
    // enabled, but none is checked.
    bool enable = sel.left <= col && col <= sel.right && sel.top >= 0;
    bool all = enable;
    for (int32_t row = sel.top; enable && row <= sel.bottom; ++row) {
        C463CanMesNode* message = GetMessage(row);
        if (!message) {
            enable = false;
            break;
        }
        if (message->GetValue(kCodes[col]) != value)
            all = false;
    }
    // A send message is always two bytes long.
    if (enable && col == kColLength && m_direction && value != 2)
        enable = false;
    ui->Enable(enable);
    ui->SetCheck(enable && all ? 1 : 0);
}

void CCanNodeView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    C463CanMesNode* message = GetMessage(row);
    if (!message || IsLocked())
        return;
    // The clicked row decides for the whole selection: if it holds 0, the selected rows are set to
    // 1, even those that differ from it.
    if (col == kColRemote) {
        RecordSelection(kUndoColumn, col);
        SetColumnValue(col, message->GetValue(canattr::kRemoteFrame) == 0 ? 1 : 0);
    } else if (col == kColFormat || col == kColLength) {
        OnDropDown(col, row, screen);
    }
}

void CCanNodeView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    if (col == kColFormat)
        OpenCellMenu(kIdFormatMenu, col, row);
    else if (col == kColLength)
        OpenCellMenu(kIdLengthMenu, col, row);
    else if (col == kColRemote)
        OpenCellMenu(kIdRemoteMenu, col, row);
}

void CCanNodeView::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    if (!GetGrid())
        return;
    const CCellIndices cur = GetGrid()->GetSheetPane()->GetCurrentCell();
    SetDropButton(cur.col >= kColFormat && cur.col <= kColRemote);
    // The empty row sends no notice and leaves the signal view with the message shown before. The
    // same holds while ShowMessages has m_active at 0.
    if (m_active)
        if (C463CanMesNode* message = GetMessage(cur.row)) {
            Notify(CCanNodeUpdate::kSelected, message);
            if (m_pSignalView)
                m_pSignalView->ShowSignals(m_direction != 0, m_unitIndex, &message->Signals(), nullptr);
        }
}

// Chooses the editor by the pane's current column, and null means that the cell cannot be typed
// into. The identifier gets the numeric editor with the hexadecimal letters allowed besides, and
// the space key does not open an editor for the two names.
CZELGridRichWnd* CCanNodeView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                          unsigned ch, unsigned key, bool byKey)
{
    const int32_t col = pane->GetCurrentCell().col;
    if (IsLocked() || !m_pMessages)
        return nullptr;
    if (col == 1)
        return MakeNumericEditor(pane, rect, text, "AaBbCcDdEeFf", ch, key, byKey);
    if (col != 0 && col != 5)
        return nullptr;
    if (byKey && ch == ' ')
        return nullptr;
    return byKey ? CProjectBaseView::CreateCellEditorForKey(pane, rect, text, ch, key)
                 : CProjectBaseView::CreateCellEditor(pane, rect, text, fw::CPoint());
}

CZELGridRichWnd* CCanNodeView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CCanNodeView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                      const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

bool CCanNodeView::CanDeleteRows()
{
    if (IsLocked() || !GetGrid())
        return false;
    // Only the top row is tested; empty rows further down are skipped when deleting.
    return GetMessage(GetGrid()->GetSelection().top) != nullptr;
}

void CCanNodeView::OnUpdateDeleteCommand(fw::CCmdUI* ui) { ui->Enable(CanDeleteRows()); }

void CCanNodeView::OnDeleteCommand()
{
    if (CanDeleteRows())
        DeleteMessages();
}

void CCanNodeView::DeleteMessages()
{
    if (!m_pMessages || !GetGrid())
        return;
    const CCellRange sel = GetGrid()->GetSelection();
    fw::CObArray deleted;
    std::vector<C463CanMesNode*> doomed;
    // Gathered first, because each erase from m_shown moves the following rows up and the
    // selection's row numbers would no longer fit.
    for (int32_t row = sel.top; row <= sel.bottom; ++row)
        if (C463CanMesNode* message = GetMessage(row))
            doomed.push_back(message);
    CPollingPause pause;
    auto* tree = dynamic_cast<CCanSetView*>(m_pTree);
    if (tree) {
        // The tree deletes them with its items.
        std::vector<fw::CObject*> objects(doomed.begin(), doomed.end());
        // The messages leave m_shown before the tree deletes them, so that no row can find a
        // deleted one.
        for (C463CanMesNode* message : doomed) {
            std::erase(m_shown, message);
            deleted.Add(message);
        }
        tree->DeleteItems(objects);
        // Ownership went to the tree, and an empty list keeps the loop at the end from deleting
        // the messages a second time.
        doomed.clear();
    } else {
        for (C463CanMesNode* message : doomed) {
            if (m_pMessages->Detach(message) < 0)
                continue;
            std::erase(m_shown, message);
            deleted.Add(message);
        }
        RecomputeDuplicates();
    }
    CCanNodeUpdate update(CCanNodeUpdate::kDeleted, &deleted, m_direction != 0);
    update.m_unitIndex = m_unitIndex;
    update.m_itemKind = m_shown.empty() ? 2 : 3;
    // When no message of this direction remains, the array itself joins the list. Receivers must
    // therefore expect an entry that is neither a message nor deleted. The notice holds the list's
    // address and so includes it.
    if (m_shown.empty())
        deleted.Add(m_pMessages);
    if (CKIV5980Doc* doc = GetProjectDoc()) {
        doc->SetModifiedFlag();
        doc->UpdateAllViews(this, kHintCanSettings, &update);
    }
    // Without a tree the messages are deleted only after the views were told, so they still exist
    // while the notice is handled.
    for (C463CanMesNode* message : doomed)
        delete message;
    // Builds the rows again from the array and makes the first remaining message current, with its
    // signals in the signal view.
    ShowMessages(m_direction != 0, m_unitIndex, m_pMessages, nullptr, nullptr);
}
