// Samples of the last measurement read from the control units' memory
// ("ADR" and "BDT") into the channel tanks.

#include "tests/measure/TransferFixture.h"

#include "common/tank/ZELDataPoter.h"
#include "framework/core/StringTable.h"
#include "measure/model/CFMeterUpdate.h"
#include "measure/model/TransferRun.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using seqtest::Lines;
using transfertest::TankHolds;
using transfertest::TestHost;

// One chunk of the 80 16-bit channels' rows: 384 rows of 160 bytes.
constexpr size_t kOneChunk = 384 * 160;

class MemoryTransferTest : public seqtest::SequenceTest {
protected:
    // One control unit per entry, each with `units` 8-channel strain units
    // of 16-bit channels, the data count and memory recordings of `rows`.
    void Start(std::vector<int> unitsPerBox, int rows)
    {
        std::vector<std::vector<int>> codes;
        for (int units : unitsPerBox)
            codes.push_back(std::vector<int>(static_cast<size_t>(units), 2));
        ConnectEach(codes);
        system.SetTankDisplayModes();
        ASSERT_TRUE(system.SetDataCount(rows, true));
        for (size_t b = 0; b < unitsPerBox.size(); ++b) {
            auto memory = std::make_shared<kivemu::MemoryRecording>();
            memory->widths.assign(static_cast<size_t>(unitsPerBox[b]) * 8, 2);
            memory->rows = static_cast<uint64_t>(rows);
            kivemu::AddMemoryReadout(emu.Unit(b), memory);
            memories.push_back(memory);
        }
        ClearLines();
    }

    Lines DataLines(int unit)
    {
        Lines out;
        for (const std::string& line : LinesOf(unit)) {
            if (line.rfind("ADR", 0) == 0 || line.rfind("BDT", 0) == 0)
                out.push_back(line);
        }
        return out;
    }

    TestHost host{system};
    std::vector<std::shared_ptr<kivemu::MemoryRecording>> memories;
};

TEST_F(MemoryTransferTest, RowsOf160BytesMoveIn384RowChunksAndFillEveryTank)
{
    Start({10}, 1000);
    ASSERT_TRUE(system.SetChannelValue(3, 24, 2.5));
    ASSERT_TRUE(system.SetChannelText(5, 1001, "0.75"));
    CCFMeterUpdate transfer(host);
    ASSERT_TRUE(transfer.Prepare());
    EXPECT_EQ(transfer.GetRowBytes(), 160);
    EXPECT_EQ(transfer.GetChunkRows(), 384u);
    EXPECT_EQ(transfer.GetTotal(), 1000u);

    CTransferRun run(host);
    EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kCompleted);
    EXPECT_EQ(DataLines(0), (Lines{"ADR0", "BDT384", "ADR384", "BDT384", "ADR768", "BDT232"}));
    for (int ch = 0; ch < 80; ++ch)
        ASSERT_TRUE(TankHolds(system, 0, ch, ch, 2, 1000)) << "channel " << ch;
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(host.progress.back(), 100u);
}

TEST_F(MemoryTransferTest, ChunkRowsFollowTheRowBytes)
{
    struct Row {
        const char* name;
        int rowBytes;
        unsigned rows;
    } rows[] = {{"80 channels of 16 bits", 160, 384}, {"three channels", 6, 10880}, {"one channel", 2, 32768},
                {"80 channels of 32 bits", 320, 192}, {"wider than 1 KiB", 2000, 1}, {"no channel on", 0, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(CCFUpdate::ChunkRowsFor(row.rowBytes), row.rows) << row.name;
}

TEST_F(MemoryTransferTest, ASecondBoxStartsTheTemporaryFileOverAndASmallTotalIsOneChunk)
{
    Start({1, 2}, 50);
    CCFMeterUpdate transfer(host);
    ASSERT_TRUE(transfer.Prepare());
    CTransferRun run(host);
    EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kCompleted);
    EXPECT_EQ(DataLines(0), (Lines{"ADR0", "BDT50"}));
    EXPECT_EQ(DataLines(1), (Lines{"ADR0", "BDT50"}));
    for (int ch = 0; ch < 8; ++ch)
        ASSERT_TRUE(TankHolds(system, 0, ch, ch, 2, 50));
    for (int ch = 0; ch < 16; ++ch)
        ASSERT_TRUE(TankHolds(system, 1, ch, ch, 2, 50));
}

TEST_F(MemoryTransferTest, AFailedChunkIsOfferedAndYesReadsTheItemAgainFromItsFirstRow)
{
    Start({10}, 1000);
    FaultsOf(0).ErrorOn("BDT", 12, 1);
    host.answers = {true};
    CCFMeterUpdate transfer(host);
    ASSERT_TRUE(transfer.Prepare());
    CTransferRun run(host);
    EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kCompleted);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(DataLines(0),
              (Lines{"ADR0", "BDT384", "ADR0", "BDT384", "ADR384", "BDT384", "ADR768", "BDT232"}));
    for (int ch = 0; ch < 80; ++ch)
        ASSERT_TRUE(TankHolds(system, 0, ch, ch, 2, 1000)) << "channel " << ch;
}

TEST_F(MemoryTransferTest, ALateBlockIsNotTakenForTheRetriedChunk)
{
    link.SetReplyTimeout(1);
    Start({1}, 1000);
    // The first block comes after the time-out; the retry must read its own.
    FaultsOf(0).DelayReply("BDT", 2500, 1);
    host.answers = {true};
    CCFMeterUpdate transfer(host);
    ASSERT_TRUE(transfer.Prepare());
    CTransferRun run(host);
    run.SetReplyTimeout(1);
    EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kCompleted);
    EXPECT_EQ(host.asked.size(), 1u);
    for (int ch = 0; ch < 8; ++ch)
        ASSERT_TRUE(TankHolds(system, 0, ch, ch, 2, 1000)) << "channel " << ch;
    EXPECT_EQ(link.GetReplyTimeout(), 1.0);
}

TEST_F(MemoryTransferTest, WithoutAskingAFailureEndsTheRunQuietly)
{
    Start({1}, 1000);
    FaultsOf(0).ErrorOn("BDT", 12, -1);
    CCFMeterUpdate transfer(host);
    transfer.SetAskOnError(false);
    ASSERT_TRUE(transfer.Prepare());
    CTransferRun run(host);
    EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kFailed);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_FALSE(transfer.GetErrorText().IsEmpty());
}

TEST_F(MemoryTransferTest, ABoxWithoutAChannelOnEndsAtOnce)
{
    Start({1, 1}, 300);
    for (int ch = 0; ch < 8; ++ch)
        ASSERT_TRUE(system.SetChannelValue(ch, 0, 0));
    CCFMeterUpdate transfer(host);
    ASSERT_TRUE(transfer.Prepare());
    EXPECT_EQ(transfer.GetTotal(), 0u);
    CTransferRun run(host);
    EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kCompleted);
    EXPECT_TRUE(DataLines(0).empty());
    for (int ch = 0; ch < 8; ++ch)
        ASSERT_TRUE(TankHolds(system, 1, ch, ch, 2, 300));
}

// The chunks that arrived since the last store are stored from memory;
// those memory could not hold are read back from the temporary file. The
// tanks hold the same values whichever way each chunk came, however the
// stores fall between the chunks.
TEST_F(MemoryTransferTest, EveryChunkIsStoredOnceFromMemoryOrFromTheFile)
{
    struct Row {
        const char* name;
        size_t heldBytes;
        bool storeAfterEachChunk;
    } rows[] = {
        {"room for every chunk, one store at the end", 8 * kOneChunk, false},
        {"room for one chunk, one store at the end", kOneChunk, false},
        {"room for one chunk, a store after each", kOneChunk, true},
        {"a ring smaller than a chunk", kOneChunk / 2, false},
    };
    Start({10}, 1000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int ch = 0; ch < 80; ++ch)
            ASSERT_TRUE(system.GetBox(0)->GetChannelTank(ch)->FillRange(0, 1000));
        CCFMeterUpdate transfer(host);
        transfer.SetHeldBytes(row.heldBytes);
        ASSERT_TRUE(transfer.Prepare());
        bool more = true;
        while (more) {
            more = transfer.TransferChunk();
            if (row.storeAfterEachChunk) {
                transfer.StoreChunk(transfer.GetPosition());
                transfer.NextChunk();
            }
        }
        ASSERT_TRUE(transfer.GetErrorText().IsEmpty()) << transfer.GetErrorText().str();
        ASSERT_EQ(transfer.GetPosition(), 1000u);
        if (!row.storeAfterEachChunk) {
            transfer.StoreChunk(1000);
            EXPECT_EQ(transfer.GetCount(), 1000u);
        }
        for (int ch = 0; ch < 80; ++ch)
            ASSERT_TRUE(TankHolds(system, 0, ch, ch, 2, 1000)) << "channel " << ch;
    }
}

// The extremes and mean a transfer leaves on each channel are those of the
// values the tank holds, bit for bit, as a full reading finds them: taken
// as the rows are stored, from memory or from the file, and started over
// when a failed chunk sends the item back to its first row.
TEST_F(MemoryTransferTest, TheStatisticsLeftAreThoseOfTheStoredValues)
{
    struct Row {
        const char* name;
        size_t heldBytes;
        bool failSecondChunk;
    } rows[] = {
        {"every chunk from memory", 8 * kOneChunk, false},
        {"chunks read back from the file", kOneChunk / 2, false},
        {"a failed chunk read again from the first row", 8 * kOneChunk, true},
    };
    Start({10}, 5000);
    ASSERT_TRUE(system.SetChannelValue(3, 24, 2.5));
    ASSERT_TRUE(system.SetChannelText(5, 1001, "0.75"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.failSecondChunk) {
            FaultsOf(0).ErrorOn("BDT", 12, 1);
            host.answers = {true};
        }
        CCFMeterUpdate transfer(host);
        transfer.SetHeldBytes(row.heldBytes);
        ASSERT_TRUE(transfer.Prepare());
        CTransferRun run(host);
        ASSERT_EQ(run.RunThroughUnits(transfer), CTransferRun::kCompleted);
        for (int ch = 0; ch < 80; ++ch) {
            CDataTankObject* tank = system.GetBox(0)->GetChannelTank(ch);
            ASSERT_TRUE(TankHolds(system, 0, ch, ch, 2, 5000)) << "channel " << ch;
            double max = 0, min = 0, average = 0;
            ASSERT_TRUE(GetTankMaxMinAverage(tank, max, min, average, 0, -1));
            ASSERT_EQ(std::bit_cast<uint64_t>(tank->GetMax()), std::bit_cast<uint64_t>(max)) << "channel " << ch;
            ASSERT_EQ(std::bit_cast<uint64_t>(tank->GetMin()), std::bit_cast<uint64_t>(min)) << "channel " << ch;
            ASSERT_EQ(std::bit_cast<uint64_t>(tank->GetAverage()), std::bit_cast<uint64_t>(average)) << "channel " << ch;
        }
    }
}

struct FaultRow {
    const char* name;
    void (*arm)(kivemu::Faults&);
};

class MemoryFaultTest : public MemoryTransferTest, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(MemoryFaultTest, EndsWithTheQuestionNoWrongValuesAndTheTimeOutRestored)
{
    link.SetReplyTimeout(1);
    Start({1}, 1000);
    GetParam().arm(FaultsOf(0));
    host.answers = {false};
    CCFMeterUpdate transfer(host);
    ASSERT_TRUE(transfer.Prepare());
    CTransferRun run(host);
    EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kFailed);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_FALSE(host.asked[0].empty());
    // Nothing of the failed chunk reached the tanks.
    CDataTankObject* tank = system.GetBox(0)->GetChannelTank(1);
    EXPECT_TRUE(std::isinf(tank->GetValue(1)) || tank->GetValue(1) >= 1e300) << tank->GetValue(1);
    EXPECT_EQ(link.GetReplyTimeout(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MemoryFaultTest,
    ::testing::Values(FaultRow{"ErrInsteadOfTheBlock", [](kivemu::Faults& f) { f.ErrorOn("BDT", 12, -1); }},
                      FaultRow{"ErrToTheAddress", [](kivemu::Faults& f) { f.ErrorOn("ADR", 12, -1); }},
                      FaultRow{"DroppedInTheBlock", [](kivemu::Faults& f) { f.DropMidReply("BDT", -1); }},
                      // A text line in front of the block: read as samples,
                      // the block would be taken 4 bytes early.
                      FaultRow{"TextLineBeforeTheBlock",
                               [](kivemu::Faults& f) { f.Garbage("BDT", {'O', 'K', '\r', '\n'}, false, -1); }},
                      FaultRow{"BytesWaitingAfterTheBlock",
                               [](kivemu::Faults& f) {
                                   kivemu::FaultRule rule;
                                   rule.kind = kivemu::FaultRule::Kind::Garbage;
                                   rule.word = "BDT";
                                   rule.bytes = {'O', 'K', '\r', '\n'};
                                   rule.afterReply = true;
                                   rule.remaining = -1;
                                   f.Add(rule);
                               }}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

// The bytes of the data file the chunks are written to, as they stand.
std::vector<uint8_t> FileBytes(const fw::CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ChunkFaultRow {
    const char* name;
    std::vector<kivemu::FaultRule> rules;  // armed for the second "BDT"
    // The chunk fails with the invalid-reply error, else with the link's
    // time-out.
    bool invalidReply;
};

kivemu::FaultRule SecondBlock(kivemu::FaultRule::Kind kind)
{
    kivemu::FaultRule rule;
    rule.kind = kind;
    rule.word = "BDT";
    rule.skip = 1;
    return rule;
}

kivemu::FaultRule TextLineBeforeTheBlock()
{
    kivemu::FaultRule rule = SecondBlock(kivemu::FaultRule::Kind::Garbage);
    rule.bytes = {'O', 'K', '\r', '\n'};
    return rule;
}

kivemu::FaultRule BytesWaitingAfterTheBlock()
{
    kivemu::FaultRule rule = TextLineBeforeTheBlock();
    rule.afterReply = true;
    return rule;
}

// The emulator holds the last bytes of what it sends back for this long;
// the transfer waits for stray bytes ten times as long, so a loaded machine
// does not make the test pass or fail by chance.
constexpr int kTailPauseMs = 50;
constexpr int kTestTailWaitMs = 10 * kTailPauseMs;

kivemu::FaultRule LateBlock()
{
    kivemu::FaultRule rule = SecondBlock(kivemu::FaultRule::Kind::DelayReply);
    rule.delayMs = 2500;
    return rule;
}

class WholeMemoryReadTest : public MemoryTransferTest, public ::testing::WithParamInterface<ChunkFaultRow> {
public:
    static constexpr int kRows = 1000;
    static constexpr unsigned kChunkRows = 384;  // 80 channels of 16 bits
    static constexpr size_t kRowBytes = 160;
};

// The reply of the second "BDT" (a text line and the block) leaves whole but
// for its last 4 bytes, which follow a moment later.
kivemu::FaultRule TailOfTheReplyLate()
{
    kivemu::FaultRule rule = SecondBlock(kivemu::FaultRule::Kind::SplitReply);
    rule.splitAt = WholeMemoryReadTest::kChunkRows * WholeMemoryReadTest::kRowBytes;
    rule.delayMs = kTailPauseMs;
    return rule;
}

TEST_F(WholeMemoryReadTest, ACleanReadWritesTheUnitsBytesExactly)
{
    Start({10}, kRows);
    CCFMeterUpdate transfer(host);
    // Blocks that open with samples must not wait for stray bytes: with a
    // long wait each of the three chunks would cost seconds.
    constexpr int kLongWaitMs = 2000;
    transfer.SetBlockTailWaitMs(kLongWaitMs);
    ASSERT_TRUE(transfer.Prepare());
    CTransferRun run(host);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run.RunThroughUnits(transfer), CTransferRun::kCompleted);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(kLongWaitMs));
    EXPECT_TRUE(transfer.GetErrorText().IsEmpty());
    const std::vector<uint8_t> written = FileBytes(transfer.GetTempPath());
    ASSERT_EQ(written.size(), kRows * kRowBytes);
    EXPECT_TRUE(written == kivemu::RecordedRows(memories[0]->widths, 0, kRows)) << "the data file differs";
}

TEST_P(WholeMemoryReadTest, AMisframedBlockFailsItsChunkAndLeavesNoHalfWrittenFile)
{
    link.SetReplyTimeout(1);
    Start({10}, kRows);
    for (const kivemu::FaultRule& rule : GetParam().rules)
        FaultsOf(0).Add(rule);
    host.answers = {false};
    std::filesystem::path dataFile;
    {
        CCFMeterUpdate transfer(host);
        transfer.SetBlockTailWaitMs(kTestTailWaitMs);
        ASSERT_TRUE(transfer.Prepare());
        CTransferRun run(host);
        run.SetReplyTimeout(1);
        EXPECT_EQ(run.RunThroughUnits(transfer), CTransferRun::kFailed);
        // The question carries the transfer's error, and nothing else asked.
        ASSERT_EQ(host.asked, std::vector<std::string>{transfer.GetErrorText().str()});
        const std::string invalid = fw::LoadStringText(CKivMeter::kMsgInvalidReply).str();
        EXPECT_FALSE(host.asked[0].empty());
        EXPECT_EQ(host.asked[0] == invalid, GetParam().invalidReply) << host.asked[0];
        EXPECT_EQ(DataLines(0), (Lines{"ADR0", "BDT384", "ADR384", "BDT384"}));
        // The first chunk alone, exactly; nothing of the failed one.
        dataFile = transfer.GetTempPath().str();
        const std::vector<uint8_t> written = FileBytes(transfer.GetTempPath());
        EXPECT_EQ(written.size(), kChunkRows * kRowBytes);
        EXPECT_TRUE(written == kivemu::RecordedRows(memories[0]->widths, 0, kChunkRows)) << "the data file differs";
    }
    EXPECT_FALSE(std::filesystem::exists(dataFile)) << "the failed transfer left its data file";
    EXPECT_EQ(link.GetReplyTimeout(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WholeMemoryReadTest,
    ::testing::Values(ChunkFaultRow{"TextLineBeforeTheBlock", {TextLineBeforeTheBlock()}, true},
                      // The block is read whole before its misframed tail
                      // arrives: only the wait for stray bytes sees it.
                      ChunkFaultRow{"TextLineBeforeTheBlockWithItsTailLate",
                                    {TextLineBeforeTheBlock(), TailOfTheReplyLate()}, true},
                      ChunkFaultRow{"BytesWaitingAfterTheBlock", {BytesWaitingAfterTheBlock()}, true},
                      ChunkFaultRow{"LateBlock", {LateBlock()}, false}),
    [](const ::testing::TestParamInfo<ChunkFaultRow>& info) { return std::string(info.param.name); });

} // namespace
