/*
 * Carries out the commands that work on the control units and their cards, each one a dialog
 * followed by the work it asks for. Slow exchanges with the units go through unitstep::Run, and
 * the dialogs get copies of the units' file lists to choose from. For the commands that return
 * bool, false stands for a failed exchange with the units; a dialog the user cancels gives true.
 */
#include "measure/views/dialogs/CardCommands.h"

#include "framework/core/Services.h"
#include "instrument/AttrCodes.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/UnitStep.h"
#include "measure/model/TransferSession.h"
#include "measure/model/card/CardFileDelete.h"
#include "measure/views/dialogs/BalanceDlgs.h"
#include "measure/views/dialogs/CfSelDelDlg.h"
#include "measure/views/dialogs/MeasureOptionDlgs.h"
#include "measure/views/transfer/CFDataGetDlg.h"
#include "measure/views/transfer/CFUpdateDlg.h"
#include "measure/views/voice/VoiceUpdateDlg.h"
#include "project/model/KIV5980Doc.h"

#include <algorithm>

namespace cardcommands {

namespace {

// The files as the cards hold them now, read beside the windows.
bool ReadLists(CBoxArray& system)
{
    return unitstep::Run(system, unitstep::kWaitFileLists, [&system] { return system.ReadFileLists(true, true); });
}

// The result points into the caller's vectors, so these must outlive it and the outer vector must
// not grow or shrink meanwhile.
cardfiles::FileLists Pointers(std::vector<std::vector<CKiv406FileInfo>>& lists)
{
    cardfiles::FileLists out;
    for (auto& list : lists)
        out.push_back(&list);
    return out;
}

} // namespace

// Gives one list for each box, empty ones included, so that the index in the result is the box
// number. Being copies, they do not change when the system reads its lists again.
std::vector<std::vector<CKiv406FileInfo>> CopyLists(CBoxArray& system, int which)
{
    std::vector<std::vector<CKiv406FileInfo>> lists;
    for (int b = 0; b < system.GetBoxCount(); ++b)
        lists.push_back(system.GetBox(b)->FileList(which));
    return lists;
}

// The measurement is halted first, and the file lists are read only if that worked. The kinds
// chosen in the dialog are then fetched in turn: waveforms, histograms, voice recordings. How a
// single transfer ended does not alter the result, which is true from the dialog on.
bool ReadCardData(CKIV5980Doc& doc, const Captions& captions, fw::CWnd* parent)
{
    CBoxArray& system = doc.GetBoxArray();
    // The user chooses from what the cards hold now: a kept list would
    // still show files deleted since, and the old header of a file that a
    // unit numbering from the start again wrote anew.
    if (!unitstep::Run(system, unitstep::kWaitHalt, [&system] { return system.HaltMeasurement(true); }) ||
        !ReadLists(system))
        return false;
    CCFDataGetDlg dlg(parent);
    dlg.m_captions = captions;
    dlg.SetFoundLists(CCFDataGetDlg::kWaveform, CopyLists(system, CBoxPropaty::kWaveList));
    dlg.SetFoundLists(CCFDataGetDlg::kFrequency, CopyLists(system, CBoxPropaty::kHistList));
    dlg.SetFoundLists(CCFDataGetDlg::kVoice, CopyLists(system, CBoxPropaty::kVoiceList));
    if (dlg.DoModal() == fw::IDOK) {
        const CCFDataGetDlg::FileLists& waves = dlg.GetRegisteredLists(CCFDataGetDlg::kWaveform);
        if (!waves.empty() && !waves.front()->empty()) {
            CCFUpdateDlg transfer(parent);
            transfer.SetDocument(&doc);
            transfer.SetFileSelection(&waves);
            // Makes the transfer take the files handed over in SetFileSelection.
            transfer.m_nMode = CTransferSession::kChosenCardFiles;
            transfer.m_bUseFileFormat = dlg.m_nUseFileFormat != 0;
            transfer.DoModal();
            system.SelectLatestFiles(CBoxPropaty::kWaveList);
        }
        const CCFDataGetDlg::FileLists& hists = dlg.GetRegisteredLists(CCFDataGetDlg::kFrequency);
        if (!hists.empty() && !hists.front()->empty()) {
            doc.ImportHistogramData(hists, true);
            system.SelectLatestFiles(CBoxPropaty::kHistList);
        }
        // The copy takes every box's chosen recordings at once.
        const CCFDataGetDlg::FileLists& voices = dlg.GetRegisteredLists(CCFDataGetDlg::kVoice);
        if (std::any_of(voices.begin(), voices.end(), [](const auto* list) { return list && !list->empty(); })) {
            CVoiceUpdateDlg copy(parent);
            copy.SetDocument(&doc);
            copy.SetFileLists(&voices);
            copy.DoModal();
            system.SelectLatestFiles(CBoxPropaty::kVoiceList);
        }
    }
    // The transfers above work on lists obtained from the dialog by reference, so these are freed
    // last. A cancelled dialog comes through here too.
    dlg.FreeFileLists();
    return true;
}

bool SelectDeleteCardFiles(CBoxArray& system, const Captions& captions, fw::CWnd* parent)
{
    // As for reading card data: the files as the cards hold them now.
    if (!ReadLists(system))
        return false;
    // Named locals, because the pointer lists below refer to them until the deletion is done.
    auto waves = CopyLists(system, CBoxPropaty::kWaveList);
    auto hists = CopyLists(system, CBoxPropaty::kHistList);
    auto voices = CopyLists(system, CBoxPropaty::kVoiceList);
    const cardfiles::FileLists wavePtrs = Pointers(waves);
    const cardfiles::FileLists histPtrs = Pointers(hists);
    const cardfiles::FileLists voicePtrs = Pointers(voices);
    CCfSelDelDlg dlg(parent);
    dlg.m_captions = captions;
    dlg.SetFileLists(CCfSelDelDlg::kWaveform, &wavePtrs);
    dlg.SetFileLists(CCfSelDelDlg::kFrequency, &histPtrs);
    dlg.SetFileLists(CCfSelDelDlg::kVoice, &voicePtrs);
    if (dlg.DoModal() == fw::IDOK) {
        // Each kind only after the one before went through.
        if (cardfiles::DeleteMarkedFiles(system, wavePtrs, dlg.GetMarks(CCfSelDelDlg::kWaveform)) &&
            cardfiles::DeleteMarkedFiles(system, histPtrs, dlg.GetMarks(CCfSelDelDlg::kFrequency)))
            cardfiles::DeleteMarkedFiles(system, voicePtrs, dlg.GetMarks(CCfSelDelDlg::kVoice));
        // Read again even if a deletion stopped half-way, since some files may be gone by then.
        // This reading alone decides between true and false after OK.
        if (!ReadLists(system)) {
            dlg.FreeMarks();
            return false;
        }
    }
    dlg.FreeMarks();
    return true;
}

bool SetRecordData(CBoxArray& system, fw::CWnd* parent)
{
    CSaveModeDlg dlg(parent);
    dlg.m_nMode = system.GetSaveMode();
    if (dlg.DoModal() != fw::IDOK)
        return true;
    // Stored before sending: SendSaveMode takes no mode of its own.
    system.SetSaveMode(dlg.m_nMode);
    return system.SendSaveMode();
}

std::vector<int16_t> BalanceCandidates(CBoxArray& system)
{
    std::vector<int16_t> channels;
    for (int ch = 0; ch < system.GetMeasuringCount(); ++ch) {
        // A channel must be switched on and must allow its balance attribute to be edited.
        if (system.GetChannelValue(ch, kAttrOnOff) != 1 || !system.IsChannelAttrEditable(ch, kAttrBalance))
            continue;
        // The value 1 excludes a channel only where the attribute is editable; a channel on which
        // it is not editable stays a candidate whatever value it reports.
        if (system.IsChannelAttrEditable(ch, kAttrDmc) && system.GetChannelValue(ch, kAttrDmc) == 1)
            continue;
        channels.push_back(static_cast<int16_t>(ch));
    }
    return channels;
}

bool Balance(CKIV5980Doc& doc, fw::CWnd* parent)
{
    CBoxArray& system = doc.GetBoxArray();
    std::vector<int16_t> channels = BalanceCandidates(system);
    // The dialog keeps a reference to the vector and on OK leaves just the chosen channels in it,
    // so the same vector goes to RunBalance below.
    CBalDlg dlg(system.GetTankList(), channels, parent);
    if (dlg.DoModal() != fw::IDOK)
        return true;
    const bool record = dlg.m_nRecordShift != 0;
    if (!unitstep::Run(system, unitstep::kWaitBalance, [&] { return system.RunBalance(channels, record); }))
        return false;
    // Reached only after a successful balance; a cancelled or failed one leaves the document
    // unmarked and the views as they were.
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr);
    return true;
}

void CalibrationOutput(CBoxArray& system, fw::CWnd* parent)
{
    // The dialog sends the signals itself while it is open, so nothing is left to do after
    // DoModal.
    CCalOutDlg dlg(parent);
    dlg.SetSystem(&system);
    dlg.DoModal();
}

} // namespace cardcommands
