// The GPS and CAN files of a CAN/voice/GPS unit brought in by the
// transfers that follow a box's waveform data, into the GPS and CAN tank
// lists of a measuring system of one control unit: from the unit's memory
// (the size the unit lists for the port's file, then the file streamed
// with "DAT", the header part first, in the transfer's chunks) or from a
// card folder copied to the computer. The first byte picks the kind
// (bit 0: CAN) and the way (bit 1: folder); the rest is what the unit
// sends, or the file.

#include "fuzz/FuzzTarget.h"

#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/Kiv463Unit.h"
#include "common/calc/GpsCanTankLists.h"
#include "fuzz/CompanionTransfer.h"
#include "fuzz/OneUnitSystem.h"
#include "fuzz/ScriptedUnit.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/CanUpdate.h"
#include "measure/model/GpsUpdate.h"

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace {

// Built once: its tanks are cache files, too dear to make for every input.
// What an input leaves behind (the GPS and CAN tanks, the CAN messages of
// the unit) is emptied before the next.
CBoxArray& System()
{
    static CBoxArray* system = [] {
        auto* s = new CBoxArray;
        s->BuildFromProfile(kivfuzz::OneUnitProfile());
        return s;
    }();
    return *system;
}

constexpr int kCanPort = 1;

void EmptyCompanionData(CBoxArray& system)
{
    system.GetGpsTanks().DeleteAll();
    system.GetCanTanks().DeleteAll();
    if (auto* unit = dynamic_cast<CKiv463Unit*>(system.GetBox(0)->GetMeter()->GetUnit(kCanPort)))
        unit->Messages().RemoveAll();
}

CKiv406FileInfo Entry(const fw::CString& name)
{
    CKiv406FileInfo entry;
    entry.m_name = name;
    entry.m_unitTypes = kivfuzz::OneUnitProfile().m_unitTypes[0];
    return entry;
}

template <class Transfer> void FromUnit(std::span<const uint8_t> input, kivfuzz::CompanionHost& host)
{
    kivfuzz::ScriptedUnit unit(kivfuzz::AsText(input.data(), input.size()));
    CKivMeter* meter = System().GetBox(0)->GetMeter();
    meter->SetInterface(&unit);
    Transfer transfer(host);
    transfer.SetCurrentFile(Entry("A0001"));
    kivfuzz::RefusedAsDamage([&] {
        if (transfer.Prepare())
            kivfuzz::RunThroughUnit(transfer, host);
    });
    meter->SetInterface(nullptr);
}

template <class Transfer> void FromFolder(std::span<const uint8_t> input, kivfuzz::CompanionHost& host, const char* extension)
{
    // The transfer looks for its own kind's file alone: the file is
    // written over, not the folder made anew.
    static const std::string folder = [] {
        const std::string made = kivfuzz::ScratchFolder() + "/cangps";
        std::filesystem::create_directories(made);
        return made;
    }();
    std::ofstream(folder + "/A0001_02." + extension, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    Transfer main(host), second(host);
    main.SetCurrentFile(Entry((folder + "/A0001").c_str()));
    kivfuzz::RefusedAsDamage([&] {
        if (main.Prepare())
            kivfuzz::RunFromFolder(main, second);
    });
}

} // namespace

KIV_FUZZ_TARGET(can_gps_file_fuzz)
{
    kivfuzz::RegisterEverything();
    if (size < 1)
        return 0;
    CBoxArray& system = System();
    static kivfuzz::CompanionHost host(system);
    host.Reset();
    EmptyCompanionData(system);
    const bool can = (data[0] & 1) != 0;
    const bool folder = (data[0] & 2) != 0;
    const std::span<const uint8_t> input(data + 1, size - 1);
    if (folder)
        can ? FromFolder<CGetCanFileUpdate>(input, host, "CAN") : FromFolder<CGetGPSFileUpdate>(input, host, "GPS");
    else
        can ? FromUnit<CGetCanUpdate>(input, host) : FromUnit<CGetGPSUpdate>(input, host);
    return 0;
}
