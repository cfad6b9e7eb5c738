/*
 * Fills a document that lives just for this call and tries two places in turn, the project's data
 * folder and then the rescue folder. The second is tried only if the start time can name a folder
 * there, and the caller's folder text stays untouched when neither takes the record.
 */
#include "data/model/MeasurementDataSaver.h"

#include "data/model/KivDataDoc.h"
#include "framework/core/FileSystem.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "project/model/ProjectHost.h"

int CKivMeasurementDataSaver::SaveFromProject(CKIV5980Doc& project, fw::CString& folder)
{
    CKivDataDoc doc;
    if (!doc.CreateNewContents())
        return kNoDocument;
    if (!doc.FillFromProject(project))
        return kNotSaved;
    fw::CString made;
    if (doc.SaveRecordInto(project, project.GetDataFolder(), false, &made)) {
        // The history names the new folder; while it has no entry, the name comes from the path
        // just made.
        const int step = project.GetHistory().GetLastIndex();
        folder = step >= 0 ? project.GetHistory().GetDataFileName(step) : fw::fs::FileNameOf(made);
        return kSaved;
    }
    // A start time that names no folder names none anywhere (and was told).
    const fw::CString rescue = ProjectHost().RescueFolder();
    if (rescue.IsEmpty() || CKivDataDoc::NewDataFolderName(rescue, doc.GetStartTime()).IsEmpty())
        return kNotSaved;
    if (!doc.SaveRecordInto(project, rescue, true, &made))
        return kNotSaved;
    folder = made;
    return kSavedElsewhere;
}
