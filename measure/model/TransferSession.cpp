/*
 * Takes the chosen file sets through the transfer objects of the mode and makes each stored set a
 * step of the project. PrepareFirst builds the objects and prepares set 0; Run then repeats
 * RunFileSet, CompleteFileSet and PrepareNext until the sets are used up or one of these ends the
 * run, and Finish clears up. m_fileIndex names the set in hand for all of them. The transfers call
 * back through the ITransferContext methods, which pass questions and document changes to the
 * interface thread and turn most of them away once m_cancel is set.
 */
#include "measure/model/TransferSession.h"

#include "common/calc/KivSPTankData.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "measure/model/CFMeterUpdate.h"
#include "measure/model/CanUpdate.h"
#include "measure/model/GetCFUpdate.h"
#include "measure/model/GetFileUpdate.h"
#include "measure/model/GpsUpdate.h"
#include "measure/model/InterfaceThread.h"
#include "measure/model/RecordImport.h"
#include "measure/model/TransferProgress.h"
#include "measure/model/card/CardFileDelete.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "project/model/ProjectHost.h"

namespace {

// The import record of a file set from its first box's entry.
CKIV5980Doc::ImportRecord MakeRecord(const CKiv406FileInfo& entry)
{
    CKIV5980Doc::ImportRecord record;
    record.path = entry.m_name;
    record.startTime = entry.m_firstSampleTime.m_dt;
    record.interval = entry.m_interval;
    // A negative trigger type is recorded as method 0: -1 becomes 0, while 2 stays 2.
    record.method = entry.m_triggerType < 0 ? 0 : entry.m_triggerType;
    // Externally sampled data have no time base: the history counts values.
    record.countOnly = entry.m_clockKind != CKiv406FileInfo::clockInterval;
    return record;
}

} // namespace

// The file lists are kept by reference and handed on by address, so the caller's lists must
// outlive the session.
CTransferSession::CTransferSession(CKIV5980Doc& doc, ITransferProgress& progress, int mode, const FileLists& files,
                                   IInterfaceThread* interfaceThread)
    : m_doc(doc), m_progress(progress), m_interface(interfaceThread), m_mode(mode), m_files(files)
{
}

// Defined here because the header only forward-declares CCFUpdate, and unique_ptr needs the
// complete type to delete it.
CTransferSession::~CTransferSession() = default;

int CTransferSession::GetFileSetCount() const
{
    // The first box's list alone sets the count; no boxes at all, or a null first list, count as
    // no file sets.
    return m_files.empty() || !m_files.front() ? 0 : static_cast<int>(m_files.front()->size());
}

const CKiv406FileInfo* CTransferSession::FirstEntry() const
{
    // Once the last set is done the index equals the count, so this check keeps the access below
    // inside the list.
    if (m_fileIndex < 0 || m_fileIndex >= GetFileSetCount())
        return nullptr;
    return &(*m_files.front())[static_cast<size_t>(m_fileIndex)];
}

// The ask and file-format settings are copied into the objects here, so their setters have to be
// called before PrepareFirst; the delete setting is read only after each set.
void CTransferSession::BuildTransfers()
{
    switch (m_mode) {
    case kUnitMemory:
        m_main = std::make_unique<CCFMeterUpdate>(*this);
        break;
    case kCardThroughUnit: {
        auto card = std::make_unique<CGetCFUpdate>(*this);
        card->SetUseFileFormat(m_useFileFormat);
        m_main = std::move(card);
        break;
    }
    case kCardFolder: {
        auto main = std::make_unique<CGetFileUpdate>(*this);
        main->SetUseFileFormat(m_useFileFormat);
        m_main = std::move(main);
        m_second = std::make_unique<CGetFileUpdate>(*this);
        break;
    }
    default: {
        auto chosen = std::make_unique<CGetCFFileUpdate>(*this);
        chosen->SetUseFileFormat(m_useFileFormat);
        m_main = std::move(chosen);
        break;
    }
    }
    m_main->SetFileLists(&m_files);
    // Unit memory gets no companions: the pointers stay null, and the run leaves those kinds out.
    if (m_mode == kCardThroughUnit || m_mode == kChosenCardFiles) {
        m_gps = std::make_unique<CGetGPSUpdate>(*this);
        m_can = std::make_unique<CGetCanUpdate>(*this);
    } else if (m_mode == kCardFolder) {
        m_gps = std::make_unique<CGetGPSFileUpdate>(*this);
        m_gpsSecond = std::make_unique<CGetGPSFileUpdate>(*this);
        m_can = std::make_unique<CGetCanFileUpdate>(*this);
        m_canSecond = std::make_unique<CGetCanFileUpdate>(*this);
    }
    if (m_gps)
        OnInterfaceThread(m_interface, [this] { ClearCompanionTanks(); });
    for (CCFUpdate* t : {m_main.get(), m_second.get(), m_gps.get(), m_gpsSecond.get(), m_can.get(), m_canSecond.get()})
        if (t)
            t->SetAskOnError(m_askOnError);
    m_run.SetCompanions(m_gps.get(), m_can.get(), m_gpsSecond.get(), m_canSecond.get());
}

bool CTransferSession::PrepareFirst()
{
    // The flag makes Finish close this edit. It is set before anything below can fail, so Finish
    // is needed after a false result too.
    if (m_mode == kCardThroughUnit) {
        m_doc.GetBoxArray().BeginMeterEdit();
        m_meterEdit = true;
    }
    BuildTransfers();
    m_fileIndex = 0;
    m_main->SetFileIndex(m_fileIndex);
    // The count is tested first, so an empty list never reaches Prepare.
    return GetFileSetCount() > 0 && m_main->Prepare();
}

fw::CString CTransferSession::GetItemCaption() const
{
    fw::CString caption;
    if (m_main)
        m_main->GetCaption(caption);
    return caption;
}

int CTransferSession::RunFileSet()
{
    const CTransferRun::Result result =
        m_mode == kCardFolder ? m_run.RunFromFolder(*m_main, *m_second) : m_run.RunThroughUnits(*m_main);
    // The cancel is tested beside the result because it can arrive after the last chunk: a set
    // that completed is then still not made a step.
    if (m_cancel || result == CTransferRun::kCancelled)
        return kStopped;
    return result == CTransferRun::kCompleted ? kAllDone : kFailed;
}

// The order protects the data: the step is made first, card files are deleted only after it
// succeeded, and the room for a further step is checked last.
int CTransferSession::CompleteFileSet()
{
    const CKiv406FileInfo* entry = FirstEntry();
    if (!entry || m_cancel)
        return kStopped;
    // These two modes force the step and close the control-unit edit with each set; through the
    // unit the edit stays open across the sets until Finish.
    const bool chosen = m_mode == kCardFolder || m_mode == kChosenCardFiles;
    const int step = OnInterfaceThread(m_interface, [&] { return SaveStep(*entry, chosen, chosen); });
    if (step != kAllDone)
        return step;
    if ((m_mode == kCardThroughUnit || m_mode == kChosenCardFiles) && m_deleteAfter) {
        const cardfiles::AskContinue ask = [this](const fw::CString& text) {
            // Deleting on the cards asks as any other continue question does.
            return m_askOnError && !m_cancel && OnInterfaceThread(m_interface, [&] { return AskProject(text); });
        };
        // A false result ends the run although the step of this set has already been made.
        if (!cardfiles::DeleteTransferredFiles(m_doc.GetBoxArray(), m_files, m_fileIndex, ask))
            return kStopped;
    }
    if (!OnInterfaceThread(m_interface, [this] { return m_doc.CanAddStep(); })) {
        // The message gives a count, not an index: a last index of 99 is told as 100 steps.
        const int steps = OnInterfaceThread(m_interface, [this] { return m_doc.GetHistory().GetLastIndex() + 1; });
        Tell(fw::Format(fw::LoadStringText(kIdsHistoryFull), steps));
        // Run has not moved the index yet. With three sets, index 2 gives 3 >= 3, so nothing is
        // left over and PanelAnswer can still say IDOK; at index 0 two sets remain unstored and it
        // cannot.
        m_lastStoredThenFull = m_fileIndex + 1 >= GetFileSetCount();
        return kStopped;
    }
    return kAllDone;
}

bool CTransferSession::PrepareNext()
{
    // Run has already moved the index on, so the main transfer must be given the new one before it
    // prepares.
    m_main->SetFileIndex(m_fileIndex);
    if (m_cancel || !m_main->Prepare())
        return false;
    // Empties the lists of the previous set's GPS and CAN data before the next set fills them.
    if (m_gps)
        OnInterfaceThread(m_interface, [this] { ClearCompanionTanks(); });
    return true;
}

int CTransferSession::PanelAnswer(int result) const
{
    // Sets stored earlier do not count by themselves: if two of three are stored and the third
    // fails, the answer is IDABORT or IDCANCEL.
    if (result == kAllDone || (result == kStopped && m_lastStoredThenFull && !m_cancel))
        return fw::IDOK;
    return m_notStoredTold ? fw::IDABORT : fw::IDCANCEL;
}

int CTransferSession::Run()
{
    // Without PrepareFirst, or after Finish, there is no transfer object to run.
    if (!m_main)
        return kStopped;
    for (;;) {
        int result = RunFileSet();
        if (result == kAllDone)
            result = CompleteFileSet();
        if (result != kAllDone)
            return result;
        // The index moves before the end test, so the bar counts finished sets: with two sets it
        // shows 1, the set at index 1 is prepared, then it shows 2 and the run is done.
        m_progress.ShowFileSetsDone(++m_fileIndex);
        if (m_fileIndex >= GetFileSetCount())
            return kAllDone;
        if (!PrepareNext())
            return kStopped;
    }
}

void CTransferSession::Finish()
{
    // The transfers go first, while the box arrays they reach through this context are still in
    // place. m_run keeps its bare companion pointers, but with m_main gone Run returns before
    // using them.
    m_main.reset();
    m_second.reset();
    m_gps.reset();
    m_gpsSecond.reset();
    m_can.reset();
    m_canSecond.reset();
    if (m_mode == kCardFolder || m_mode == kChosenCardFiles)
        OnInterfaceThread(m_interface, [this] { m_doc.EndImportBoxArray(); });
    if (m_meterEdit) {
        m_doc.GetBoxArray().EndMeterEdit();
        m_meterEdit = false;
    }
}

CCFUpdate* CTransferSession::TransferOfMessage(unsigned messageId) const
{
    // The second objects are not searched, so captions come from the first of each pair. For an
    // unknown id ShowProgress keeps the caption and still passes the percentage on.
    for (CCFUpdate* t : {m_main.get(), m_gps.get(), m_can.get()})
        if (t && t->GetMessageId() == messageId)
            return t;
    return nullptr;
}

void CTransferSession::Broadcast(CKIV5980Doc& doc, intptr_t hint)
{
    ProjectHost().UpdateAllGraphDocs(hint, nullptr);
    doc.UpdateAllViews(nullptr, hint, nullptr);
}

int CTransferSession::SaveStep(const CKiv406FileInfo& entry, bool force, bool endMeterEdit)
{
    CKivSPTankData& channels = m_doc.GetActiveBoxArray().GetTankList();
    // Calculated channels start at kFirstCalculated, so a shorter list has none to work out. This
    // comes before the import is finished, so that the step is made from current values.
    if (channels.GetSize() > CKivSPTankData::kFirstCalculated)
        channels.RecalculateFrom(0);
    // The import sets m_notStoredTold through the pointer; PanelAnswer later reads it to choose
    // between IDABORT and IDCANCEL.
    const int result = FinishRecordImport(m_doc, MakeRecord(entry), force, &m_notStoredTold);
    // Closed whatever the result was, so a failed step does not leave the edit open.
    if (endMeterEdit)
        m_doc.GetActiveBoxArray().EndMeterEdit();
    return result;
}

void CTransferSession::ClearCompanionTanks()
{
    m_doc.GetActiveBoxArray().GetGpsTanks().DeleteAll();
    m_doc.GetActiveBoxArray().GetCanTanks().DeleteAll();
}

void CTransferSession::Tell(const fw::CString& text)
{
    OnInterfaceThread(m_interface, [&] { fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION); });
}

bool CTransferSession::AskProject(const fw::CString& text)
{
    const fw::CString path = m_doc.GetPathName();
    // A project without a path yet passes null instead of an empty string.
    return m_doc.GetActiveBoxArray().AskContinue(text.c_str(), path.IsEmpty() ? nullptr : path.c_str());
}

// ---- ITransferContext

CBoxArray& CTransferSession::GetActiveBoxArray()
{
    return m_doc.GetActiveBoxArray();
}

CBoxArray& CTransferSession::GetOwnBoxArray()
{
    return m_doc.GetBoxArray();
}

bool CTransferSession::BeginImportBoxArray(const CMeterInterfacePrf& profile, const CADSetPrf& adSet)
{
    // After a cancel the transfer gets false and the project's measuring system is not switched.
    return !m_cancel && OnInterfaceThread(m_interface, [&] { return m_doc.BeginImportBoxArray(profile, adSet); });
}

void CTransferSession::RefreshChannelColumns()
{
    OnInterfaceThread(m_interface, [this] { m_doc.RefreshFuncColumn(); });
}

// After a cancel no question is asked: the answer would be thrown away.
bool CTransferSession::AskContinue(const fw::CString& text)
{
    return !m_cancel && OnInterfaceThread(m_interface, [&] { return AskProject(text); });
}

void CTransferSession::ShowMessage(const fw::CString& text)
{
    if (!m_cancel)
        Tell(text);
}

void CTransferSession::ReportException(const std::exception& e)
{
    if (!m_cancel)
        OnInterfaceThread(m_interface, [&] { fw::ReportException(e); });
}

// Runs on the thread that drives the transfers, after each report of the
// worker: the cancel reaches the run here, on its own thread.
void CTransferSession::ShowProgress(unsigned messageId, unsigned percent)
{
    if (m_cancel) {
        m_run.Cancel();
        return;
    }
    if (CCFUpdate* transfer = TransferOfMessage(messageId)) {
        fw::CString caption;
        transfer->GetCaption(caption);
        // Reports come many times per item, so the window is told only when the caption differs
        // from the last one shown.
        if (caption != m_caption) {
            m_caption = caption;
            m_progress.ShowItem(caption);
        }
    }
    m_progress.ShowProgress(messageId, percent);
}
