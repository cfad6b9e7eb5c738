/*
 * Copies file after file on two threads: the worker reads a file's blocks and reports its
 * position, while the calling thread shows progress, files the result and opens the next one. The
 * worker is stopped before this thread finishes, reopens or advances the job. An exception is
 * reported and becomes kFailed.
 */
#include "measure/model/voice/VoiceCopyRun.h"

#include "framework/core/Format.h"
#include "framework/core/StringTable.h"
#include "instrument/MeterInterface.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/TransferContext.h"
#include "measure/model/TransferRun.h"
#include "measure/model/voice/CFVoiceUpdate.h"
#include "measure/model/voice/VoiceCopyTarget.h"

CVoiceCopyRun::Result CVoiceCopyRun::Run(CCFVoiceUpdate& job, const std::function<void(int)>& opened)
{
    // Stands when Prepare returns false.
    Result result = kCancelled;
    try {
        if (job.Prepare())
            result = RunPrepared(job, opened);
    } catch (const std::exception& e) {
        m_context.ReportException(e);
        result = kFailed;
    }
    // Reached on every normal path, since exceptions from Prepare and from the copy have become a
    // result by now.
    RestoreTimeout();
    return result;
}

CVoiceCopyRun::Result CVoiceCopyRun::RunPrepared(CCFVoiceUpdate& job, const std::function<void(int)>& opened)
{
    try {
        return RunFiles(job, opened);
    } catch (const std::exception& e) {
        // The worker may still be looping over the job when an exception leaves RunFiles, so it
        // stops before the message appears.
        m_worker.Stop();
        m_context.ReportException(e);
        return kFailed;
    }
}

CVoiceCopyRun::Result CVoiceCopyRun::RunFiles(CCFVoiceUpdate& job, const std::function<void(int)>& opened)
{
    for (;;) {
        if (opened)
            opened(job.GetOrdinal());
        bool cancelled = false;
        const bool copied = CopyFile(job, cancelled);
        if (cancelled)
            return kCancelled;
        if (!copied)
            return kFailed;
        job.Finish();
        // Asked after Finish, so the file that fills the list is still filed and only the
        // following ones are dropped.
        if (!m_target.CanAddVoice()) {
            m_context.ShowMessage(fw::Format(fw::LoadStringText(kMsgVoiceListFull), m_target.VoiceCount()));
            return kCancelled;
        }
        if (!job.NextItem())
            return kCompleted;
    }
}

bool CVoiceCopyRun::CopyFile(CCFVoiceUpdate& job, bool& cancelled)
{
    for (;;) {
        m_worker.Start(job, CTransferWorker::Mode::Loop);
        CTransferWorker::Report report;
        do {
            // The break leaves only this wait; the test below it then ends the file.
            while (!m_worker.WaitFor(report, std::chrono::milliseconds(50))) {
                if (m_idle)
                    m_idle();
                if (m_cancel)
                    break;
            }
            // Tested after a report too: a cancel that arrives with the last block still ends the
            // run before the file is filed.
            if (m_cancel) {
                m_worker.Stop();
                cancelled = true;
                return false;
            }
            m_context.ShowProgress(job.GetMessageId(), CTransferRun::Percent(report.position, job.GetEnd()));
        } while (report.more);
        m_worker.Stop();
        // The end of the reports alone is no success: stopping at 65536 of 100000 bytes counts as
        // a failure and leads to the question.
        if (report.position >= job.GetEnd())
            return true;
        // The file is written anew from its first byte when the user goes on.
        if (!m_context.AskContinue(job.GetErrorText()))
            return false;
        job.ClearErrorText();
        if (!job.OpenItem())
            return false;
    }
}

void CVoiceCopyRun::RestoreTimeout()
{
    CBoxArray& own = m_context.GetOwnBoxArray();
    if (own.GetBoxCount() == 0)
        return;
    if (CMeterInterface* link = own.GetBox(0)->GetMeter()->GetInterface())
        link->SetReplyTimeout(kAfterCopyTimeoutS);
}
