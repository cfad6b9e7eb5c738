// The set-up commands every project page offers: the control units of the
// connection and the A/D settings.

#include "project/views/ProjectSetupCommands.h"

#include "docview/instrumentdlg/SelectMeterDlg.h"
#include "framework/core/CmdTarget.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/views/ProjectAdDialog.h"
#include "project/views/ProjectBaseView.h"

namespace prjsetup {

// The one condition for showing the set-up commands as enabled and for running them. The null test
// comes first, so a missing document gives false before anything is called on it.
bool Allowed(CKIV5980Doc* doc)
{
    return doc && !doc->IsEditLocked() && !doc->IsMeasuringProject();
}

void UpdateCommand(CKIV5980Doc* doc, fw::CCmdUI* ui)
{
    ui->Enable(Allowed(doc));
}

void RunMeterSetup(fw::CWnd* parent, CKIV5980Doc* doc)
{
    // Tests again on its own, so the command does not rely on the menu state.
    if (!Allowed(doc))
        return;
    CSelectMeterDlg dlg(parent);
    dlg.m_prf = doc->GetBoxArray().GetProfile();
    // Only OK reaches ApplyMeterSettings; any other result ends the command without that call.
    if (dlg.DoModal() == fw::IDOK)
        doc->ApplyMeterSettings(dlg.m_prf);
}

void RunAdSetup(CKIV5980Doc* doc)
{
    if (Allowed(doc))
        ShowAdSetDialog(*doc, 0, 0.0, 0);
}

} // namespace prjsetup

void CProjectBaseView::OnUpdateSetup(fw::CCmdUI* ui)
{
    prjsetup::UpdateCommand(GetProjectDoc(), ui);
}

void CProjectBaseView::OnMeterSetup()
{
    prjsetup::RunMeterSetup(this, GetProjectDoc());
}

void CProjectBaseView::OnAdSetup()
{
    prjsetup::RunAdSetup(GetProjectDoc());
}
