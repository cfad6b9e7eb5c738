/*
 * Edits the names of the main graph's series in a one-column table where row i stands for series
 * i. The constructor reads the rotation from the legend and the automatic-name flag from the
 * graph, OnInitDialog fills the table, and a saving DoDataExchange copies the cells into m_texts.
 * The choices reach the legend and the graph through StoreLegend, which the caller runs after OK.
 * Draw() finds the graph again at each use and gives null when the legend is not on a graph page
 * or the page has no graph object.
 */
#include "graphdoc/views/objects/LegendDlg.h"

#include "chart/model/GraphParamArray.h"
#include "chart/model/KivGraphDraw.h"
#include "framework/core/StringTable.h"
#include "framework/ui/Controls.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/QtText.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawLegObj.h"

#include <QHeaderView>
#include <QTableWidget>

FW_IMPLEMENT_DYNAMIC(CLegendDlg, fw::CDialog)

FW_BEGIN_COMMANDS(CLegendDlg, fw::CDialog)
    FW_ON_BN_CLICKED(CLegendDlg::IDC_RESET, &CLegendDlg::OnReset)
    FW_ON_BN_CLICKED(CLegendDlg::IDC_AUTO, &CLegendDlg::ApplyEnableRule)
FW_END_COMMANDS

namespace {

// The table stands in for the report-view list with editable labels.
class LegendList : public fw::CWnd {
public:
    LegendList()
    {
        auto* table = new QTableWidget(0, 1);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Several rows can be selected together, and OnReset handles each selected one.
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        table->verticalHeader()->hide();
        Attach(table);
    }
};

// Width kept free beside the only column: a table 300 wide gets a column of 282, and one narrower
// than 58 gets the floor of 40.
constexpr int kListChrome = 18;

} // namespace

CLegendDlg::CLegendDlg(CDrawLegObj& legend, fw::CWnd* parent) : fw::CDialog(IDD, parent), m_legend(legend)
{
    m_bRotate = legend.IsVertical() ? 1 : 0;
    if (CKivGraphDraw* draw = Draw())
        m_bAuto = draw->m_autoNames ? 1 : 0;
}

CKivGraphDraw* CLegendDlg::Draw() const
{
    auto* page = dynamic_cast<CGraphViewDoc*>(m_legend.GetDocument());
    CDrawGraphObj* graph = page ? page->FindGraphObj() : nullptr;
    return graph ? &graph->GraphDraw() : nullptr;
}

void CLegendDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("凡例の設定");
    b.Custom(IDC_LIST, std::make_unique<LegendList>());
    b.Row();
    b.Button(IDC_RESET, "初期状態");
    b.Check(IDC_ROTATE, "90°回転");
    b.Check(IDC_AUTO, "自動設定");
    b.OkCancel("OK", "キャンセル");
}

// The cast relies on BuildControls having put a LegendList, whose widget is a QTableWidget, under
// IDC_LIST.
QTableWidget* CLegendDlg::Table() const
{
    fw::CWnd* list = GetDlgItem(IDC_LIST);
    return list ? static_cast<QTableWidget*>(list->Widget()) : nullptr;
}

bool CLegendDlg::OnInitDialog()
{
    QTableWidget* table = Table();
    table->setHorizontalHeaderLabels({fw::ToQ(fw::LoadStringText(kIdsColumn))});
    table->setColumnWidth(0, std::max(table->width() - kListChrome, 40));
    if (CKivGraphDraw* draw = Draw()) {
        for (int i = 0; i < draw->GetSeriesCount(); ++i) {
            const CGraphParamArray* series = draw->GetSeries(i);
            // A null series still gets a row, with an empty text, so that row numbers stay equal
            // to series numbers for OnReset and StoreLegend.
            table->insertRow(i);
            table->setItem(i, 0, new QTableWidgetItem(fw::ToQ(series ? series->GetName() : fw::CString())));
        }
    }
    // The table is also the context object, so the connection ends when the table is destroyed.
    QObject::connect(table, &QTableWidget::itemSelectionChanged, table,
                     [this] { Guard([&] { ApplyEnableRule(); }); });
    // The check box must be loaded first, because ApplyEnableRule reads the control and not
    // m_bAuto.
    UpdateData(false);
    ApplyEnableRule();
    return true;
}

void CLegendDlg::ApplyEnableRule()
{
    auto* automatic = GetDlgItemAs<fw::CButton>(IDC_AUTO);
    const bool on = automatic && automatic->GetCheck() != 0;
    QTableWidget* table = Table();
    GetDlgItem(IDC_LIST)->EnableWindow(!on);
    GetDlgItem(IDC_RESET)->EnableWindow(!on && table && !table->selectedItems().isEmpty());
}

void CLegendDlg::OnReset()
{
    CKivGraphDraw* draw = Draw();
    QTableWidget* table = Table();
    if (!draw || !table)
        return;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, 0);
        CGraphParamArray* series = draw->GetSeries(row);
        if (!item || !item->isSelected() || !series)
            continue;
        // The series' own name by its naming kind, leaving its legend as is.
        const fw::CString kept = series->GetName();
        // RebuildName changes the series itself, so the result is copied to the cell and the kept
        // name put back. The graph is therefore unchanged if the user cancels.
        series->RebuildName();
        item->setText(fw::ToQ(series->GetName()));
        series->SetName(kept);
    }
}

void CLegendDlg::DoDataExchange(fw::CDataExchange* dx)
{
    fw::DDX_Check(dx, IDC_ROTATE, m_bRotate);
    fw::DDX_Check(dx, IDC_AUTO, m_bAuto);
    if (!dx->m_bSaveAndValidate)
        return;
    // Rebuilt from nothing at each save, one text per row, so index i still means series i. Texts
    // are cut to 255 QString characters: one of 300 loses its last 45.
    m_texts.clear();
    QTableWidget* table = Table();
    for (int row = 0; table && row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        m_texts.push_back(fw::FromQ(item ? item->text().left(kMaxText) : QString()));
    }
}

void CLegendDlg::StoreLegend()
{
    m_legend.SetVertical(m_bRotate != 0);
    CKivGraphDraw* draw = Draw();
    if (!draw)
        return;
    // Without a saving exchange m_texts is empty and no name is touched. Null series are passed
    // over.
    for (size_t i = 0; i < m_texts.size(); ++i)
        if (CGraphParamArray* series = draw->GetSeries(static_cast<int>(i)))
            series->SetName(m_texts[i]);
    draw->m_autoNames = m_bAuto ? 1 : 0;
}
