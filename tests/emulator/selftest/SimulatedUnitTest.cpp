// The answers of a unit as kivsim serves it, in the forms the program reads.

#include "tests/emulator/SimulatedUnit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using kivemu::DeviceState;
using kivemu::MeasureDevice;
using kivemu::MeterDevice;

class SimulatedUnitTest : public ::testing::Test {
protected:
    // Ports: 4-gauge, voltage output, empty, CAN/voice/GPS.
    kivemu::ControlUnit unit;
    kivemu::SimulatedUnit sim{unit, 1, {1, 3, 0, 8}};

    // The reply bytes of one command.
    std::string Ask(const std::string& line)
    {
        const kivemu::ReplyPlan plan = unit.Handle(line);
        return std::string(plan.bytes.begin(), plan.bytes.end());
    }
    // The reply line of one command, without its line end.
    std::string Line(const std::string& line)
    {
        std::string reply = Ask(line);
        EXPECT_GE(reply.size(), 2u) << line;
        EXPECT_EQ(reply.substr(reply.size() < 2 ? 0 : reply.size() - 2), "\r\n") << line;
        return reply.substr(0, reply.size() < 2 ? 0 : reply.size() - 2);
    }
    // Lines up to and with "END".
    std::vector<std::string> List(const std::string& line)
    {
        std::vector<std::string> lines;
        const std::string reply = Ask(line);
        for (size_t pos = 0; pos < reply.size();) {
            const size_t end = reply.find("\r\n", pos);
            lines.push_back(reply.substr(pos, end - pos));
            pos = end == std::string::npos ? reply.size() : end + 2;
        }
        return lines;
    }
    // The time six bytes of a count file name ("yy mm dd hh mm ss"), in
    // seconds.
    static int64_t TimeAt(const std::string& counts, size_t offset)
    {
        std::tm t{};
        t.tm_year = 100 + counts[offset];
        t.tm_mon = counts[offset + 1] - 1;
        t.tm_mday = counts[offset + 2];
        t.tm_hour = counts[offset + 3];
        t.tm_min = counts[offset + 4];
        t.tm_sec = counts[offset + 5];
        return static_cast<int64_t>(timegm(&t));
    }
    static int32_t Int32At(const std::string& bytes, size_t offset)
    {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }
    static int16_t Int16At(const std::string& bytes, size_t offset)
    {
        int16_t v = 0;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }
    // Analyses 1.. on the input channels given, counting while the unit
    // records.
    void CountOn(const std::vector<int>& inputs)
    {
        EXPECT_EQ(Line("WSY0"), "OK");
        for (size_t i = 0; i < inputs.size(); ++i) {
            Line("RSV");
            Line("VDT" + std::to_string(i + 1));
            EXPECT_EQ(Line("OPH" + std::to_string(inputs[i])), "OK");
        }
    }
    // Polls until the unit is in standby again; the number of polls.
    int PollToStandby()
    {
        for (int polls = 1; polls < 10000; ++polls) {
            if (Line("STA1").rfind("1,", 0) == 0)
                return polls;
        }
        ADD_FAILURE() << "never back in standby";
        return 0;
    }
};

TEST_F(SimulatedUnitTest, IdentityAnswers)
{
    // Ten model texts of seven characters at a pitch of eight.
    const std::string models = Line("STA2");
    ASSERT_EQ(models.size(), 79u);
    const char* expected[] = {"KIV-417", "KIV-437", "-------", "KIV-463", "-------",
                              "-------", "-------", "-------", "-------", "-------"};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(models.substr(static_cast<size_t>(8 * k), 7), expected[k]) << k;

    // The USB link needs seven characters and reads the serial from the fourth.
    const std::string serial = Line("STA3");
    EXPECT_GE(serial.size(), 7u);
    EXPECT_EQ(std::atoi(serial.c_str() + 3), 1);

    EXPECT_EQ(Line("STA10"), "1");
    unit.WithState([](DeviceState& s) { s.analysisState = 99; });
    EXPECT_EQ(Line("STA10"), "99");

    // Every unit reports its firmware; empty ports four hyphens.
    EXPECT_EQ(Line("STA4"), "1.2A,1.2A,----,1.2A,----,----,----,----,----,----");
}

TEST_F(SimulatedUnitTest, PowerUpSelectsTheChannelsOfItsUnits)
{
    const std::string listed = Line("SET?");
    // 24 fields of seven characters at a pitch of eight.
    ASSERT_EQ(listed.size(), 24u * 8 - 1);
    EXPECT_EQ(listed.substr(0, 7), "CH  001");
    EXPECT_EQ(listed.substr(16 * 8, 7), "CH  025");
    EXPECT_EQ(listed.find("ERR"), std::string::npos);
}

TEST_F(SimulatedUnitTest, AddressAndFirmwareUpdateAnswers)
{
    EXPECT_EQ(Line("Z-IPPORT-SET 192.168.001.020/50010+255.255.255.000/192.168.001.254"), "OK");
    EXPECT_EQ(Line("Z-IPPORT-SET 192.168.001.021/50011+255.255.255.000"), "OK");
    EXPECT_EQ(unit.WithState([](DeviceState& s) { return s.ipPortSetting; }),
              "192.168.001.021/50011+255.255.255.000");
    EXPECT_EQ(Line("Z-IPPORT-SET 192.168.1.21/50011"), "ERR 020");

    EXPECT_EQ(Line("PWE?"), "KIV406_2_2B.BIN");
    EXPECT_NE(Line("PWE").find("END"), std::string::npos);
    unit.WithState([](DeviceState& s) { s.firmwareFile.clear(); });
    EXPECT_NE(Line("PWE?").find("ERR"), std::string::npos);
    EXPECT_NE(Line("PWE").find("ERR"), std::string::npos);
}

TEST_F(SimulatedUnitTest, CycleCountAndUnitTotals)
{
    EXPECT_EQ(Line("CUN 1,5"), "OK");
    EXPECT_EQ(std::atoi(Line("CUN 1?").c_str()), 5) << "the cycle count is the first field";
    EXPECT_EQ(Line("CUN 2,7"), "OK");
    const std::string both = Line("CUN 0?");
    EXPECT_EQ(std::atoi(both.c_str()), 5);
    EXPECT_EQ(std::atoi(both.c_str() + 9), 7);
    EXPECT_EQ(Line("CUN 3,1"), "ERR 020");
}

TEST_F(SimulatedUnitTest, HistogramBlockHoldsTheEntrysCounts)
{
    Line("RSV");
    Line("VDT3;3");
    Line("OPR1");
    Line("SLX10,6");
    const std::string block = Ask("HDB3");
    ASSERT_EQ(block.size(), 2u * 16 * 4) << "both sides of each slice";
    EXPECT_EQ(static_cast<uint8_t>(block[4]), static_cast<uint8_t>((3000 + 1) & 0xFF));
    Line("OPR4,1");
    EXPECT_EQ(Ask("HDB3").size(), 16u * 4) << "a time operation counts each slice once";
    EXPECT_EQ(Line("HDB81"), "ERR 020");
}

TEST_F(SimulatedUnitTest, DataBlockRowsHoldEverySelectedChannelAtItsWidth)
{
    // The CAN/voice/GPS unit in port 4 keeps a wide GPS item in slot 1.
    EXPECT_EQ(Ask("FTC4"), "");
    EXPECT_EQ(Ask("[VERSION] 1.0A"), "");
    EXPECT_EQ(Ask("[GPS_MONITOR1] lon_abso_deg"), "");
    EXPECT_EQ(Ask("[GPS_MONITOR3] vel"), "");
    EXPECT_EQ(Line("[END]"), "OK");
    Line("RES");
    Line("SET1;2");
    Line("SET25;27");
    Line("SET41");  // an empty port: no column
    EXPECT_EQ(Ask("BDT10").size(), 10u * (2 + 2 + 4 + 2 + 2));
}

TEST_F(SimulatedUnitTest, RecordingHoldsTheDataCountAndLeavesItsFiles)
{
    Line("RES");
    Line("SET1;8");
    EXPECT_EQ(Line("MRY300"), "OK");
    EXPECT_EQ(Line("TRG"), "OK");
    EXPECT_EQ(Line("TRG"), "ERR 010") << "a start while one runs";
    EXPECT_GT(PollToStandby(), 3);
    EXPECT_EQ(Line("EOC"), "300");

    EXPECT_EQ(List("DIR"), (std::vector<std::string>{"A0001.hed," + std::to_string(Ask("DATA0001.HED").size()),
                                                      "A0001.dat,4800", "END"}));
    EXPECT_EQ(List("DIR A0001.dat"), (std::vector<std::string>{"A0001.dat,4800", "END"}));
    EXPECT_EQ(List("DIR A0002.dat"), std::vector<std::string>{"END"});
    const std::string header = Ask("DATA0001.HED");
    EXPECT_NE(header.find("NUM_SAMPS 300\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("SERIES CH_001,CH_002,CH_003,CH_004,CH_005,CH_006,CH_007,CH_008\r\n"), std::string::npos);
    EXPECT_NE(header.find("UNIT_TYPE KIV-417 KIV-437 ------- KIV-463 "), std::string::npos);
    EXPECT_NE(header.find("TRIGGER_TYPE COMMAND\r\n"), std::string::npos);
    EXPECT_EQ(Ask("DATA0001.DAT").size(), 4800u);
    EXPECT_EQ(Line("FLN"), "2,1");
}

// Started with the trigger letter 'F', the unit records one record after
// another, each a file of its own marked as free run, and tells so in its
// status word; "HLT" ends the record under way and the run.
TEST_F(SimulatedUnitTest, AFreeRunRecordsEveryPeriodUntilItIsHalted)
{
    Line("RES");
    Line("SET1;8");
    Line("MRY200");
    EXPECT_EQ(Line("CFMF"), "OK");
    EXPECT_EQ(Line("CFM?"), "F") << "the letter a program joining the run asks for";
    EXPECT_EQ(Line("TRG"), "OK");
    // The number of the last record on the card.
    auto recorded = [this] {
        const std::string files = Line("FLN");
        return std::atoi(files.c_str() + files.find(',') + 1);
    };
    for (int poll = 0; poll < 40; ++poll) {
        const std::string status = Line("STA1");
        EXPECT_NE(status.rfind("1,", 0), 0u) << "poll " << poll << ": never back in standby while it runs";
        EXPECT_EQ(status.substr(status.rfind(',') + 1), "256") << status;
    }
    const int records = recorded();
    ASSERT_GE(records, 4) << "a record every few polls";
    EXPECT_EQ(Line("TRG"), "ERR 010") << "it runs already";
    for (int n = 1; n <= records; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "DATA%04d.HED", n);
        const std::string header = Ask(name);
        EXPECT_NE(header.find("NUM_SAMPS 200\r\n"), std::string::npos) << name;
        EXPECT_NE(header.find("TRIGGER_TYPE FREERUN\r\n"), std::string::npos) << name;
    }

    EXPECT_EQ(Line("HLT"), "OK");
    PollToStandby();
    const int halted = recorded();
    EXPECT_GE(halted, records);
    EXPECT_EQ(Line("STA1"), "1,0,0") << "the run is over, and the status word says so";
    for (int poll = 0; poll < 20; ++poll)
        EXPECT_EQ(Line("STA1"), "1,0,0");
    EXPECT_EQ(recorded(), halted) << "no record after the halt";

    EXPECT_EQ(Line("CFMS"), "OK");
    EXPECT_EQ(Line("TRG"), "OK");
    PollToStandby();
    for (int poll = 0; poll < 20; ++poll)
        EXPECT_EQ(Line("STA1"), "1,0,0");
    EXPECT_EQ(recorded(), halted + 1) << "the letter 'S' makes one record";
}

} // namespace

TEST_F(SimulatedUnitTest, ACardWithRoomForOneRecordingIsFullUntilItsFilesAreDeleted)
{
    sim.Measure().With([](MeasureDevice&, MeterDevice& meter, DeviceState&) { meter.cardCapacity = 1; });
    Line("MRY100");
    EXPECT_EQ(Line("TRG"), "OK");
    PollToStandby();
    EXPECT_EQ(Line("STA1"), "1,60") << "full once it holds its recording";
    EXPECT_EQ(Line("DELA0002*"), "ERR 020") << "no such file";
    EXPECT_EQ(Line("DELA0001*"), "OK");
    EXPECT_EQ(List("DIR"), std::vector<std::string>{"END"});
    EXPECT_EQ(Line("STA1"), "1,0");
}

TEST_F(SimulatedUnitTest, AnalysesWithAnInputCountDuringARecordingAndLeaveTheirFrequencyFiles)
{
    auto clock = std::make_shared<kivemu::ManualUnitClock>();
    sim.Measure().With([&](MeasureDevice& m, MeterDevice&, DeviceState&) { m.clock = clock; });
    EXPECT_EQ(Line("WSY0"), "OK");
    Line("SET1");
    Line("SSM33");
    Line("ATT20000");
    Line("LPF100");
    Line("RSV");
    Line("VDT2");
    EXPECT_EQ(Line("OPH1"), "OK");
    Line("MRY100");
    EXPECT_EQ(Line("TRG"), "OK");
    int polls = 0;
    while (Line("STA10") != "3" && ++polls < 100)
        Line("STA1");
    EXPECT_LT(polls, 100) << "the analysis counts while the unit records";
    clock->Advance(std::chrono::seconds(2));
    PollToStandby();
    EXPECT_EQ(Line("STA10"), "1");
    const std::vector<std::string> dir = List("DIR");
    ASSERT_EQ(dir.size(), 5u);
    EXPECT_EQ(dir[2].rfind("H0001.hed,", 0), 0u);
    const std::string header = Ask("DATH0001.HED");
    EXPECT_NE(header.find("SERIES DN_2\r\nNUM_SERIES 1\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("OPERATION PEAK/V\r\nINPUT_CH 1\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("SENSOR_MODE 33\r\nATTENATE 20000\r\nFILTER 100\r\n"), std::string::npos)
        << "the input settings of the analysed channel\n" << header;
    // Head, over-range counts and extremes, 100 classes counted twice.
    const std::string counts = Ask("DATH0001.DAT");
    EXPECT_EQ(counts.size(), 256u + 8u + 32u + 200u * 4u);
    // The head's end time lies the measuring time after its start time.
    const int32_t measured = Int32At(counts, 16);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(TimeAt(counts, 8) - TimeAt(counts, 0), measured);
}

TEST_F(SimulatedUnitTest, TheCountFileOfSeveralAnalysesHoldsEachPartForAllAnalysesInTurn)
{
    EXPECT_EQ(Line("WSY0"), "OK");
    Line("RSV");
    Line("VDT1;2");
    EXPECT_EQ(Line("OPH1"), "OK");
    Line("MRY100");
    EXPECT_EQ(Line("TRG"), "OK");
    PollToStandby();
    const std::string counts = Ask("DATH0001.DAT");
    // Head, the over-range counts of both, the extremes of both, then the
    // 200 counts of analysis 1 followed by those of analysis 2.
    constexpr size_t kCounts = 256 + 2 * 8 + 2 * 32;
    ASSERT_EQ(counts.size(), kCounts + 2 * 200 * 4);
    const auto word = [&](size_t offset) {
        uint32_t w = 0;
        std::memcpy(&w, counts.data() + offset, sizeof w);
        return w;
    };
    EXPECT_EQ(word(256), 0u) << "analysis 1 over-range";
    EXPECT_EQ(word(256 + 8), 0u) << "analysis 2 over-range";
    EXPECT_EQ(word(kCounts), 1000u) << "first count of analysis 1";
    EXPECT_EQ(word(kCounts + 200 * 4), 2000u) << "first count of analysis 2";
}

TEST_F(SimulatedUnitTest, ARecordingIsStampedWithTheClockTheProgramSet)
{
    EXPECT_EQ(Line("DTE 09;01;02"), "OK");
    EXPECT_EQ(Line("TME 03;04;05"), "OK");
    Line("MRY100");
    EXPECT_EQ(Line("TRG"), "OK");
    PollToStandby();
    EXPECT_EQ(Line("TTM").substr(0, 16), " 09/01/02 03:04:") << "the set clock runs on from the set time";
}

TEST_F(SimulatedUnitTest, TheRecordingTimeFollowsTheUnitsClockHoweverOftenItIsPolled)
{
    auto clock = std::make_shared<kivemu::ManualUnitClock>();
    sim.Measure().With([&](MeasureDevice& m, MeterDevice&, DeviceState&) { m.clock = clock; });
    CountOn({1});
    Line("MRY1000");
    EXPECT_EQ(Line("TRG"), "OK");
    int waited = 0;
    while (Line("STA1").rfind("3,", 0) != 0 && ++waited < 100)
        clock->Advance(std::chrono::seconds(30));
    ASSERT_LT(waited, 100) << "the trigger came";

    struct Step {
        const char* name;
        std::chrono::milliseconds advance;
        int polls;
        const char* elapsed;  // "EOC2" after the step
    };
    const Step steps[] = {
        {"at the trigger", std::chrono::milliseconds(0), 0, "    0: 0: 0"},
        {"one slow poll", std::chrono::seconds(3725), 1, "    1: 2: 5"},
        {"fast polls", std::chrono::milliseconds(0), 3, "    1: 2: 5"},
        {"most of a second", std::chrono::milliseconds(999), 1, "    1: 2: 5"},
        {"the second completes between polls", std::chrono::milliseconds(1), 0, "    1: 2: 6"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clock->Advance(step.advance);
        for (int i = 0; i < step.polls; ++i)
            EXPECT_EQ(Line("STA1").substr(0, 2), "3,");
        EXPECT_EQ(Line("EOC2"), step.elapsed);
    }

    // The recording time stands once the unit stopped recording.
    EXPECT_EQ(Line("HLT"), "OK");
    clock->Advance(std::chrono::seconds(100));
    PollToStandby();
    EXPECT_EQ(Line("EOC2"), "    1: 2: 6");
    const std::string counts = Ask("DATH0001.DAT");
    ASSERT_GE(counts.size(), 256u);
    EXPECT_EQ(Int32At(counts, 16), 3726) << "the measuring time";
    EXPECT_EQ(TimeAt(counts, 8) - TimeAt(counts, 0), 3726) << "the end lies the measuring time after the start";
}

// As kivsim runs them, samples come at the sampling clock: a recording of
// 500 samples 10 ms apart takes five seconds of the unit's clock however
// often it is polled, and its count file tells those seconds.
TEST_F(SimulatedUnitTest, ARecordingTakesItsTimeWhenSamplesFollowTheClock)
{
    auto clock = std::make_shared<kivemu::ManualUnitClock>();
    sim.Measure().With([&](MeasureDevice& m, MeterDevice&, DeviceState&) {
        m.clock = clock;
        m.samplesFollowClock = true;
    });
    CountOn({1});
    Line("CLK10");
    Line("MRY500");
    EXPECT_EQ(Line("TRG"), "OK");
    while (Line("STA1").rfind("3,", 0) != 0)
        ;
    for (int poll = 0; poll < 50; ++poll)
        EXPECT_EQ(Line("STA1").substr(0, 2), "3,") << "polls alone do not record";
    EXPECT_EQ(Line("EOC"), "1");
    clock->Advance(std::chrono::seconds(1));
    EXPECT_EQ(Line("STA1").substr(0, 2), "3,");
    EXPECT_EQ(Line("EOC"), "101");
    clock->Advance(std::chrono::milliseconds(3980));
    EXPECT_EQ(Line("STA1").substr(0, 2), "3,") << "sample 500 comes at 4.99 s";
    clock->Advance(std::chrono::milliseconds(20));
    PollToStandby();
    EXPECT_EQ(Line("EOC"), "500");
    const std::string counts = Ask("DATH0001.DAT");
    ASSERT_GE(counts.size(), 256u);
    EXPECT_EQ(Int32At(counts, 16), 5) << "the measuring time";
    EXPECT_EQ(TimeAt(counts, 8) - TimeAt(counts, 0), 5) << "the analyses stop when the recording does";
}

// kivsim's quick trials: its clock runs as many times as fast as asked.
TEST(ScaledUnitClock, RunsTheGivenTimesAsFastAsTheSteadyClock)
{
    const kivemu::ScaledUnitClock clock(100);
    const kivemu::SteadyUnitClock steady;
    const auto from = clock.Now();
    const auto steadyFrom = steady.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto scaled = (clock.Now() - from).count();
    const auto real = (steady.Now() - steadyFrom).count();
    EXPECT_GE(scaled, 99 * real - 100);
    EXPECT_LE(scaled, 101 * real + 100);
}

TEST_F(SimulatedUnitTest, TheCountFileHoldsTheExtremesOfTheSamplesItsAnalysesSaw)
{
    auto clock = std::make_shared<kivemu::ManualUnitClock>();
    sim.Measure().With([&](MeasureDevice& m, MeterDevice&, DeviceState&) { m.clock = clock; });
    // Channel 3 is recorded; channel 12 (voltage output unit) is not.
    CountOn({3, 12});
    Line("RES");
    Line("SET1;8");
    Line("MRY300");
    EXPECT_EQ(Line("TRG"), "OK");
    // Three polls of 100 samples, 100 s apart: the recording takes 300 s.
    while (Line("STA1").rfind("3,", 0) != 0)
        ;
    for (int poll = 0; poll < 3; ++poll) {
        clock->Advance(std::chrono::seconds(100));
        Line("STA1");
    }
    PollToStandby();

    // Channel 3's samples: the third 16-bit column of 16-byte rows.
    const std::string data = Ask("DATA0001.DAT");
    ASSERT_EQ(data.size(), 300u * 16);
    int16_t max = Int16At(data, 4), min = max;
    size_t maxRow = 0, minRow = 0;
    double sum = 0;
    for (size_t row = 0; row < 300; ++row) {
        const int16_t v = Int16At(data, row * 16 + 4);
        if (v > max) {
            max = v;
            maxRow = row;
        }
        if (v < min) {
            min = v;
            minRow = row;
        }
        sum += v;
    }
    ASSERT_LT(max, 32767) << "a maximum the count file can tell from none";
    ASSERT_NE(max, min) << "samples that vary";

    const std::string counts = Ask("DATH0001.DAT");
    constexpr size_t kExtremes = 256 + 2 * 8;
    ASSERT_GE(counts.size(), kExtremes + 2 * 32);
    EXPECT_EQ(Int16At(counts, kExtremes), max);
    EXPECT_EQ(Int16At(counts, kExtremes + 2), min);
    EXPECT_EQ(Int16At(counts, kExtremes + 4), static_cast<int16_t>(std::lround(sum / 300)));
    // Each extreme's time lies its row's share of the 300 s (1 s a row)
    // after the record's start.
    EXPECT_EQ(TimeAt(counts, kExtremes + 8) - TimeAt(counts, 0), static_cast<int64_t>(maxRow));
    EXPECT_EQ(TimeAt(counts, kExtremes + 16) - TimeAt(counts, 0), static_cast<int64_t>(minRow));
    EXPECT_NE(maxRow, minRow);
    // An analysis of a channel the recording does not hold saw nothing.
    for (size_t field = 0; field < 3; ++field)
        EXPECT_EQ(Int16At(counts, kExtremes + 32 + 2 * field), 32767) << field;
}

// Asked to, a recording leaves the GPS, CAN and voice files of the
// CAN/voice/GPS unit in port 4 beside its own.
TEST_F(SimulatedUnitTest, ARecordingCanLeaveTheFilesOfItsCanVoiceGpsUnit)
{
    sim.Measure().With([](MeasureDevice& m, MeterDevice&, DeviceState&) { m.writesUnit463Files = true; });
    Line("MRY100");
    EXPECT_EQ(Line("TRG"), "OK");
    PollToStandby();
    const std::vector<std::string> dir = List("DIR");
    ASSERT_EQ(dir.size(), 6u);
    EXPECT_EQ(dir[2].rfind("A0001_04.gps,", 0), 0u) << dir[2];
    EXPECT_EQ(dir[3].rfind("A0001_04.can,", 0), 0u) << dir[3];
    EXPECT_EQ(dir[4].rfind("V04_", 0), 0u) << dir[4];
    const std::string voice = dir[4].substr(0, dir[4].find(','));
    const std::string wav = Ask("DAT" + voice);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    ASSERT_GE(wav.size(), 12u);
    EXPECT_EQ(static_cast<size_t>(Int32At(wav, 4)), wav.size() - 8) << "RIFF counts the bytes after its size";
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_NE(wav.find("KIV-406"), std::string::npos) << "the unit's INFO texts";
    EXPECT_EQ(Ask("DATA0001_04.can").substr(0, 11), "FILE_OFFSET");
}

// The CAN/voice/GPS unit names the GPS item of each recorded slot, as its
// settings file gave them, so that the recording tells which slot holds
// what; a recording of no such unit leaves the key out.
TEST_F(SimulatedUnitTest, ARecordingNamesTheGpsItemOfEachSlotOfItsCanVoiceGpsUnit)
{
    Line("RES");
    Line("SET1;2");
    EXPECT_EQ(Line("MRY10"), "OK");
    EXPECT_EQ(Line("TRG"), "OK");
    PollToStandby();
    EXPECT_EQ(Ask("DATA0001.HED").find("CH_COMMENT"), std::string::npos);

    EXPECT_EQ(Ask("FTC4"), "");
    EXPECT_EQ(Ask("[GPS_MONITOR1] lon_abso_deg"), "");
    EXPECT_EQ(Ask("[GPS_MONITOR3] vel"), "");
    EXPECT_EQ(Line("[END]"), "OK");
    Line("RES");
    Line("SET1");
    Line("SET25;27");
    EXPECT_EQ(Line("MRY10"), "OK");
    EXPECT_EQ(Line("TRG"), "OK");
    PollToStandby();
    const std::string header = Ask("DATA0002.HED");
    EXPECT_NE(header.find("CH_COMMENT ,lon_abso_deg,,vel\r\nBIT_LENGTH 16,32,16,16\r\n"), std::string::npos)
        << header;
}
