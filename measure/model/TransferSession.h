#pragma once

// One run of the transfer dialog without its window: the transfer objects
// of the mode, the chosen file sets one after the other (each stored box by
// box with the GPS and CAN data of its CAN/voice/GPS unit, then made a
// history step and a measurement-data document of the project), the card
// files deleted after each set when asked, and the stop at a full history.
// The session is the context the transfers see and stands between them and
// the project, so a cancel from any thread ends the run after the chunk in
// hand and keeps every later question and step from happening. Whatever
// asks the user or changes the project's documents runs on the interface
// thread, when one is given; the measuring systems' links are used from
// the calling thread.

#include "instrument/system/BoxArray.h"
#include "measure/model/TransferContext.h"
#include "measure/model/TransferRun.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CCFUpdate;
class CKIV5980Doc;
struct IInterfaceThread;
struct ITransferProgress;

class CTransferSession final : public ITransferContext {
public:
    enum Mode : int { kUnitMemory = 0, kCardThroughUnit = 1, kCardFolder = 2, kChosenCardFiles = 3 };
    // Results of a run, as the dialog ends with them.
    enum Result : int { kAllDone = 1, kStopped = 2, kFailed = 3 };
    static constexpr unsigned kIdsHistoryFull = 557;
    using FileLists = CBoxArray::FileVectors;

    // The file sets go into `doc`; how far the run has come goes to
    // `progress` (the dialog's bars). With `interfaceThread` the run is
    // driven by a thread of its own; without, everything runs on the
    // calling thread, which owns the documents.
    CTransferSession(CKIV5980Doc& doc, ITransferProgress& progress, int mode, const FileLists& files,
                     IInterfaceThread* interfaceThread = nullptr);
    ~CTransferSession() override;
    CTransferSession(const CTransferSession&) = delete;
    CTransferSession& operator=(const CTransferSession&) = delete;

    void SetUseFileFormat(bool use) { m_useFileFormat = use; }
    void SetDeleteAfterTransfer(bool on) { m_deleteAfter = on; }
    void SetAskOnError(bool ask) { m_askOnError = ask; }
    int GetMode() const { return m_mode; }
    // Entries in the first box's list: the file sets of the run.
    int GetFileSetCount() const;
    int GetFileIndex() const { return m_fileIndex; }

    // Builds the transfer objects and prepares the first file set (on the
    // interface thread, before the dialog shows). False: the run ends with
    // kStopped and nothing is transferred.
    bool PrepareFirst();
    // The item the run is at, as its caption names it (the first one once
    // prepared), so the window shows it before the first chunk arrives.
    fw::CString GetItemCaption() const;
    // Every file set from the prepared one on (on the transfer thread):
    // kAllDone, kStopped, kFailed or a result of the project's step.
    int Run();
    // Any thread: ends the run after the chunk in hand.
    void Cancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }
    // Puts the project's measuring systems back as the mode left them
    // (interface thread, after the run).
    void Finish();
    // A record could not be stored and the user was told why and where it
    // is.
    bool NotStoredTold() const { return m_notStoredTold; }
    // What the measurement panel makes of a run that ended with `result`:
    // IDOK when every chosen record was stored (also when the history
    // filled up with the last of them and the run stopped with its
    // message), IDABORT when one was not and the user was told so, else
    // IDCANCEL (the panel tells that the record was not taken in).
    int PanelAnswer(int result) const;
    // Hint to the graph documents and the project's views (interface
    // thread).
    static void Broadcast(CKIV5980Doc& doc, intptr_t hint);

    // ---- ITransferContext, as the transfers see it
    CBoxArray& GetActiveBoxArray() override;
    CBoxArray& GetOwnBoxArray() override;
    bool BeginImportBoxArray(const CMeterInterfacePrf& profile, const CADSetPrf& adSet) override;
    void RefreshChannelColumns() override;
    bool AskContinue(const fw::CString& text) override;
    void ShowMessage(const fw::CString& text) override;
    void ReportException(const std::exception& e) override;
    void ShowProgress(unsigned messageId, unsigned percent) override;

private:
    void BuildTransfers();
    int RunFileSet();
    int CompleteFileSet();
    bool PrepareNext();
    const CKiv406FileInfo* FirstEntry() const;
    CCFUpdate* TransferOfMessage(unsigned messageId) const;
    // A message box with the text, on the interface thread (from any
    // thread).
    void Tell(const fw::CString& text);

    // The project's side, on the interface thread.
    // Every box of the file set whose first box's entry is `entry` is
    // stored: the calculated channels recalculated, the control-unit edit
    // of the active measuring system closed when asked, and the step made
    // (1; 2 when no data document could be made; any other result of the
    // project, passed on).
    int SaveStep(const CKiv406FileInfo& entry, bool force, bool endMeterEdit);
    // The GPS and CAN tank lists of the active measuring system emptied.
    void ClearCompanionTanks();
    // The continue question, written to the error log beside the project's
    // data.
    bool AskProject(const fw::CString& text);

    CKIV5980Doc& m_doc;
    ITransferProgress& m_progress;
    IInterfaceThread* const m_interface;
    const int m_mode;
    const FileLists& m_files;
    bool m_useFileFormat = false;
    bool m_deleteAfter = false;
    bool m_askOnError = true;
    int m_fileIndex = 0;
    bool m_meterEdit = false;
    bool m_notStoredTold = false;
    bool m_lastStoredThenFull = false; // the history filled with the last record
    std::unique_ptr<CCFUpdate> m_main;
    std::unique_ptr<CCFUpdate> m_second;
    std::unique_ptr<CCFUpdate> m_gps;
    std::unique_ptr<CCFUpdate> m_gpsSecond;
    std::unique_ptr<CCFUpdate> m_can;
    std::unique_ptr<CCFUpdate> m_canSecond;
    CTransferRun m_run{*this};
    std::atomic<bool> m_cancel{false};
    fw::CString m_caption;
};
