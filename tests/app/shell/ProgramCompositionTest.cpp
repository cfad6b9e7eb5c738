// The program installs every slot that the lower layers reach up through.
// A required slot has no answer of its own: used empty it throws naming
// itself. An optional one has an answer of its own, but the program still
// fills those it has an implementation for.

#include "app/shell/ProgramComposition.h"
#include "app/shell/ProjectProfileReader.h"
#include "app/shell/ZELApp.h"
#include "canvoicegps/views/settings/SlotChoices.h"
#include "canvoicegps/voice/VoicePlayback.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphListPrf.h"
#include "chart/model/ListGraphDialogs.h"
#include "common/calc/DataFormat.h"
#include "data/model/GpsMapUpload.h"
#include "data/views/DataSetSelect.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/GraphTimeList.h"
#include "docbase/doc/KivDocBase.h"
#include "docbase/graphpage/ZELBitmap.h"
#include "docbase/settings/AppSettings.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "framework/ui/WindowIcons.h"
#include "frequency/document/HistOutChooser.h"
#include "frequency/document/ProgramFileVersion.h"
#include "frequency/model/HistFileAccess.h"
#include "frequency/views/HistGraphMaker.h"
#include "graphdoc/model/GraphDocHooks.h"
#include "grid/model/TableFaces.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/model/objects/ObjectDialogs.h"
#include "instrument/ContinueQuestion.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/MarkerList.h"
#include "instrument/unit/Unit463Services.h"
#include "measure/views/panel/AlarmSound.h"
#include "measure/views/panel/MeasureBar.h"
#include "measure/views/panel/MeasureCommands.h"
#include "measure/views/panel/MeasureLink.h"
#include "measure/views/panel/MeasureOptions.h"
#include "measure/views/panel/ProgramPanelSettings.h"
#include "project/model/DataHeaderReader.h"
#include "project/model/GraphListArchive.h"
#include "project/model/ProjectFileReaders.h"
#include "project/model/ProjectHost.h"
#include "project/views/DataTextOptions.h"
#include "project/views/pages/HistoryPageServices.h"
#include "project/views/pages/PrjGraphView.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Empties the slot of I; answers how to put back what was there.
template <class I> std::function<void()> Empty()
{
    // Install answers what was in the slot before, and that pointer is all the returned function
    // needs. A slot that was empty gets nothing put back, so what ComposeProgram installs there
    // stays after the test.
    I* const was = fw::Install<I>(nullptr);
    return [was] {
        if (was)
            fw::Install<I>(was);
    };
}

// Slots of different types share one table by hiding the type behind functions. Calling empty
// clears the slot and answers the function that restores it, and filled only looks whether
// something is installed.
struct SlotRow {
    const char* name;
    std::function<std::function<void()>()> empty;
    std::function<bool()> filled;
    // What a lower layer does with the slot; none where it is reached only
    // from inside a command.
    std::function<void()> reach;
};

// Builds a row for I. Nothing is called here: the three functions are only stored, so the table
// can be made whatever state the slots are in.
template <class I> SlotRow Slot(const char* name, std::function<void()> reach = {})
{
    return {name, Empty<I>, [] { return fw::Installed<I>() != nullptr; }, std::move(reach)};
}

// The list of slots that must be filled before a lower layer may use them. A new required slot
// needs a row here, or this test will not notice when the program forgets it.
const std::vector<SlotRow>& RequiredSlots()
{
    // The table is built once and later calls answer the same rows. Where the accessor alone would
    // not show enough, the row goes on to call a method, as with MeterProfile, so the installed
    // object must also answer without throwing.
    static const std::vector<SlotRow> rows{
        Slot<IProjectHost>("project host", [] { ProjectHost().MeterProfile(); }),
        Slot<IMeasureBar>("measurement bar", [] { MeasureBar(); }),
        Slot<IAlarmSound>("alarm sound", [] { AlarmSound(); }),
        Slot<IMeasureLink>("measurement link", [] { MeasureLink(); }),
        Slot<IProjectProfileReader>("project profile reader", [] { ProjectProfileReader(); }),
        Slot<IMeasureOptionStore>("measurement options", [] { MeasureOptionStore(); }),
        Slot<CProgramPanelSettings>("program's panel settings", [] { ProgramPanelSettings(); }),
        Slot<IDataDocHost>("data documents' host", [] { DataDocHost().NewDocIdent(); }),
        Slot<IGraphPageHost>("graph pages' host", [] { GraphPageHost().PrintAtPaperSize(); }),
        Slot<IGraphDocDialogs>("graph dialogs", [] { GraphDocDialogs(); }),
        Slot<IGraphObjectDialogs>("graph objects' dialogs", [] { GraphObjectDialogs(); }),
        Slot<IHistGraphMaker>("frequency graph maker", [] { HistGraphMaker(); }),
        Slot<IHistoryPageServices>("history pages' services", [] { HistoryPageServices(); }),
        Slot<IAlarmSettingsDialog>("alarm settings dialog"),
        Slot<IAdDialog>("sampling dialog"),
        Slot<IDataListTextSheet>("data list's text dialog"),
        Slot<IGpsMapPointDialog>("map points dialog"),
        Slot<IRowRangeDialog>("row range dialog"),
        Slot<ISlotChooser>("GPS slot chooser"),
        Slot<IMarkerSound>("marker sound"),
        Slot<IProgramFileVersion>("program's file version"),
        Slot<IHistOutChooser>("VO-8025 output dialog"),
        Slot<CMeasureCommands>("measurement commands", [] { MeasureCommands(); }),
        Slot<CDataFormat>("number-format table", [] { MainFormatTable(); }),
        Slot<IHistFileAccess>("frequency-data files", [] { HistFileAccess(); }),
        Slot<IGraphDocumentLookup>("graph documents' lookup", [] { FindGraphDocument(CDocIdent()); }),
        Slot<IGraphDocumentTanks>("graph documents' tanks"),
        Slot<IListGraphDialogs>("list graph's dialogs"),
        Slot<IProjectListGraph>("project's list graph"),
        Slot<IUnit463Services>("CAN/voice/GPS unit services", [] { Unit463Services(); }),
        Slot<IGraphTimeListFactory>("time list graphs", [] { CreateGraphTimeList(); }),
        Slot<IGraphListArchive>("time list graphs' archive", [] { GraphListArchive(); }),
        Slot<IDataHeaderReader>("data-file header reader", [] { DataHeaderReader(); }),
        Slot<IEditorCommit>("cell editors' commit before a save"),
    };
    return rows;
}

// Optional slots that the program has an implementation for.
const std::vector<SlotRow>& FilledOptionalSlots()
{
    // These rows have no reach function, since an empty optional slot does not throw. They are
    // only checked for being filled after composition.
    static const std::vector<SlotRow> rows{
        Slot<fw::IProgramStrings>("program's texts"),
        Slot<fw::IWindowIcons>("window icons"),
        Slot<IContinueQuestion>("countdown question"),
        Slot<IBitmapMaker>("bitmap maker"),
        Slot<IVoicePlayback>("voice playback"),
        Slot<ITableFaces>("table faces' readying"),
    };
    return rows;
}

// Three steps in a fixed order: empty the slots and see that the required ones throw, compose the
// program and see them filled, then put back what was there.
TEST(ProgramComposition, FillsEverySlotTheLowerLayersReachUpThrough)
{
    // The slots are process-wide, and other tests in the same program may have filled them.
    // Emptying them first makes sure that what is found later was installed by ComposeProgram.
    std::vector<std::function<void()>> restore;
    for (const auto* rows : {&RequiredSlots(), &FilledOptionalSlots()})
        for (const SlotRow& row : *rows)
            restore.push_back(row.empty());
    // The throws are checked only after all listed slots are empty, so an accessor that leans on
    // another slot cannot be answered by one still filled.
    for (const SlotRow& row : RequiredSlots()) {
        // Rows without a reach function are passed over here; for them only the filled check after
        // composition counts.
        if (row.reach) {
            EXPECT_THROW(row.reach(), std::logic_error) << row.name << " answers without an implementation";
        }
    }

    // One call has to fill the whole table. No application object is made in this test, so
    // composition may not depend on one.
    ComposeProgram();
    for (const auto* rows : {&RequiredSlots(), &FilledOptionalSlots()}) {
        for (const SlotRow& row : *rows) {
            EXPECT_TRUE(row.filled()) << row.name;
            // A filled slot is not enough where a reach function is given: the same call that
            // threw before must now go through.
            if (row.reach) {
                EXPECT_NO_THROW(row.reach()) << row.name;
            }
        }
    }
    // Data documents reach the application's documents through the
    // program's one host, whichever application object runs.
    EXPECT_EQ(&DataDocHost(), &CAppDataDocHost::Program());

    // Each function touches only its own slot, so the order does not matter. The checks above are
    // EXPECT and not ASSERT, so a failed one does not return early and skip this loop.
    for (const auto& back : restore)
        back();
}

} // namespace
