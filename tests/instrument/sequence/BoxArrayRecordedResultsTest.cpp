// A recording run by the program against an emulated control unit whose
// clock the test moves: the elapsed time it polls, and the frequency results
// it fetches afterwards, carry the unit's recording time and the extremes of
// the samples the unit recorded.

#include "tests/support/link/SequenceFixture.h"

#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistCountObj.h"
#include "instrument/meter/Kiv406FileInfo.h"
#include "instrument/meter/KivMeter.h"
#include "tests/emulator/UnitClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Measure = kivemu::MeasureDevice;
using Meter = kivemu::MeterDevice;
using State = kivemu::DeviceState;

class RecordedResultsTest : public seqtest::SequenceTest {
protected:
    static constexpr int kSamples = 300;

    void SetUp() override
    {
        SequenceTest::SetUp();
        Connect(1);
        Dev(0).With([&](Measure& m, Meter&, State&) {
            m.clock = clock;
            m.writesRecordings = true;
            m.dataCount = kSamples;
        });
    }

    CKivMeter& Unit() { return *system.GetBox(0)->GetMeter(); }

    // One peak/valley analysis on channel 1, counted with the waveform data,
    // then a manual start polled to its end as the panel polls, the clock
    // moving `perPoll` before each poll. The elapsed times read while the
    // unit recorded and wrote its files, in whole seconds.
    std::vector<double> Record(std::chrono::milliseconds perPoll)
    {
        std::vector<double> elapsed;
        EXPECT_TRUE(Unit().SetValue(0, kAttrAnalysisInput, 1, false));
        EXPECT_TRUE(system.WriteHistSettings());
        system.SetSaveMode(0);
        EXPECT_TRUE(system.SendSaveMode());
        EXPECT_TRUE(system.StartAndWait());
        for (int poll = 0; poll < 100; ++poll) {
            clock->Advance(perPoll);
            system.CollectBoxStates();
            if (system.GetState() == 1)
                break;
            system.ReadElapsedTime();
            elapsed.push_back(std::round(system.GetElapsedTime().GetTotalSeconds()));
        }
        EXPECT_EQ(system.GetState(), 1) << "the recording ended";
        EXPECT_EQ(system.FinishRecording(false), kSamples - 1);
        return elapsed;
    }

    // The frequency results of the recording, fetched as the program does.
    void FetchCounts()
    {
        ASSERT_TRUE(system.ReadFileLists(true, false));
        hist = system.GetBox(0)->FileList(CBoxPropaty::kHistList);
        ASSERT_EQ(hist.size(), 1u);
        CBoxArray::FileVectors vectors{&hist};
        ASSERT_TRUE(system.ReadHistFilesFromUnit(vectors, counts, 0));
        ASSERT_EQ(counts.GetSize(), 1);
    }

    static int64_t Seconds(const tHistTime& t)
    {
        std::tm parts{};
        parts.tm_year = 100 + t.field[0];
        parts.tm_mon = t.field[1] - 1;
        parts.tm_mday = t.field[2];
        parts.tm_hour = t.field[3];
        parts.tm_min = t.field[4];
        parts.tm_sec = t.field[5];
        return static_cast<int64_t>(timegm(&parts));
    }

    std::shared_ptr<kivemu::ManualUnitClock> clock = std::make_shared<kivemu::ManualUnitClock>();
    std::vector<CKiv406FileInfo> hist;
    CHistCountArray counts;
};

TEST_F(RecordedResultsTest, TheRecordingTimeIsTheUnitsClockNotItsPollCount)
{
    // Three polls of 100 samples each, 25.5 s apart; the third ends the
    // recording, and the time stands while the unit writes its files.
    const std::vector<double> elapsed = Record(std::chrono::milliseconds(25'500));
    EXPECT_EQ(elapsed, (std::vector<double>{25, 51, 76}));
    FetchCounts();
    EXPECT_EQ(counts.m_measuringTime, 76);
    // The unit's start time is 09/12/31 23:59:59; the end 76 s after it.
    const int16_t start[6] = {9, 12, 31, 23, 59, 59};
    const int16_t end[6] = {10, 1, 1, 0, 1, 15};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(counts.m_startTime.field[i], start[i]) << i;
        EXPECT_EQ(counts.m_endTime.field[i], end[i]) << i;
    }
}

TEST_F(RecordedResultsTest, TheFrequencyExtremesAreThoseOfTheRecordedSamples)
{
    // A recording of 76 s.
    Record(std::chrono::milliseconds(25'500));
    FetchCounts();
    ASSERT_EQ(counts.m_measuringTime, 76);

    // Channel 1's samples, the first column of the recorded rows.
    ASSERT_TRUE(system.ReadFileLists(true, false));
    const std::vector<CKiv406FileInfo>& waves = system.GetBox(0)->FileList(CBoxPropaty::kWaveList);
    ASSERT_EQ(waves.size(), 1u);
    fw::CString header;
    Unit().ReadHeaderFile(waves[0].m_name.c_str(), waves[0].m_headerSize, header);
    ASSERT_NE(header.Find("SERIES CH_001"), -1) << header.c_str();
    std::vector<uint8_t> data;
    Unit().ReadDataFile(waves[0].m_name.c_str(), waves[0].m_dataSize, data);
    ASSERT_EQ(data.size() % kSamples, 0u);
    const size_t rowBytes = data.size() / kSamples;
    int16_t max = 0, min = 0;
    int maxRow = 0, minRow = 0;
    double sum = 0;
    for (int row = 0; row < kSamples; ++row) {
        int16_t v = 0;
        std::memcpy(&v, &data[static_cast<size_t>(row) * rowBytes], sizeof v);
        if (row == 0 || v > max) {
            max = v;
            maxRow = row;
        }
        if (row == 0 || v < min) {
            min = v;
            minRow = row;
        }
        sum += v;
    }
    ASSERT_NE(maxRow, minRow);

    const CHistCountObj& analysis = *counts.GetAt(0);
    EXPECT_EQ(analysis.m_inputChannel, 1);
    EXPECT_EQ(analysis.m_max, static_cast<float>(max));
    EXPECT_EQ(analysis.m_min, static_cast<float>(min));
    EXPECT_EQ(analysis.m_average, static_cast<float>(std::lround(sum / kSamples)));
    // Each extreme came at its row's share of the 76 s.
    EXPECT_EQ(Seconds(analysis.m_maxTime) - Seconds(counts.m_startTime), maxRow * 76 / kSamples);
    EXPECT_EQ(Seconds(analysis.m_minTime) - Seconds(counts.m_startTime), minRow * 76 / kSamples);
}

} // namespace
