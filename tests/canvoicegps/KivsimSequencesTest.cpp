// The program's own command sequences against the control units kivsim
// serves: every sequence must succeed and no command may be refused, so
// trying the program without hardware holds for all of them.

#include "canvoicegps/Kiv463Exchange.h"
#include "canvoicegps/Kiv463Unit.h"
#include "common/cache/CacheDataTank.h"
#include "instrument/ContinueQuestion.h"
#include "instrument/MeterSocket.h"
#include "instrument/meter/Kiv406FileInfo.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "tests/emulator/Emulator.h"
#include "tests/emulator/SimulatedUnit.h"
#include "tests/support/link/ContinueQuestionStub.h"
#include "tests/support/link/SystemTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The IPv4 loopback address as a number, with its first byte, 127, at the top.
constexpr uint32_t kLoopback = 0x7F000001;

// Each test gets two fresh emulated units and a system built to match them. A failure can come
// from the test body, from a prompt or question nobody expected, or from TearDown, which looks for
// refused commands.
class KivsimSequences : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        systest::RegisterClassesOnce();
        RegisterCanVoiceGpsClasses();
    }

    void SetUp() override
    {
        // Any question to continue fails the test and is answered with no, so a sequence cannot
        // succeed by being told to carry on.
        question.answer = [this](int) {
            ADD_FAILURE() << "asked to continue: " << question.asked.back();
            return false;
        };
        // The folder is static in a class template, so the float and double tanks each hold their
        // own and both must be set.
        CCacheDataTank<float>::SetTempFolder(temp.Path().c_str());
        CCacheDataTank<double>::SetTempFolder(temp.Path().c_str());
        link.SetReplyTimeout(0);
        services.prompt.SetUnexpectedHandler(
            [](const auto& r) { ADD_FAILURE() << "unexpected prompt: " << r.text.c_str(); });

        // The master: 4-gauge, voltage output, CAN/voice/GPS, digital I/O,
        // voltage; the second unit follows it.
        const std::vector<std::vector<int>> types = {{1, 3, 8, 7, 2}, {2, 4}};
        CMeterInterfacePrf profile;
        profile.SetCount(static_cast<int>(types.size()));
        for (size_t i = 0; i < types.size(); ++i) {
            // The number given to the simulated unit, i + 1, is the serial number the profile
            // states for the same box below. Keep the two in step.
            units.push_back(std::make_unique<kivemu::SimulatedUnit>(emu.AddUnit(), static_cast<int>(i) + 1, types[i]));
            // Ports past the end of a unit's list are set to 0, so the second unit has types 2 and
            // 4 followed by empty ports.
            for (int p = 0; p < CKivUnitTypes::kPorts; ++p)
                profile.m_unitTypes[i].SetAt(p, p < static_cast<int>(types[i].size()) ? types[i][static_cast<size_t>(p)] : 0);
            profile.m_ipAddress[i] = kLoopback;
            // Both units share the loopback address, so only the port number tells them apart.
            profile.m_port[i] = emu.Port(i);
            profile.m_serialNo[i] = static_cast<int16_t>(i + 1);
        }
        units[1]->Follow(*units[0]);
        ASSERT_TRUE(system.BuildFromProfile(profile));
    }

    void TearDown() override
    {
        // The meters are closed before the refusals are read, so a command refused during closing
        // counts as well. The earlier question handler goes back while the stub still exists.
        system.CloseMeters();
        InstallContinueQuestion(previous);
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ(units[i]->Unit().RefusedCommands(), std::vector<std::string>{}) << "unit " << i;
    }

    CKivMeter& MeterOf(int box) { return *system.GetBox(box)->GetMeter(); }

    bool Sent(size_t unit, const std::string& line)
    {
        // Compares whole lines over the entire transcript, so a match shows that the command was
        // sent at some time, not when.
        const std::vector<std::string> lines = units[unit]->Unit().GetTranscript().Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Polls as the measurement panel does until the units are back in
    // standby; false when they never are.
    bool PollToStandby()
    {
        // The limit turns a unit that never returns to standby into a failed test instead of an
        // endless loop.
        for (int poll = 0; poll < 1000; ++poll) {
            // The states have to be collected first, as GetState is judged on them. The reads
            // below are made only while the units are still busy.
            system.CollectBoxStates();
            if (system.GetState() == 1)
                return true;
            system.ReadCurrentValues({0, 1});
            system.StoreCurrentValues({0, 1});
            system.ReadElapsedTime();
        }
        return false;
    }

    kivtest::TempDir temp;
    fw::test::ServiceScope services;
    kivemu::Emulator emu;
    std::vector<std::unique_ptr<kivemu::SimulatedUnit>> units;
    CMeterSocket link;
    CBoxArray system;
    kivtest::ContinueQuestionStub question;
    // Declared after question, so the stub is already built when its address is handed over. The
    // handler it replaces is kept for TearDown.
    IContinueQuestion* previous = InstallContinueQuestion(&question);
};

TEST_F(KivsimSequences, IdentifyReadBackAndSend)
{
    ASSERT_TRUE(system.ConnectMeters(&link));
    EXPECT_TRUE(Sent(0, "STA4"));
    EXPECT_TRUE(MeterOf(0).IsAnalysisAvailable());
    // A read-back straight after switching on finds the channels on.
    ASSERT_TRUE(system.CheckSameClock());
    EXPECT_EQ(system.GetChannelValue(0, kAttrOnOff), 1.0);
    // Channels are chosen first, then checked, then written, so that what goes out to the units is
    // what passed the check.
    ASSERT_TRUE(system.SelectOnChannels(true));
    ASSERT_TRUE(system.CheckSettings());
    ASSERT_TRUE(system.WriteAllSettings());
    EXPECT_TRUE(Sent(0, "FTC3"));
    ASSERT_TRUE(system.CheckSameClock());
    // The 03 agrees with the place of the CAN/voice/GPS unit, type 8, which is third in the
    // master's list.
    EXPECT_TRUE(Sent(0, "DAT TOP/data_mem/KIV463_03.SET"));
    ASSERT_TRUE(system.SetMeterClocks());
    ASSERT_TRUE(system.SendSaveMode());
    ASSERT_TRUE(system.ReadSaveMode());
    ASSERT_TRUE(system.SetCycleCount(5));
    EXPECT_EQ(system.ReadCycleCount(), 5);
    ASSERT_TRUE(system.WriteHistSettings());
    ASSERT_TRUE(system.ReadHistSettings());
    ASSERT_TRUE(system.OutputCalibration(5));
    ASSERT_TRUE(system.OutputCalibration(4));
}

TEST_F(KivsimSequences, EveryMeasurementKindBalanceAndFiles)
{
    ASSERT_TRUE(system.ConnectMeters(&link));
    ASSERT_TRUE(system.SelectOnChannels(true));
    // This count returns in the later checks: 299 at the end of the manual recording and NUM_SAMPS
    // 300 in the header file.
    ASSERT_TRUE(system.SetMeasuringChannelsValue(kAttrDataCount, 300));
    ASSERT_TRUE(system.WriteAllSettings());

    // A manual start, recorded to its end.
    ASSERT_TRUE(system.StartAndWait());
    ASSERT_TRUE(PollToStandby());
    // One less than the 300 samples asked for, which is the last sample's number when counting
    // from 0.
    EXPECT_EQ(system.FinishRecording(false), 299);

    // A data-trigger start, halted.
    ASSERT_TRUE(system.SendDtg());
    ASSERT_TRUE(system.WaitTriggerAndReadStart(false, false));
    // The halt can come after any number of samples, so only a result that is not negative is
    // required.
    EXPECT_GE(system.StopMeasurement(false), 0);

    // A program measurement, halted and finished.
    ASSERT_TRUE(system.StartProgramMeasurement());
    ASSERT_TRUE(system.HaltAndFinish());

    ASSERT_TRUE(system.RunBalance({0, 1, 2}, false));

    // The recordings left their files on both units.
    ASSERT_TRUE(system.ReadFileLists(true, false));
    CKiv406FileInfo info;
    info.m_name = "A0001";
    unit463::GetMemoryFileInfo(MeterOf(0), info, "dat");
    EXPECT_TRUE(Sent(0, "DIR A0001.dat"));
    // The extension goes into the DIR command only; the name in info stays bare, ready for the
    // file reads below.
    EXPECT_EQ(info.m_name, "A0001");
    ASSERT_GT(info.m_dataSize, 0);
    // The header file has a size of its own, so it gets a separate record; reusing info would
    // overwrite the data size needed for ReadDataFile.
    CKiv406FileInfo headerInfo;
    headerInfo.m_name = "A0001";
    unit463::GetMemoryFileInfo(MeterOf(0), headerInfo, "hed");
    fw::CString header;
    MeterOf(0).ReadHeaderFile("A0001", headerInfo.m_dataSize, header);
    EXPECT_NE(header.Find("NUM_SAMPS 300"), -1) << header.c_str();
    std::vector<uint8_t> data;
    MeterOf(0).ReadDataFile("A0001", info.m_dataSize, data);
    EXPECT_EQ(static_cast<int>(data.size()), info.m_dataSize);

    // Raw rows of every channel that is on, each at its width.
    const int rowBytes = MeterOf(0).GetSampleBytes();
    // Room for exactly 10 rows. ReadDataBlock takes the row count and row width and answers in
    // bytes, hence 10 * rowBytes.
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * 10);
    EXPECT_EQ(MeterOf(0).ReadDataBlock(rows, 10, rowBytes), 10 * rowBytes);

    // Frequency counts of one analysis.
    ASSERT_TRUE(system.SetChannelValue(4, kAttrAnalysisInput, 1));
    system.BuildHistCounts();
    system.ReadHistCountList({{0, 4}});
    // The program counts channels from 0 and the command from 1, so channel 4 of box 0 is asked
    // for as HDB5.
    EXPECT_TRUE(Sent(0, "HDB5"));
}

} // namespace
