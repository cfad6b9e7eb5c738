/*
 * Answers the project's requests by looking up the running application object at each call, so
 * nothing about it is stored here. Without an application the settings come from a standalone
 * object, the options held by the application itself read as false, and opening a file or checking
 * the disk does nothing. Graph updates go to the data document host instead.
 */
#include "app/shell/AppProjectHost.h"

#include "app/shell/KIV5980App.h"
#include "docbase/doc/DataDocHost.h"
#include "measure/views/panel/MeasureCommands.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectStrings.h"

CAppSettings& CAppProjectHost::Settings()
{
    if (CKIV5980App* app = GetKivApp())
        return app->Settings();
    // One object for the whole process, made on first use. References handed out by MeterProfile
    // and AdDefaults therefore stay valid, and a change made through one is seen by the next call.
    static CAppSettings standalone;
    return standalone;
}

CMeterInterfacePrf& CAppProjectHost::MeterProfile()
{
    return Settings().m_meterInterfacePrf;
}

CADSetPrf& CAppProjectHost::AdDefaults()
{
    return Settings().m_adSetPrf;
}

bool CAppProjectHost::AlarmAutoReset()
{
    return Settings().m_bAlarmAutoReset != 0;
}

void CAppProjectHost::RaiseAlarmSound(int16_t level)
{
    Settings().RaiseAlarmSound(level);
}

bool CAppProjectHost::OpenStartupFiles()
{
    CKIV5980App* app = GetKivApp();
    return app && app->m_bOpenStartUpGraphs != 0;
}

void CAppProjectHost::OpenDocumentFile(const fw::CString& path)
{
    if (CKIV5980App* app = GetKivApp())
        app->OpenDocumentFile(path);
}

void CAppProjectHost::CheckFreeDiskSpace(const fw::CString& folder, uint64_t bytes)
{
    if (CKIV5980App* app = GetKivApp())
        app->CheckFreeDiskSpace(folder, bytes, prjstr::kMsgFreeSpace);
}

void CAppProjectHost::UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject)
{
    DataDocHost().UpdateAllGraphDocs(hint, hintObject);
}

bool CAppProjectHost::DontSaveDataAutomatically()
{
    CKIV5980App* app = GetKivApp();
    return app && app->m_bDontSaveData != 0;
}

bool CAppProjectHost::ShowHighPassColumns()
{
    CKIV5980App* app = GetKivApp();
    return app && app->m_bHighPassDisplay != 0;
}

bool CAppProjectHost::RecordHistoryWithoutSave()
{
    CKIV5980App* app = GetKivApp();
    return app && app->m_bSaveMaxMinHistory != 0;
}

bool CAppProjectHost::DeleteCardFilesAfterFetch()
{
    CKIV5980App* app = GetKivApp();
    return app && app->m_bDeleteCardFiles != 0;
}

// The folder is a sibling of the one for unsaved documents: /u/data/unsaved gives /u/data/records.
// The result is empty without an application, so a caller must test for that before using it.
fw::CString CAppProjectHost::RescueFolder()
{
    CKIV5980App* app = GetKivApp();
    // Beside the documents kept at an end request, in the user's own data.
    return app ? fw::CString((app->UnsavedFolder().parent_path() / "records").string()) : fw::CString();
}

bool CAppProjectHost::ReadHistRecord(CBoxArray& system, const std::vector<std::vector<CKiv406FileInfo>*>& lists,
                                     CHistCountArray& analyses, int record, bool card)
{
    // The flag chooses only the source, the unit's card or a folder; the other arguments are the
    // same for both.
    return card ? system.ReadHistFilesFromUnit(lists, analyses, record)
                : system.ReadHistFilesFromFolder(lists, analyses, record);
}
