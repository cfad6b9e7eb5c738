/*
 * Runs the dialog that picks a source document, its analyses and a count column, and copies the
 * choice into the profile. A change of document resolves the chosen identifier to an open
 * document, refills the list, reselects the profile's analyses and refreshes the count types, in
 * that order. A change of selection or column touches only the dialog's own m_countTypes and
 * m_operationRow; DoDataExchange carries the results over when it saves. List rows lead back to
 * analyses through the index in their item data.
 */
#include "frequency/graph/HistGraphDlg.h"

#include "docbase/doc/KivDocBase.h"
#include "framework/core/Services.h"
#include "framework/ui/Controls.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogBuilder.h"
#include "frequency/document/HistDataBoxArray.h"
#include "frequency/document/HistDoc.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistTables.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/views/SheetSelectCombBox.h"
#include "project/model/KIV5980Doc.h"

#include <QAbstractItemView>
#include <QListWidget>

FW_IMPLEMENT_DYNAMIC(CHistGraphDlg, fw::CDialog)

FW_BEGIN_COMMANDS(CHistGraphDlg, fw::CDialog)
    FW_ON_CBN_SELCHANGE(CHistGraphDlg::kIdDocument, &CHistGraphDlg::OnDocumentChange)
    FW_ON_LBN_SELCHANGE(CHistGraphDlg::kIdAnalyses, &CHistGraphDlg::UpdateCountTypes)
    FW_ON_CBN_SELCHANGE(CHistGraphDlg::kIdCountType, &CHistGraphDlg::OnCountTypeChange)
FW_END_COMMANDS

namespace {

constexpr const char* kFromTo = "FROM/TO";

CHistCountArray* AnalysesOf(CKivDocBase* document)
{
    if (auto* hist = dynamic_cast<CHistDoc*>(document))
        return hist->GetHistCountArray();
    if (auto* project = dynamic_cast<CKIV5980Doc*>(document))
        return project->GetHistCountArray();
    return nullptr;
}

} // namespace

// Rows are stored as they are checked, and the loop stops at the first conflict. A FROM/TO row
// followed by another kind stores the first index, turns the layout from 3 to 1 and then returns
// false, leaving one analysis in the list. No rows at all returns true with the analyses cleared
// and the layout unchanged.
bool StoreHistGraphRows(CHistGraphPrf& profile, const std::vector<HistGraphRow>& rows)
{
    profile.m_analyses.clear();
    int fromTo = 0;
    int others = 0;
    for (const HistGraphRow& row : rows) {
        if (row.operation == kFromTo) {
            ++fromTo;
            profile.m_layout = CHistGraphPrf::kFromTo;
        } else {
            ++others;
            profile.m_layout = CHistGraphPrf::kPerAnalysis;
        }
        if ((fromTo > 0 && others > 0) || fromTo > 1)
            return false;
        profile.m_analyses.push_back(row.analysis);
    }
    return true;
}

std::vector<fw::CString> HistCountTypeChoices(int operation, int16_t& countType)
{
    std::vector<fw::CString> labels;
    for (int column = 0; column < kHistLabelColumns; ++column) {
        const char* label = HistCountLabel(operation, column);
        if (!*label)
            break;
        labels.emplace_back(label);
    }
    // FROM/TO and NONE OP tables have one column.
    if (labels.empty())
        labels.emplace_back("Count");
    // The list has at least one label here, so the upper bound is never below 0: with three labels
    // a type of 5 becomes 2, with one it becomes 0.
    if (countType >= static_cast<int16_t>(labels.size()))
        countType = static_cast<int16_t>(labels.size() - 1);
    if (countType < 0)
        countType = 0;
    return labels;
}

CHistGraphDlg::CHistGraphDlg(CHistGraphPrf& profile, fw::CWnd* parent)
    : fw::CDialog(kTemplateId, parent), m_profile(profile)
{
}

void CHistGraphDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("頻度グラフの設定");
    b.Static(0, "参照ファイル名");
    b.Custom(kIdDocument, std::make_unique<CSheetSelectCombBox>());
    b.Row();
    b.List(kIdAnalyses);
    b.Row();
    b.Static(0, "作図モード");
    b.Combo(kIdCountType);
    b.OkCancel();
}

fw::CListBox* CHistGraphDlg::List() const { return GetDlgItemAs<fw::CListBox>(kIdAnalyses); }

bool CHistGraphDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    if (fw::CListBox* list = List(); list && list->List()) {
        // Several analyses can be drawn together, so the list must keep more than one row
        // selected.
        list->List()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The list box tells of a new current row, which comes before the
        // selection and misses a click on the row the focus made current
        // and a Ctrl+click: the count types follow the selection itself.
        QObject::connect(list->List(), &QListWidget::itemSelectionChanged, list->List(),
                         [this] { UpdateCountTypes(); });
    }
    auto* combo = GetDlgItemAs<CSheetSelectCombBox>(kIdDocument);
    if (!combo)
        return false;
    combo->List().m_dataDocs = 0;
    CKivDocBase* found = nullptr;
    if (!combo->FillDocuments(&found, m_profile.m_docIdent, m_profile.m_strTitle, false)) {
        EndDialog(-1);
        return false;
    }
    if (combo->GetCurSel() < 0 && combo->GetCount() > 0)
        combo->SetCurSel(0);
    // Must be loaded before OnDocumentChange, which ends in UpdateCountTypes showing and clamping
    // these values; the profile's own copy stays untouched until the dialog saves.
    m_countTypes = m_profile.m_countTypes;
    OnDocumentChange();
    return true;
}

void CHistGraphDlg::OnDocumentChange()
{
    // Cleared first, so that an identifier no open document carries leaves null, and with it an
    // empty list and a disabled OK button.
    m_document = nullptr;
    auto* combo = GetDlgItemAs<CSheetSelectCombBox>(kIdDocument);
    if (const CDocIdent* ident = combo ? combo->GetSelectedIdent() : nullptr) {
        std::vector<CKivDocBase*> documents;
        for (unsigned id : {129u, 132u}) {
            documents.clear();
            if (GraphPageHost().DocumentsOfTemplate(id, documents))
                for (CKivDocBase* doc : documents)
                    if (doc->GetDocIdent() == *ident)
                        m_document = doc;
        }
    }
    FillAnalysisList();
    SelectProfileAnalyses();
    // The selection signal calls this too, but it stays silent when nothing gets selected, and OK
    // and the count types would then keep the state of the previous document.
    UpdateCountTypes();
}

bool CHistGraphDlg::FillAnalysisList()
{
    fw::CListBox* list = List();
    if (!list)
        return false;
    list->ResetContent();
    CHistCountArray* analyses = AnalysesOf(m_document);
    if (!analyses)
        return true;
    auto* hist = dynamic_cast<CHistDoc*>(m_document);
    for (int i = 0; i < analyses->GetSize(); ++i) {
        // A null entry still gets a row, with an empty operation text, and keeps its index;
        // UpdateCountTypes skips it when it looks for an operation.
        const CHistCountObj* a = analyses->GetAt(i);
        fw::CString name;
        fw::CString channel;
        if (hist) {
            hist->GetBoxArray().GetText(i, kHistColName, name);
            hist->GetBoxArray().GetText(i, kHistColComment, channel);
        } else {
            name.Format("DN_%d", i + 1);
            if (a)
                channel = a->m_comment;
        }
        const fw::CString operation = a ? fw::CString(a->GetOperationText()) : fw::CString();
        const int row = list->AddString(name + "\t" + channel + "\t" + operation);
        if (row < 0)
            return false;
        list->SetItemData(row, static_cast<uintptr_t>(i));
    }
    return true;
}

// Stored indexes have a meaning only in the document they were chosen from, so another document
// starts with nothing selected. An index that does not fit the list matches no row and is passed
// over silently.
void CHistGraphDlg::SelectProfileAnalyses()
{
    fw::CListBox* list = List();
    if (!list || !list->List())
        return;
    list->List()->clearSelection();
    if (!m_document || m_document->GetDocIdent() != m_profile.m_docIdent)
        return;
    for (int32_t index : m_profile.m_analyses)
        for (int row = 0; row < list->GetCount(); ++row)
            if (list->GetItemData(row) == static_cast<uintptr_t>(index)) {
                list->List()->item(row)->setSelected(true);
                list->List()->scrollToItem(list->List()->item(row));
            }
}

// Rows come in list order, not in the order they were clicked. That order becomes the order of the
// analyses in the profile and fixes which row counts as last in UpdateCountTypes.
std::vector<int> CHistGraphDlg::SelectedRows() const
{
    std::vector<int> rows;
    fw::CListBox* list = List();
    if (!list || !list->List())
        return rows;
    for (int row = 0; row < list->GetCount(); ++row)
        if (list->List()->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

void CHistGraphDlg::UpdateCountTypes()
{
    const std::vector<int> rows = SelectedRows();
    if (fw::CWnd* ok = GetDlgItem(fw::IDOK))
        ok->EnableWindow(!rows.empty());
    auto* combo = GetDlgItemAs<fw::CComboBox>(kIdCountType);
    if (!combo)
        return;
    combo->ResetContent();
    CHistCountArray* analyses = AnalysesOf(m_document);
    if (!analyses || rows.empty()) {
        combo->EnableWindow(false);
        return;
    }
    // The last selected row decides the operation.
    m_operationRow = -1;
    // Rows without an analysis are passed over. Operations count from 1 and m_countTypes from 0:
    // selected rows with operations 1 and then 4 leave m_operationRow at 3, the slot for operation
    // 4.
    for (int row : rows) {
        const int index = static_cast<int>(List()->GetItemData(row));
        const CHistCountObj* a = index < analyses->GetSize() ? analyses->GetAt(index) : nullptr;
        if (a)
            m_operationRow = a->m_operation - 1;
    }
    if (m_operationRow < 0 || m_operationRow >= CHistGraphPrf::kOperations) {
        combo->EnableWindow(false);
        return;
    }
    // A reference into m_countTypes, so the clamping in HistCountTypeChoices is kept: a type of 2
    // for an operation with a single label is stored as 0, and SetCurSel below gets a row that
    // exists.
    int16_t& type = m_countTypes[static_cast<size_t>(m_operationRow)];
    for (const fw::CString& label : HistCountTypeChoices(m_operationRow + 1, type))
        combo->AddString(label);
    combo->EnableWindow(true);
    combo->SetCurSel(type);
}

void CHistGraphDlg::OnCountTypeChange()
{
    auto* combo = GetDlgItemAs<fw::CComboBox>(kIdCountType);
    if (combo && m_operationRow >= 0 && m_operationRow < CHistGraphPrf::kOperations && combo->GetCurSel() >= 0)
        m_countTypes[static_cast<size_t>(m_operationRow)] = static_cast<int16_t>(combo->GetCurSel());
}

void CHistGraphDlg::DoDataExchange(fw::CDataExchange* dx)
{
    if (!dx->m_bSaveAndValidate || !m_document)
        return;
    // These fields are written before the rows are checked, so a refused FROM/TO selection has
    // already replaced them in the profile.
    m_profile.m_docIdent = m_document->GetDocIdent();
    m_profile.m_strTitle = m_document->GetTitle();
    m_profile.m_projectSource = m_document->HasOpData() ? 1 : 0;
    m_profile.m_countTypes = m_countTypes;
    std::vector<HistGraphRow> rows;
    CHistCountArray* analyses = AnalysesOf(m_document);
    for (int row : SelectedRows()) {
        const int index = static_cast<int>(List()->GetItemData(row));
        const CHistCountObj* a = analyses && index < analyses->GetSize() ? analyses->GetAt(index) : nullptr;
        rows.push_back({index, a ? fw::CString(a->GetOperationText()) : fw::CString()});
    }
    if (!StoreHistGraphRows(m_profile, rows)) {
        fw::Prompt().MessageBox(fw::CString("FORM/TOは重ね描きすることができません。"),
                                fw::MB_OK | fw::MB_ICONEXCLAMATION, kIdsFromToAlone);
        dx->Fail();
    }
}
