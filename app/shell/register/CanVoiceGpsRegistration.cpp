/*
 * Connects the CAN, voice and GPS windows to the rest of the program at start-up, so that other
 * code reaches them by class name, page command or interface. View classes go into the framework's
 * class registry, the data window learns which view class belongs to which page command, and three
 * interfaces get their implementations. A view left out of these lists still builds, but the code
 * that looks it up by name or command does not find it.
 */
#include "app/shell/register/SubsystemRegistration.h"

#include "canvoicegps/model/CanGpsGraphClasses.h"
#include "canvoicegps/views/PrjVoiceView.h"
#include "canvoicegps/views/data/CanGpsListViews.h"
#include "canvoicegps/views/data/CanGraphListView.h"
#include "canvoicegps/views/data/GpsGraphView.h"
#include "canvoicegps/views/data/GpsListViews.h"
#include "canvoicegps/views/data/GpsMapDataDlg.h"
#include "canvoicegps/views/data/GpsPageView.h"
#include "canvoicegps/views/data/KivDataVoiceView.h"
#include "canvoicegps/views/settings/CanNodeBitsView.h"
#include "canvoicegps/views/settings/CanNodeView.h"
#include "canvoicegps/views/settings/CanPageView.h"
#include "canvoicegps/views/settings/CanSetView.h"
#include "canvoicegps/views/settings/CanSignalView.h"
#include "canvoicegps/views/settings/GPSFormView.h"
#include "canvoicegps/views/settings/GpsMapFormView.h"
#include "canvoicegps/views/settings/SlotChoiceDialog.h"
#include "canvoicegps/views/QtVoicePlayback.h"
#include "data/views/KivDataFrame.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/Object.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StaticInstall.h"

FW_START_UP_CODE void RegisterCanVoiceGpsViews()
{
    // The project window makes its CAN/voice/GPS pages by class name.
    for (const fw::CRuntimeClass* cls :
         {FW_RUNTIME_CLASS(CPrjVoiceView), FW_RUNTIME_CLASS(CCanPageView), FW_RUNTIME_CLASS(CCanSetView),
          FW_RUNTIME_CLASS(CCanNodeView), FW_RUNTIME_CLASS(CCanSignalView), FW_RUNTIME_CLASS(CCanNodeBitsView),
          FW_RUNTIME_CLASS(CGPSFormView), FW_RUNTIME_CLASS(CGpsMapFormView)})
        fw::RegisterClass(cls);
    // Callers ask for a slot through ISlotChooser and so need not know the Qt dialog class behind
    // it.
    fw::InstallStatic<ISlotChooser, CQtSlotChooser>();
    // Recordings play through Qt Multimedia; made on first use, when the
    // application object exists.
    fw::InstallStatic<IVoicePlayback, CQtVoicePlayback>();
    // The data window's voice, CAN and raw GPS pages and the track of its
    // GPS page.
    RegisterCanGpsGraphClasses();
    // Eight classes are registered by name, but only five of them get a page command below.
    // CGpsGraphView, CGpsDataListView and CGpsGraphListView get none, so for them this
    // registration is the only entry made in this function.
    for (const fw::CRuntimeClass* cls :
         {FW_RUNTIME_CLASS(CKivDataVoiceView), FW_RUNTIME_CLASS(CGpsGraphView), FW_RUNTIME_CLASS(CGpsPageView),
          FW_RUNTIME_CLASS(CGpsDataListView), FW_RUNTIME_CLASS(CGpsGraphListView), FW_RUNTIME_CLASS(CCanDataListView),
          FW_RUNTIME_CLASS(CCanGraphListView), FW_RUNTIME_CLASS(CGpsNamaDataListView)})
        fw::RegisterClass(cls);
    // The voice page takes its command from prjcmd, the other four from datacmd. A new page of the
    // data window needs a command and a line here.
    CKivDataFrame::SetPageClass(prjcmd::kPageVoice, FW_RUNTIME_CLASS(CKivDataVoiceView));
    CKivDataFrame::SetPageClass(datacmd::kPageGps, FW_RUNTIME_CLASS(CGpsPageView));
    CKivDataFrame::SetPageClass(datacmd::kPageCan, FW_RUNTIME_CLASS(CCanDataListView));
    CKivDataFrame::SetPageClass(datacmd::kPageCanGraph, FW_RUNTIME_CLASS(CCanGraphListView));
    CKivDataFrame::SetPageClass(datacmd::kPageGpsRaw, FW_RUNTIME_CLASS(CGpsNamaDataListView));
    // The map file asks its number of points.
    fw::InstallStatic<IGpsMapPointDialog, CGpsMapPointAsker>();
}
