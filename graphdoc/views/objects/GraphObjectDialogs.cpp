/*
 * Lets the graph model open its editing dialogs through the IGraphObjectDialogs interface without
 * depending on the dialog classes. Each method runs one modal dialog on the caller's object and
 * returns true only for OK. The start-up function installs the single implementation.
 */
#include "graphdoc/views/objects/GraphObjectDialogs.h"

#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StartUpCode.h"
#include "graphdoc/model/objects/ObjectDialogs.h"
#include "graphdoc/views/GraphPropaty.h"
#include "graphdoc/views/TYScaleDlg.h"
#include "graphdoc/views/objects/LegendDlg.h"
#include "graphdoc/views/objects/MoniDataDialog.h"
#include "graphdoc/views/objects/PlotLineDlgs.h"
#include "graphdoc/views/objects/PowGraphDlg.h"
#include "graphdoc/views/objects/RegressDlg.h"

namespace {

class CGraphObjectDialogs final : public IGraphObjectDialogs {
public:
    bool EditSpectrum(CPowGraphPrfList& list) override
    {
        CPowGraphDlg dialog(list, OpenInstrumentDocuments());
        return dialog.DoModal() == fw::IDOK;
    }
    bool EditLegend(CDrawLegObj& legend) override
    {
        CLegendDlg dialog(legend);
        // The legend is written by StoreLegend alone, so leaving before it on cancel discards the
        // edits.
        if (dialog.DoModal() != fw::IDOK)
            return false;
        dialog.StoreLegend();
        return true;
    }
    bool EditMonitor(CMoniDataPrf& profile) override
    {
        CMoniDataDialog dialog(profile);
        return dialog.DoModal() == fw::IDOK;
    }
    bool EditPlotData(CSimpleGraphPrfList& list, int xAxisKind, int graphType, int dataMode,
                      bool projectOnly) override
    {
        CGraphPropaty dialog(list, xAxisKind, graphType);
        // The mode and project switches must be set before DoModal, as the dialog runs entirely
        // inside that call.
        dialog.m_nMonitor = dataMode;
        dialog.m_nProjectOnly = projectOnly ? 1 : 0;
        return dialog.DoModal() == fw::IDOK;
    }
    bool EditTimeScales(CKivGraphDraw& draw) override
    {
        CTYScaleDlg dialog;
        dialog.LoadTimeScales(draw);
        if (dialog.DoModal() != fw::IDOK)
            return false;
        dialog.StoreTimeScales(draw);
        return true;
    }
    bool EditPlotLines(CGraphPrfList& list, bool bars, bool showInterval) override
    {
        // showInterval applies to the line dialog only; for bars it is ignored.
        if (bars) {
            CBarLineDlg dialog(list);
            return dialog.DoModal() == fw::IDOK;
        }
        CLineSymbleDlg dialog(list);
        dialog.m_bShowInterval = showInterval ? 1 : 0;
        return dialog.DoModal() == fw::IDOK;
    }
};

} // namespace

FW_START_UP_CODE void InstallGraphObjectDialogs()
{
    // Static because the service slot is given its address, which must stay valid after this
    // function returns.
    static CGraphObjectDialogs dialogs;
    fw::Install<IGraphObjectDialogs>(&dialogs);
}

// Returns the raw DoModal code, so callers compare it with fw::IDOK and do not treat it as a bool.
int RunRegressionDialog(CGraphViewDoc& page)
{
    CRegressDlg dialog(page);
    return dialog.DoModal();
}
