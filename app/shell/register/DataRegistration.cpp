#include "app/shell/register/SubsystemRegistration.h"

#include "app/shell/DocumentTypes.h"
#include "app/shell/GraphListHooks.h"
#include "app/shell/ShellIds.h"
#include "data/model/DataHeaderReaderImpl.h"
#include "data/model/KivDataDoc.h"
#include "data/views/DataListTextSheet.h"
#include "data/views/DataSetSelect.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataEXChView.h"
#include "data/views/KivDataFrame.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StaticInstall.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/WinApp.h"
#include "graphdoc/views/objects/SetSelectDlg.h"
#include "project/views/FuncDlg.h"

namespace {

fw::CString PickFormulaFunction(fw::CWnd* parent)
{
    CFuncDlg dlg(parent);
    if (dlg.DoModal() != fw::IDOK)
        return {};
    return dlg.m_strFunction;
}

// The data lists' "範囲選択..." runs the range dialog of the graph pages.
class CAppRowRangeDialog final : public IRowRangeDialog {
public:
    bool Run(RowRangeRequest& request) override
    {
        graphdlg::CSetSelectDlg dlg(fw::AfxGetMainWnd());
        dlg.m_dClock = request.clockMs;
        dlg.m_dSecondsPerSample = request.timePerSample;
        dlg.m_nFirst = request.first;
        dlg.m_nLast = request.last;
        dlg.m_nCount = request.count;
        dlg.m_strTimeUnit = request.timeUnit;
        dlg.m_applyRange = request.apply;
        if (dlg.DoModal() != fw::IDOK)
            return false;
        request.first = dlg.m_nFirst;
        request.last = dlg.m_nLast;
        return true;
    }
};

} // namespace

// A ".kivd" opens in the data window, its channel table first.
FW_START_UP_CODE void RegisterDataViews()
{
    // The project's history rebuild reads the headers of the data files.
    fw::InstallStatic<IDataHeaderReader, CKivDataHeaderReader>();
    CKivDataEXChView::s_pickFunction = &PickFormulaFunction;
    // The project's data list asks for its text options on the same sheet.
    fw::InstallStatic<IDataListTextSheet, CDataListTextSheetRunner>();
    fw::InstallStatic<IRowRangeDialog, CAppRowRangeDialog>();
    // A type registered before start-up (a test's stand-in) stays.
    if (DocumentTypeMaker(kIdrDataType))
        return;
    RegisterDocumentType(kIdrDataType, [] {
        return new fw::CMultiDocTemplate(kIdrDataType, FW_RUNTIME_CLASS(CKivDataDoc), FW_RUNTIME_CLASS(CKivDataFrame),
                                         FW_RUNTIME_CLASS(CKivDataChView));
    });
}
