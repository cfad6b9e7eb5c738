// A folder of files copied from a control unit's card (headers, rows and
// voice recordings), scanned as the import does; the input is a pack of
// those files.

#include "fuzz/FuzzTarget.h"

#include "fuzz/FilePack.h"
#include "measure/model/card/CardFolderScan.h"

#include <array>

namespace {

constexpr std::array<const char*, 8> kNames = {"A0001.HED", "A0001.DAT", "A0002.HED", "A0002.DAT",
                                               "F0001.HED", "F0001.DAT", "V231224153000.wav", "V231224160000.wav"};

} // namespace

KIV_FUZZ_TARGET(card_folder_fuzz)
{
    kivfuzz::RegisterEverything();
    static const std::string folder = kivfuzz::ScratchFolder() + "/card";
    kivfuzz::WriteFolder(folder, kivfuzz::UnpackFiles(data, size, kNames));
    cardfiles::FileList waveforms, frequencies, voices;
    // The user adjusts every other count the data file disagrees with.
    bool adjust = size % 2 == 0;
    cardfiles::FolderScanQuestions questions;
    questions.adjustCount = [&](const fw::CString&) { return adjust = !adjust; };
    questions.cannotRead = [](const fw::CString&) {};
    kivfuzz::RefusedAsDamage([&] { cardfiles::ScanRecordedFiles(fw::CString(folder), waveforms, frequencies, questions); });
    kivfuzz::RefusedAsDamage([&] { cardfiles::ScanVoiceFiles(fw::CString(folder), voices); });
    return 0;
}
