/*
 * Turns a project's recorded measurement into a data document and checks what survives the change.
 * The fixture opens a new project on a stub host whose profile describes one control unit. A test
 * then makes history record 0 with a start time, and either lets the saver write a data folder and
 * opens the result, or builds a document straight from the project in memory. Folder names, unit
 * types, filter texts, GPS source codes and grid sizes are compared with the project's own.
 */
#include "tests/data/model/DataFixture.h"

#include "data/model/KivDataBoxPropaty.h"
#include "data/model/MeasurementDataSaver.h"
#include "canvoicegps/Kiv463Unit.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "common/calc/GpsCanTankLists.h"
#include "framework/core/DocTemplate.h"
#include "grid/model/GridStyle.h"
#include "instrument/system/BoxArray.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "instrument/MeterInterfacePrf.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "project/model/ProjectHost.h"
#include "tests/support/link/SystemTestSupport.h"
#include "tests/support/project/ProjectHostStub.h"

#include <filesystem>

namespace datatest {
namespace {

namespace fs = std::filesystem;

class TestProjectHost : public kivtest::ProjectHostStub {
public:
};

class DataFromProjectTest : public DataFixture {
protected:
    // This hides the base function of the same name, and the test framework calls only this one,
    // so the base must be called by hand.
    static void SetUpTestSuite()
    {
        DataFixture::SetUpTestSuite();
        systest::RegisterClassesOnce();
        RegisterCanVoiceGpsClasses();
    }

    DataFromProjectTest()
    {
        // Here host is the project host declared below, which hides the fixture's document host.
        host.profile.SetCount(1);
        host.profile.m_unitTypes[0] = systest::Types({1, 1});
        host.profile.m_ipAddress[0] = 0x7F000001;
        host.profile.m_port[0] = 50000;
        auto* tmpl = new fw::CDocTemplate(129, FW_RUNTIME_CLASS(CKIV5980Doc), nullptr, nullptr);
        tmpl->SetDocStrings(fw::LoadStringText(129).c_str());
        manager.AddDocTemplate(tmpl);
        // The project is opened last, when the host is installed and its profile filled. The
        // pointer is null if the open or the cast fails, so each test checks it first.
        project = dynamic_cast<CKIV5980Doc*>(tmpl->OpenDocumentFile(fw::CString(), false));
    }
    // Documents are closed while the project host is still installed, as members are destroyed
    // only after this body.
    ~DataFromProjectTest() override { manager.CloseAllDocuments(false); }

    TestProjectHost host;
    // Must stay below host: it is then constructed after it and removed before it.
    fw::ScopedInstall<IProjectHost> installHost{host};
    CKIV5980Doc* project = nullptr;
};

TEST_F(DataFromProjectTest, EachMeasurementGetsAFolderOfItsOwn)
{
    ASSERT_NE(project, nullptr);
    project->SetPathName(fw::CString((dir / "proj.kivp").string()), false);
    CMMAObject& history = project->GetHistory();
    // Makes record 0 and marks it as the latest, which is the one the saver takes.
    history.Grow(0);
    history.SetLastIndex(0);
    history.SetStepTime(0, fw::COleDateTime(2024, 1, 31, 12, 0, 0).m_dt);
    history.SetCardFileName(0, "REC0007");

    CKivMeasurementDataSaver saver;
    fw::CString first, second;
    ASSERT_EQ(saver.SaveFromProject(*project, first), 1);
    // The start time hasn't changed, so the plain name is already in use and the second save gets
    // a suffix.
    ASSERT_EQ(saver.SaveFromProject(*project, second), 1);
    // The name is D with the start as two-digit year, month, day, hour, minute and second: 31
    // January 2024, 12:00:00 gives D240131120000.
    EXPECT_EQ(first, "D240131120000");
    EXPECT_EQ(second, "D240131120000_1");
    const fs::path data(project->GetDataFolder().str());
    const fs::path file = data / "D240131120000" / "D240131120000.kivd";
    ASSERT_TRUE(fs::exists(file));

    auto doc = Open(file);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetCardFileName(), "REC0007");
    // Without this, two empty documents would pass the comparison below.
    EXPECT_GT(doc->GetChannelCount(), 0);
    EXPECT_EQ(doc->GetChannelCount(), project->GetChannelCount());
    // The record keeps the name of its latest save.
    EXPECT_EQ(history.GetDataFileName(0), "D240131120000_1");
}

// The channel table names each channel's unit from the record's unit types:
// a KIV-427 and a KIV-418 must not come back as a new unit's KIV-417 and
// KIV-437.
TEST_F(DataFromProjectTest, TheSavedDocumentKeepsTheUnitsOfItsControlUnit)
{
    ASSERT_NE(project, nullptr);
    // The fixture opened the project with types 1 and 1. Changing the profile alone doesn't reach
    // the project, so ApplyMeterSettings follows before the save.
    host.profile.m_unitTypes[0] = systest::Types({2, 4});
    project->SetPathName(fw::CString((dir / "proj.kivp").string()), false);
    project->ApplyMeterSettings(host.profile);
    CMMAObject& history = project->GetHistory();
    history.Grow(0);
    history.SetLastIndex(0);
    history.SetStepTime(0, fw::COleDateTime(2024, 3, 1, 8, 0, 0).m_dt);

    CKivMeasurementDataSaver saver;
    fw::CString folder;
    ASSERT_EQ(saver.SaveFromProject(*project, folder), 1);
    auto doc = Open(fs::path(project->GetDataFolder().str()) / folder.str() / (folder.str() + ".kivd"));
    ASSERT_NE(doc, nullptr);
    CDataBoxPropaty* box = doc->GetBoxArray().GetBox(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetUnitType(0), 2);
    EXPECT_EQ(box->GetUnitType(1), 4);
    // Only two types were given, so the third place reads 0.
    EXPECT_EQ(box->GetUnitType(2), 0);
}

// The channel table keeps the low-pass filter and the filter kind as the
// project's input-channel page shows them ("PASS(0)"), not as codes.
TEST_F(DataFromProjectTest, TheChannelTableKeepsTheFilterTextsTheProjectShows)
{
    ASSERT_NE(project, nullptr);
    project->SetPathName(fw::CString((dir / "proj.kivp").string()), false);
    CMMAObject& history = project->GetHistory();
    history.Grow(0);
    history.SetLastIndex(0);
    history.SetStepTime(0, fw::COleDateTime(2024, 3, 2, 8, 0, 0).m_dt);
    CKivMeasurementDataSaver saver;
    fw::CString folder;
    ASSERT_EQ(saver.SaveFromProject(*project, folder), 1);
    auto doc = Open(fs::path(project->GetDataFolder().str()) / folder.str() / (folder.str() + ".kivd"));
    ASSERT_NE(doc, nullptr);
    CBoxArray& system = project->GetBoxArray();
    fw::CString lowPass;
    system.GetChannelDisplayText(kAttrLowPass, 0, lowPass);
    // The literal makes sure that the comparison below isn't between two empty texts.
    EXPECT_EQ(lowPass, "PASS(0)") << "a new project's first channel";
    fw::CString shown;
    doc->GetBoxArray().GetChannelText(0, CKivDataBoxPropaty::kColLowPass, shown);
    EXPECT_EQ(shown, lowPass);
    fw::CString kind, shownKind;
    system.GetChannelDisplayText(kAttrFilterKind, 0, kind);
    // The filter kind is the column right after the low-pass filter.
    doc->GetBoxArray().GetChannelText(0, CKivDataBoxPropaty::kColLowPass + 1, shownKind);
    EXPECT_EQ(shownKind, kind);
}

// Channels fed by a GPS item keep its code, by which the document finds
// its GPS position channels and opens its GPS page.
TEST_F(DataFromProjectTest, GpsFedChannelsKeepTheirSourceCodes)
{
    ASSERT_NE(project, nullptr);
    host.profile.m_unitTypes[0] = systest::Types({1, 8});
    project->SetPathName(fw::CString((dir / "proj.kivp").string()), false);
    project->ApplyMeterSettings(host.profile);
    project->GetHistory().Grow(0);
    project->GetHistory().SetLastIndex(0);
    project->GetHistory().SetStepTime(0, fw::COleDateTime(2024, 3, 2, 8, 0, 0).m_dt);
    CBoxArray& system = project->GetActiveBoxArray();
    // Unit 1 is the second of the two types set above. The cast proves that the settings built the
    // GPS unit before its slots are used.
    auto* unit = dynamic_cast<CKiv463Unit*>(system.GetBox(0)->GetMeter()->GetUnit(1));
    ASSERT_NE(unit, nullptr);
    // The second unit's channels start at 8, so slot 0 feeds channel 8 and slot 2 feeds channel
    // 10.
    ASSERT_TRUE(unit->SetSlotCode(11, 0));
    ASSERT_TRUE(unit->SetSlotCode(12, 2));
    EXPECT_EQ(system.GetChannelValue(8, 201), 11.0);

    CKivDataDoc doc;
    // The document gets its empty contents first, then is filled from the project.
    ASSERT_TRUE(doc.CreateNewContents());
    ASSERT_TRUE(doc.CreateFromProject(*project));
    const std::vector<int16_t>& codes = doc.GetBoxArray().GetSourceCodes();
    // Index 10 is read below, so at least 11 codes are needed.
    ASSERT_GE(codes.size(), 11u);
    EXPECT_EQ(codes[8], 11);
    EXPECT_EQ(codes[10], 12);
    // A GPS-fed channel is on like any other: its unit and format take the
    // channel table's commands, and a format with decimals shows degrees
    // with them.
    EXPECT_TRUE(doc.IsChannelOn(8));
    EXPECT_TRUE(doc.IsChannelOn(10));
    ASSERT_TRUE(doc.SetChannelTableText(CKivDataBoxPropaty::kColFormat, CKivDataBoxPropaty::kColFormat, 8,
                                        "0.0000000", nullptr));
    fw::CString format;
    doc.GetBoxArray().GetChannelText(8, CKivDataBoxPropaty::kColFormat, format);
    EXPECT_EQ(format, "0.0000000");
    CDataTankObject* latitude = doc.GetUseTanks().GetObjectAt(8);
    ASSERT_NE(latitude, nullptr);
    // The tank needs a row before a value can be set in it.
    latitude->SetSize(1, true);
    // This number is exact in binary, so seven decimals print it with plain zeros and no rounding.
    latitude->SetValue(0, 35.6875);
    fw::CString degrees;
    latitude->GetValueText(0, degrees, true);
    EXPECT_EQ(degrees, "35.6875000");

    // The saver starts from the project again, not from the document above, so this checks that
    // the codes also pass through the file.
    CKivMeasurementDataSaver saver;
    fw::CString folder;
    ASSERT_EQ(saver.SaveFromProject(*project, folder), 1);
    auto saved = Open(fs::path(project->GetDataFolder().str()) / folder.str() / (folder.str() + ".kivd"));
    ASSERT_NE(saved, nullptr);
    const std::vector<int16_t>& read = saved->GetBoxArray().GetSourceCodes();
    ASSERT_GE(read.size(), 11u);
    EXPECT_EQ(read[8], 11);
    EXPECT_EQ(read[10], 12);
}

TEST_F(DataFromProjectTest, TheCanAndRawGpsListsTakeTheSizesOfTheRecordedLists)
{
    ASSERT_NE(project, nullptr);
    project->SetPathName(fw::CString((dir / "proj.kivp").string()), false);
    project->GetHistory().Grow(0);
    project->GetHistory().SetLastIndex(0);
    project->GetHistory().SetStepTime(0, fw::COleDateTime(2024, 2, 1, 9, 0, 0).m_dt);
    CBoxArray& system = project->GetActiveBoxArray();
    // Four CAN signals of 12 rows and GPS lists of 9 rows: the sizes differ, so a grid sized from
    // the wrong list would show.
    for (int i = 0; i < 4; ++i)
        system.GetCanTanks().CreateSignalTank(i, -1, 12);
    system.GetGpsTanks().AppendItemTanks(9);

    CKivDataDoc doc;
    ASSERT_TRUE(doc.CreateNewContents());
    ASSERT_TRUE(doc.CreateFromProject(*project));
    CZELGridStyle* raw = doc.GetStyle(CKivDataDoc::kStyleGpsRaw);
    CZELGridStyle* canValues = doc.GetStyle(CKivDataDoc::kStyleCanValues);
    CZELGridStyle* canGraphs = doc.GetStyle(CKivDataDoc::kStyleCanGraph);
    ASSERT_TRUE(raw && canValues && canGraphs);
    EXPECT_EQ(raw->m_sheet.m_nRows, 9);
    EXPECT_EQ(raw->m_sheet.m_nCols, 7);
    // One row for each value and one column for each signal.
    EXPECT_EQ(canValues->m_sheet.m_nRows, 12);
    EXPECT_EQ(canValues->m_sheet.m_nCols, 4);
    EXPECT_EQ(canGraphs->m_sheet.m_nRows, 2) << "one graph per signal";
}

} // namespace
} // namespace datatest
