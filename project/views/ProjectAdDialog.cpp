/*
 * Offers the project's A/D settings for editing and passes them to the document only after OK. Run
 * is the way in from a measuring system, and it first finds the project that owns it.
 */
#include "project/views/ProjectAdDialog.h"

#include "docview/instrumentdlg/ADSetDlg.h"
#include "framework/core/Services.h"
#include "project/model/KIV5980Doc.h"

int ShowAdSetDialog(CKIV5980Doc& doc, int32_t count, double interval, int32_t preTrigger)
{
    CBoxArray& system = doc.GetBoxArray();
    CADSetPrf settings = system.GetADSet();
    CADSetDlg dlg(&system);
    dlg.m_nDataCount = count != 0 ? count : settings.m_nNum;
    dlg.m_nPreCount = preTrigger != 0 ? preTrigger : settings.m_nPreNum;
    dlg.m_dClock = interval > 0 ? interval : settings.m_dClk;
    dlg.m_nExtSample = settings.m_nExtClk;
    dlg.m_bChanged = count != 0 || interval > 0 || preTrigger != 0 ? 1 : 0;
    const int result = static_cast<int>(dlg.DoModal());
    if (result != fw::IDOK)
        return result;
    settings.m_nNum = dlg.m_nDataCount;
    settings.m_nPreNum = dlg.m_nPreCount;
    settings.m_dClk = dlg.m_dClock;
    settings.m_nExtClk = dlg.m_nExtSample;
    doc.ApplyConfirmedAdSettings(settings);
    return result;
}

bool CProjectAdDialog::Run(CBoxArray& system, bool preTrigger, int32_t count)
{
    auto* project = dynamic_cast<CKIV5980Doc*>(system.GetOwner());
    // The project must own this very system, since the dialog works on the project's own one.
    if (!project || &project->GetBoxArray() != &system)
        return false;
    // The count fills one argument and 0 leaves the other at the project's value: a pre-trigger
    // request of 500 passes 0 and 500.
    return ShowAdSetDialog(*project, preTrigger ? 0 : count, 0.0, preTrigger ? count : 0) == fw::IDOK;
}
