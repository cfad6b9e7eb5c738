/*
 * Readies a project for a measurement run and reads back what the run stored. PanelOnFirstProject
 * waits for the project window, shortens its record and then opens the panel. LastRecordCounts
 * goes from the panel's document to its newest history entry and opens that data file. The
 * program's objects are touched inside OnGui, so callers stay on the test's own thread.
 */
#include "tests/road/PanelRoadSteps.h"

#include "common/tank/UseTankList.h"
#include "data/model/KivDataDoc.h"
#include "framework/ui/MDIFrameWnd.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "tests/road/RoadDriver.h"
#include "tests/road/RoadEmulator.h"
#include "tests/support/project/ShortRecord.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace road {

CKeisokuPanelWnd* Panel()
{
    return MeasureCommands().PanelWindow();
}

CKIV5980Doc* ActiveProject()
{
    fw::CMDIChildWnd* child = ActiveChild();
    // The cast gives nullptr when the active window shows another kind of document; ShortRecord
    // then returns false.
    return dynamic_cast<CKIV5980Doc*>(child ? child->GetActiveDocument() : nullptr);
}

bool PanelOpen()
{
    return OnGui([] { return Panel() != nullptr; });
}

bool ShortRecord(int samples)
{
    return OnGui([samples] {
        CKIV5980Doc* doc = ActiveProject();
        return doc && kivtest::ApplyShortRecord(*doc, samples);
    });
}

fw::CMDIChildWnd* PanelOnFirstProject(int samples)
{
    if (!WaitFor([] { return ActiveChildClass() == "CProjectFrame"; }, 30, "the project window") ||
        !WaitForSettledChild(10))
        return nullptr;
    if (!ShortRecord(samples)) {
        ADD_FAILURE() << "the project set to a short record";
        return nullptr;
    }
    if (!OpenPanelByF9())
        return nullptr;
    return OnGui([] { return ActiveChild(); });
}

std::pair<int, int> LastRecordCounts(int samples)
{
    return OnGui([samples] {
        std::pair<int, int> found{-1, 0};
        CKeisokuPanelWnd* panel = Panel();
        if (!panel)
            return found;
        CKIV5980Doc& doc = panel->Document();
        // The data file sits in a folder of its own name: a record named run1 is read from
        // run1/run1.kivd under the data folder.
        const fw::CString name = doc.GetHistory().GetDataFileName(doc.GetHistory().GetLastIndex());
        CKivDataDoc data;
        if (name.IsEmpty() ||
            !data.OnOpenDocument(fw::CString(
                (std::filesystem::path(doc.GetDataFolder().str()) / name.str() / (name.str() + ".kivd")).string())))
            return found;
        found.first = data.GetAdSet().m_nNum;
        CUseTankList& used = data.GetUseTanks();
        // A mismatch sets the count to -1000, so matches after it leave it negative: channels of
        // 300, 299 and 300 samples checked against 300 give 1, -1000, -999. Empty slots are
        // skipped.
        for (int c = 0; c < used.GetSize(); ++c)
            if (CDataTankObject* tank = used.GetObjectAt(c); tank && tank->GetDataCount() == samples)
                ++found.second;
            else if (tank)
                found.second = -1000;
        return found;
    });
}

} // namespace road
