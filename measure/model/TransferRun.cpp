/*
 * Drives recorded-data transfers chunk by chunk: a worker reads while this side shows progress,
 * stores the samples and asks about errors. Through the units one transfer object both reads and
 * stores, and the worker loops by itself. From a folder two objects take turns, so one chunk can
 * be stored while the next is read, each read being released by Go. After each finished item of a
 * box with a unit 463, its GPS and then its CAN data are brought in by the same worker, which
 * therefore must be stopped first.
 */
#include "measure/model/TransferRun.h"

#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/CFUpdate.h"
#include "measure/model/TransferContext.h"

#include <mutex>

// Widened to 64 bits because the product can pass 32: 50,000,000 of 200,000,000 gives
// 5,000,000,000 / 200,000,000 = 25. An empty item counts as complete.
unsigned CTransferRun::Percent(unsigned position, unsigned total)
{
    if (total == 0)
        return 100;
    return static_cast<unsigned>(static_cast<uint64_t>(position) * 100u / total);
}

// True only when the user agreed and the item opened again, so the caller may restart it. From a
// folder the error is just shown, with no second try.
bool CTransferRun::OfferRetry(CCFUpdate& transfer, bool folder)
{
    if (!transfer.GetAskOnError())
        return false;
    if (folder) {
        m_context.ShowMessage(transfer.GetErrorText());
        return false;
    }
    if (!m_context.AskContinue(transfer.GetErrorText()))
        return false;
    transfer.ClearErrorText();
    return transfer.OpenItem();
}

void CTransferRun::AnnounceItem(CCFUpdate& transfer)
{
    if (!transfer.IsFirstChunk())
        return;
    transfer.ClearFirstChunk();
    m_context.ShowProgress(transfer.GetMessageId(), 0);
}

// The outer loop is one attempt at the item, the inner one its chunks. A successful retry starts
// the worker anew on the reopened item.
CTransferRun::Result CTransferRun::RunItem(CCFUpdate& transfer)
{
    for (;;) {
        AnnounceItem(transfer);
        m_worker.Start(transfer, CTransferWorker::Mode::Loop);
        for (;;) {
            const CTransferWorker::Report report = m_worker.Wait();
            // Checked before anything is stored, so a chunk that arrives after the cancel is
            // dropped.
            if (m_cancel) {
                m_worker.Stop();
                return kCancelled;
            }
            if (!report.more) {
                m_worker.Stop();
                // Ended short of the item's end, so this is an error; a last report at the end
                // still has its chunk stored below.
                if (report.position < transfer.GetEnd())
                    break;
            }
            m_context.ShowProgress(transfer.GetMessageId(), Percent(report.position, transfer.GetEnd()));
            {
                std::lock_guard lock(transfer.GetMutex());
                transfer.StoreChunk(report.position);
            }
            // The worker's last report ends the item even when its rows
            // did not add up (a CAN block cut short is then in the
            // error text): no further report would come.
            if ((!transfer.NextChunk() && report.position >= transfer.GetEnd()) || !report.more) {
                m_worker.Stop();
                return kCompleted;
            }
        }
        if (!OfferRetry(transfer, false))
            return kFailed;
    }
}

CTransferRun::Result CTransferRun::RunCompanion(CCFUpdate& main, CCFUpdate* companion, CCFUpdate* second,
                                               bool folder)
{
    if (!companion || (folder && !second))
        return kCompleted;
    companion->CopyProgressFrom(main);
    companion->SetCurrentFile(main.GetCurrentFile());
    // No file of this kind for the box: nothing to bring in.
    if (!companion->Prepare())
        return kCompleted;
    // Companions run without companions of their own, which keeps this from recursing.
    return folder ? RunSteppedItems(*companion, *second, false) : RunLoopedItems(*companion, false);
}

CTransferRun::Result CTransferRun::RunCompanions(CCFUpdate& main, bool folder)
{
    const Result gps = RunCompanion(main, m_gps, m_gpsSecond, folder);
    if (gps != kCompleted)
        return gps;
    return RunCompanion(main, m_can, m_canSecond, folder);
}

CTransferRun::Result CTransferRun::RunLoopedItems(CCFUpdate& transfer, bool companions)
{
    for (;;) {
        const Result item = RunItem(transfer);
        if (item != kCompleted)
            return item;
        // A damaged CAN block leaves its text once the item is through.
        if (!transfer.GetErrorText().IsEmpty()) {
            m_context.ShowMessage(transfer.GetErrorText());
            return kFailed;
        }
        transfer.Finish();
        if (companions && transfer.HasUnit463()) {
            const Result more = RunCompanions(transfer, false);
            if (more != kCompleted)
                return more;
        }
        // When no item follows although boxes remain, the next box could not be opened.
        if (!transfer.NextItem())
            return companions && transfer.HasMoreBoxes() ? kFailed : kCompleted;
    }
}

CTransferRun::Result CTransferRun::RunThroughUnits(CCFUpdate& transfer)
{
    CBoxArray& own = m_context.GetOwnBoxArray();
    CMeterInterface* link = own.GetBoxCount() > 0 ? own.GetBox(0)->GetMeter()->GetInterface() : nullptr;
    // Declared outside the try block, so the old time-out returns only after the handler has
    // stopped the worker.
    CReplyTimeoutScope timeout(link, m_timeoutS);
    try {
        if (!transfer.HasMoreBoxes())
            return kCompleted;
        return RunLoopedItems(transfer, true);
    } catch (const std::exception& e) {
        m_worker.Stop();
        m_context.ReportException(e);
        return kFailed;
    }
}

CTransferRun::Result CTransferRun::RunSteppedItems(CCFUpdate& main, CCFUpdate& second, bool companions)
{
    m_worker.Start(main, CTransferWorker::Mode::Step);
    AnnounceItem(main);
    m_worker.Go();
    for (;;) {
        const CTransferWorker::Report report = m_worker.Wait(true);
        if (m_cancel) {
            m_worker.Stop();
            return kCancelled;
        }
        if (!report.more) {
            m_worker.Stop();
            OfferRetry(main, true);
            return kFailed;
        }
        // Copied before NextChunk moves main on, so second still describes the chunk just read.
        second.CopyProgressFrom(main);
        second.CopyKindFrom(main);
        // The chunk just read counts as done: position 100 with 50 read of 200 shows 75 percent.
        m_context.ShowProgress(main.GetMessageId(), Percent(main.GetPosition() + main.GetCount(), main.GetTotal()));
        if (main.NextChunk()) {
            // Released before storing, so that reading and storing overlap.
            m_worker.Go();
            std::lock_guard lock(second.GetMutex());
            second.StoreChunk(0);
            continue;
        }
        second.StoreChunk(0);
        // Hands back what second gathered while storing, which main needs for Finish and the next
        // item.
        main.CopyKindFrom(second);
        if (!second.GetErrorText().IsEmpty()) {
            m_worker.Stop();
            m_context.ShowMessage(second.GetErrorText());
            return kFailed;
        }
        main.Finish();
        if (companions && main.HasUnit463()) {
            m_worker.Stop();
            const Result more = RunCompanions(main, true);
            if (more != kCompleted)
                return more;
            // The companions used the worker for themselves, so it is started again for main.
            m_worker.Start(main, CTransferWorker::Mode::Step);
        }
        if (!main.NextItem()) {
            m_worker.Stop();
            // A box that could not be opened is a failure, not the end.
            return companions && main.HasMoreBoxes() ? kFailed : kCompleted;
        }
        AnnounceItem(main);
        m_worker.Go();
    }
}

CTransferRun::Result CTransferRun::RunFromFolder(CCFUpdate& main, CCFUpdate& second)
{
    try {
        if (!main.HasMoreBoxes())
            return kCompleted;
        return RunSteppedItems(main, second, true);
    } catch (const std::exception& e) {
        m_worker.Stop();
        m_context.ReportException(e);
        return kFailed;
    }
}
