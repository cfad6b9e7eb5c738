/*
 * Edits the scale settings of a graph's two axes in a modal form. LoadScales copies the drawer's
 * values into m_settings, DoDataExchange moves them between m_settings and the controls, and
 * StoreScales writes them back, so the drawer keeps its old values until the caller stores. The
 * chosen style decides which step fields show, and typing a range value switches that axis's
 * automatic scaling off. Fonts bypass the exchange: the font buttons change m_settings at once.
 */
#include "graphdoc/views/ScaleDlg.h"

#include "chart/model/GrScaleRec.h"
#include "framework/core/Services.h"
#include "framework/ui/Controls.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogBuilder.h"
#include "graphdoc/views/GraphFontChooser.h"

#include <QDialog>

FW_IMPLEMENT_DYNAMIC(CScaleDlg, fw::CDialog)

FW_BEGIN_COMMANDS(CScaleDlg, fw::CDialog)
FW_ON_CBN_SELCHANGE(CScaleDlg::IDC_STYLE, &CScaleDlg::OnStyleChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_X_MIN, &CScaleDlg::OnXChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_X_MAX, &CScaleDlg::OnXChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_X_STEP, &CScaleDlg::OnXChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_X_SUB, &CScaleDlg::OnXChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_Y_MIN, &CScaleDlg::OnYChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_Y_MAX, &CScaleDlg::OnYChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_Y_STEP, &CScaleDlg::OnYChanged)
FW_ON_EN_USERCHANGE(CScaleDlg::IDC_Y_SUB, &CScaleDlg::OnYChanged)
FW_ON_BN_CLICKED(CScaleDlg::IDC_X_FONT, &CScaleDlg::OnXFont)
FW_ON_BN_CLICKED(CScaleDlg::IDC_Y_FONT, &CScaleDlg::OnYFont)
FW_END_COMMANDS

namespace {

// Upper limit of the sub-division count on both axes; the lower limit is 1, as the count divides
// the step.
constexpr int kMaxSubdivisions = 30000;
// The position in this list is what labelFormat stores (0 hidden, 1 FIX, 2 FLOT), so entries may
// be added at the end but not reordered.
const char* const kFormats[] = {"非表示", "FIX", "FLOT"};

} // namespace

CScaleDlg::CScaleDlg(fw::CWnd* parent) : fw::CDialog(IDD, parent)
{
}

CScaleDlg::CScaleDlg(unsigned templateId, fw::CWnd* parent) : fw::CDialog(templateId, parent)
{
}

void CScaleDlg::BuildControls(fw::DialogBuilder& b)
{
    b.Static(static_cast<int>(fw::IDC_STATIC), "グラフ様式");
    fw::CComboBox& style = b.Combo(IDC_STYLE);
    // The order matters: ApplyStyleRule takes index + 1 as the graph type, so "X-Y" is 1 and
    // "X-LogY" is 4.
    for (const char* item : {"X-Y", "Log-Log", "LogX-Y", "X-LogY"})
        style.AddString(item);
    b.Row();
    b.Group("X軸");
    b.Check(IDC_X_AUTO, "自動ｽｹｰﾙ");
    // Captions that Show or OnInitDialog must reach get an id from LabelOf, here 1116 + 1000 =
    // 2116; the others share IDC_STATIC.
    b.Static(LabelOf(IDC_X_MIN), "左端値：");
    b.Edit(IDC_X_MIN);
    b.Static(LabelOf(IDC_X_MAX), "右端値：");
    b.Edit(IDC_X_MAX);
    b.Static(LabelOf(IDC_X_STEP), "目盛間隔：");
    b.Edit(IDC_X_STEP);
    b.Static(LabelOf(IDC_X_SUB), "補助目盛間隔：目盛間隔／");
    b.Edit(IDC_X_SUB);
    b.Static(static_cast<int>(fw::IDC_STATIC), "目盛表示：");
    fw::CComboBox& xFormat = b.Combo(IDC_X_FORMAT);
    for (const char* item : kFormats)
        xFormat.AddString(item);
    b.Button(IDC_X_FONT, "X軸フォント");
    b.EndGroup();
    b.Row();
    b.Group("Y軸");
    b.Check(IDC_Y_AUTO, "自動ｽｹｰﾙ");
    b.Static(LabelOf(IDC_Y_MIN), "下端値：");
    b.Edit(IDC_Y_MIN);
    b.Static(LabelOf(IDC_Y_MAX), "上端値：");
    b.Edit(IDC_Y_MAX);
    b.Static(LabelOf(IDC_Y_STEP), "目盛間隔：");
    b.Edit(IDC_Y_STEP);
    b.Static(LabelOf(IDC_Y_SUB), "補助目盛間隔：目盛間隔／");
    b.Edit(IDC_Y_SUB);
    b.Static(static_cast<int>(fw::IDC_STATIC), "目盛表示：");
    fw::CComboBox& yFormat = b.Combo(IDC_Y_FORMAT);
    for (const char* item : kFormats)
        yFormat.AddString(item);
    b.Button(IDC_Y_FONT, "Y軸フォント");
    b.EndGroup();
    b.OkCancel();
}

void CScaleDlg::Show(int id, bool show)
{
    // A field goes with its caption: a caption without its box reads as a
    // setting that cannot be made.
    for (int control : {id, LabelOf(id)})
        if (fw::CWnd* w = GetDlgItem(control))
            w->ShowWindow(show ? fw::SW_SHOW : fw::SW_HIDE);
}

bool CScaleDlg::OnInitDialog()
{
    if (QDialog* dialog = Dialog())
        dialog->setWindowTitle(QStringLiteral("座標軸の設定"));
    auto* style = GetDlgItemAs<fw::CComboBox>(IDC_STYLE);
    // For these graph types the style is shown but cannot be changed.
    if (style && m_settings.graphType >= 31 && m_settings.graphType <= 34)
        style->EnableWindow(false);
    if (style && m_settings.TwoStyles()) {
        // Only "X-Y" and "X-LogY".
        style->DeleteString(2);
        // The higher index goes first: with item 2 gone, "Log-Log" is still item 1. Deleting 1
        // first would move "LogX-Y" into its place and the second call would then remove "X-LogY".
        style->DeleteString(1);
    }
    if (m_settings.autoScroll) {
        if (fw::CWnd* check = GetDlgItem(IDC_X_AUTO))
            check->EnableWindow(false);
        Show(IDC_X_MAX, false);
        // The left end follows the newest value; what is set is the width.
        SetDlgItemText(LabelOf(IDC_X_MIN), "作図範囲");
    }
    // The combo is trimmed before this call so that a stored index meets the final list;
    // ApplyStyleRule follows it because it reads the current selection.
    const bool result = fw::CDialog::OnInitDialog();
    ApplyStyleRule();
    return result;
}

// Shows the step and sub-division fields only for an axis that is linear in the selected style.
// "LogX-Y" hides the X pair and keeps the Y pair; "Log-Log" hides both.
void CScaleDlg::ApplyStyleRule()
{
    auto* style = GetDlgItemAs<fw::CComboBox>(IDC_STYLE);
    const int index = style ? style->GetCurSel() : m_settings.style;
    int type = index + 1;
    // In the two-item list index 1 is "X-LogY", but index + 1 gives 2, which is "Log-Log" in the
    // full list; hence the mapping to kLogY.
    if (m_settings.TwoStyles() && type > 1)
        type = GrScaleRec::kLogY;
    const bool xLinear = type == GrScaleRec::kLinear || type == GrScaleRec::kLogY;
    const bool yLinear = type == GrScaleRec::kLinear || type == GrScaleRec::kLogX;
    Show(IDC_X_STEP, xLinear);
    Show(IDC_X_SUB, xLinear);
    Show(IDC_Y_STEP, yLinear);
    Show(IDC_Y_SUB, yLinear);
}

void CScaleDlg::OnStyleChanged()
{
    ApplyStyleRule();
}

void CScaleDlg::OnXChanged()
{
    // With automatic scrolling the X check box is disabled and the field holds a width, so typing
    // there leaves the check as it is.
    if (m_settings.autoScroll)
        return;
    if (auto* check = GetDlgItemAs<fw::CButton>(IDC_X_AUTO))
        check->SetCheck(0);
}

void CScaleDlg::OnYChanged()
{
    if (auto* check = GetDlgItemAs<fw::CButton>(IDC_Y_AUTO))
        check->SetCheck(0);
}

void CScaleDlg::OnXFont()
{
    GraphFontChoice choice;
    choice.font = m_settings.x.font;
    // In the settings lfHeight carries tenths of a point, not a device height: 105 is 10.5 points.
    // It is handed over separately and put back after the choice; a cancelled choice changes
    // nothing.
    choice.pointTenths = m_settings.x.font.lfHeight;
    choice.fromObject = true;
    if (GraphFontChooser().Choose(choice)) {
        m_settings.x.font = choice.font;
        m_settings.x.font.lfHeight = choice.pointTenths;
    }
}

void CScaleDlg::OnYFont()
{
    GraphFontChoice choice;
    choice.font = m_settings.y.font;
    choice.pointTenths = m_settings.y.font.lfHeight;
    choice.fromObject = true;
    if (GraphFontChooser().Choose(choice)) {
        m_settings.y.font = choice.font;
        m_settings.y.font.lfHeight = choice.pointTenths;
    }
}

void CScaleDlg::DoDataExchange(fw::CDataExchange* dx)
{
    ScaleSettings& s = m_settings;
    fw::DDX_CBIndex(dx, IDC_STYLE, s.style);
    fw::DDX_Check(dx, IDC_X_AUTO, s.x.autoScale);
    fw::DDX_Text(dx, IDC_X_MIN, s.x.minimum);
    // Under automatic scrolling the minimum field holds the width of the plotted range, so zero or
    // less is refused.
    if (dx->m_bSaveAndValidate && s.autoScroll && s.x.minimum <= 0.0) {
        fw::AfxMessageBox("0より大きい値を設定してください。", fw::MB_OK | fw::MB_ICONEXCLAMATION);
        dx->Fail();
    }
    // The right end is hidden while scrolling, so its loaded value is kept untouched.
    if (!s.autoScroll)
        fw::DDX_Text(dx, IDC_X_MAX, s.x.maximum);
    // Steps and sub-divisions are exchanged even when a logarithmic style hides them, so the
    // hidden count must also stay within 1 to 30000.
    fw::DDX_Text(dx, IDC_X_STEP, s.x.step);
    fw::DDX_Text(dx, IDC_X_SUB, s.x.subdivisions);
    fw::DDV_MinMaxInt(dx, s.x.subdivisions, 1, kMaxSubdivisions);
    fw::DDX_CBIndex(dx, IDC_X_FORMAT, s.x.labelFormat);
    fw::DDX_Check(dx, IDC_Y_AUTO, s.y.autoScale);
    fw::DDX_Text(dx, IDC_Y_MIN, s.y.minimum);
    fw::DDX_Text(dx, IDC_Y_MAX, s.y.maximum);
    fw::DDX_Text(dx, IDC_Y_STEP, s.y.step);
    fw::DDX_Text(dx, IDC_Y_SUB, s.y.subdivisions);
    fw::DDV_MinMaxInt(dx, s.y.subdivisions, 1, kMaxSubdivisions);
    fw::DDX_CBIndex(dx, IDC_Y_FORMAT, s.y.labelFormat);
}
