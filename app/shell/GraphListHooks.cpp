/*
 * Connects the marker list's voice marks to the program's sound output, then installs the chart
 * graph lists.
 */
#include "app/shell/GraphListHooks.h"

#include "docbase/settings/SoundOutput.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StaticInstall.h"
#include "instrument/system/MarkerList.h"

namespace {

// Voice marks play through the program's sound output.
class CMarkerSound final : public IMarkerSound {
public:
    // The sound output is looked up at each playback, so no reference to it is kept here.
    void PlayFileAsync(const fw::CString& path) override { SoundOutput().PlayFileAsync(path); }
};

} // namespace

FW_START_UP_CODE void InstallGraphListHooks()
{
    fw::InstallStatic<IMarkerSound, CMarkerSound>();
    InstallChartGraphLists();
}
