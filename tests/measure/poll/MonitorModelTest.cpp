// The monitor's trend copy of the channels and the alarm window's rows.

#include "tests/measure/poll/PanelFixture.h"

#include "common/calc/CashCalcuDataTank.h"
#include "measure/model/poll/AlarmList.h"

#include <map>

namespace {

using paneltest::PanelTest;

// Each sample is stamped first and stored second. The test clock moves 1500 ms between the two
// samples, so the time tank holds 0.0 and then 1500 / 1000 = 1.5 in its unit "sec".
TEST_F(PanelTest, TrendSamplesCarryTheirElapsedTimeFromTheFirstSample)
{
    Connect(1);
    System().SetTankDisplayModes();
    CMoniSPTankData& trend = Doc().GetMonitorChannelSet();
    std::vector<int16_t> watched{0, 1};
    trend.StampTime();
    trend.StoreValues(System().GetTankList(), watched);
    services.clock.Advance(1500);
    trend.StampTime();
    trend.StoreValues(System().GetTankList(), watched);
    CDataTankObject* time = trend.GetTimeTank();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(trend.GetDataCount(), 2);
    EXPECT_DOUBLE_EQ(time->GetValue(0), 0.0);
    EXPECT_DOUBLE_EQ(time->GetValue(1), 1.5);
    EXPECT_EQ(time->GetUnit(), fw::CString("sec"));
}

TEST_F(PanelTest, TrendPastItsLimitStartsOverEmpty)
{
    Connect(1);
    System().SetTankDisplayModes();
    CMoniSPTankData& trend = Doc().GetMonitorChannelSet();
    std::vector<int16_t> watched{0};
    trend.StoreValues(System().GetTankList(), watched);
    ASSERT_EQ(trend.GetDataCount(), 1);
    // One past the limit is the smallest count that triggers the restart. The set is not cut back
    // to the limit: its count drops to 0, and its first tank is emptied with it.
    trend.SetDataCount(CMoniSPTankData::kMaxSamples + 1, false);
    EXPECT_EQ(trend.GetDataCount(), 0);
    EXPECT_EQ(trend.GetObjectAt(0)->GetDataCount(), 0);
}

TEST_F(PanelTest, AlarmRowsNameChannelsAndStatesAndMapBackToTheirChannels)
{
    // Channels count from 0 and their names from 1, so 4 reads CH5. The state is a bit mask: 1 is
    // Low, 6 sets the two bits of Upp and Over, and 7 sets all three.
    struct Case {
        int channel;
        int state;
        const char* first;
        const char* stateText;
    } cases[] = {{4, 1, "CH5", "Low"}, {502, 6, "NO3", "Upp/Over"}, {0, 7, "CH1", "Upp/Low/Over"}};
    CKivSPTankData tanks;
    std::map<CDataTankObject*, int> states;
    for (const Case& c : cases) {
        CCalcuDataTank* tank = tanks.GetOrCreateChannel(c.channel);
        ASSERT_NE(tank, nullptr);
        states[tank] = c.state;
    }
    CAlarmList list;
    // The callback supplies the alarm of each tank, with state 0 for a tank that has no entry. The
    // return value is the highest state met, here 7 out of 1, 6 and 7.
    const int highest = list.Rebuild(tanks, [&](int, CDataTankObject* t) {
        CAlarmList::Alarm alarm;
        alarm.state = states.count(t) ? states[t] : 0;
        return alarm;
    });
    EXPECT_EQ(highest, 7);
    ASSERT_EQ(list.Rows().size(), 3u);
    // The rows are matched to their cases by channel, so the test does not depend on the order in
    // which they are listed.
    for (const auto& row : list.Rows()) {
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (k.channel == row.channel)
                c = &k;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(CAlarmList::Field(row.text, 0), fw::CString(c->first)) << c->first;
        EXPECT_EQ(CAlarmList::Field(row.text, 3), fw::CString(c->stateText)) << c->first;
        EXPECT_EQ(CAlarmList::ChannelOfRow(row.text), c->channel) << c->first;
    }
    states.clear();
    // A default alarm raises no state, so this rebuild has to return 0 and drop the three rows
    // left by the previous one.
    EXPECT_EQ(list.Rebuild(tanks, [&](int, CDataTankObject*) { return CAlarmList::Alarm(); }), 0);
    EXPECT_TRUE(list.Rows().empty());
}

} // namespace
