// A folder that a save killed half-way left behind: the journal of a file
// set, staged files and the files they replace, finished as the next
// reader of the folder does. The input is a pack of those files.

#include "fuzz/FuzzTarget.h"

#include "framework/core/FileSetCommit.h"
#include "fuzz/FilePack.h"

#include <array>

namespace {

constexpr std::array<const char*, 6> kNames = {".data.kivd.commit", ".data.kivd.1-1.stage", ".CH1.1-2.stage",
                                               "data.kivd",         "CH1",                  "CH2"};

} // namespace

KIV_FUZZ_TARGET(file_set_journal_fuzz)
{
    kivfuzz::RegisterEverything();
    static const std::string folder = kivfuzz::ScratchFolder() + "/fileset";
    kivfuzz::WriteFolder(folder, kivfuzz::UnpackFiles(data, size, kNames));
    kivfuzz::RefusedAsDamage([&] { fw::fs::CompleteFileSets(fw::CString(folder)); });
    return 0;
}
