// The measuring system against emulated control units, each on its own
// loopback port.

#include "instrument/system/BoxArray.h"

#include "common/base/ZelException.h"
#include "common/cache/CacheDataTank.h"
#include "common/tank/DblDataTank.h"
#include "instrument/ContinueQuestion.h"
#include "instrument/MeterSocket.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/HistCount.h"
#include "tests/emulator/Emulator.h"
#include "tests/emulator/MeterCommands.h"
#include "tests/support/TestSupport.h"
#include "tests/support/link/ContinueQuestionStub.h"
#include "tests/support/link/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using systest::Types;

// The IPv4 loopback address as one number, first octet in the highest byte.
constexpr uint32_t kLoopback = 0x7F000001;

// Gives each test two emulated control units, a system not yet built and a stub that answers the
// continue question. A test picks the unit types with Build or BuildTwo, then connects through
// link.
class SystemLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { systest::RegisterClassesOnce(); }

    void SetUp() override
    {
        // The folder is set once for each sample type, as each instantiation of the template has
        // its own setting.
        CCacheDataTank<float>::SetTempFolder(temp.Path().c_str());
        CCacheDataTank<double>::SetTempFolder(temp.Path().c_str());
        for (int i = 0; i < 2; ++i) {
            emu.AddUnit();
            devices.push_back(std::make_unique<kivemu::MeterEmulator>(emu.Unit(static_cast<size_t>(i))));
        }
        link.SetReplyTimeout(0);
        // A prompt that no test announced is reported as a failure of the running test.
        services.prompt.SetUnexpectedHandler(
            [](const auto& r) { ADD_FAILURE() << "unexpected prompt: " << r.text.c_str(); });
    }

    // Runs before the members are destroyed, so the installed handler never points to a dead stub.
    void TearDown() override { InstallContinueQuestion(previous); }

    // Unit i of the emulator holds these unit types.
    void UnitsOf(int i, std::initializer_list<int> codes)
    {
        // The slots are cleared first, so those after the listed codes hold 0 and nothing is left
        // from an earlier call.
        devices[static_cast<size_t>(i)]->With([&](kivemu::MeterDevice&, kivemu::DeviceState& s) {
            s.unitTypes.fill(0);
            size_t p = 0;
            for (int code : codes)
                s.unitTypes[p++] = code;
        });
    }

    // Both control units share the loopback address, so the port is what tells them apart: profile
    // entry i gets the port of emulator unit i. The helper returns void because ASSERT_TRUE needs
    // that.
    void Build(std::initializer_list<CKivUnitTypes> units)
    {
        CMeterInterfacePrf profile = systest::Profile(units);
        for (int i = 0; i < profile.GetCount(); ++i) {
            profile.m_ipAddress[static_cast<size_t>(i)] = kLoopback;
            profile.m_port[static_cast<size_t>(i)] = emu.Port(static_cast<size_t>(i));
        }
        ASSERT_TRUE(system.BuildFromProfile(profile));
    }

    // The types set in the emulator and those in the profile are kept equal, unit by unit. A
    // change to one list needs the same change in the other.
    void BuildTwo()
    {
        UnitsOf(0, {1, 1, 3});
        UnitsOf(1, {2});
        Build({Types({1, 1, 3}), Types({2})});
    }

    // The transcript in order of arrival: front() is the first command the unit got and back() the
    // latest.
    std::vector<std::string> Lines(int i) { return emu.Unit(static_cast<size_t>(i)).GetTranscript().Lines(); }

    // Members are destroyed from the last to the first, so the order matters: the system goes
    // before the link it was connected through, and the device emulators go before the emulator
    // whose units they were made from.
    kivtest::TempDir temp;
    fw::test::ServiceScope services;
    kivemu::Emulator emu;
    std::vector<std::unique_ptr<kivemu::MeterEmulator>> devices;
    CMeterSocket link;
    CBoxArray system;
    kivtest::ContinueQuestionStub question;
    // Must follow question, as its initializer installs that stub and keeps the handler to put
    // back in TearDown.
    IContinueQuestion* previous = InstallContinueQuestion(&question);
};

TEST_F(SystemLinkTest, TwoControlUnitsConnectEachOnItsOwnPort)
{
    BuildTwo();
    ASSERT_TRUE(system.ConnectMeters(&link));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CKivMeter* meter = system.GetBox(i)->GetMeter();
        EXPECT_TRUE(meter->IsConnected());
        // Serial numbers 100 and 101 show that each meter reached its own unit and not the same
        // one twice.
        EXPECT_EQ(meter->GetSerialNumber(), 100 + i);
        ASSERT_FALSE(Lines(i).empty());
        EXPECT_EQ(Lines(i).front(), "VER");
    }
    EXPECT_EQ(system.GetBoxesInUse(), (std::vector<int16_t>{0, 1}));
    ASSERT_EQ(system.GetUnitList().count, 2);
    EXPECT_EQ(system.GetUnitList().address[0], 0);
    EXPECT_EQ(system.GetUnitList().address[1], 1);
    system.CloseMeters();
}

TEST_F(SystemLinkTest, OneControlUnitIsOpenedWithoutSerialNumber)
{
    UnitsOf(0, {2});
    Build({Types({2})});
    ASSERT_TRUE(system.ConnectMeters(&link));
    // The same emulator unit gives 100 when two are connected; a single unit leaves the number at
    // 0.
    EXPECT_EQ(system.GetBox(0)->GetMeter()->GetSerialNumber(), 0);
}

TEST_F(SystemLinkTest, OldFirmwareAmongSeveralUnitsIsNamed)
{
    BuildTwo();
    devices[1]->With([](kivemu::MeterDevice&, kivemu::DeviceState& s) { s.firmware = "1.2B"; });
    // The prompt counts units from 1, so devices[1] appears as (2).
    services.prompt.ExpectText("\n\n KIV-406(2)", fw::IDOK);
    EXPECT_FALSE(system.ConnectMeters(&link));
    EXPECT_EQ(services.prompt.Problems(), "");
    // One refused unit leaves no box in use, not even the first, whose firmware was left alone.
    EXPECT_TRUE(system.GetBoxesInUse().empty());
}

TEST_F(SystemLinkTest, UnitWithoutChannelOnStopsTheConnection)
{
    BuildTwo();
    // Channels 16 to 23 are the eight of the third unit in the first control unit. The other units
    // keep their channels on, so one unit with none is enough to stop the connection.
    for (int i = 16; i < 24; ++i)
        ASSERT_TRUE(system.SetChannelValue(i, 0, 0));
    services.prompt.Expect(160, fw::IDOK);
    EXPECT_FALSE(system.ConnectMeters(&link));
    EXPECT_EQ(services.prompt.Problems(), "");
}

TEST_F(SystemLinkTest, ContinueReopensTheLinkAndChecksEveryUnit)
{
    BuildTwo();
    ASSERT_TRUE(system.ConnectMeters(&link));
    question.answers = {true};
    EXPECT_TRUE(system.AskContinue("step failed", nullptr));
    ASSERT_EQ(question.asked.size(), 1u);
    // The question is the caller's message, a line break and the fixed request to continue.
    EXPECT_EQ(question.asked[0], "step failed\n続行しますか？");
    EXPECT_EQ(question.seconds[0], 15);
}

TEST_F(SystemLinkTest, ContinueWithAnUnreachableUnitAsksWithTheLinkErrorAlone)
{
    BuildTwo();
    ASSERT_TRUE(system.ConnectMeters(&link));
    emu.Server(1).Stop();
    // The first answer makes the system reopen the link, which fails on the stopped unit and leads
    // to a second question. The second answer ends it, and AskContinue returns false.
    question.answers = {true, false};
    EXPECT_FALSE(system.AskContinue("step failed", nullptr));
    ASSERT_EQ(question.asked.size(), 2u);
    EXPECT_FALSE(question.asked[1].empty());
    EXPECT_EQ(question.asked[1].find("続行しますか"), std::string::npos);
    EXPECT_EQ(question.asked[1].find("step failed"), std::string::npos);
}

TEST_F(SystemLinkTest, StatusChangeFollowsTheCardState)
{
    BuildTwo();
    ASSERT_TRUE(system.ConnectMeters(&link));
    CBoxPropaty& box = *system.GetBox(0);
    struct Row {
        const char* name;
        int card;
        int change;
    };
    // The order of the rows matters, since each poll is compared with the state the row before it
    // left. Reaching 50 gives 1 and leaving it gives 2; a move between other states, such as 3 to
    // 4, gives 0.
    const Row rows[] = {
        {"0 to 0", 0, 0}, {"0 to 50", 50, 1}, {"50 to 50", 50, 0}, {"50 to 3", 3, 2}, {"3 to 4", 4, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        devices[0]->With([&](kivemu::MeterDevice&, kivemu::DeviceState& s) { s.cardStatus = r.card; });
        box.PollStatus();
        EXPECT_EQ(box.GetStatusChange(), r.change);
    }
}

TEST_F(SystemLinkTest, FrequencyCountsAreReadFromTheirControlUnit)
{
    BuildTwo();
    ASSERT_TRUE(system.ConnectMeters(&link));
    ASSERT_TRUE(system.SetChannelValue(85, 103, 3));
    system.UpdateHistCounts(85, 85);
    CHistCountObj* entry = system.GetHistCounts()->GetAt(85);
    ASSERT_NE(entry, nullptr);
    // The word count depends on the channel's settings, so it is read after UpdateHistCounts and
    // then sizes the emulated reply.
    const int words = entry->GetWordCount();
    ASSERT_GT(words, 0);
    // Word i of the reply holds the value i, so a number found in the table tells which word it
    // came from.
    emu.Unit(1).AddCommand("HDB", [words](const kivemu::Command&, kivemu::DeviceState&) {
        std::vector<uint8_t> bytes(static_cast<size_t>(words) * 4);
        for (int32_t i = 0; i < words; ++i)
            std::memcpy(&bytes[static_cast<size_t>(i) * 4], &i, 4);
        return kivemu::Reply::Block(bytes);
    });
    // The pair names the input channel, whose coefficient gives the sign, and then the count
    // entry.
    system.ReadHistCountList({{18, 85}});
    EXPECT_EQ(Lines(1).back(), "HDB6");
    // PEAK/V: each side's counts arrive from the highest slice down; the
    // table lists them from the lowest up, then the sum and one-sided columns.
    ASSERT_EQ(entry->m_operation, 1);
    // With 10 words there are 5 slices per side: the first column reads 4, 3, 2, 1, 0 and the
    // second 9, 8, 7, 6, 5. Index 1 then holds 3 and index 6 holds 8.
    const int slices = words / 2;
    ASSERT_EQ(entry->GetCountTank()->GetDataCount(), 4 * slices);
    EXPECT_EQ(entry->GetCountTank()->GetValue(1), slices - 2);
    EXPECT_EQ(entry->GetCountTank()->GetValue(slices + 1), words - 2);

    // A negative coefficient of the input channel turns the sides round.
    ASSERT_TRUE(system.SetChannelValue(18, 24, -1.0));
    system.ReadHistCountList({{18, 85}});
    // With 10 words, index 1 now holds 6 and index 6 holds 1: the sides have changed places and
    // each runs the other way.
    EXPECT_EQ(entry->GetCountTank()->GetValue(1), slices + 1);
    EXPECT_EQ(entry->GetCountTank()->GetValue(slices + 1), 1);

    // A block shorter than the entry's counts is refused.
    emu.Unit(1).AddCommand("HDB", [words](const kivemu::Command&, kivemu::DeviceState&) {
        return kivemu::Reply::Block(std::vector<uint8_t>(static_cast<size_t>(words - 1) * 4));
    });
    EXPECT_THROW(system.ReadHistCountList({{18, 85}}), CZelException);
}

TEST_F(SystemLinkTest, AnalysisSettingsReadBackInEngineeringUnits)
{
    UnitsOf(0, {2});
    Build({Types({2})});
    ASSERT_TRUE(system.ConnectMeters(&link));
    // The meter numbers input channels from 1, so input 2 is channel 1 here, and input 0 stands
    // for no channel.
    devices[0]->With([](kivemu::MeterDevice& d, kivemu::DeviceState&) {
        d.analyses[0].input = 2;
        d.analyses[0].fullScale = 2000;
        d.analyses[0].hysteresis = 300;
        d.analyses[1].input = 0;
        d.analyses[1].fullScale = 500;
        d.analyses[1].hysteresis = 50;
    });
    CBoxPropaty& box = *system.GetBox(0);
    ASSERT_TRUE(box.ReadHistogramSettings());
    // Full scale is converted with the input channel's own factors, here those of channel 1, not
    // those of the analysis channel.
    const double k = box.GetMeter()->GetScaleFactor(1) * box.GetMeter()->GetValue(1, 24);
    EXPECT_EQ(box.GetChannelValue(0, 2003), 2000 * k);
    // Hysteresis is shown as a percentage of full scale: 300 of 2000 is 15. The raw 300 stays in
    // the meter object, as the last check shows.
    EXPECT_EQ(box.GetChannelValue(0, 2005), 15.0);
    EXPECT_EQ(box.GetChannelValue(0, 2004), 1.0);
    // Without an input channel there is no factor to apply, so 500 stays 500, and 50 of 500 gives
    // 10 percent.
    EXPECT_EQ(box.GetChannelValue(1, 2003), 500.0);
    EXPECT_EQ(box.GetChannelValue(1, 2005), 10.0);
    EXPECT_EQ(box.GetMeter()->GetValue(0, 105), 300.0);
}

TEST_F(SystemLinkTest, SettingsReadBackReachTheChannelData)
{
    UnitsOf(0, {2});
    Build({Types({2})});
    ASSERT_TRUE(system.ConnectMeters(&link));
    ASSERT_TRUE(system.SetChannelText(0, 1002, "2"));
    ASSERT_TRUE(system.SetChannelText(0, 1003, "1000"));
    ASSERT_TRUE(system.SetChannelText(1, 1004, "0.00"));
    // Puts the settings into the emulated unit, from which a second system reads them below.
    ASSERT_TRUE(system.GetBox(0)->GetMeter()->SendAllSettings());

    CMeterInterfacePrf profile = system.GetProfile();
    CBoxArray fresh;
    ASSERT_TRUE(fresh.BuildFromProfile(profile));
    CMeterSocket otherLink;
    otherLink.SetReplyTimeout(0);
    ASSERT_TRUE(fresh.ConnectMeters(&otherLink));
    // Connecting alone does not fetch these settings: the value is still unset until
    // ReadSettingsFromMeter runs.
    EXPECT_EQ(fresh.GetChannelValue(0, 1002), HUGE_VAL);
    ASSERT_TRUE(fresh.GetBox(0)->ReadSettingsFromMeter());
    EXPECT_EQ(fresh.GetChannelValue(0, 1002), 2.0);
    EXPECT_EQ(fresh.GetChannelValue(0, 1003), 1000.0);
    // The coefficient is worked out from the two values read back: 1000 / 2 = 500.
    EXPECT_EQ(fresh.GetChannelValue(0, 24), 500.0);
    // The text 0.00 was sent as a display format, and its two decimals come back as the number 2.
    EXPECT_EQ(fresh.GetChannelValue(1, 1004), 2.0);
    EXPECT_EQ(fresh.GetChannelValue(0, 1007), 1.0);
}

} // namespace
