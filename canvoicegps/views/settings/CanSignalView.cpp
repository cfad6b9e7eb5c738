/*
 * Shows the signals of one CAN message as grid rows and edits them by typing, cell menus or
 * commands on the selection. ShowSignals sets the direction, the unit index and the signal array,
 * and the other methods read them, so it has to run before there is anything to edit. The
 * direction picks one of two column layouts, and ColumnCode turns a column into an attribute code.
 * Typed text enters through SetSheetText, menu choices through OnValueCommand; both store into the
 * array, carry some attributes on to the fed system channel, mark the document modified and notify
 * the other views.
 */
#include "canvoicegps/views/settings/CanSignalView.h"

#include "canvoicegps/CanAttributes.h"
#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/CanSigArray.h"
#include "canvoicegps/Kiv463Unit.h"
#include "canvoicegps/views/CanCommandIds.h"
#include "canvoicegps/views/settings/CanNodeBitsView.h"
#include "canvoicegps/views/settings/CanNodeUpdate.h"
#include "canvoicegps/views/settings/CanPageSupport.h"
#include "canvoicegps/views/settings/CanSetView.h"
#include "common/calc/DataFormat.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/Collections.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/Menu.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/unit/EngUnitTable.h"
#include "instrument/unit/KivUnit.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <string>

FW_IMPLEMENT_DYNCREATE(CCanSignalView, CProjectBaseView)

FW_BEGIN_COMMANDS(CCanSignalView, CProjectBaseView)
    FW_ON_COMMAND_RANGE(cancmd::kUnsigned, cancmd::kIntel, &CCanSignalView::OnValueCommand)
    FW_ON_UPDATE_RANGE(cancmd::kUnsigned, cancmd::kIntel, &CCanSignalView::OnUpdateValueCommand)
    FW_ON_COMMAND_RANGE(tablecmd::kFirstUnit, tablecmd::kLastUnit, &CCanSignalView::OnValueCommand)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstUnit, tablecmd::kLastUnit,
                       &CCanSignalView::OnUpdateValueCommand)
    FW_ON_COMMAND_RANGE(tablecmd::kFirstDecimals, tablecmd::kLastDecimals,
                        &CCanSignalView::OnValueCommand)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstDecimals, tablecmd::kLastDecimals,
                       &CCanSignalView::OnUpdateValueCommand)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat,
                       &CCanSignalView::OnUpdateDisabled)
    FW_ON_COMMAND_RANGE(prjcmd::kChannelFirst, prjcmd::kChannelLast,
                        &CCanSignalView::OnValueCommand)
    FW_ON_UPDATE_RANGE(prjcmd::kChannelFirst, prjcmd::kChannelLast,
                       &CCanSignalView::OnUpdateValueCommand)
    FW_ON_UPDATE(prjcmd::kChannelOff, &CCanSignalView::OnUpdateDisabled)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CCanSignalView::OnDeleteCommand)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CCanSignalView::OnUpdateDeleteCommand)
FW_END_COMMANDS

namespace {

using namespace canattr;

// The attribute behind each grid column of a receive message. CommandColumn names columns by
// number, so a change of order here has to be repeated there.
constexpr int kReceiveCodes[CCanSignalView::kColumns] = {kSignalName, kSign,   kByteOrder, kLsbPosition, kLength,
                                                          kFactor,     kOffset, kUnit,      kDecimals};
// Send messages put the source in column 1 and have no decimals column. Everything from the sign
// on thus stands one column further right than for receive: the unit is column 7 there and column
// 8 here.
constexpr int kSendCodes[CCanSignalView::kColumns] = {kSignalName,  kSource, kSign,   kByteOrder, kLsbPosition,
                                                       kLength,      kFactor, kOffset, kUnit};

constexpr canpage::Caption CaptionOf(int code)
{
    // Each code used in the two column tables needs a case here, or its column falls to the empty
    // default caption.
    switch (code) {
    case kSignalName: return {800, "シグナル名"};
    case kSign: return {803, "符号属性"};
    case kByteOrder: return {807, "データ形式"};
    case kLsbPosition: return {801, "スタートビット"};
    case kLength: return {802, "ビット長"};
    case kFactor: return {805, "係数"};
    case kOffset: return {804, "オフセット"};
    case kUnit: return {809, "単位"};
    case kDecimals: return {185, "ﾌｫｰﾏｯﾄ"};
    case kSource: return {546, "入力ｃｈ."};
    default: return {0, ""};
    }
}

// One table of number formats shared by the functions of this view, built at the first call.
const CDataFormat& Formats()
{
    static const CDataFormat formats;
    return formats;
}

// The decimals a signal stores: the number formats 0 .. 0.0000000.
constexpr size_t kMaxDecimals = 7;

// A send signal fills the frame's two bytes, most significant first.
constexpr int kSendStartBit = 7;
constexpr int kSendLength = 16;

// Set while SetSheetText stores a value, so that a nested call, for example while a message box is
// open, returns at once. It is one flag for the whole program, not one for each view.
bool g_settingText = false;

// "１" .. "１０": the unit slots' numbers as the source menu writes them.
std::string FullWidthNumber(int n)
{
    // The full-width digits take several bytes each, hence a table of strings instead of
    // arithmetic on characters. For 12 the loop appends the entries 1 and 2. The number must not
    // be negative, as a minus sign would index outside the table.
    static const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    for (char c : std::to_string(n))
        text += digits[c - '0'];
    return text;
}

} // namespace

CCanSignalView::CCanSignalView()
{
    m_nContextMenuId = static_cast<int32_t>(kContextMenu);
    canpage::EnsureCanMenus();
}

// Returns -1 for a column outside the grid, which the callers test before they touch the array.
// Column 1 gives kSign for a receive message and kSource for a send message.
int CCanSignalView::ColumnCode(int32_t col) const
{
    if (col < 0 || col >= kColumns)
        return -1;
    return m_direction ? kSendCodes[col] : kReceiveCodes[col];
}

// Of a send signal only the name and the source can be changed; the layout columns hold what
// SetName gave the signal when it was made.
bool CCanSignalView::IsFixedColumn(int32_t col) const { return m_direction && col >= 2; }

// A missing document counts as locked, so callers that passed this test while a view is open need
// no separate message for it.
bool CCanSignalView::IsLocked() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return !doc || doc->IsEditLocked() || IsMeasuringProject();
}

int32_t CCanSignalView::RowCount() const
{
    // A receive message gets one blank row after its signals, where typing a name adds the next
    // one: three signals make four rows. A send message has a single row, and so does a view
    // without an array.
    return m_pSignals && !m_direction ? m_pSignals->GetSize() + 1 : 1;
}

void CCanSignalView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabCanSignal));
}

// The signal to select is found by its address. With null, or with an object that is not in the
// array, the first row becomes current.
void CCanSignalView::ShowSignals(bool send, int32_t unitIndex, CCanSigArray* sigArray, fw::CObject* selected)
{
    m_direction = send ? 1 : 0;
    m_unitIndex = unitIndex;
    m_pSignals = sigArray;
    int32_t current = 0;
    if (sigArray && !send)
        for (int i = 0; i < sigArray->GetSize(); ++i)
            if (sigArray->GetAt(i) == selected)
                current = i;
    // Filling the grid moves the current cell. With the flag down OnCurrentCellChanged sends no
    // kSelected hint for that and leaves the bits view alone, which is brought up to date once
    // below.
    m_active = 0;
    canpage::ShowRows(this, RowCount(), current);
    m_active = 1;
    if (m_pBitsView)
        m_pBitsView->ShowBits(send, sigArray, current);
}

void CCanSignalView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    // Hints of another kind, and the ones this view sent itself, are dropped here; the sender has
    // already repainted its own grid.
    auto* update = dynamic_cast<CCanNodeUpdate*>(hintObject);
    if (hint != kHintCanSettings || !update || sender == this || !GetGrid())
        return;
    // A length change matters whoever made it, while attribute changes and renames are followed
    // only when they come from another signal grid. The array is not reloaded, a redraw is enough
    // because the cells read it afresh.
    const bool otherGrid = dynamic_cast<CCanSignalView*>(sender) != nullptr;
    if (update->m_kind == CCanNodeUpdate::kLength ||
        (otherGrid && (update->m_kind == CCanNodeUpdate::kAttribute || update->m_kind == CCanNodeUpdate::kRenamed)))
        GetGrid()->RedrawPanes();
}

bool CCanSignalView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    const int code = ColumnCode(col);
    text = code < 0 ? fw::CString() : canpage::Text(CaptionOf(code));
    return true;
}

// The text stays empty when the source is 0 or less, or when the box or the channel is not found.
// GetSheetCellFormat and BuildSourceMenu both rely on that to recognise a source without a name.
void CCanSignalView::SourceText(int source, fw::CString& text) const
{
    text.Empty();
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxPropaty* box = doc && source > 0 ? doc->GetBoxArray().GetBox(m_unitIndex) : nullptr;
    const int channel = box ? box->FindBoxChannel(source) : -1;
    if (channel >= 0)
        box->GetChannelText(channel, 1000, text);
}

bool CCanSignalView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    const int code = ColumnCode(col);
    if (!m_pSignals || code < 0 || row < 0 || !m_pSignals->GetAt(row))
        return true;
    // Decimals and source are stored as numbers and are translated here; the array itself supplies
    // the text of the other attributes. The blank row has left above with an empty text.
    if (code == kDecimals)
        text = Formats().GetFormatText(static_cast<int16_t>(m_pSignals->GetValue(row, kDecimals)));
    else if (code == kSource)
        SourceText(static_cast<int>(m_pSignals->GetValue(row, kSource)), text);
    else
        m_pSignals->GetText(row, code, text);
    return true;
}

void CCanSignalView::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t row)
{
    const int code = ColumnCode(col);
    if (!m_pSignals || code < 0 || row < 0 || !m_pSignals->GetAt(row))
        return;
    // The position column is shown under its own code, but its validity is asked for under the
    // stored start bit.
    const int check = code == kLsbPosition ? kStartBit : code;
    if (!m_pSignals->IsValid(row, check)) {
        fw::CString text;
        GetSheetText(text, col, row, 1);
        // An empty cell has no characters to colour, so a missing source is marked by its
        // background and other invalid values by red text.
        if (code == kSource && text.IsEmpty())
            canpage::RedBack(format);
        else
            canpage::RedText(format);
    } else if (IsFixedColumn(col)) {
        // Grey is given only to valid cells, so an invalid value in a fixed column still shows in
        // red.
        canpage::GreyText(format);
    }
}

bool CCanSignalView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    const int code = ColumnCode(col);
    // The remaining columns are chosen from menus and offer no text to edit. For a send signal
    // this leaves only the name.
    const bool typed = code == kSignalName ||
                       (!m_direction && (code == kLength || code == kFactor || code == kOffset || code == kLsbPosition));
    return typed && GetSheetText(text, col, row, 1);
}

// Passes this view as the sender, so its own OnUpdate ignores the hint. The update object lives on
// the stack and is gone after the call, so a receiver must not keep a pointer to it.
void CCanSignalView::Notify(int32_t kind, fw::CObject* object)
{
    if (CKIV5980Doc* doc = GetProjectDoc()) {
        CCanNodeUpdate update(kind, object, m_direction != 0);
        update.m_unitIndex = m_unitIndex;
        doc->UpdateAllViews(this, kHintCanSettings, &update);
    }
}

void CCanSignalView::Repaint()
{
    if (GetGrid())
        GetGrid()->RedrawPanes();
    if (m_pBitsView && m_pBitsView->GetGrid())
        m_pBitsView->GetGrid()->RedrawPanes();
}

// Renames the signal of the row, or makes a new one when the row is blank. Returns false when the
// signal refuses the name, and then nothing has been added and no hint is sent.
bool CCanSignalView::SetName(int32_t row, const fw::CString& text)
{
    if (C463CanMesSignal* signal = m_pSignals->GetAt(row)) {
        if (!signal->SetText(kSignalName, text.c_str()))
            return false;
        Notify(CCanNodeUpdate::kRenamed, signal);
        return true;
    }
    auto signal = std::make_unique<C463CanMesSignal>();
    signal->SetFrameBits(static_cast<int16_t>(m_pSignals->GetFrameBits()));
    // The layout columns of a send signal cannot be edited, so the fixed layout has to be set now:
    // 16 bits from start bit 7, byte order 0, the value CommandColumn gives for kMotorola.
    if (m_direction) {
        signal->SetValue(kByteOrder, 0);
        signal->SetValue(kLength, kSendLength);
        signal->SetValue(kStartBit, kSendStartBit);
    }
    // On refusal the unique_ptr frees the new signal, which the array has not seen yet.
    if (!signal->SetText(kSignalName, text.c_str()))
        return false;
    // Ownership passes to the array here. Bit usage is worked out before the hint, so that views
    // answering kAdded find it current.
    C463CanMesSignal* added = signal.release();
    m_pSignals->AddSignal(added);
    m_pSignals->UpdateBitUsage();
    Notify(CCanNodeUpdate::kAdded, added);
    // For a receive message the row count has grown by one, which brings up a new blank row under
    // the added signal.
    canpage::SetRowCount(this, RowCount());
    return true;
}

// Collects the box channel numbers, counted from 1, whose text equals the name. Names need not be
// unique, so there can be several, in rising order; without a box the list is empty.
std::vector<int> CCanSignalView::ChannelsNamed(const fw::CString& name) const
{
    std::vector<int> numbers;
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxPropaty* box = doc ? doc->GetBoxArray().GetBox(m_unitIndex) : nullptr;
    if (!box)
        return numbers;
    for (int number = 1; number <= box->GetMapSize(); ++number) {
        const int channel = box->FindBoxChannel(number);
        fw::CString text;
        if (channel >= 0 && box->GetChannelText(channel, 1000, text) && text == name)
            numbers.push_back(number);
    }
    return numbers;
}

bool CCanSignalView::SetDecimalsText(int32_t row, const fw::CString& text)
{
    // "0.00000000" and longer name more decimals than a signal stores;
    // taking them as 0 would lose the user's intent without a word.
    const std::string s = text.str();
    // The limit is two characters for "0." plus seven zeros. "0.0000000" has 9 characters and
    // passes, "0.00000000" has 10 and is refused with a message.
    if (s.size() > 2 + kMaxDecimals && s.compare(0, 2, "0.") == 0 &&
        s.find_first_not_of('0', 2) == std::string::npos) {
        fw::Prompt().MessageBox(fw::FormatString(fw::kIdpParseIntRange, "0", std::to_string(kMaxDecimals)),
                                fw::MB_OK | fw::MB_ICONEXCLAMATION, fw::kIdpParseIntRange);
        return false;
    }
    // A negative code from the lookup is raised to 0 before it is stored.
    return m_pSignals->SetValue(row, kDecimals, std::max<int16_t>(Formats().FindFormatCode(text), 0));
}

// Accepts a channel's name first and a plain channel number second, so a channel that is really
// named like "CH5" is found by its name.
bool CCanSignalView::SetSource(int32_t row, const fw::CString& text)
{
    if (text.IsEmpty())
        return false;
    bool changed = false;
    for (int number : ChannelsNamed(text))
        changed = m_pSignals->SetValue(row, kSource, number);
    // BuildSourceMenu shows a channel without a text as "CH" and its number. Taking out each "CH"
    // turns "CH5" back into 5.
    if (!changed && text.Find("CH") >= 0) {
        std::string digits = text.str();
        for (size_t at = digits.find("CH"); at != std::string::npos; at = digits.find("CH"))
            digits.erase(at, 2);
        changed = m_pSignals->SetValue(row, kSource, std::atoi(digits.c_str()));
    }
    return changed;
}

// Stores the text of one cell. It returns true even when the value was refused, since the refusal
// has been dealt with here; false means that the cell cannot be set at all.
bool CCanSignalView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    if (g_settingText)
        return true;
    const int code = ColumnCode(col);
    if (!m_pSignals || code < 0 || row < 0)
        return false;
    // A blank row has no signal to hold an attribute until it gets a name. The hint is shown only
    // for text from the editor, so text from elsewhere passes over such rows silently.
    if (!m_pSignals->GetAt(row) && code != kSignalName) {
        if (fromEditor)
            canpage::Tell(kIdsNameFirst, "先に名前を設定してください。", {});
        return true;
    }
    if (IsFixedColumn(col))
        return false;
    g_settingText = true;
    bool changed = false;
    // An exception from the store is reported here and leaves the changed flag down, so the code
    // below still repaints and lowers the guard.
    try {
        if (code == kSignalName)
            changed = SetName(row, text);
        else if (code == kDecimals)
            changed = SetDecimalsText(row, text);
        else if (code == kSource)
            changed = SetSource(row, text);
        else
            changed = m_pSignals->SetText(row, code, text.c_str());
    } catch (const fw::CException& e) {
        e.ReportError();
    }
    // The slot channel is brought in line before the hint goes out, so receivers find both in
    // agreement. A name change sends two hints, kRenamed or kAdded from SetName and then
    // kAttribute.
    if (changed) {
        SyncSlotChannel(row, col);
        if (CKIV5980Doc* doc = GetProjectDoc())
            doc->SetModifiedFlag();
        Notify(CCanNodeUpdate::kAttribute, m_pSignals->GetAt(row));
    }
    // Done after a refusal as well, so the cell shows the stored value again instead of the typed
    // text.
    Repaint();
    g_settingText = false;
    return true;
}

// Gives one value to the given column in the selected rows, whatever columns are selected. Returns
// true when at least one row took it.
bool CCanSignalView::SetColumnValue(int32_t col, double value)
{
    const int code = ColumnCode(col);
    if (!m_pSignals || code < 0 || !GetGrid() || IsFixedColumn(col))
        return false;
    CPollingPause pause;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        // Stops at the first blank row or refused value; rows set before that keep the new value.
        // With three signals and rows 0 to 3 selected, rows 0 to 2 change and the loop ends at row
        // 3.
        if (!m_pSignals->GetAt(row) || !m_pSignals->SetValue(row, code, value))
            break;
        SyncSlotChannel(row, col);
        any = true;
    }
    if (!any)
        return false;
    Repaint();
    if (CKIV5980Doc* doc = GetProjectDoc())
        doc->SetModifiedFlag();
    // One hint stands for the whole run of rows and carries only the first signal.
    Notify(CCanNodeUpdate::kAttribute, m_pSignals->GetAt(sel.top));
    return true;
}

// The same rules as SetColumnValue, for attributes set as text; OnValueCommand uses it for the
// unit.
bool CCanSignalView::SetColumnText(int32_t col, const fw::CString& text)
{
    const int code = ColumnCode(col);
    if (!m_pSignals || code < 0 || !GetGrid() || IsFixedColumn(col))
        return false;
    CPollingPause pause;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        if (!m_pSignals->GetAt(row) || !m_pSignals->SetText(row, code, text.c_str()))
            break;
        SyncSlotChannel(row, col);
        any = true;
    }
    if (!any)
        return false;
    Repaint();
    if (CKIV5980Doc* doc = GetProjectDoc())
        doc->SetModifiedFlag();
    Notify(CCanNodeUpdate::kAttribute, m_pSignals->GetAt(sel.top));
    return true;
}

// Copies offset, decimals and unit of a receive signal to the system channel it feeds. Only edits
// of factor, offset or unit start this, and send signals never do.
void CCanSignalView::SyncSlotChannel(int32_t row, int32_t col)
{
    const int code = ColumnCode(col);
    if (m_direction || (code != kFactor && code != kOffset && code != kUnit))
        return;
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    // A new factor is announced even when the signal feeds no channel and the function leaves
    // below.
    if (code == kFactor)
        doc->NotifyColumnsChanged(this, col, col, 0, true);
    const int source = static_cast<int>(m_pSignals->GetValue(row, kSource));
    if (source <= 0)
        return;
    const int index = FedChannel(source);
    if (index < 0)
        return;
    C463CanMesSignal* signal = m_pSignals->GetAt(row);
    CBoxArray& system = doc->GetBoxArray();
    // The signal adds its offset after the factor, the channel gets it as counted before the
    // factor. With factor 0.5 and offset 10 it receives 20, since 0.5 * (raw + 20) equals 0.5 *
    // raw + 10.
    system.SetChannelValue(index, CDataPropaty::kOffset, signal->GetOffset() / signal->GetFactor());
    system.SetChannelValue(index, CDataPropaty::kFormat, signal->GetDecimals());
    fw::CString unit;
    signal->GetText(kUnit, unit);
    system.SetChannelText(index, kAttrEngUnit, unit.c_str());
    doc->NotifyColumnsChanged(this, col, col, 0, true);
}

// Finds the system channel for a receive signal's source in two steps: first the port of the unit
// whose message owns this signal array, then the map entry that refers to that port. Returns -1
// when either is missing.
int CCanSignalView::FedChannel(int source) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxArray* system = doc ? &doc->GetBoxArray() : nullptr;
    CBoxPropaty* box = system ? system->GetBox(m_unitIndex) : nullptr;
    CKivMeter* meter = box ? box->GetMeter() : nullptr;
    if (!meter)
        return -1;
    int port = -1;
    for (int p = 0; p < CKivMeter::kPorts && port < 0; ++p) {
        // An empty port or a unit of another type gives null here, and the inner loop is skipped.
        // The array is recognised by its address, so m_pSignals must be the message's own array
        // and not a copy.
        auto* unit = dynamic_cast<CKiv463Unit*>(meter->GetUnit(p));
        for (int entry = 0; unit && entry < CCanNodeArray::kEntries; ++entry) {
            C463CanMesNode* message = unit->Messages().GetAt(entry);
            if (message && &message->Signals() == m_pSignals)
                port = p;
        }
    }
    if (port < 0)
        return -1;
    for (int m = 0; m < system->GetMapSize(); ++m) {
        const tagBOXCH entry = system->GetMapEntry(m);
        if (entry.box != m_unitIndex)
            continue;
        // In this reference the box field holds the port, and the channel counts from 0 while the
        // source counts from 1. Source 3 on port 1 matches box 1, channel 2.
        const tagBOXCH ref = box->GetChannelRef(entry.ch);
        if (ref.box == port && ref.ch == source - 1)
            return m;
    }
    return -1;
}

// Translates a menu command into the column it sets and the value to store. Decimals exist only
// for receive and sources only for send, so those ids fail for the other direction; col and value
// are then left as they were.
bool CCanSignalView::CommandColumn(unsigned id, int32_t& col, double& value) const
{
    // Sign, byte order and unit stand one column further right in the send layout, after the
    // source.
    const int32_t shift = m_direction ? 1 : 0;
    if (id >= cancmd::kUnsigned && id <= cancmd::kSigned) {
        col = 1 + shift;
        value = id - cancmd::kUnsigned;
    } else if (id >= cancmd::kMotorola && id <= cancmd::kIntel) {
        col = 2 + shift;
        value = id - cancmd::kMotorola;
    } else if (id >= tablecmd::kFirstUnit && id <= tablecmd::kLastUnit) {
        col = 7 + shift;
        value = id - tablecmd::kFirstUnit;
    } else if (id >= tablecmd::kFirstDecimals && id <= tablecmd::kLastDecimals && !m_direction) {
        col = 8;
        value = Formats().GetFormatCode(id);
    } else if (id >= prjcmd::kChannelFirst && id <= prjcmd::kChannelLast && m_direction) {
        col = 1;
        // Counted from the OFF command, so the value is the channel number itself, as
        // BuildSourceMenu builds its ids.
        value = id - prjcmd::kChannelOff;
    } else {
        return false;
    }
    return true;
}

void CCanSignalView::OnValueCommand(unsigned id)
{
    int32_t col = 0;
    double value = 0;
    if (!CommandColumn(id, col, value))
        return;
    // Recorded before the change, while the old values are still in place for undo.
    RecordSelection(kUndoColumn, col);
    // The unit command yields an index into the unit table, but the attribute is set by its text.
    if (ColumnCode(col) == kUnit)
        SetColumnText(col, engunit::DisplayText(static_cast<int>(value)));
    else
        SetColumnValue(col, value);
}

void CCanSignalView::OnUpdateValueCommand(fw::CCmdUI* ui)
{
    int32_t col = 0;
    double value = 0;
    // The command range covers more channel numbers than the fitted units have, so a source is
    // offered only if a unit with inputs owns it.
    const bool source = ui->m_nID >= prjcmd::kChannelFirst && ui->m_nID <= prjcmd::kChannelLast;
    if (!CommandColumn(ui->m_nID, col, value) || !m_pSignals || IsLocked() || IsFixedColumn(col) || !GetGrid() ||
        (source && !IsInputChannel(static_cast<int>(value)))) {
        ui->Enable(false);
        return;
    }
    const CCellRange sel = GetGrid()->GetSelection();
    // The command needs its column inside the selection and a signal in each selected row; one
    // blank row disables it. The check mark appears only if all the rows already have the value.
    bool enable = sel.left <= col && col <= sel.right && sel.top >= 0;
    bool all = enable;
    for (int32_t row = sel.top; enable && row <= sel.bottom; ++row) {
        if (!m_pSignals->GetAt(row))
            enable = false;
        else if (m_pSignals->GetValue(row, ColumnCode(col)) != value)
            all = false;
    }
    ui->Enable(enable);
    ui->SetCheck(enable && all ? 1 : 0);
}

// Makes a double click on a menu column act like the drop button. OnDropDown does the checks for
// locked and fixed cells.
void CCanSignalView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    const int code = ColumnCode(col);
    if (code == kSign || code == kByteOrder || code == kUnit || code == kDecimals || code == kSource)
        OnDropDown(col, row, screen);
}

void CCanSignalView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    // The menus only offer commands. The value is stored when the chosen one comes back through
    // OnValueCommand.
    if (!m_pSignals || IsLocked() || IsFixedColumn(col))
        return;
    const int code = ColumnCode(col);
    if (code == kSign) {
        OpenCellMenu(kIdSignMenu, col, row);
    } else if (code == kByteOrder) {
        OpenCellMenu(kIdOrderMenu, col, row);
    } else if (code == kUnit) {
        CKivUnitMenu units;
        units.LoadUnits(tablecmd::kFirstUnit - 1);
        TrackCellMenu(units, col, row);
    } else if (code == kDecimals) {
        fw::CMenu formats;
        if (!formats.CreatePopupMenu())
            return;
        for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
            formats.AppendMenu(fw::MF_STRING, item.command, item.text);
        TrackCellMenu(formats, col, row);
    } else if (code == kSource) {
        fw::CMenu sources;
        if (BuildSourceMenu(sources))
            TrackCellMenu(sources, col, row);
    }
}

// Number 0 and below, which includes OFF, are never inputs.
bool CCanSignalView::IsInputChannel(int number) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxPropaty* box = doc ? doc->GetBoxArray().GetBox(m_unitIndex) : nullptr;
    CKivMeter* meter = box ? box->GetMeter() : nullptr;
    CKivUnit* unit = meter && number > 0 ? meter->FindUnitOfChannel(number) : nullptr;
    return unit && unit->HasInputs();
}

// Builds one submenu for each port whose unit has inputs. Returns false without a meter or when a
// menu cannot be created, and the caller then shows nothing.
bool CCanSignalView::BuildSourceMenu(fw::CMenu& menu) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxPropaty* box = doc ? doc->GetBoxArray().GetBox(m_unitIndex) : nullptr;
    CKivMeter* meter = box ? box->GetMeter() : nullptr;
    if (!meter || !menu.CreatePopupMenu())
        return false;
    menu.AppendMenu(fw::MF_STRING | fw::MF_GRAYED, prjcmd::kChannelOff, "OFF");
    for (int port = 0; port < CKivMeter::kPorts; ++port) {
        CKivUnit* unit = meter->GetUnit(port);
        if (!unit || !unit->HasInputs())
            continue;
        fw::CMenu slot;
        if (!slot.CreatePopupMenu())
            return false;
        for (int k = 0; k < kSourcesPerSlot; ++k) {
            // Numbers run through all ports, including skipped ones, so a channel keeps its number
            // whatever is fitted before it. The first port starts at 1, the second at
            // kSourcesPerSlot + 1.
            const int number = port * kSourcesPerSlot + k + 1;
            fw::CString name;
            SourceText(number, name);
            if (name.IsEmpty())
                name = fw::Format("CH%d", number);
            slot.AppendMenu(fw::MF_STRING, prjcmd::kChannelOff + static_cast<unsigned>(number), name);
        }
        // Detach hands the submenu to the parent menu; otherwise the local object would destroy it
        // at the end of this pass.
        menu.AppendMenu(fw::MF_POPUP, reinterpret_cast<uintptr_t>(slot.Detach()),
                        fw::Format("ユニット%s", FullWidthNumber(port + 1).c_str()));
    }
    return true;
}

void CCanSignalView::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    if (!GetGrid())
        return;
    const CCellIndices cur = GetGrid()->GetSheetPane()->GetCurrentCell();
    const int code = ColumnCode(cur.col);
    SetDropButton(!IsFixedColumn(cur.col) && (code == kSign || code == kByteOrder || code == kUnit ||
                                              code == kDecimals || code == kSource));
    // Only a move by the user to a row with a signal is announced. On the blank row the bits view
    // keeps what it showed last.
    if (m_active && m_pSignals && cur.row >= 0)
        if (C463CanMesSignal* signal = m_pSignals->GetAt(cur.row)) {
            Notify(CCanNodeUpdate::kSelected, signal);
            if (m_pBitsView)
                m_pBitsView->ShowBits(m_direction != 0, m_pSignals, cur.row);
        }
}

// Null means that the cell gets no editor. Both ways of starting one come here; without a key, ch
// and key are 0.
CZELGridRichWnd* CCanSignalView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                            unsigned ch, unsigned key, bool byKey)
{
    const int32_t col = pane->GetCurrentCell().col;
    const int code = ColumnCode(col);
    if (IsLocked() || !m_pSignals)
        return nullptr;
    if (code == kSignalName) {
        // A space typed on a name cell does not start an edit, so the name is not replaced by a
        // blank.
        if (byKey && ch == ' ')
            return nullptr;
        return byKey ? CProjectBaseView::CreateCellEditorForKey(pane, rect, text, ch, key)
                     : CProjectBaseView::CreateCellEditor(pane, rect, text, fw::CPoint());
    }
    if (m_direction)
        return nullptr;
    // Bit positions and lengths are whole numbers, so no characters beyond the digits are passed;
    // factor and offset also take signs, a point and an exponent.
    if (code == kLength || code == kLsbPosition)
        return MakeNumericEditor(pane, rect, text, "", ch, key, byKey);
    if (code == kFactor || code == kOffset)
        return MakeNumericEditor(pane, rect, text, "+-.eE", ch, key, byKey);
    return nullptr;
}

CZELGridRichWnd* CCanSignalView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                  fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CCanSignalView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                        const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

bool CCanSignalView::CanDeleteRows()
{
    if (IsLocked() || !GetGrid() || !m_pSignals)
        return false;
    // Only the first selected row has to hold a signal. DeleteSignals skips blank rows further
    // down.
    const int32_t top = GetGrid()->GetSelection().top;
    return top >= 0 && m_pSignals->GetAt(top) != nullptr;
}

void CCanSignalView::OnUpdateDeleteCommand(fw::CCmdUI* ui) { ui->Enable(CanDeleteRows()); }

void CCanSignalView::OnDeleteCommand()
{
    if (CanDeleteRows())
        DeleteSignals();
}

void CCanSignalView::DeleteSignals()
{
    const CCellRange sel = GetGrid()->GetSelection();
    // The pointers are gathered before anything is removed, because each removal would shift the
    // rows still to be read.
    std::vector<C463CanMesSignal*> doomed;
    for (int32_t row = sel.top; row <= sel.bottom; ++row)
        if (C463CanMesSignal* signal = m_pSignals->GetAt(row))
            doomed.push_back(signal);
    CPollingPause pause;
    fw::CObArray deleted;
    if (auto* tree = dynamic_cast<CCanSetView*>(m_pTree)) {
        // The tree deletes them with its items.
        for (C463CanMesSignal* signal : doomed)
            deleted.Add(signal);
        tree->DeleteItems(std::vector<fw::CObject*>(doomed.begin(), doomed.end()));
        // The tree has taken over the deletion, so the list is emptied to keep the loop at the end
        // from deleting the signals a second time.
        doomed.clear();
    } else {
        // Without the tree the signals only leave the array here. They are deleted after the hint,
        // so the other views can still use the pointers in it.
        for (C463CanMesSignal* signal : doomed)
            if (m_pSignals->RemoveSignal(signal))
                deleted.Add(signal);
        m_pSignals->UpdateBitUsage();
    }
    if (CKIV5980Doc* doc = GetProjectDoc()) {
        doc->SetModifiedFlag();
        CCanNodeUpdate update(CCanNodeUpdate::kDeleted, &deleted, m_direction != 0);
        update.m_unitIndex = m_unitIndex;
        doc->UpdateAllViews(this, kHintCanSettings, &update);
    }
    for (C463CanMesSignal* signal : doomed)
        delete signal;
    // Reloads the grid and the bits view from the shortened array, with the first row current.
    ShowSignals(m_direction != 0, m_unitIndex, m_pSignals, nullptr);
}
