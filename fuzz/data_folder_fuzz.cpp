// A data document's folder opened as the program opens it: the ".kivd",
// its channel files (CHn, NOn, GPSn, CANn), a voice recording and what a
// killed save may leave (a file-set journal and a staged file). The input
// is a pack of those files.

#include "fuzz/FuzzTarget.h"

#include "data/model/DataClasses.h"
#include "data/model/KivDataDoc.h"
#include "fuzz/FilePack.h"

#include <array>
#include <memory>

namespace {

constexpr std::array<const char*, 12> kNames = {"data.kivd", "CH1",  "CH2",  "CH3",
                                                "NO1",       "NO2",  "GPS1", "CAN1",
                                                "B1V231224153000.wav", ".data.kivd.commit", ".CH1.1-1.stage", "CH4"};

} // namespace

KIV_FUZZ_TARGET(data_folder_fuzz)
{
    kivfuzz::RegisterEverything();
    static const bool registered = [] {
        RegisterDataClasses();
        return true;
    }();
    (void)registered;
    static const std::string folder = kivfuzz::ScratchFolder() + "/datafolder";
    kivfuzz::WriteFolder(folder, kivfuzz::UnpackFiles(data, size, kNames));
    auto doc = std::make_unique<CKivDataDoc>();
    doc->m_bAutoDelete = false;
    // One thread reads the files and takes the statistics: the same
    // readers, without starting a thread per core for every input.
    doc->GetBoxArray().SetFileThreads(1);
    kivfuzz::RefusedAsDamage([&] { doc->OnOpenDocument(fw::CString(folder + "/data.kivd")); });
    return 0;
}
