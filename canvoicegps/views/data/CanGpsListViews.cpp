/*
 * Supplies the cell texts of two read-only grids directly from the document's tanks. The column
 * picks a tank from the view's column list, and the row picks a sample or, in the header, a name,
 * unit or statistic. The file-local helpers turn a missing document, column or sample into an
 * empty text. The CAN view also keeps a flag that is up during a text save and makes its cells use
 * the tanks' own format.
 */
#include "canvoicegps/views/data/CanGpsListViews.h"

#include "common/calc/GpsCanTankLists.h"
#include "common/calc/KivSPTankData.h"
#include "common/resources/UpdateHintIds.h"
#include "common/tank/DataTankObject.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataChDataView.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"

FW_IMPLEMENT_DYNCREATE(CCanDataListView, CKivDataViewBase)
FW_IMPLEMENT_DYNCREATE(CGpsNamaDataListView, CKivDataViewBase)

namespace {

// The values are the grid's header row numbers, so their order decides what each header line
// shows.
enum HeaderRow { kRowName, kRowUnit, kRowMax, kRowMin, kRowAverage };

CDataTankObject* TankOf(CDataTankList* list, int32_t col)
{
    // Null for a view without a document as well as for a column outside the list; the text
    // helpers accept it.
    if (!list || col < 0 || col >= list->GetSize())
        return nullptr;
    return list->GetObjectAt(col);
}

// The row's value; `formatted` asks for the tank's own format.
void ValueText(CDataTankObject* tank, int32_t row, bool formatted, fw::CString& text)
{
    text.Empty();
    if (!tank || row < 0 || row >= tank->GetDataCount())
        return;
    tank->GetValueText(row, text, formatted);
}

// A tank's name, unit, maximum, minimum or mean by header row;
// `formatted` asks for the tank's own format.
void HeaderText(CDataTankObject* tank, int32_t row, bool formatted, fw::CString& text)
{
    // Leaves the text untouched for a missing tank or an unknown row, so callers have to empty it
    // first.
    if (!tank)
        return;
    switch (row) {
    case kRowName: text = tank->GetName(); break;
    case kRowUnit: text = tank->GetUnit(); break;
    case kRowMax: tank->GetMaxText(text, formatted); break;
    case kRowMin: tank->GetMinText(text, formatted); break;
    case kRowAverage: tank->GetAverageText(text, formatted); break;
    default: break;
    }
}

void ApplyStyle(CKivDataViewBase& view)
{
    // Without a document there is no style, and the grid keeps the one it has.
    if (CZELGridStyle* style = view.GetViewStyle())
        view.SetGridStyle(style);
}

} // namespace

// ---- CAN --------------------------------------------------------------------

CCanDataListView::CCanDataListView() { m_nContextMenuId = static_cast<int32_t>(kContextMenu); }

CDataTankList* CCanDataListView::GetColumnList()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? &doc->GetBoxArray().GetCanTanks() : nullptr;
}

CDataTankObject* CCanDataListView::GetColumnTank(int32_t col) { return TankOf(GetColumnList(), col); }

CZELGridStyle* CCanDataListView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleCanValues) : nullptr;
}

void CCanDataListView::OnInitialUpdate()
{
    CKivDataViewBase::OnInitialUpdate();
    ApplyStyle(*this);
}

void CCanDataListView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    // The cells fetch their texts when they are drawn, so a redraw is enough here and the base
    // class does not see this hint.
    if (hint == kHintTimeUnitChanged) {
        if (GetGrid())
            GetGrid()->RedrawPanes();
        return;
    }
    CKivDataViewBase::OnUpdate(sender, hint, hintObject);
}

bool CCanDataListView::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    text.Empty();
    // The caption lookup also decides whether the row exists for the corner: false is returned
    // only when it has none, while an empty cell beside a caption still returns true.
    const char* caption = CKivDataChDataView::CornerCaption(row);
    if (!caption)
        return false;
    if (col == 0) {
        text = caption;
        return true;
    }
    // Beside the captions, the record's time column.
    CKivDataDoc* doc = GetDataDoc();
    // The flag counts here as well, so the time column's statistics are saved in the same form as
    // those of the signals.
    if (col == 1 && doc)
        HeaderText(doc->GetBoxArray().GetTankList().GetTimeTank(), row, display != 0 || m_writingText, text);
    return true;
}

bool CCanDataListView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    text.Empty();
    HeaderText(GetColumnTank(col), row, display != 0 || m_writingText, text);
    return true;
}

bool CCanDataListView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int display)
{
    // The first tank of each signal's pair always shows its own format.
    ValueText(GetColumnTank(col), row, display != 0 || m_writingText || col % 2 == 0, text);
    return true;
}

void CCanDataListView::WriteText(CTextFile& file, bool csv)
{
    // The saved list is read beside the window: a time, a speed or a mean
    // in another form than the one shown would read as another value.
    m_writingText = true;
    // Clearing the flag in a destructor also covers an exception from the base class's writing; a
    // flag left up would force the tanks' own format on every later cell request.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_writingText};
    CKivDataViewBase::WriteText(file, csv);
}

// ---- raw GPS ----------------------------------------------------------------

CGpsNamaDataListView::CGpsNamaDataListView() { m_nContextMenuId = static_cast<int32_t>(kContextMenu); }

CDataTankList* CGpsNamaDataListView::GetColumnList()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? &doc->GetBoxArray().GetGpsTanks() : nullptr;
}

CDataTankObject* CGpsNamaDataListView::GetColumnTank(int32_t col) { return TankOf(GetColumnList(), col); }

CZELGridStyle* CGpsNamaDataListView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleGpsRaw) : nullptr;
}

void CGpsNamaDataListView::OnInitialUpdate()
{
    CKivDataViewBase::OnInitialUpdate();
    ApplyStyle(*this);
    // The receiver's texts keep one width down a column: the first
    // screenful sizes it.
    constexpr int32_t kFittedRows = 64;
    // Comes after the style is applied, so the fitted widths are not replaced by the style's, and
    // it needs the grid to exist already.
    gridfit::FitToTexts(*GetGrid(), kFittedRows);
}

bool CGpsNamaDataListView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    // Only the name and unit rows are filled; a further header row or a missing tank gives an
    // empty text.
    if (CDataTankObject* tank = GetColumnTank(col)) {
        if (row == kRowName)
            text = tank->GetName();
        else if (row == kRowUnit)
            text = tank->GetUnit();
    }
    return true;
}

bool CGpsNamaDataListView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int display)
{
    // The first column ignores the requested form, the others follow it.
    ValueText(GetColumnTank(col), row, display != 0 || col == 0, text);
    return true;
}
