/*
 * Copies the settings of a list graph's rows into column tanks or plain vectors and writes them
 * back, so that a grid can edit them or another list can take them over. A load first maps the
 * non-empty rows and notes their channels, then fills the columns by table row, so it has to come
 * before a store. Storing goes through the row map, back to the same positions, or by Y channel,
 * to rows that plot a channel the table knows. For labels and scales both ways end in the table's
 * StoreRow, which reads the columns in the order the load added them.
 */
#include "chart/model/ListGraphTables.h"

#include "chart/model/GraphDataTankAr.h"
#include "chart/model/GraphListObj.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/ListGraphDraw.h"
#include "chart/model/PlotText.h"
#include "chart/model/TickLabel.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/StringDataTank.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/StringTable.h"

namespace {

constexpr unsigned kIdsStraight = 822;
constexpr unsigned kIdsSteps = 823;

// A tank of `rows` values handed to the list.
template <class Tank> void AddColumn(CDataTankList& list, Tank* tank, int rows)
{
    // One cell exists even for a list without rows. Otherwise the size is the list's full row
    // count, so a tank can be longer than the table when some rows are empty.
    tank->SetSize(std::max(rows, 1), true);
    list.AddTank(tank, false);
}

double ValueOf(const CDataTankList& columns, int tank, int row)
{
    return columns.GetObjectAt(tank)->GetValue(row);
}

fw::CString TextOf(const CDataTankList& columns, int tank, int row)
{
    fw::CString text;
    columns.GetObjectAt(tank)->GetValueText(row, text, false);
    return text;
}

void TitleTexts(const CListGraphDraw& row, int axis, fw::CString& title, fw::CString& unit)
{
    // Emptied first because LoadLabels passes the same two strings for X and then for Y: a row
    // without a Y title would otherwise show its X title again.
    title.Empty();
    unit.Empty();
    if (CPlotLabel* label = row.GetAxisTitle(axis)) {
        tTextAttributes attributes;
        int16_t side = 0;
        int colour = 0;
        label->GetLabel(title, unit, attributes, side, colour);
    }
}

int16_t FormatOf(const CListGraphDraw& row, int axis)
{
    tLabelFormat format;
    if (CTickLabel* labels = row.GetTickLabels(axis)) {
        labels->GetLabelFormat(format);
        return format.kind;
    }
    // A row without tick labels counts as format 0, the first choice of the format column.
    return 0;
}

} // namespace

// --- choice tanks -------------------------------------------------------------------

CSelectDataTank::CSelectDataTank(std::vector<fw::CString> choices) : m_choices(std::move(choices)) {}

bool CSelectDataTank::SetValueText(int index, const fw::CString& text)
{
    // An emptied cell holds the tank's empty value.
    if (text.IsEmpty())
        return SetValue(index, static_cast<double>(GetEmptyMarker()));
    // The position in the list is the value: with the choices OFF and ON, the text ON stores 1.
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i] == text)
            return SetValue(index, static_cast<double>(i));
    }
    return false;
}

void CSelectDataTank::GetValueText(int index, fw::CString& out, bool)
{
    const double value = GetValue(index);
    const bool choice = value >= 0 && value < static_cast<double>(m_choices.size());
    // A cell never set, or emptied, shows nothing rather than failing
    // (unless the tank's empty value is itself a choice).
    if (!choice && value == static_cast<double>(GetEmptyMarker())) {
        out.Empty();
        return;
    }
    if (!choice)
        fw::ThrowInvalidArgException();
    out = m_choices[static_cast<size_t>(value)];
}

// Both markers are 1, the index of ON. Clearing a cell of this column therefore switches it on,
// and because 1 is a valid choice the cell then reads ON and not blank.
CAutoScaleTank::CAutoScaleTank() : CSelectDataTank({"OFF", "ON"})
{
    m_fillMarker = 1;
    m_emptyMarker = 1;
}

// The order of the texts is that of the label format kinds: LoadScales and StoreRow pass the kind
// through as the index, so moving a text would change the format a cell stores.
CMemoriScaleTank::CMemoriScaleTank() : CSelectDataTank({"非表示", "FIX", "FLOT"}) {}

// --- rows ---------------------------------------------------------------------------

int CListGraphTableRows::YChannelNumberOf(const CListGraphDraw& row)
{
    // Item 1 of the series is Y, and the pair's second member is the channel index. Adding 1 turns
    // index 0 into 1 and index 500 into 501, the form m_yChannels holds, so both can be compared
    // directly.
    const CGraphParamArray* series = row.GetSeries(0);
    const CGraphDataTankAr* items = series ? series->GetTanks() : nullptr;
    if (!items || items->GetSize() < 2)
        fw::ThrowInvalidArgException();
    return items->GetAt(1).second + 1;
}

// The three vectors grow together and share the table row as their index. If list row 1 of three
// is empty, m_rowMap becomes {0, 2}, and table row 1 stands for list row 2.
void CListGraphTableRows::MapRows(const CGraphListObj& list)
{
    m_rowMap.clear();
    m_xChannels.clear();
    m_yChannels.clear();
    for (int r = 0; r < list.GetRowCount(); ++r) {
        const CListGraphDraw* row = list.GetRow(r);
        if (!row)
            continue;
        const CGraphParamArray* series = row->GetSeries(0);
        const CGraphDataTankAr* items = series ? series->GetTanks() : nullptr;
        if (!items || items->GetSize() < 2)
            fw::ThrowInvalidArgException();
        m_rowMap.push_back(static_cast<int16_t>(r));
        m_xChannels.push_back(static_cast<int16_t>(items->GetAt(0).second + 1));
        m_yChannels.push_back(static_cast<int16_t>(items->GetAt(1).second + 1));
    }
}

void CListGraphTableRows::ForMappedRows(CGraphListObj& list, const std::function<void(int, CListGraphDraw&)>& f) const
{
    // The map dates from the last load. A row that has become empty since then is passed over, and
    // its table values go nowhere.
    for (int k = 0; k < GetRowCount(); ++k)
        if (CListGraphDraw* row = list.GetRow(GetListRow(k)))
            f(k, *row);
}

// Walks the target list and not the map, so that list may differ from the loaded one in length and
// order. Rows sharing a Y channel all take the same table row, and if several table rows show the
// channel, the first one supplies the values. Rows without a match keep their settings.
void CListGraphTableRows::ForRowsByChannel(CGraphListObj& list,
                                           const std::function<void(int, CListGraphDraw&)>& f) const
{
    for (int r = 0; r < list.GetRowCount(); ++r) {
        CListGraphDraw* row = list.GetRow(r);
        // A row that plots no channel (its channel is switched off) has
        // no layout to take.
        const CGraphParamArray* series = row ? row->GetSeries(0) : nullptr;
        const CGraphDataTankAr* items = series ? series->GetTanks() : nullptr;
        if (!items || items->GetSize() < 2)
            continue;
        const int k = FindByYChannel(YChannelNumberOf(*row));
        if (k >= 0)
            f(k, *row);
    }
}

fw::CString CListGraphTableRows::RowHeaderText(int row) const
{
    const int number = GetYChannelNumber(row);
    // Number 12 reads CH12 and number 503 reads NO3.
    return number >= 500 ? fw::Format("NO%d", number - 500) : fw::Format("CH%d", number);
}

int CListGraphTableRows::FindByYChannel(int number) const
{
    for (size_t i = 0; i < m_yChannels.size(); ++i)
        if (m_yChannels[i] == number)
            return static_cast<int>(i);
    return -1;
}

// --- labels -------------------------------------------------------------------------

void CGraphListLabelTable::LoadLabels(const CGraphListObj& list)
{
    // The map comes first because the loop below runs over it. The row pointers can be
    // dereferenced there without a test, since MapRows has left out the empty rows.
    MapRows(list);
    const int rows = list.GetRowCount();
    // The tanks of an earlier load must go before new ones are added, or the fixed indices 0 to 5
    // would still reach the old columns.
    m_columns.DeleteAll();
    AddColumn(m_columns, new CAutoScaleTank, rows);
    AddColumn(m_columns, new CStringDataTank, rows);
    AddColumn(m_columns, new CStringDataTank, rows);
    AddColumn(m_columns, new CAutoScaleTank, rows);
    AddColumn(m_columns, new CStringDataTank, rows);
    AddColumn(m_columns, new CStringDataTank, rows);
    for (int k = 0; k < GetRowCount(); ++k) {
        const CListGraphDraw& row = *list.GetRow(GetListRow(k));
        fw::CString title, unit;
        m_columns.GetObjectAt(0)->SetValue(k, row.m_xTitleFromSeries ? 1 : 0);
        TitleTexts(row, 'X', title, unit);
        m_columns.GetObjectAt(1)->SetValueText(k, title);
        m_columns.GetObjectAt(2)->SetValueText(k, unit);
        m_columns.GetObjectAt(3)->SetValue(k, row.m_yTitleFromSeries ? 1 : 0);
        TitleTexts(row, 'Y', title, unit);
        m_columns.GetObjectAt(4)->SetValueText(k, title);
        m_columns.GetObjectAt(5)->SetValueText(k, unit);
    }
}

// Column numbers follow the order of LoadLabels. Title and unit are passed on even when the
// automatic flag is set.
void CGraphListLabelTable::StoreRow(int k, CListGraphDraw& target) const
{
    // The flag first: an automatic title then comes from the series.
    target.m_xTitleFromSeries = ValueOf(m_columns, 0, k) > 0 ? 1 : 0;
    target.SetAxisTitle('X', TextOf(m_columns, 1, k), TextOf(m_columns, 2, k));
    target.m_yTitleFromSeries = ValueOf(m_columns, 3, k) > 0 ? 1 : 0;
    target.SetAxisTitle('Y', TextOf(m_columns, 4, k), TextOf(m_columns, 5, k));
}

void CGraphListLabelTable::StoreLabels(CGraphListObj& list) const
{
    ForMappedRows(list, [this](int k, CListGraphDraw& row) { StoreRow(k, row); });
}

void CGraphListLabelTable::ApplyLabelsByChannel(CGraphListObj& list) const
{
    ForRowsByChannel(list, [this](int k, CListGraphDraw& row) { StoreRow(k, row); });
}

// --- scales -------------------------------------------------------------------------

void CGraphListScaleTable::LoadScales(const CGraphListObj& list)
{
    MapRows(list);
    const int rows = list.GetRowCount();
    m_columns.DeleteAll();
    // Both axes add their tanks in the same order, X first, so a tank's index is axis * 6 +
    // column: the Y maximum, column 2, is tank 8.
    for (int axis = 0; axis < 2; ++axis) {
        AddColumn(m_columns, new CAutoScaleTank, rows);
        AddColumn(m_columns, new CFltDataTank, rows);
        AddColumn(m_columns, new CFltDataTank, rows);
        AddColumn(m_columns, new CFltDataTank, rows);
        AddColumn(m_columns, new CShortDataTank, rows);
        AddColumn(m_columns, new CMemoriScaleTank, rows);
    }
    for (int k = 0; k < GetRowCount(); ++k) {
        const CListGraphDraw& row = *list.GetRow(GetListRow(k));
        for (int axis = 0; axis < 2; ++axis) {
            const GrScaleRec::Axis& a = axis == 0 ? row.Scale().m_x : row.Scale().m_y;
            const int base = axis * kColumnsPerAxis;
            // Every non-zero auto mode becomes ON, so modes 1 and 2 look alike in the table.
            m_columns.GetObjectAt(base + 0)->SetValue(k, a.autoMode != 0 ? 1 : 0);
            m_columns.GetObjectAt(base + 1)->SetValue(k, a.minimum);
            m_columns.GetObjectAt(base + 2)->SetValue(k, a.maximum);
            m_columns.GetObjectAt(base + 3)->SetValue(k, a.step);
            m_columns.GetObjectAt(base + 4)->SetValue(k, a.subdivisions);
            m_columns.GetObjectAt(base + 5)->SetValue(k, FormatOf(row, axis == 0 ? 'X' : 'Y'));
        }
    }
}

void CGraphListScaleTable::StoreRow(int k, CListGraphDraw& target) const
{
    for (int axis = 0; axis < 2; ++axis) {
        GrScaleRec::Axis& a = axis == 0 ? target.Scale().m_x : target.Scale().m_y;
        const int base = axis * kColumnsPerAxis;
        // The loaded mode is not remembered: with m_autoOn at 2, an ON cell stores 2 even if the
        // row held 1 before, and an OFF cell stores 0.
        a.autoMode = static_cast<uint8_t>(ValueOf(m_columns, base + 0, k) == 1 ? m_autoOn : 0);
        // Limits, step and subdivisions are written for automatic axes too.
        a.minimum = ValueOf(m_columns, base + 1, k);
        a.maximum = ValueOf(m_columns, base + 2, k);
        a.step = ValueOf(m_columns, base + 3, k);
        a.subdivisions = static_cast<int16_t>(ValueOf(m_columns, base + 4, k));
        // A row without tick labels on this axis has nowhere to keep a format, so the cell is
        // ignored.
        if (CTickLabel* labels = target.GetTickLabels(axis == 0 ? 'X' : 'Y'))
            labels->SetFormatKind(static_cast<int16_t>(ValueOf(m_columns, base + 5, k)));
    }
}

void CGraphListScaleTable::StoreScales(CGraphListObj& list) const
{
    ForMappedRows(list, [this](int k, CListGraphDraw& row) { StoreRow(k, row); });
}

void CGraphListScaleTable::ApplyScalesByChannel(CGraphListObj& list) const
{
    ForRowsByChannel(list, [this](int k, CListGraphDraw& row) { StoreRow(k, row); });
}

// --- draw types ---------------------------------------------------------------------

void CDrawTypeTable::LoadDrawTypes(const CGraphListObj& list)
{
    MapRows(list);
    m_drawTypes.clear();
    m_names.clear();
    for (int k = 0; k < GetRowCount(); ++k) {
        // No null tests are needed: MapRows has already thrown if a first series was missing or
        // had fewer than two items.
        const CGraphParamArray* series = list.GetRow(GetListRow(k))->GetSeries(0);
        m_drawTypes.push_back(series->GetStyle().drawType);
        // The row is named after the tank of its Y item. Without a tank an empty name is added,
        // which keeps m_names in step with m_drawTypes.
        CDataTankObject* tank = series->GetItemTank(1);
        m_names.push_back(tank ? tank->GetName() : fw::CString());
    }
}

void CDrawTypeTable::StoreDrawTypes(CGraphListObj& list) const
{
    for (int k = 0; k < GetRowCount(); ++k) {
        CListGraphDraw* row = list.GetRow(GetListRow(k));
        // Unlike in the load, the row or its series may have gone since the map was made; such a
        // row is skipped.
        if (CGraphParamArray* series = row ? row->GetSeries(0) : nullptr)
            series->SetDrawType(m_drawTypes[static_cast<size_t>(k)]);
    }
}

void CDrawTypeTable::SetDrawType(int row, int16_t type)
{
    // Tested while still signed, because a negative row cast to size_t would become a huge index.
    if (row < 0 || row >= static_cast<int>(m_drawTypes.size()))
        fw::ThrowInvalidArgException();
    m_drawTypes[static_cast<size_t>(row)] = type;
}

fw::CString CDrawTypeTable::DrawTypeText(int16_t type)
{
    // Only 0 reads as straight; any other value, such as 2 or -1, gets the text for steps.
    return fw::LoadStringText(type == 0 ? kIdsStraight : kIdsSteps);
}
