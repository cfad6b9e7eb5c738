/*
 * Table() builds one string table from the embedded text on first use; direct callers and the
 * installed service share that same object.
 */
#include "common/resources/ProgramStrings.h"

#include "framework/core/ServiceSlot.h"
#include "framework/core/StartUpCode.h"

namespace kiv {
extern const char kProgramStrings[];
} // namespace kiv

namespace {

fw::CStringTable& Table()
{
    static fw::CStringTable table(kiv::kProgramStrings);
    return table;
}

} // namespace

const fw::CStringTable& ProgramStrings() { return Table(); }

FW_START_UP_CODE void InstallProgramStrings()
{
    fw::Install<fw::IProgramStrings>(&Table());
}
