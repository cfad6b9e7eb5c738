// The histories that index the data folder: the measurement history is
// rebuilt from the headers of the measurement-data files found there.

#include "docbase/resources/ProjectCommandIds.h"
#include "common/resources/UpdateHintIds.h"
#include "project/model/KIV5980Doc.h"

#include "docbase/doc/UpdateStepDate.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "project/model/DataHeaderReader.h"
#include "project/model/ProjectFileReaders.h"
#include "project/model/ProjectHost.h"
#include "project/model/ProjectStrings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kDataExtension = ".kivd";

// One readable data file, held until the scan is over so that the history can be filled in time
// order. The name is that of the subfolder, not a full path.
struct FoundStep {
    double time = 0;
    fw::CString name;
    CMMAHeader header;
};

// The subfolders of `folder`, sorted by name, so that a cut at the history's
// limit does not depend on the order the file system lists them.
std::vector<std::string> SortedSubfolders(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error code forms keep the file system from throwing: a missing or unreadable folder
    // gives an empty list, and an error on the way ends the list with the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code, so that an entry whose type cannot be read is passed over without
        // ending the loop.
        std::error_code typeEc;
        if (it->is_directory(typeEc))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Shows one message however many files failed. A single file is named; for three, the text gets
// the count 3 and the first path only.
void ReportSkippedDataFiles(const std::vector<fw::CString>& skipped)
{
    if (skipped.empty())
        return;
    if (skipped.size() == 1) {
        fw::Prompt().MessageBox(fw::FormatString(prjstr::kMsgDataFileSkipped, skipped.front()),
                                fw::MB_OK | fw::MB_ICONEXCLAMATION, prjstr::kMsgDataFileSkipped);
        return;
    }
    const fw::CString count = fw::Format("%zu", skipped.size());
    fw::Prompt().MessageBox(fw::FormatString(prjstr::kMsgDataFilesSkipped, count, skipped.front()),
                            fw::MB_OK | fw::MB_ICONEXCLAMATION, prjstr::kMsgDataFilesSkipped);
}

} // namespace

// Does the rebuild only when every step has a data file, because a step without one exists nowhere
// else and would be lost. The views are notified in either case. The scan is finished before the
// old history is cleared, so an exception during the scan leaves the history as it was.
void CKIV5980Doc::RebuildHistoryFromDataFiles()
{
    if (!m_history.HasStepWithoutDataFile(0, -1)) {
        fw::CWaitCursor wait;
        std::vector<FoundStep> found;
        IDataHeaderReader& reader = DataHeaderReader();
        const std::filesystem::path folder(GetDataFolder().str());
        std::vector<fw::CString> skipped;
        for (const std::string& name : SortedSubfolders(folder)) {
            // Only readable files count towards the limit. The cut is made in name order, before
            // the sort by time, so the files left out are those with the last names, not the
            // oldest or newest.
            if (found.size() >= static_cast<size_t>(kMaxHistorySteps))
                break;
            // A data file has the name of its own subfolder: for a subfolder run1 this is
            // run1/run1.kivd below the data folder.
            const fw::CString file((folder / name / (name + kDataExtension)).string());
            FoundStep step;
            // There are two ways to pass over a file: ReadHeader returning false skips it
            // silently, while an exception puts it on the list that is reported afterwards.
            try {
                if (!reader.ReadHeader(file, step.header))
                    continue;
            } catch (const std::exception&) {
                // Damaged files must not keep the project closed; they
                // are told once, after the scan.
                skipped.push_back(file);
                continue;
            }
            step.time = step.header.startTime;
            step.name = fw::CString(name);
            found.push_back(std::move(step));
        }
        ReportSkippedDataFiles(skipped);
        // Step numbers follow the start time. Files with equal times are ordered by name, so that
        // repeated rebuilds number them alike.
        std::stable_sort(found.begin(), found.end(), [](const FoundStep& a, const FoundStep& b) {
            if (a.time != b.time)
                return a.time < b.time;
            return a.name.str() < b.name.str();
        });
        // The history is emptied and its columns and channels are set up again before any step is
        // written; the values merged below go into this fresh layout.
        m_history.RemoveAll();
        m_history.InitColumns();
        RefreshHistoryChannels(false);
        // Takes the last index, not a count: three files give 2, and an empty folder gives -1.
        m_history.Grow(static_cast<int>(found.size()) - 1);
        for (size_t i = 0; i < found.size(); ++i) {
            const int step = static_cast<int>(i);
            const CMMAHeader& h = found[i].header;
            m_history.SetDataFileName(step, found[i].name);
            m_history.SetStepTime(step, h.startTime);
            m_history.SetMeasureMethod(step, h.method);
            m_history.SetCycleCount(step, h.cycleCount);
            m_history.SetTitle(step, h.title);
            m_history.SetDuration(step, h.duration);
            m_history.SetDurationUnit(step, h.durationUnit);
            m_history.SetCardFileName(step, h.cardFileName);
            // Each merge returns a position that is handed to the next one, and every step starts
            // again at 0.
            int position = 0;
            for (const CMMAHeader::Channel& c : h.channels) {
                // A negative number marks an entry that has no channel to merge into.
                if (c.number < 0)
                    continue;
                CMMAObject::ChannelRecord record{static_cast<int16_t>(c.valueType == 'F' ? 2 : 8), c.format, c.name,
                                                 c.number};
                CMMAObject::ValuesRecord values{c.max, c.min, c.average, c.unit};
                position = m_history.MergeChannelValues(step, record, values, position);
            }
        }
    }
    NotifyHistoryChanged();
}

// The document's own views get the bare hint, while the graph documents also get the last step.
// The hint object lives on the stack, so receivers must not keep its address after the call.
void CKIV5980Doc::NotifyHistoryChanged()
{
    UpdateAllViews(nullptr, kHintHistoryChanged);
    CUpdateStepDate hint(this, m_history.GetLastIndex());
    ProjectHost().UpdateAllGraphDocs(kHintHistoryChanged, &hint);
}

// Hands the channels of the active measuring system to the history, either for the last step or
// with step -1 for none. During an import the active system is the temporary one, so the step
// describes the channels that were really recorded.
void CKIV5980Doc::RefreshHistoryChannels(bool intoLastStep)
{
    const int step = intoLastStep ? m_history.GetLastIndex() : -1;
    CBoxArray& system = *m_pActiveSystem;
    CDataTankList& tanks = system.GetTankList();
    // An empty list is not asked for its measured count and gives no input channels.
    const int count = tanks.GetSize() > 0 ? system.GetTankList().GetMeasuredCount() : 0;
    for (int i = 0; i < count; ++i) {
        // A channel that is not switched on is still passed, with a null tank, so that its place
        // in the history is set as well.
        CDataTankObject* tank = system.GetChannelValue(i, 0) == 1 ? tanks.GetObjectAt(i) : nullptr;
        m_history.SetChannelValues(step, i, tank);
    }
    // Object 4 of the calculation settings holds a switch per row, where 1 means on. Without
    // settings every calculated channel counts as off, and so does a row beyond the end of the
    // tank list.
    CDataTankObject* onOff = m_pCalcSettings ? m_pCalcSettings->GetObjectAt(4) : nullptr;
    for (int row = 0; row < kCalcRows; ++row) {
        const int channel = kFirstCalcChannel + row;
        CDataTankObject* tank = channel < tanks.GetSize() ? tanks.GetObjectAt(channel) : nullptr;
        if (tank && !(onOff && onOff->GetValue(row) == 1))
            tank = nullptr;
        m_history.SetChannelValues(step, channel, tank);
    }
}

void CKIV5980Doc::SetStepDataFile(int step, const fw::CString& folder)
{
    m_history.SetDataFileName(step, folder);
    NotifyHistoryChanged();
}

void CKIV5980Doc::SetLastStep(int step)
{
    m_history.SetLastIndex(step);
    NotifyHistoryChanged();
}

// No is the default button. The undo buffer is released only after the steps are removed, so
// answering No leaves both the history and the undo steps untouched.
void CKIV5980Doc::RemoveUnsavedSteps(int first, int last)
{
    if (fw::AfxMessageBox(prjstr::kMsgRemoveUnsaved, fw::MB_YESNO | fw::MB_ICONSTOP | fw::MB_DEFBUTTON2) != fw::IDYES)
        return;
    m_history.RemoveStepsWithoutDataFile(first, last);
    NotifyHistoryChanged();
    GetUndoBuffer().Release(0);
}

// "計測履歴の更新..." and "KIV-406設定ファイル作成..." reach the project
// from its windows' menus.
FW_BEGIN_COMMANDS(CKIV5980Doc, CKivDocBase)
    FW_ON_COMMAND(prjcmd::kHistoryUpdate, &CKIV5980Doc::OnHistoryUpdate)
    FW_ON_UPDATE(prjcmd::kHistoryUpdate, &CKIV5980Doc::OnUpdateHistoryUpdate)
    FW_ON_COMMAND(prjcmd::kWriteSettingsFile, &CKIV5980Doc::OnWriteSettingsFile)
FW_END_COMMANDS

void CKIV5980Doc::OnUpdateHistoryUpdate(fw::CCmdUI* ui)
{
    ui->Enable(!IsEditLocked());
}

// The first call changes nothing while a step lacks its data file, so a caller that wants the
// steps replaced must empty the history beforehand.
void CKIV5980Doc::RebuildAllHistories()
{
    RebuildHistoryFromDataFiles();
    RebuildFreqHistory();
    RescanVoiceFiles();
}

// Steps without a data file would be lost, so they need two confirmations, both with No as the
// default; otherwise one question is enough.
void CKIV5980Doc::OnHistoryUpdate()
{
    try {
        if (m_history.HasStepWithoutDataFile(0, -1)) {
            if (fw::AfxMessageBox(prjstr::kMsgUnsavedSteps, fw::MB_YESNO | fw::MB_ICONSTOP | fw::MB_DEFBUTTON2) !=
                    fw::IDYES ||
                fw::AfxMessageBox(prjstr::kMsgUnsavedLost, fw::MB_YESNO | fw::MB_DEFBUTTON2) != fw::IDYES)
                return;
            // Needed before the rebuild, which would otherwise find the unsaved steps and leave
            // the history alone.
            m_history.RemoveAll();
            m_history.InitColumns();
            RebuildAllHistories();
            return;
        }
        if (fw::AfxMessageBox(prjstr::kMsgRebuildHistory, fw::MB_YESNO) != fw::IDYES)
            return;
        RebuildAllHistories();
        SetModifiedFlag(true);
    } catch (const std::exception&) {
    }
}
