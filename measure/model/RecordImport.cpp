#include "measure/model/RecordImport.h"

#include "data/model/MeasurementDataSaver.h"
#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "project/model/MMAObject.h"
#include "project/model/ProjectHost.h"

namespace {

constexpr unsigned kMsgSavedElsewhere = 39542;
constexpr unsigned kMsgCardRecordNotSaved = 39543;
constexpr unsigned kMsgMemoryRecordNotSaved = 39544;

void Tell(const fw::CString& text, unsigned id)
{
    fw::Prompt().MessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION, id);
}

// Said after the failures themselves were named: where the record is now.
void TellNotSaved(CKIV5980Doc& project, const CKIV5980Doc::ImportRecord& record)
{
    const fw::CString start = fw::COleDateTime(record.startTime).Format("%Y/%m/%d %H:%M:%S");
    // A record fetched from a card carries its file's name; one from the
    // unit's memory has none.
    const unsigned text = record.path.IsEmpty() ? kMsgMemoryRecordNotSaved : kMsgCardRecordNotSaved;
    Tell(fw::Format(fw::LoadStringText(text).c_str(), start.c_str(), project.GetDataFolder().c_str()), text);
}

} // namespace

int FinishRecordImport(CKIV5980Doc& project, const CKIV5980Doc::ImportRecord& record, bool force, bool* told)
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
        switch (saved) {
        case CKivMeasurementDataSaver::kNoDocument:
            result = 2;
            break;
        case CKivMeasurementDataSaver::kNotSaved:
            // The step whose data could not be saved goes again, and the
            // transfer stops here: the record's files stay on the card.
            project.SetLastStep(history.GetLastIndex() - 1);
            TellNotSaved(project, record);
            if (told)
                *told = true;
            result = 2;
            break;
        case CKivMeasurementDataSaver::kSavedElsewhere:
            // A step names its data by a folder inside the data folder,
            // which this record is not in: the history would show a step
            // that opens nothing. The message says where the data are.
            project.SetLastStep(history.GetLastIndex() - 1);
            Tell(fw::Format(fw::LoadStringText(kMsgSavedElsewhere).c_str(), project.GetDataFolder().c_str(),
                            folder.c_str()),
                 kMsgSavedElsewhere);
            break;
        default:
            if (!folder.IsEmpty())
                project.SetStepDataFile(history.GetLastIndex(), folder);
            break;
        }
    }
    project.SetModifiedFlag(true);
    return result;
}
