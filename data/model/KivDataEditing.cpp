// The editing services of the measurement-data document: the channel
// table, the calculated-channel definitions, the time unit and the GPS and
// CAN lists. Every change marks the document modified and tells the views.

#include "data/model/KivDataDoc.h"

#include "chart/model/GraphUpdateHints.h"
#include "common/base/ValueFormat.h"
#include "common/calc/CalcColumnTanks.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/CashTimeTank.h"
#include "common/formula/FormulaText.h"
#include "common/resources/UpdateHintIds.h"
#include "common/tank/TimeDataTank.h"
#include "data/model/KivDataBoxPropaty.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/StringTable.h"

#include <algorithm>

namespace {

// Edits pass from a view through a setter into a tank of the document, then out again as a hint to
// this document's views and to the graph documents. The definition table and the tank list run in
// parallel: definition row r belongs to channel kFirstCalcChannel + r, so inserting or deleting
// has to move both, along with the channel numbers inside formulas. A formula takes effect in two
// steps, compiling into its channel and then recalculating, and the compile has to come first.
// SendUpdateHint turns the edited columns into change flags according to the class of the sending
// view.
constexpr int kColName = 0;
constexpr int kColFunction = 1;
// Rows 0 to 999 are accepted by the definition setters, and RecalculateAll compiles the same
// range, so both follow this one limit.
constexpr int kCalcRows = 1000;
constexpr unsigned kIdsElapsedTime = 159;
constexpr unsigned kIdsCount = 838;
// Source codes 1 to 15, both included, put a channel into the GPS list; other codes are passed
// over.
constexpr int kGpsItemFirst = 1;
constexpr int kGpsItemLast = 15;

bool Touches(int first, int last, int column)
{
    return first <= column && column <= last;
}

} // namespace

// The state is kept as text in the channel table: exactly "SET" means on and other text means off.
// A channel number outside the record counts as off, so callers need no range check of their own.
bool CKivDataDoc::IsChannelOn(int channel)
{
    if (channel < 0 || channel >= GetChannelCount())
        return false;
    fw::CString text;
    m_boxes.GetChannelText(channel, CKivDataBoxPropaty::kColSet, text);
    return text == "SET";
}

// False means the column is not editable here or the text was refused; a channel that is off gives
// true with nothing changed. `column` selects the stored attribute, while `viewColumn` is the
// column as the sending view counts it, which SenderFlags needs to choose the flags.
bool CKivDataDoc::SetChannelTableText(int column, int viewColumn, int channel, const fw::CString& text,
                                      fw::CObject* view)
{
    if (column != CKivDataBoxPropaty::kColName && column != CKivDataBoxPropaty::kColUnit &&
        column != CKivDataBoxPropaty::kColFormat)
        return false;
    if (!IsChannelOn(channel))
        return true;
    if (!m_boxes.SetChannelText(channel, column, text))
        return false;
    SetModifiedFlag(true);
    if (view)
        SendUpdateHint(view, viewColumn, viewColumn, 0);
    return true;
}

// Takes rows of the calculated channels and sends channel numbers. The update object lives only
// for this call, so a receiver must copy what it wants to keep.
void CKivDataDoc::NotifyCalcChannelsMoved(intptr_t hint, int first, int last)
{
    // The project's announcement, for no list in particular: monitors and
    // spectra of this document move their channel, graphs redraw.
    CUpdateGraphInsertDelete update;
    update.m_doc = GetDocIdent();
    update.m_first = kFirstCalcChannel + first;
    update.m_second = kFirstCalcChannel + last;
    update.m_key = -1;
    update.m_object = &m_boxes.GetTankList();
    DataDocHost().UpdateAllGraphDocs(hint, &update);
}

// Opens up rows first to last in the tank list, the definitions, the formulas and the op data.
// Rows lying wholly behind the existing channels only move the definitions, since there is no tank
// or reference to shift.
bool CKivDataDoc::InsertCalcChannels(int first, int last)
{
    CKivSPTankData& list = m_boxes.GetTankList();
    const int lastExisting = list.GetSize() - 501;
    // With 510 tanks lastExisting is 9: inserting rows 3 to 12 gives clamped 9 and ten new tanks,
    // while rows 10 to 12 also give 9, which is below first, so no tank is inserted.
    const int clamped = std::max(std::min(last, lastExisting), 0);
    const int inserted = last - first + 1;
    if (first >= 0 && inserted > 0 && clamped >= first) {
        // Each insertion uses the same index, so the earlier ones and the channels behind them
        // move up by one each time.
        for (int i = 0; i < inserted; ++i)
            list.InsertTank(kFirstCalcChannel + first, nullptr, false);
        // Channels pushed past kLastChannel are dropped from the end, which keeps the list within
        // its fixed range of numbers.
        if (list.GetSize() > kLastChannel + 1)
            list.RemoveTanks(kLastChannel + 1, list.GetSize() - kLastChannel - 1);
    }
    if (first >= 0 && inserted > 0 && m_pDefinitions) {
        m_pDefinitions->InsertRows(0, first, m_pDefinitions->GetSize() - 1, last);
        // References move by the rows inserted, whatever the last existing
        // channel was.
        if (clamped >= first) {
            CDataTankObject* functions = m_pDefinitions->GetObjectAt(kColFunction);
            for (int row = 0; functions && row < functions->GetDataCount(); ++row) {
                fw::CString text;
                functions->GetValueText(row, text, false);
                if (!text.IsEmpty() && ShiftFormulaChannels(text, false, first, inserted))
                    functions->SetValueText(row, text);
            }
            RebuildChannels();
            if (HasOpData() && GetOpDataTanks())
                GetOpDataTanks()->InsertRows(0, kFirstCalcChannel + first, GetOpDataTanks()->GetSize() - 1,
                                             kFirstCalcChannel + last);
        }
    }
    SetModifiedFlag(true);
    NotifyCalcChannelsMoved(kHintChannelsInserted, first, clamped);
    return true;
}

// The counterpart of InsertCalcChannels. An empty or negative range returns true and leaves the
// document unmodified, without a hint.
bool CKivDataDoc::DeleteCalcChannels(int first, int last)
{
    CKivSPTankData& list = m_boxes.GetTankList();
    if (first < 0 || last < first)
        return true;
    const int n = last - first + 1;
    // The tank list may end before the definition rows do, so the count is cut to the tanks that
    // exist behind first.
    if (kFirstCalcChannel + first < list.GetSize())
        list.RemoveTanks(kFirstCalcChannel + first, std::min(n, list.GetSize() - kFirstCalcChannel - first));
    if (m_pDefinitions)
        m_pDefinitions->DeleteRows(0, first, m_pDefinitions->GetSize() - 1, last);
    RebuildChannels();
    if (m_pDefinitions) {
        CDataTankObject* functions = m_pDefinitions->GetObjectAt(kColFunction);
        for (int row = 0; functions && row < functions->GetDataCount(); ++row) {
            fw::CString text;
            functions->GetValueText(row, text, false);
            // The shift is negative here: deleting rows 2 to 4 makes n 3 and passes -3 from row 2
            // on.
            if (!text.IsEmpty() && ShiftFormulaChannels(text, false, first, -n))
                functions->SetValueText(row, text);
        }
    }
    if (HasOpData() && GetOpDataTanks())
        GetOpDataTanks()->DeleteRows(0, kFirstCalcChannel + first, GetOpDataTanks()->GetSize() - 1,
                                     kFirstCalcChannel + last);
    SetModifiedFlag(true);
    NotifyCalcChannelsMoved(kHintChannelsDeleted, first, last);
    return true;
}

// Stores one cell and, for the function column, compiles that row at once. Without a view there is
// no recalculation, no channel rebuild and no hint, so a caller filling many cells has to do these
// itself afterwards.
bool CKivDataDoc::SetDefinitionText(int column, int row, const fw::CString& text, fw::CObject* view)
{
    if (!m_pDefinitions || row < 0 || row >= kCalcRows)
        return false;
    CDataTankObject* tank = m_pDefinitions->GetObjectAt(column);
    if (!tank)
        return false;
    m_boxes.GetTankList().GetOrCreateChannel(kFirstCalcChannel + row);
    // The column grows to reach the row before its old text is read: with 3 entries, row 7 makes
    // it 8 long.
    if (tank->GetDataCount() <= row)
        tank->SetSize(row + 1, true);
    fw::CString old;
    tank->GetValueText(row, old, false);
    const bool accepted = tank->SetValueText(row, text);
    if (old != text)
        SetModifiedFlag(true);
    if (column == kColFunction)
        CompileFormulas(row, row);
    if (view) {
        // Every calculated channel is recalculated, not just this row, because other formulas may
        // refer to it.
        if (column == kColFunction)
            m_boxes.GetTankList().RecalculateAll();
        if (column == kColName)
            RebuildChannels();
        SendUpdateHint(view, column, column, 0);
    }
    return accepted;
}

// For the numeric columns; unlike SetDefinitionText it neither compiles nor recalculates.
bool CKivDataDoc::SetDefinitionValue(int column, int row, int16_t value, fw::CObject* view)
{
    if (!m_pDefinitions || row < 0 || row >= kCalcRows)
        return false;
    CDataTankObject* tank = m_pDefinitions->GetObjectAt(column);
    if (!tank)
        return false;
    m_boxes.GetTankList().GetOrCreateChannel(kFirstCalcChannel + row);
    if (tank->GetDataCount() <= row)
        tank->SetSize(row + 1, true);
    // Compared before the write, as afterwards the old value is gone.
    const bool changed = tank->GetValue(row) != value;
    const bool accepted = tank->SetValue(row, value);
    if (changed)
        SetModifiedFlag(true);
    if (view)
        SendUpdateHint(view, column, column, 0);
    return accepted;
}

// Compiling, recalculating and telling the views are left to the caller, so cleared formulas need
// a RecalculateAll afterwards.
void CKivDataDoc::ClearDefinitionCells(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    if (!m_pDefinitions)
        return;
    m_pDefinitions->ClearBlock(firstColumn, firstRow, lastColumn, lastRow);
    SetModifiedFlag(true);
}

void CKivDataDoc::CompileFormulas(int firstRow, int lastRow)
{
    // Without definitions, or when the function column is not a CFuncTank, the call ends quietly
    // and the channels keep their present state.
    auto* formulas = m_pDefinitions ? dynamic_cast<CFuncTank*>(m_pDefinitions->GetObjectAt(kColFunction)) : nullptr;
    if (!formulas)
        return;
    // References to input channels reach as far as the record has them.
    const int16_t inputs = static_cast<int16_t>(GetChannelCount());
    formulas->SetChannelInfo(inputs, -1);
    // The file keeps no orders: input and time channels read from a file
    // get theirs here, or every formula that reads them would see nothing.
    m_boxes.GetTankList().UpdateAllChannels();
    m_boxes.GetTankList().CompileRange(formulas, firstRow, lastRow, inputs, -1);
}

void CKivDataDoc::RecalculateAll()
{
    // A formula that was only stored would leave its channel as it was
    // (or empty) and never show its error.
    CompileFormulas(0, kCalcRows - 1);
    m_boxes.GetTankList().RecalculateAll();
}

// Changes how time is shown, not the clock itself: m_dClk stays, and only the step derived from it
// is new. The hints go out last, when the time channel and the CAN stamps both have the new unit.
void CKivDataDoc::SetTimeUnit(int unit)
{
    m_adSet.m_nUnit = unit;
    const bool external = m_adSet.m_nExtClk >= 1;
    if (auto* time = dynamic_cast<CTimeDataTank*>(m_boxes.GetTankList().GetTimeTank())) {
        // With a clock of 500 and a unit factor of 1000 the step becomes 0.5.
        const double step = m_adSet.m_dClk / m_adSet.GetUnitFactor(unit);
        time->SetInterval(step);
        time->SetUnitIndex(unit);
        time->SetFormat(CountDecimalPlaces(step, 15));
        time->SetName(fw::LoadStringText(external ? kIdsCount : kIdsElapsedTime));
        // With an external clock the samples are counted, so a step of 1 replaces the one derived
        // from the internal clock. The unit text is fetched after this so that it matches the
        // index finally set.
        if (external) {
            time->SetInterval(1.0);
            time->SetUnitIndex(CTimeDataTank::kUnitSamples);
        }
        fw::CString text;
        time->GetUnitText(text);
        time->SetUnit(text);
    }
    ApplyCanTimeUnit(unit);
    SetModifiedFlag(true);
    CUpdateDataDoc hint(this);
    UpdateAllViews(nullptr, kHintTimeUnitChanged, &hint);
    DataDocHost().UpdateAllGraphDocs(kHintTimeUnitChanged, &hint);
}

void CKivDataDoc::ApplyCanTimeUnit(int unit)
{
    // The stamps stay in milliseconds; only how they read changes, so axis,
    // traces, lists and exports all follow the one unit.
    CCanDataTankList& can = m_boxes.GetCanTanks();
    // Stamps are looked for at even positions only, so a list of 6 tanks is visited at 0, 2 and 4.
    for (int i = 0; i < can.GetSize(); i += 2) {
        CDataTankObject* tank = can.GetObjectAt(i);
        auto* calc = dynamic_cast<CCalcuDataTank*>(tank);
        // A time tank may sit inside a calculating tank as its result. The unit is then set on the
        // inner tank, but the caption on the outer one that the list holds.
        auto* time = dynamic_cast<CCashTimeTank*>(calc ? calc->GetResultTank() : tank);
        if (!time)
            continue;
        time->SetTimeUnit(unit);
        fw::CString text;
        time->GetTimeUnitName(text);
        tank->SetUnit(text);
    }
}

// Builds the list anew from the source codes and fits the GPS grids to it. It neither marks the
// document modified nor sends a hint.
void CKivDataDoc::RebuildGpsChannels()
{
    m_gpsChannels.DeleteAll();
    CKivSPTankData& list = m_boxes.GetTankList();
    const std::vector<int16_t>& codes = m_boxes.GetSourceCodes();
    int values = 0;
    // The code table can be shorter than the channel count; the smaller of the two bounds the
    // index.
    for (int i = 0; i < std::min<int>(GetChannelCount(), static_cast<int>(codes.size())); ++i) {
        const int16_t code = codes[static_cast<size_t>(i)];
        auto* tank = dynamic_cast<CCashCalcuDataTank*>(list.GetObjectAt(i));
        if (code < kGpsItemFirst || code > kGpsItemLast || !tank)
            continue;
        tank->SetChannelNumber(static_cast<int16_t>(i));
        m_gpsChannels.AddTank(tank, true);
        values = std::max(values, tank->GetDataCount());
    }
    if (m_styles[kStyleGpsValues]) {
        // The grid keeps at least one column even without GPS channels. Its rows follow the
        // longest channel: counts of 120 and 150 give 151 rows.
        m_styles[kStyleGpsValues]->SetColumnCount(std::max(m_gpsChannels.GetSize(), 1));
        m_styles[kStyleGpsValues]->SetRowCount(values + 1);
    }
    if (m_styles[kStyleGpsGraph])
        m_styles[kStyleGpsGraph]->SetRowCount(std::max(m_gpsChannels.GetSize(), 1));
}

// Column numbers are those of the sending view, so the same number means different things per
// class. Classes are matched by name, and renaming one without changing it here would silently
// give 0.
int32_t CKivDataDoc::SenderFlags(const fw::CRuntimeClass* senderClass, int first, int last)
{
    if (!senderClass)
        return 0;
    const std::string name = senderClass->name;
    int32_t flags = 0;
    if (name == "CKivDataChView") {
        if (Touches(first, last, 1) || Touches(first, last, 13))
            flags |= 0x10;
        if (Touches(first, last, 14))
            flags |= 8;
        // Tests for overlap with columns 9 to 12. A change of columns 12 to 14 therefore collects
        // 4, 0x10 and 8, together 0x1C.
        if (first <= 12 && last >= 9)
            flags |= 4;
    } else if (name == "CKivDataEXChView") {
        if (Touches(first, last, 0) || Touches(first, last, 2))
            flags |= 0x10;
        if (Touches(first, last, 3))
            flags |= 8;
    } else if (name == "CKivDataChDataView") {
        flags |= 1;
    } else if (name == "CKivDataGraphView") {
        flags |= 0x21;
    }
    return flags;
}

// The caller's flags are kept and the sender's are added to them; a null sender adds none. The
// sending view is not left out of the update, but can recognise itself by m_pSender.
void CKivDataDoc::SendUpdateHint(fw::CObject* sender, int first, int last, int32_t flags)
{
    CUpdateKivData hint(this);
    hint.m_changeFlags = flags | SenderFlags(sender ? sender->GetRuntimeClass() : nullptr, first, last);
    hint.m_firstColumn = first;
    hint.m_lastColumn = last;
    hint.m_pSender = sender;
    UpdateAllViews(nullptr, kHintDataChanged, &hint);
    DataDocHost().UpdateAllGraphDocs(kHintDataChanged, &hint);
}
