// A frequency record as the program brings it in: its keyword header
// (".HED") and its count file (".DAT"), fetched from a control unit's
// memory through the link or read from a card folder copied to the
// computer, into the analyses of a measuring system of one control unit.
// The first byte picks the way; the rest is a pack of the two files.

#include "fuzz/FuzzTarget.h"

#include "fuzz/FilePack.h"
#include "fuzz/OneUnitSystem.h"
#include "fuzz/ScriptedUnit.h"
#include "frequency/model/HistCountArray.h"
#include "instrument/meter/Kiv406FileInfo.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"

#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 2> kNames = {"F0001.HED", "F0001.DAT"};

CBoxArray& System()
{
    static CBoxArray* system = [] {
        auto* s = new CBoxArray;
        s->BuildFromProfile(kivfuzz::OneUnitProfile());
        return s;
    }();
    return *system;
}

} // namespace

KIV_FUZZ_TARGET(freq_count_file_fuzz)
{
    kivfuzz::RegisterEverything();
    static kivfuzz::RetryOnce question;
    static const bool installed = (InstallContinueQuestion(&question), true);
    (void)installed;
    if (size < 1)
        return 0;
    const bool fromUnit = (data[0] & 1) == 0;
    std::string header, counts;
    for (const kivfuzz::PackedFile& file : kivfuzz::UnpackFiles(data + 1, size - 1, kNames))
        (file.name == kNames[0] ? header : counts) = std::string(file.bytes);
    static const std::string folder = kivfuzz::ScratchFolder() + "/freqcard";
    CKiv406FileInfo entry;
    entry.m_headerSize = static_cast<int>(header.size());
    entry.m_dataSize = static_cast<int>(counts.size());
    std::vector<CKiv406FileInfo> list{entry};
    const CBoxArray::FileVectors vectors{&list};
    CHistCountArray analyses;
    CBoxArray& system = System();
    question.Reset();
    if (fromUnit) {
        // The unit sends each file as one block, the header first.
        const std::string said = header + counts;
        kivfuzz::ScriptedUnit unit(said);
        list[0].m_name = "F0001";
        CKivMeter* meter = system.GetBox(0)->GetMeter();
        meter->SetInterface(&unit);
        kivfuzz::RefusedAsDamage([&] { system.ReadHistFilesFromUnit(vectors, analyses, 0); });
        meter->SetInterface(nullptr);
    } else {
        kivfuzz::WriteFolder(folder, {{kNames[0], header}, {kNames[1], counts}});
        list[0].m_name = (folder + "/F0001").c_str();
        kivfuzz::RefusedAsDamage([&] { system.ReadHistFilesFromFolder(vectors, analyses, 0); });
    }
    analyses.RemoveAll();
    return 0;
}
