/*
 * Shows one row per port, each covering eight channels, and assigns a unit type to the selected
 * rows from a context menu. The type codes live in the CKivUnitTypes object handed to
 * SetUnitTypes; m_table turns a code into the model and type names. CellText composes each text
 * and Redraw copies the texts into the Qt table, so a change to the codes shows only after a
 * Redraw. The two name columns stay blank until Initialize has loaded m_table.
 */
#include "docview/instrumentdlg/KivUnitGrid.h"

#include "docbase/resources/ProgramMenus.h"
#include "docview/controls/ContextMenus.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Format.h"
#include "framework/core/StringTable.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Menu.h"
#include "framework/ui/QtText.h"
#include "instrument/KivUnitTypes.h"

#include <QHeaderView>
#include <QTableWidget>

FW_IMPLEMENT_DYNAMIC(CKivUnitGrid, fw::CWnd)

CKivUnitGrid::CKivUnitGrid()
{
    auto* table = new QTableWidget(kRows, kHeaderColumns + 1);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(table, &QWidget::customContextMenuRequested, [this, table](const QPoint& at) {
        // A click outside the cells gives an invalid index and opens no menu.
        const QModelIndex index = table->indexAt(at);
        if (index.isValid())
            Guard([&] { OnCellContextMenu(index.row(), index.column()); });
    });
    Attach(table);
}

CKivUnitGrid::~CKivUnitGrid() = default;

QTableWidget* CKivUnitGrid::Table() const
{
    // The cast relies on the constructor having attached a QTableWidget.
    return static_cast<QTableWidget*>(Widget());
}

void CKivUnitGrid::SetUnitTypes(CKivUnitTypes* types)
{
    m_types = types;
    Redraw();
}

void CKivUnitGrid::Initialize()
{
    m_table.Load();
    // Set before Redraw, as CellText leaves out the names while it is false.
    m_loaded = true;
    QStringList headers;
    for (unsigned id : {kMsgPortCorner, kMsgChannelCorner, kMsgTypeCorner, kMsgUnitColumn})
        headers << fw::ToQ(fw::LoadStringText(id));
    Table()->setHorizontalHeaderLabels(headers);
    Redraw();
}

fw::CString CKivUnitGrid::CellText(int row, int column) const
{
    // A negative row asks for the column heading; a column out of range gives an empty text.
    if (row < 0) {
        static constexpr unsigned kHeaders[] = {kMsgPortCorner, kMsgChannelCorner, kMsgTypeCorner, kMsgUnitColumn};
        return column >= 0 && column <= kHeaderColumns ? fw::LoadStringText(kHeaders[column]) : fw::CString();
    }
    // Without a types object each port is shown with code 0.
    const int code = m_types ? m_types->GetAt(row) : 0;
    switch (column) {
    case 0: return fw::Format("Port %d", row + 1);
    // Row 0 reads "1 - 8" and row 2 reads "17 - 24".
    case 1: return fw::Format("%d - %d", 8 * row + 1, 8 * row + 8);
    case 2: return m_loaded ? m_table.GetModelName(code) : fw::CString();
    case 3: return m_loaded ? m_table.GetTypeName(code) : fw::CString();
    default: return {};
    }
}

void CKivUnitGrid::Redraw()
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column <= kHeaderColumns; ++column) {
            const QString text = fw::ToQ(CellText(row, column));
            // The first pass creates the items, which the table then owns; later passes only
            // change their text.
            if (QTableWidgetItem* item = Table()->item(row, column))
                item->setText(text);
            else
                Table()->setItem(row, column, new QTableWidgetItem(text));
        }
    }
}

void CKivUnitGrid::SelectRows(int first, int last)
{
    Table()->clearSelection();
    Table()->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, kHeaderColumns), true);
}

std::vector<int> CKivUnitGrid::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < kRows; ++row) {
        // Selection works on whole rows, so testing the last column is enough. The rows come out
        // in ascending order.
        const QTableWidgetItem* item = Table()->item(row, kHeaderColumns);
        if (item && item->isSelected())
            rows.push_back(row);
    }
    return rows;
}

bool CKivUnitGrid::IsUnitTypeCommand(unsigned id) const
{
    for (int row = 0; row < m_table.GetRowCount(); ++row) {
        if (m_table.GetMenuId(row) == id)
            return true;
    }
    return false;
}

void CKivUnitGrid::OnCellContextMenu(int row, int column)
{
    fw::CMenu menu;
    if (!menu.LoadMenu(kUnitMenu))
        return;
    fw::CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    popup->DeleteMenu(ID_UNIT_KIV489, fw::MF_BYCOMMAND);
    fw::CWnd* owner = appctl::TopLevelOwner(*this);
    QTableWidgetItem* item = Table()->item(row, column);
    const QRect cell = item ? Table()->visualItemRect(item) : QRect();
    // The item rectangle is relative to the viewport, so the viewport must map it to the screen.
    // The menu opens at the cell's lower left corner.
    const QPoint at = Table()->viewport()->mapToGlobal(cell.bottomLeft());
    popup->TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON, at.x(), at.y(), owner);
}

void CKivUnitGrid::OnUnitType(unsigned id)
{
    // A command id missing from the table is ignored, so it cannot write a code into the rows.
    if (!m_types || !IsUnitTypeCommand(id))
        return;
    const int code = UnitTypeFromMenuId(id);
    for (int row : SelectedRows())
        m_types->SetAt(row, code);
    Redraw();
}

void CKivUnitGrid::OnUpdateUnitType(fw::CCmdUI* ui)
{
    const std::vector<int> rows = SelectedRows();
    // The mark appears only when all selected rows have this type; a mixed or empty selection
    // leaves it off.
    bool all = m_types && !rows.empty();
    const int code = UnitTypeFromMenuId(ui->m_nID);
    for (int row : rows)
        all = all && m_types->GetAt(row) == code;
    ui->Enable(true);
    ui->SetCheck(all ? 1 : 0);
}
