/*
 * Carries a transfer's requests over to the project document, mostly by forwarding them to it or
 * to its active measuring system. The path with work of its own is SaveStep: it recalculates the
 * channels, turns the file entry into an import record and lets FinishRecordImport add the history
 * step and save the data.
 */
#include "measure/model/ProjectTransferHost.h"

#include "common/calc/KivSPTankData.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "instrument/system/BoxArray.h"
#include "measure/model/RecordImport.h"
#include "project/model/ProjectHost.h"

CKIV5980Doc::ImportRecord CProjectTransferHost::MakeRecord(const CKiv406FileInfo& entry)
{
    CKIV5980Doc::ImportRecord record;
    record.path = entry.m_name;
    record.startTime = entry.m_firstSampleTime.m_dt;
    record.interval = entry.m_interval;
    // A negative trigger type is stored as method 0; others pass unchanged.
    record.method = entry.m_triggerType < 0 ? 0 : entry.m_triggerType;
    // Externally sampled data have no time base: the history counts values.
    record.countOnly = entry.m_clockKind != CKiv406FileInfo::clockInterval;
    return record;
}

void CProjectTransferHost::Broadcast(intptr_t hint)
{
    ProjectHost().UpdateAllGraphDocs(hint, nullptr);
    m_doc.UpdateAllViews(nullptr, hint, nullptr);
}

void CProjectTransferHost::RecalculateChannels()
{
    CKivSPTankData& channels = m_doc.GetActiveBoxArray().GetTankList();
    // Up to kFirstCalculated tanks there are only measured channels, so there is nothing to
    // recalculate.
    if (channels.GetSize() > CKivSPTankData::kFirstCalculated)
        channels.RecalculateFrom(0);
}

CBoxArray& CProjectTransferHost::GetActiveBoxArray()
{
    return m_doc.GetActiveBoxArray();
}

CBoxArray& CProjectTransferHost::GetOwnBoxArray()
{
    return m_doc.GetBoxArray();
}

bool CProjectTransferHost::BeginImportBoxArray(const CMeterInterfacePrf& profile, const CADSetPrf& adSet)
{
    return m_doc.BeginImportBoxArray(profile, adSet);
}

void CProjectTransferHost::RefreshChannelColumns()
{
    m_doc.RefreshFuncColumn();
}

bool CProjectTransferHost::AskContinue(const fw::CString& text)
{
    // The question goes to the error log beside the project's data.
    const fw::CString path = m_doc.GetPathName();
    // A project without a path passes null instead of an empty string.
    return m_doc.GetActiveBoxArray().AskContinue(text.c_str(), path.IsEmpty() ? nullptr : path.c_str());
}

void CProjectTransferHost::ShowMessage(const fw::CString& text)
{
    fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

void CProjectTransferHost::ReportException(const std::exception& e)
{
    fw::ReportException(e);
}

int CProjectTransferHost::SaveStep(const CKiv406FileInfo& entry, bool force, bool endMeterEdit)
{
    // Comes before the import, which saves from the project, so that the calculated channels match
    // the new samples.
    RecalculateChannels();
    const CKIV5980Doc::ImportRecord record = MakeRecord(entry);
    // The flag is only ever set here, so once a record was not stored it stays true for the life
    // of this host.
    const int result = FinishRecordImport(m_doc, record, force, &m_notStoredTold);
    // Runs whatever the result, after the data have been saved.
    if (endMeterEdit)
        m_doc.GetActiveBoxArray().EndMeterEdit();
    return result;
}

bool CProjectTransferHost::CanAddStep()
{
    return m_doc.CanAddStep();
}

int CProjectTransferHost::StepCount()
{
    // The history gives its last index, counted from 0: a last index of 4 means 5 steps.
    return m_doc.GetHistory().GetLastIndex() + 1;
}

void CProjectTransferHost::ClearCompanionTanks()
{
    m_doc.GetActiveBoxArray().GetGpsTanks().DeleteAll();
    m_doc.GetActiveBoxArray().GetCanTanks().DeleteAll();
}

void CProjectTransferHost::EndImportBoxArray()
{
    m_doc.EndImportBoxArray();
}
