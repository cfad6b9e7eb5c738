/*
 * Builds a measurement document in memory and stores it through the document's own save.
 * FillMeasurementData lets FillChannels set up boxes, tanks and marks, then enters the document's
 * settings, and rebuilds its channels after that. The WriteMeasurementDataFile overloads work in
 * the calling process and rely on its registered classes, host and cache folder. The Apart variant
 * forks, sets these up in the child and learns the result from its exit status.
 */
#include "tests/support/data/MeasurementDataFile.h"

#include "common/cache/CacheDataTank.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/resources/ProgramStrings.h"
#include "data/model/ChartGraphLists.h"
#include "data/model/DataClasses.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/ServiceSlot.h"
#include "grid/model/GridClasses.h"
#include "instrument/system/SystemClasses.h"
#include "tests/support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace kivtest {

namespace {

void FillChannels(CKivDataBoxArray& boxes, const MeasurementData& data)
{
    const int channels = static_cast<int>(data.names.size());
    // At least one box, so the divisions below never divide by zero.
    const int units = std::max(data.boxes, 1);
    for (int b = 0; b < units; ++b) {
        auto* box = new CKivDataBoxPropaty;
        box->SetName(("BOX" + std::to_string(b + 1)).c_str());
        // The remainder goes to the first boxes: 5 channels on 2 boxes give 3 rows and then 2,
        // which add up to `channels`.
        box->SetRowCount(channels / units + (b < channels % units ? 1 : 0));
        box->CreateColumns();
        boxes.AddBox(box);
    }
    boxes.SetTotalRows(channels);
    boxes.RebuildChannelMap();
    CKivSPTankData& list = boxes.GetTankList();
    list.SetDataCount(data.rows, true);
    list.SetChannelCount(channels);
    for (int ch = 0; ch < channels; ++ch) {
        boxes.SetChannelText(ch, 0, "SET");
        boxes.SetChannelText(ch, 1, data.names[size_t(ch)].c_str());
        boxes.SetChannelText(ch, 13, "V");
        CDataTankObject* tank = list.GetObjectAt(ch);
        for (int i = 0; i < data.rows; ++i)
            tank->SetValue(i, data.value(ch, i));
    }
    // Given values stand in for the formula, which FillMeasurementData enters only when `sumValue`
    // is empty.
    if (data.sumValue) {
        CCashCalcuDataTank* sum = list.CreateChannelTank(500, -1, true);
        sum->SetName("SUM");
        for (int i = 0; i < data.rows; ++i)
            sum->SetValue(i, data.sumValue(i));
    }
    boxes.GetSourceCodes().assign(size_t(channels), 0);
    // The start time counts in days and a sample lasts 0.01 s, so mark 200 lies 2 s after the
    // start.
    for (int32_t index : data.marks)
        boxes.GetMarkers().AddTail(new CMarkerObj(fw::COleDateTime(data.startTime + index * 0.01 / 86400), index));
}

} // namespace

bool FillMeasurementData(CKivDataDoc& doc, const MeasurementData& data)
{
    if (!doc.CreateNewContents())
        return false;
    FillChannels(doc.GetBoxArray(), data);
    doc.SetTitleText("振動試験");
    doc.SetMeasureMethod(2);
    doc.SetStartTime(data.startTime);
    doc.SetCycleCount(3);
    if (!data.cardFileName.empty())
        doc.SetCardFileName(data.cardFileName.c_str());
    doc.GetAdSet().m_nNum = data.rows;
    doc.GetAdSet().m_dClk = 10;
    doc.SetTimeUnit(1);
    doc.RebuildChannels();
    if (!data.sumValue) {
        doc.SetDefinitionText(0, 0, "SUM", nullptr);
        doc.SetDefinitionText(1, 0, "=CH(1)+CH(2)", nullptr);
        doc.RecalculateAll();
        doc.RebuildChannels();
    }
    // As a document made from a measurement: its tables are as long as its
    // channels and samples.
    doc.GetStyle(CKivDataDoc::kStyleChannel)->SetRowCount(doc.GetChannelCount());
    doc.GetStyle(CKivDataDoc::kStyleValues)->SetRowCount(data.rows);
    return true;
}

bool WriteMeasurementDataFile(const std::string& path, const MeasurementData& data)
{
    CKivDataDoc doc;
    // A failed fill ends the expression here, so nothing is saved from a document without
    // contents.
    return FillMeasurementData(doc, data) && doc.OnSaveDocument(fw::CString(path));
}

bool WriteMeasurementDataFile(const std::string& path, int rows, const std::vector<int32_t>& marks)
{
    MeasurementData data;
    data.rows = rows;
    data.marks = marks;
    return WriteMeasurementDataFile(path, data);
}

bool WriteMeasurementDataFileApart(const std::string& path, int rows)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    // What the child installs and registers changes its own copy of the memory only; the caller's
    // process keeps its state.
    if (child == 0) {
        // The recalculation reports its progress in the program's texts.
        InstallProgramStrings();
        RegisterAllClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        RegisterSystemClasses();
        // The graph list goes into the file as the program's save writes it.
        InstallChartGraphLists();
        const std::filesystem::path cache = std::filesystem::path(path).parent_path() / "cache-of-maker";
        std::filesystem::create_directories(cache);
        CCacheDataTank<float>::SetTempFolder(cache.c_str());
        CCacheDataTank<double>::SetTempFolder(cache.c_str());
        bool saved = false;
        {
            // These live in an inner scope because _exit runs no destructors: the host is
            // uninstalled and the manager destroyed while the cache folder still exists.
            CKivDocManager manager;
            CDataDocHost host{&manager};
            fw::ScopedInstall<IDataDocHost> installHost{host};
            saved = WriteMeasurementDataFile(path, rows);
        }
        std::filesystem::remove_all(cache);
        // _exit skips the exit handlers and output buffers inherited from the parent, whose
        // pending output could otherwise be written twice.
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only a child that ended normally has an exit code, so one killed by a signal counts as a
    // failed save.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kivtest
