/*
 * Runs input bytes through the archive readers, once the locale, classes and services they rely on
 * are in place. Each read function calls RegisterEverything first; the first call does the work
 * and later ones find it done. ReadOneOf builds a class tag in front of the input and hands the
 * result to ReadObjectOf. That and ReadBodyOf load through an archive with a 16-byte buffer,
 * inside RefusedAsDamage. The scratch folder is made when first asked for, which the setup already
 * does, and goes at exit.
 */
#include "chart/model/ChartClasses.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/ListGraphClasses.h"
#include "grid/model/GridClasses.h"
#include "fuzz/FuzzTarget.h"

#include "canvoicegps/Kiv463Unit.h"
#include "common/base/CommonBaseClasses.h"
#include "common/resources/ProgramStrings.h"
#include "common/cache/CacheClasses.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/DataFormat.h"
#include "common/tank/TankClasses.h"
#include "data/model/ChartGraphLists.h"
#include "data/model/DataHeaderReaderImpl.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocBase.h"
#include "docbase/graphpage/GraphPageClasses.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/Object.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StaticInstall.h"
#include "framework/core/Services.h"
#include "frequency/model/FrequencyModelClasses.h"
#include "instrument/check/CheckClasses.h"
#include "instrument/meter/MeterClasses.h"
#include "instrument/system/SystemClasses.h"
#include "instrument/unit/UnitClasses.h"
#include "tests/support/doc/DocumentStandIns.h"
#include "tests/support/project/ProjectHostStub.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace kivfuzz {

std::map<std::string, TargetFn>& Targets()
{
    // Targets register from static initialisers of other source files, whose order is not fixed; a
    // local static is built by whichever call comes first.
    static std::map<std::string, TargetFn> targets;
    return targets;
}

bool RegisterTarget(const char* name, TargetFn fn)
{
    // A second registration under the same name replaces the first.
    Targets()[name] = fn;
    // The value exists so that a static variable's initialiser can make the call.
    return true;
}

namespace {

// Messages about a damaged input are the readers' normal answer; printing
// each would slow the run down to the terminal's pace.
class QuietPrompt final : public fw::IPrompt {
public:
    int MessageBox(const fw::CString&, unsigned flags, unsigned, unsigned) override
    {
        return fw::DefaultButtonAnswer(flags);
    }
};

} // namespace

void RegisterEverything()
{
    // The language runs this initialiser once, even when threads race to it. If it throws, the
    // next call starts it again from the top.
    static const bool done = [] {
        // As the program starts: its texts (messages name what failed),
        // numbers in the C locale, dates in one fixed zone.
        std::setlocale(LC_ALL, "C.UTF-8");
        // Must follow the LC_ALL call, which sets the numeric category too.
        std::setlocale(LC_NUMERIC, "C");
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
        InstallProgramStrings();
        fw::InstallStatic<CDataFormat>();
        fw::RegisterClasses();
        RegisterCommonBaseClasses();
        RegisterTankClasses();
        RegisterCacheClasses();
        RegisterCalcClasses();
        RegisterUnitClasses();
        RegisterMeterClasses();
        RegisterSystemClasses();
        RegisterCheckClasses();
        RegisterFrequencyModelClasses();
        RegisterCanVoiceGpsClasses();
        RegisterGraphPageClasses();
        RegisterGridClasses();
        RegisterChartClasses();
        // The documents' graphs and the data files' headers as the
        // program has them.
        InstallChartGraphLists();
        fw::InstallStatic<IDataHeaderReader, CKivDataHeaderReader>();
        fw::InstallStatic<IEditorCommit, kivtest::NoCellEditors>();
        // Creates the scratch folder, so a failure to make it surfaces here as an exception.
        SetCacheTankFolder(ScratchFolder().c_str());
        // Static because only its address is installed, and it is needed long after this lambda
        // returns.
        static QuietPrompt prompt;
        fw::InstallPrompt(&prompt);
        // Project files read here open no window and reach no panel.
        static kivtest::ProjectHostStub projectHost;
        fw::Install<IProjectHost>(&projectHost);
        // Documents read here take identities and look for one another
        // among none.
        static CDataDocHost documents;
        InstallDataDocHost(&documents);
        return true;
    }();
    (void)done;
}

void ReadObjectOf(const uint8_t* data, size_t size, const fw::CRuntimeClass* expected, int64_t mostValues)
{
    RegisterEverything();
    fw::CMemFile file(std::span<const uint8_t>(data, size));
    RefusedAsDamage([&] {
        fw::CArchive ar(&file, fw::CArchive::load, 16);
        // Has to be set before the read it bounds.
        ar.m_mostValues = mostValues;
        std::unique_ptr<fw::CObject> object(ar.ReadObject(expected));
    });
}

void ReadOneOf(const uint8_t* data, size_t size, std::initializer_list<const char*> classNames, int64_t mostValues)
{
    RegisterEverything();
    // Guards both the read of the first byte and the modulo by the number of names.
    if (size == 0 || classNames.size() == 0)
        return;
    // With three names, a first byte of 7 picks index 7 % 3 = 1.
    const char* name = classNames.begin()[data[0] % classNames.size()];
    const fw::CRuntimeClass* cls = fw::CRuntimeClass::FromName(name);
    if (!cls)
        std::abort();  // a target names a class that is not registered
    std::vector<uint8_t> bytes;
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    // The tag is 0xFFFF, the low 16 bits of the schema, the name's length and the name without a
    // terminator. A four-letter class of schema 1 starts FF FF 01 00 04 00, followed by its
    // letters.
    const std::string_view text(name);
    put16(0xFFFF);
    put16(static_cast<uint16_t>(cls->schema & 0xFFFF));
    put16(static_cast<uint16_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), data + 1, data + size);
    // The tag already names the class, so no expected class is given.
    ReadObjectOf(bytes.data(), bytes.size(), nullptr, mostValues);
}

void ReadBodyOf(fw::CObject& object, const uint8_t* data, size_t size)
{
    RegisterEverything();
    fw::CMemFile file(std::span<const uint8_t>(data, size));
    RefusedAsDamage([&] {
        fw::CArchive ar(&file, fw::CArchive::load, 16);
        // Called directly, so the bytes start with the object's data and no class tag. The object
        // stays the caller's and may be partly loaded after a refusal.
        object.Serialize(ar);
    });
}

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kivfuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards the pattern holds the real folder name.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder");
        // atexit takes a plain function, which cannot capture, hence the static copy. It is built
        // before the handler is registered, so it is destroyed only after the handler has run.
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return pattern;
    }();
    return folder;
}

} // namespace kivfuzz
