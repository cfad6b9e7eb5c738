#pragma once

// The GPS and CAN files of a CAN/voice/GPS unit as the transfers that
// follow a box's waveform data bring them in, in the order of the
// transfer run, without its worker thread: through the unit (each chunk
// stored at the position it reached; an item that fails short of its end
// asked about, yes opening it again) or from a folder (one object reads a
// chunk, a second stores it from its copy). The CAN/GPS target plays the
// unit's side from its input; the seed maker records the emulator's.

#include "measure/model/CFUpdate.h"
#include "measure/model/TransferContext.h"

#include <exception>

namespace kivfuzz {

// The project as the transfers see it: one measuring system, a failed item
// asked about once with yes (so that the retry is read too), then no.
class CompanionHost final : public ITransferContext {
public:
    explicit CompanionHost(CBoxArray& system) : m_system(system) {}

    CBoxArray& GetActiveBoxArray() override { return m_system; }
    CBoxArray& GetOwnBoxArray() override { return m_system; }
    bool BeginImportBoxArray(const CMeterInterfacePrf&, const CADSetPrf&) override { return false; }
    void RefreshChannelColumns() override {}
    bool AskContinue(const fw::CString&) override { return m_asked++ == 0; }
    void ShowMessage(const fw::CString&) override {}
    void ReportException(const std::exception&) override {}
    void ShowProgress(unsigned, unsigned) override {}

    void Reset() { m_asked = 0; }

private:
    CBoxArray& m_system;
    int m_asked = 0;
};

inline void RunThroughUnit(CCFUpdate& transfer, ITransferContext& host)
{
    for (;;) {
        bool failed = false;
        for (;;) {
            const bool more = transfer.TransferChunk();
            const unsigned position = transfer.GetPosition();
            if (!more && position < transfer.GetEnd()) {
                failed = true;
                break;
            }
            transfer.StoreChunk(position);
            if ((!transfer.NextChunk() && position >= transfer.GetEnd()) || !more)
                break;
        }
        if (failed) {
            if (!host.AskContinue(transfer.GetErrorText()))
                return;
            transfer.ClearErrorText();
            if (!transfer.OpenItem())
                return;
            continue;
        }
        // A damaged CAN block ends the run once its item is through.
        if (!transfer.GetErrorText().IsEmpty())
            return;
        transfer.Finish();
        if (!transfer.NextItem())
            return;
    }
}

inline void RunFromFolder(CCFUpdate& main, CCFUpdate& second)
{
    for (;;) {
        if (!main.TransferChunk())
            return;
        second.CopyProgressFrom(main);
        second.CopyKindFrom(main);
        const bool more = main.NextChunk();
        second.StoreChunk(0);
        if (more)
            continue;
        main.CopyKindFrom(second);
        if (!second.GetErrorText().IsEmpty())
            return;
        main.Finish();
        if (!main.NextItem())
            return;
    }
}

} // namespace kivfuzz
