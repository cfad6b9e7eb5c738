/*
 * Puts the program together at start-up: it registers strings, classes and menus, installs the
 * objects that serve the interfaces of the lower layers, and then registers document types, pages
 * and views. Lower layers know only interfaces such as IBitmapMaker or IProjectHost; the concrete
 * classes are chosen here. ComposeProgram is the one entry point and has to run before a window or
 * document is opened.
 */
#include "app/shell/ProgramComposition.h"

#include "app/shell/AboutDlg.h"
#include "app/shell/AppProjectHost.h"
#include "app/shell/DocumentTypes.h"
#include "app/shell/GraphListHooks.h"
#include "app/shell/KIV5980App.h"
#include "app/shell/ShellIds.h"
#include "app/shell/ZELApp.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ProgramClasses.h"
#include "app/shell/ProgramWindowIcons.h"
#include "app/shell/ProjectProfileReader.h"
#include "app/shell/register/ProgramListGraphDialogs.h"
#include "app/shell/register/SubsystemRegistration.h"
#include "canvoicegps/views/settings/CanPageSupport.h"
#include "common/calc/DataFormat.h"
#include "common/resources/ProgramStrings.h"
#include "data/model/DataClasses.h"
#include "data/views/DataViewMenus.h"
#include "docbase/doc/HostGraphDocumentLookup.h"
#include "docbase/resources/ProgramMenus.h"
#include "docview/graphpage/QtBitmap.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StaticInstall.h"
#include "frequency/document/HistDocFileAccess.h"
#include "frequency/document/ProgramFileVersion.h"
#include "framework/ui/MultiDocTemplate.h"
#include "grid/model/GridClasses.h"
#include "grid/views/DisplayTableFaces.h"
#include "grid/views/GridEditorCommit.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/PrjChView.h"
#include "project/views/ProjectMenus.h"
#include "project/views/ProjectFrame.h"

namespace {

// The version the VO-8025 output names.
class CProgramFileVersion final : public IProgramFileVersion {
public:
    fw::CString FileVersion() const override { return kProgramVersion; }
};

// A project opens in the project window, its input-channel page first.
FW_START_UP_CODE void RegisterProjectDocumentType()
{
    // What is registered is a maker, not a finished template: each call of the lambda creates a
    // new CMultiDocTemplate that joins document, frame and first view by their runtime classes.
    RegisterDocumentType(kIdrProjectType, [] {
        return new fw::CMultiDocTemplate(kIdrProjectType, FW_RUNTIME_CLASS(CKIV5980Doc),
                                         FW_RUNTIME_CLASS(CProjectFrame), FW_RUNTIME_CLASS(CPrjChView));
    });
}

// The document windows' menu bars and every menu that the main frame's
// popup pass or a page's drop-down fills from, whichever window opens first.
FW_START_UP_CODE void RegisterWindowMenus()
{
    RegisterProjectWindowMenu();
    EnsureProjectPageMenus();
    datamenu::RegisterDataWindowMenu();
    datamenu::EnsureDataViewMenus();
    canpage::EnsureCanMenus();
}

} // namespace

FW_START_UP_CODE void ComposeProgram()
{
    // Strings, classes and menus come first, so the steps below can already rely on them.
    InstallProgramStrings();
    RegisterProgramClasses();
    RegisterProgramMenus();

    fw::InstallStatic<CDataFormat>();
    // With two arguments, the first is the interface that callers ask for and the second the class
    // that answers; a single argument, as for CDataFormat, installs the class under its own type.
    fw::InstallStatic<fw::IWindowIcons, CProgramWindowIcons>();
    fw::InstallStatic<IBitmapMaker, CQtBitmapMaker>();
    fw::InstallStatic<IGraphDocumentLookup, CHostGraphDocumentLookup>();
    fw::InstallStatic<IHistFileAccess, CHistDocFileAccess>();
    fw::InstallStatic<IProgramFileVersion, CProgramFileVersion>();
    RegisterGridClasses();
    fw::InstallStatic<IEditorCommit, CGridEditorCommit>();
    fw::InstallStatic<ITableFaces, CDisplayTableFaces>();
    InstallGraphListHooks();
    fw::InstallStatic<IListGraphDialogs, CProgramListGraphDialogs>();
    // This host is handed over by address instead of being created by InstallStatic, so the object
    // behind Program() has to live as long as documents use it.
    InstallDataDocHost(&CAppDataDocHost::Program());
    fw::InstallStatic<IProjectHost, CAppProjectHost>();
    fw::InstallStatic<IProjectProfileReader, CProjectDocProfileReader>();
    RegisterDataClasses();
    // A type registered before start-up (a test's stand-in) stays.
    if (!DocumentTypeMaker(kIdrProjectType))
        RegisterProjectDocumentType();
    RegisterProjectPages();
    RegisterMeasureSubsystem();
    RegisterDataViews();
    RegisterGraphDocuments();
    RegisterFrequencyViews();
    RegisterCanVoiceGpsViews();
    // Comes last, after the pages and views whose windows will show these menus have been
    // registered.
    RegisterWindowMenus();
}
