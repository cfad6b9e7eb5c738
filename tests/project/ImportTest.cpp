// What the panel and the recorded-data transfer do through the project:
// history steps of transferred measurements, channel texts that name other
// channels, and saving before a measurement.

#include "tests/project/ProjectFixture.h"

#include "framework/core/Services.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/ProjectStrings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace prjtest;

namespace {

class Import : public ProjectFixture {
protected:
    void SetUp() override
    {
        doc = NewProject();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use doc
        // without checking it.
        ASSERT_NE(doc, nullptr);
        record.path = "/card/KIV00001.DAT";
        record.startTime = 45000.25;
        record.interval = 1000;  // ms: one second per sample
        record.method = 1;
        record.cycleCount = 12;
    }

    CKIV5980Doc* doc = nullptr;
    CKIV5980Doc::ImportRecord record;
};

TEST_F(Import, StepHoldsTheMeasurementsTimesAndTheCardFile)
{
    doc->AppendHistoryStep(record);
    const CMMAObject& h = doc->GetHistory();
    ASSERT_EQ(h.GetLastIndex(), 0);
    EXPECT_DOUBLE_EQ(h.GetStepTime(0).m_dt, 45000.25);
    EXPECT_EQ(h.GetMeasureMethod(0), 1);
    EXPECT_DOUBLE_EQ(h.GetCycleCount(0), 12);
    EXPECT_EQ(h.GetCardFileName(0).str(), "KIV00001.DAT");
    const int values = doc->GetBoxArray().GetTankList().GetDataCount();
    const CADSetPrf& ad = doc->GetBoxArray().GetADSet();
    // A run of n values spans n - 1 intervals. The interval is first divided by the unit factor:
    // with a factor of 1000 and 11 values, the 1000 ms record gives 1 * 10 = 10.
    EXPECT_DOUBLE_EQ(h.GetDuration(0), 1000 / ad.GetUnitFactor(-1) * (values - 1));
    EXPECT_EQ(h.GetDurationUnit(0), static_cast<int16_t>(ad.GetUnitCaptionId()));
    EXPECT_EQ(h.GetTitle(0).str(), doc->GetTestTitle().str());
}

TEST_F(Import, TemporaryMeasuringSystemCarriesSettingsAndGoesAgain)
{
    ASSERT_TRUE(doc->GetBoxArray().SetChannelText(0, 1000, "Load"));
    // The label has to be on the project's own system before this call, because the temporary
    // system takes its settings over when the import begins.
    ASSERT_TRUE(doc->BeginImportBoxArray(ProfileOf({{1, 2}}), doc->GetBoxArray().GetADSet()));
    CBoxArray& active = doc->GetActiveBoxArray();
    // Addresses are compared, since the question is which object is active, not whether two
    // systems hold equal settings.
    EXPECT_NE(&active, &doc->GetBoxArray());
    fw::CString name;
    active.GetChannelText(0, 1000, name);
    EXPECT_EQ(name.str(), "Load");
    doc->EndImportBoxArray();
    EXPECT_EQ(&doc->GetActiveBoxArray(), &doc->GetBoxArray());
}

TEST_F(Import, OutputSourcesAreNamedByChannelName)
{
    CBoxArray& system = doc->GetBoxArray();
    // Output channels follow the measuring channels, so the measuring count is the index of the
    // first output.
    const int output = system.GetMeasuringCount();
    ASSERT_GT(system.GetOutputCount(), 0);
    ASSERT_TRUE(system.SetChannelText(2, 1000, "Load"));
    ASSERT_TRUE(doc->SetChannelText(23, 0, output, "Load", nullptr));
    // Sources are stored one-based with 0 kept for OFF, so channel index 2 becomes 3, and a
    // leading minus makes it -3.
    EXPECT_EQ(system.GetChannelValue(output, 23), 3);
    ASSERT_TRUE(doc->SetChannelText(44, 0, output, "- Load", nullptr));
    EXPECT_EQ(system.GetChannelValue(output, 44), -3);
    ASSERT_TRUE(doc->SetChannelText(23, 0, output, "OFF", nullptr));
    EXPECT_EQ(system.GetChannelValue(output, 23), 0);
    EXPECT_FALSE(doc->SetChannelText(23, 0, output, "nobody", nullptr));
}

TEST_F(Import, SavingBeforeAMeasurementAsksForANameOnce)
{
    const std::string path = PathOf("m.kivp");
    // One answer is scripted for two calls.
    dialogs.AnswerSave(path.c_str());
    EXPECT_TRUE(doc->SaveForMeasurement());
    EXPECT_EQ(doc->GetPathName().str(), path);
    EXPECT_TRUE(doc->SaveForMeasurement()) << "saved and unchanged: no second dialog";
}

} // namespace
