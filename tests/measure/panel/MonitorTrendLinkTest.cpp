// The monitor trend's tanks follow the project's channel tanks: they show
// the channel's name, unit and format, share its watchers and keep it
// alive while they point at it.

#include "common/cache/CacheDataTank.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/KivSPTankData.h"
#include "common/calc/MoniCalcuDataTank.h"
#include "common/calc/MoniSPTankData.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The trend's cache files go to a folder of the test.
class MonitorTrendLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Float and double caches keep separate static folders, so both are set before a test
        // creates its tanks.
        CCacheDataTank<float>::SetTempFolder(temp.Path().c_str());
        CCacheDataTank<double>::SetTempFolder(temp.Path().c_str());
    }
    kivtest::TempDir temp;
};

// The collection keeps its own reference to the tank it returns. The caller gets a plain pointer,
// valid only while the collection or a linked trend tank still holds the channel.
CCalcuDataTank* Channel(CKivSPTankData& channels, int index, const char* name, const char* unit, int16_t format)
{
    CCalcuDataTank* tank = channels.GetOrCreateChannel(index);
    tank->SetName(name);
    tank->SetUnit(unit);
    tank->SetFormat(format);
    return tank;
}

TEST_F(MonitorTrendLink, ALinkedTankPresentsItsChannelAndAnUnlinkedOneItself)
{
    CKivSPTankData channels;
    Channel(channels, 3, "荷重", "kN", 12);
    CMoniSPTankData trend;
    CMoniCalcuDataTank* tank = trend.CreateItem(3, -1);
    ASSERT_NE(tank, nullptr);
    // The tank's own name is stored apart from the channel's: the link hides it, and clearing the
    // link brings it back.
    tank->SetName("own");
    EXPECT_EQ(tank->GetName(), fw::CString("own"));

    // Linking matches by index, so trend tank 3 gets channel 3 as its source.
    trend.LinkSources(channels);
    EXPECT_EQ(tank->GetSourceTank(), channels.GetObjectAt(3));
    EXPECT_EQ(tank->GetName(), fw::CString("荷重"));
    EXPECT_EQ(tank->GetUnit(), fw::CString("kN"));
    EXPECT_EQ(tank->GetFormat(), 12);

    tank->SetSourceTank(nullptr);
    EXPECT_EQ(tank->GetName(), fw::CString("own"));
}

TEST_F(MonitorTrendLink, WatchersGoToTheChannelAndMoveAlongWithANewLink)
{
    CKivSPTankData channels;
    CCalcuDataTank* first = Channel(channels, 0, "a", "V", 0);
    CMoniSPTankData trend;
    CMoniCalcuDataTank* tank = trend.CreateItem(0, -1);
    // Two displays watched the tank before it was linked.
    tank->AddUse();
    tank->AddUse();
    // The two uses counted while the tank had no source are carried over to the channel, which had
    // none of its own.
    tank->SetSourceTank(first);
    EXPECT_EQ(first->GetUseCount(), 2);
    tank->AddUse();
    EXPECT_EQ(first->GetUseCount(), 3);
    // While linked, the tank reports the channel's count rather than a separate one.
    EXPECT_EQ(tank->GetUseCount(), 3);

    CKivSPTankData rebuilt;
    CCalcuDataTank* second = Channel(rebuilt, 0, "b", "V", 0);
    second->AddUse();  // the channel's own display
    trend.LinkSources(rebuilt);
    // Relinking adds the tank's three watchers to the one already there instead of overwriting it,
    // giving 4. The RemoveUse below then goes to the new channel and leaves 3.
    EXPECT_EQ(second->GetUseCount(), 1 + 3);
    tank->RemoveUse();
    EXPECT_EQ(second->GetUseCount(), 3);
}

TEST_F(MonitorTrendLink, TheTrendKeepsAChannelTheProjectDroppedUntilItLetsGo)
{
    CKivSPTankData channels;
    CCalcuDataTank* source = Channel(channels, 1, "kept", "mm", 0);
    CMoniSPTankData trend;
    CMoniCalcuDataTank* tank = trend.CreateItem(1, -1);
    trend.LinkSources(channels);
    // One reference belongs to the channel list and one to the linked trend tank.
    EXPECT_EQ(source->GetRefCount(), 2);

    // This drops only the list's reference. The link still holds the other, so reading through
    // source stays valid for the next check.
    channels.ReleaseTankAt(1);
    EXPECT_EQ(source->GetRefCount(), 1);
    EXPECT_EQ(tank->GetName(), fw::CString("kept"));

    // The channel is gone for good once the trend follows the list again.
    trend.LinkSources(channels);
    // No channel is left at index 1, so relinking clears the source and gives up the last
    // reference. The source pointer must not be used from here on.
    EXPECT_EQ(tank->GetSourceTank(), nullptr);
}

TEST_F(MonitorTrendLink, StoredValuesLinkTheTanksTheyCreateAndTheElapsedTimeStaysOwn)
{
    CKivSPTankData channels;
    Channel(channels, 2, "temp", "degC", 0);
    CMoniSPTankData trend;
    // Storing creates the missing trend tank for channel 2 and links it at once, with no
    // LinkSources call before it.
    trend.StoreValues(channels, {2});
    auto* tank = dynamic_cast<CMoniCalcuDataTank*>(trend.GetObjectAt(2));
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetSourceTank(), channels.GetObjectAt(2));
    EXPECT_EQ(tank->GetUnit(), fw::CString("degC"));

    // Linking runs over the trend's tanks but must pass over the time tank, which has no channel
    // behind it and keeps its own unit.
    trend.LinkSources(channels);
    auto* time = dynamic_cast<CMoniCalcuDataTank*>(trend.GetTimeTank());
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetSourceTank(), nullptr);
    EXPECT_EQ(time->GetUnit(), fw::CString("sec"));
}

TEST_F(MonitorTrendLink, EveryTankKeepsOnlyASmallWindowInMemoryAndTheRestInItsFile)
{
    CKivSPTankData channels;
    for (int ch = 0; ch < 3; ++ch)
        Channel(channels, ch, "v", "V", 0);
    CMoniSPTankData trend;
    constexpr int kSamples = 237;
    for (int i = 0; i < kSamples; ++i) {
        // One time stamp goes before each row of values, so the time tank and the three channel
        // tanks all end up with 237 entries.
        trend.StampTime();
        trend.StoreValues(channels, {0, 1, 2});
    }
    ASSERT_EQ(trend.GetDataCount(), kSamples);
    for (int ch : {0, 1, 2, CMoniSPTankData::kTimeIndex}) {
        auto* tank = dynamic_cast<CCalcuDataTank*>(trend.GetObjectAt(ch));
        ASSERT_NE(tank, nullptr) << ch;
        auto* cache = dynamic_cast<CCacheFltDataTank*>(tank->GetResultTank());
        ASSERT_NE(cache, nullptr) << ch;
        // The window in memory stays within its limit while the tank still counts all 237 values,
        // so the count must not be taken from the window.
        EXPECT_LE(cache->GetWindowSize(), CMoniSPTankData::kWindowValues) << ch;
        EXPECT_EQ(tank->GetDataCount(), kSamples) << ch;
    }
    // The elapsed times written back read again from the file.
    CDataTankObject* time = trend.GetTimeTank();
    EXPECT_EQ(time->GetValue(0), 0.0);
    // Each index is compared with the one before it, up to the last, 236. Equal times are allowed
    // because samples can follow each other faster than the clock moves; the 60-second bound
    // expects the filling loop to take less than a minute.
    for (int i : {1, 9, 10, 100, kSamples - 1}) {
        EXPECT_GE(time->GetValue(i), time->GetValue(i - 1)) << i;
        EXPECT_LT(time->GetValue(i), 60.0) << i;
    }
}

} // namespace
