#include "measure/model/RecordImport.h"

#include "data/model/MeasurementDataSaver.h"
#include "framework/core/Services.h"
#include "project/model/MMAObject.h"
#include "project/model/ProjectHost.h"

int FinishRecordImport(CKIV5980Doc& project, const CKIV5980Doc::ImportRecord& record, bool force)
{
    fw::CWaitCursor wait;
    IProjectHost& host = ProjectHost();
    const bool noAutoSave = host.DontSaveDataAutomatically();
    int result = 1;
    if (force || !noAutoSave || host.RecordHistoryWithoutSave())
        project.AppendHistoryStep(record);
    if (force || !noAutoSave) {
        fw::CString folder;
        const int saved = CKivMeasurementDataSaver().SaveFromProject(project, folder);
        CMMAObject& history = project.GetHistory();
        if (saved == 2) {
            result = 2;
        } else if (saved == 0) {
            // The step whose data could not be saved goes again.
            project.SetLastStep(history.GetLastIndex() - 1);
        } else if (!folder.IsEmpty()) {
            history.SetDataFileName(history.GetLastIndex(), folder);
        }
    }
    project.SetModifiedFlag(true);
    return result;
}
