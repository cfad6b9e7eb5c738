// CAN files of CAN/voice/GPS units after the waveform data of their box:
// frames decoded into the tanks of the messages and signals, from unit
// memory and from a PC folder, and the damaged files that must not be
// read.

#include "tests/measure/TransferFixture.h"

#include "canvoicegps/CanMesNode.h"
#include "canvoicegps/CanMesSignal.h"
#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/CanSigArray.h"
#include "canvoicegps/Kiv463Unit.h"
#include "common/calc/GpsCanTankLists.h"
#include "measure/model/CanUpdate.h"
#include "measure/model/GetCFUpdate.h"
#include "measure/model/GetFileUpdate.h"
#include "measure/model/TransferRun.h"

#include <fstream>

namespace {

using transfertest::TestHost;
using Files = std::vector<CKiv406FileInfo>;

// Slots 1 and 3 are filled and slot 2 is left empty. RPM is 16 bits with the low byte first, LOAD
// is the third byte, and SPEED is 16 bits with the high byte first, so both byte orders are
// decoded.
const char* const kDatabase =
    "[CAN_SETTINGS]\r\nBAUD 500\r\n"
    "[CAN_MESSAGE_RECEIVE]\r\n"
    "[CAN_SLOT_] 1 0\r\n"
    "[CAN_BO_] 291 ENGINE 8 ECU\r\n"
    "[CAN_SG_] RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" 2 0\r\n"
    "[CAN_SG_] LOAD : 16|8@1+ (1,0) [0|255] \"%\" 0 0\r\n"
    "[CAN_SLOT_] 3 0\r\n"
    "[CAN_BO_] 300 BODY 2 ECU\r\n"
    "[CAN_SG_] SPEED : 7|16@0+ (0.01,0) [0|655.35] \"km/h\" 2 1\r\n"
    "[CAN_MESSAGE_END]\r\n";

// 250 frames force a tank that grows in steps of 100 to grow more than once and to end on a count
// that is no multiple of the step.
constexpr int kEngineFrames = 250;
constexpr int kBodyFrames = 40;

// The time is 1000 + k, and the slot is 1. RPM holds k, and LOAD holds k * 7 cut to a byte: k = 37
// gives 259, stored as 3.
kivemu::CanFrame EngineFrame(int k)
{
    return {static_cast<uint32_t>(1000 + k), 1,
            {static_cast<uint8_t>(k & 0xFF), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k * 7), 0, 0, 0, 0, 0}};
}

// The high byte comes first, to match SPEED. For k = 39 the raw value is 11700, sent as 2D B4 and
// decoded as 117.00 km/h.
kivemu::CanFrame BodyFrame(int k)
{
    return {static_cast<uint32_t>(5000 + k), 3, {static_cast<uint8_t>((k * 300) >> 8), static_cast<uint8_t>(k * 300)}};
}

// Blocks of up to ten frames, engine and body frames interleaved, with
// frames for slot 65 and for an empty slot, and a block ended early by a
// record of data length 0.
std::vector<std::vector<uint8_t>> Blocks()
{
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<kivemu::CanFrame> frames;
    int body = 0;
    for (int k = 0; k < kEngineFrames; ++k) {
        frames.push_back(EngineFrame(k));
        if (k % 6 == 0 && body < kBodyFrames)
            frames.push_back(BodyFrame(body++));
        // Neither this frame nor the one for the empty slot 2 has a message to go to. The decoder
        // has to step over them and still find the frames that follow in the same block.
        if (k == 17)
            frames.push_back({7, 65, {1, 2}});
        if (k == 18)
            frames.push_back({7, 2, {1, 2, 3}});
        // One pass can add two frames, so the count may jump over ten: at k = 66 it goes from 9 to
        // 11. A test for equality would miss that.
        if (frames.size() >= 10) {
            blocks.push_back(kivemu::CanBlock(frames));
            frames.clear();
        }
        // The frames collected so far stay pending and go into the next block. If the reader went
        // on past the empty record, slot 1 would get a 251st frame and the count check would fail.
        if (k == 100) {
            // The record of length 0 ends this block; its last frame is lost.
            std::vector<uint8_t> cut = kivemu::CanBlock({{9, 1, {}}, {9, 1, {9, 9}}});
            blocks.push_back(cut);
        }
    }
    // With 250 and 40 frames the loop above has already placed the last body frame at k = 234.
    // This adds the rest if the counts are changed.
    while (body < kBodyFrames)
        frames.push_back(BodyFrame(body++));
    blocks.push_back(kivemu::CanBlock(frames));
    return blocks;
}

// Runs the same CAN file through two routes, from the emulated card and from a folder. Each route
// leaves the decoded messages in `messages`, so that one check serves both.
class CanTransferTest : public seqtest::SequenceTest {
protected:
    static void SetUpTestSuite()
    {
        SequenceTest::SetUpTestSuite();
        // Registered once for the suite, after the base set-up and before a test looks for a
        // CKiv463Unit among the units.
        RegisterCanVoiceGpsClasses();
    }

    kivemu::RecordedSetSpec Spec()
    {
        kivemu::RecordedSetSpec spec;
        spec.name = "A0001";
        spec.channels = {1, 2};
        spec.widths = {2, 2};
        spec.samples = 100;
        // Type 2 stands in the first place and the CAN unit, type 8, in the second. The second
        // place matches the _02 in the CAN file's name and GetUnit(1) below.
        spec.unitTypes = {2, 8, 0, 0, 0, 0, 0, 0, 0, 0};
        return spec;
    }

    // The name is passed separately because the card route lists the bare file name, while the
    // folder route lists the full path without its extension.
    CKiv406FileInfo Entry(const kivemu::RecordedSet& set, const std::string& name)
    {
        const kivemu::RecordedSetSpec spec = Spec();
        CKiv406FileInfo entry;
        entry.m_name = name.c_str();
        entry.m_headerSize = static_cast<int>(set.header.size());
        entry.m_dataSize = static_cast<int>(set.data.size());
        entry.m_sampleCount = spec.samples;
        for (int p = 0; p < 10; ++p)
            entry.m_unitTypes.SetAt(p, spec.unitTypes[static_cast<size_t>(p)]);
        return entry;
    }

    // Puts header, data and CAN file on the card of the first box and reads them into the
    // project's own system. A refused preparation is returned as kCancelled, and `messages` is
    // then not set.
    CTransferRun::Result RunCard(const std::vector<uint8_t>& canFile, int timeoutS = 100)
    {
        Connect(1, {2, 8});
        const kivemu::RecordedSet set = kivemu::MakeRecordedSet(Spec());
        Dev(0).With([&](kivemu::MeasureDevice&, kivemu::MeterDevice& meter, kivemu::DeviceState&) {
            meter.files.push_back({"A0001.hed", std::vector<uint8_t>(set.header.begin(), set.header.end()), -1});
            meter.files.push_back({"A0001.dat", set.data, -1});
            meter.files.push_back({"A0001_02.can", canFile, -1});
        });
        list = {Entry(set, "A0001")};
        vectors = {&list};
        system.BeginMeterEdit();
        CGetCFUpdate main(host);
        CGetCanUpdate can(host);
        // The transfer gets pointers, not copies: to `vectors`, which in turn points to `list`.
        // Both are members, so they outlive this call.
        main.SetFileLists(&vectors);
        if (!main.Prepare())
            return CTransferRun::kCancelled;
        CTransferRun run(host);
        // The CAN transfer is not prepared here. It goes along as a companion of the main one, and
        // the run decides when it is its turn.
        run.SetCompanions(nullptr, &can);
        run.SetReplyTimeout(timeoutS);
        const CTransferRun::Result result = run.RunThroughUnits(main);
        messages = &dynamic_cast<CKiv463Unit*>(system.GetBox(0)->GetMeter()->GetUnit(1))->Messages();
        system.EndMeterEdit();
        return result;
    }

    // Writes the three files to the temporary folder and reads them into a separate system,
    // host.import.
    CTransferRun::Result RunFolder(const std::vector<uint8_t>& canFile)
    {
        // No CAN unit is connected, so the one found after the run comes from the recorded set and
        // not from the project.
        Connect(1, {2});
        const kivemu::RecordedSet set = kivemu::MakeRecordedSet(Spec());
        const std::string base = std::string(temp.Path().c_str()) + "/A0001";
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the transfer opens them.
        std::ofstream(base + ".HED", std::ios::binary) << set.header;
        std::ofstream(base + ".DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(set.data.data()), static_cast<std::streamsize>(set.data.size()));
        std::ofstream(base + "_02.can", std::ios::binary)
            .write(reinterpret_cast<const char*>(canFile.data()), static_cast<std::streamsize>(canFile.size()));
        list = {Entry(set, base)};
        vectors = {&list};
        CGetFileUpdate main(host), second(host);
        // The folder route takes two transfer objects of each kind, and the CAN pair is handed
        // over beside the main pair.
        CGetCanFileUpdate can(host), canSecond(host);
        main.SetFileLists(&vectors);
        if (!main.Prepare())
            return CTransferRun::kCancelled;
        CTransferRun run(host);
        run.SetCompanions(nullptr, &can, nullptr, &canSecond);
        const CTransferRun::Result result = run.RunFromFolder(main, second);
        messages = &dynamic_cast<CKiv463Unit*>(host.import->GetBox(0)->GetMeter()->GetUnit(1))->Messages();
        return result;
    }

    // `list` is the CAN tank list the transfer filled: (time, signal)
    // pairs, a message's time tank repeated before each of its signals,
    // as the data document's CAN value and graph lists read it.
    void ExpectDecoded(CCanDataTankList& list)
    {
        ASSERT_NE(messages, nullptr);
        // Messages are indexed from 0 by slot: slot 1 is entry 0 and slot 3 is entry 2.
        C463CanMesNode* engine = messages->GetAt(0);
        C463CanMesNode* body = messages->GetAt(2);
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(body, nullptr);
        CDataTankObject* time = engine->GetTimeStampTank();
        CDataTankObject* rpm = engine->Signals().GetAt(0)->GetValueTank();
        CDataTankObject* load = engine->Signals().GetAt(1)->GetValueTank();
        CDataTankObject* speed = body->Signals().GetAt(0)->GetValueTank();
        ASSERT_TRUE(time && rpm && load && speed);
        const std::vector<CDataTankObject*> pairs{time, rpm, time, load, body->GetTimeStampTank(), speed};
        ASSERT_EQ(list.GetSize(), static_cast<int>(pairs.size()));
        for (size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(list.GetObjectAt(static_cast<int>(i)), pairs[i]) << "entry " << i;
        // 250 frames and the one before the length-0 record: tanks grew in
        // steps of 100 and end with exactly the frames.
        EXPECT_EQ(time->GetDataCount(), kEngineFrames);
        EXPECT_EQ(rpm->GetDataCount(), kEngineFrames);
        EXPECT_EQ(speed->GetDataCount(), kBodyFrames);
        for (int k = 0; k < kEngineFrames; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(time->GetValue(k), 1000.0 + k);
            // Steps of 0.25 are exact in binary, so equality holds. The factor 0.01 of SPEED is
            // not exact and needs a tolerance.
            ASSERT_EQ(rpm->GetValue(k), k * 0.25);
            ASSERT_EQ(load->GetValue(k), static_cast<double>(static_cast<uint8_t>(k * 7)));
        }
        for (int k = 0; k < kBodyFrames; ++k)
            ASSERT_NEAR(speed->GetValue(k), static_cast<uint16_t>(k * 300) * 0.01, 1e-9) << k;
        EXPECT_EQ(rpm->GetName(), "RPM");
        EXPECT_EQ(rpm->GetUnit(), "rpm");
        EXPECT_EQ(time->GetUnit(), "sec");
    }

    TestHost host{system};
    Files list;
    CBoxArray::FileVectors vectors;
    // Points into a unit of the project or of the imported system and is not owned. It is null
    // until a run has got past its preparation.
    CCanNodeArray* messages = nullptr;
};

TEST_F(CanTransferTest, MemoryFramesAreDecodedIntoTheirMessagesTanks)
{
    EXPECT_EQ(RunCard(kivemu::MakeCanFile(kDatabase, Blocks())), CTransferRun::kCompleted)
        << (host.messages.empty() ? "" : host.messages[0]);
    // The card route fills the CAN tanks of the project's own system; the folder route fills those
    // of host.import.
    ExpectDecoded(system.GetCanTanks());
}

TEST_F(CanTransferTest, FolderFramesAreDecodedIntoTheirMessagesTanks)
{
    EXPECT_EQ(RunFolder(kivemu::MakeCanFile(kDatabase, Blocks())), CTransferRun::kCompleted)
        << (host.messages.empty() ? "" : host.messages[0]);
    ExpectDecoded(host.import->GetCanTanks());
}

struct DamageRow {
    const char* name;
    bool folder;
    bool cutShort;  // else a block length of 1
};

class CanDamageTest : public CanTransferTest, public ::testing::WithParamInterface<DamageRow> {};

// Damages the second block in one of two ways on either route. The run has to fail with a single
// message that names where that block starts.
TEST_P(CanDamageTest, EndsWithTheBlockAddressNamed)
{
    std::vector<std::vector<uint8_t>> blocks = {kivemu::CanBlock({EngineFrame(0), EngineFrame(1)})};
    const std::vector<uint8_t> file0 = kivemu::MakeCanFile(kDatabase, blocks);
    // A file that ends after the intact block is exactly as long as the offset at which the
    // damaged block will begin.
    const size_t address = file0.size();
    if (GetParam().cutShort) {
        std::vector<uint8_t> last = kivemu::CanBlock({EngineFrame(2), EngineFrame(3)});
        // The block keeps the length stated for two frames but ends three bytes early.
        last.resize(last.size() - 3);
        blocks.push_back(last);
    } else {
        blocks.push_back(kivemu::CanBlock({EngineFrame(2)}, 1));
    }
    const std::vector<uint8_t> file = kivemu::MakeCanFile(kDatabase, blocks);
    const auto result = GetParam().folder ? RunFolder(file) : RunCard(file);
    EXPECT_EQ(result, CTransferRun::kFailed);
    ASSERT_EQ(host.messages.size(), 1u);
    char hex[32];
    // The address is expected in upper-case hexadecimal without leading zeros.
    std::snprintf(hex, sizeof hex, "アドレス %lX", static_cast<unsigned long>(address));
    EXPECT_NE(host.messages[0].find(hex), std::string::npos) << host.messages[0];
    EXPECT_NE(host.messages[0].find("を読み込めませんでした。"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, CanDamageTest,
                         ::testing::Values(DamageRow{"MemoryBlockLengthOne", false, false},
                                           DamageRow{"MemoryBlockCutShort", false, true},
                                           DamageRow{"FolderBlockLengthOne", true, false},
                                           DamageRow{"FolderBlockCutShort", true, true}),
                         [](const ::testing::TestParamInfo<DamageRow>& info) { return std::string(info.param.name); });

TEST_F(CanTransferTest, TheHeaderPartNeverReadsPastTheFile)
{
    // The header part would end four bytes after the offset, but the file
    // ends two bytes after it (one empty block).
    const std::vector<uint8_t> file = kivemu::MakeCanFile(kDatabase, {kivemu::CanBlock({})}, 64 * 10 + 60);
    // A read past the end would wait for bytes that do not come. The short time-out keeps that
    // failure brief, and it would show as a question in host.asked.
    link.SetReplyTimeout(1);
    EXPECT_EQ(RunCard(file, 1), CTransferRun::kCompleted) << (host.asked.empty() ? "" : host.asked[0]);
    EXPECT_TRUE(host.asked.empty());
    // A (time, signal) pair for each of the three signals, frames or none.
    EXPECT_EQ(system.GetCanTanks().GetSize(), 6);
}

TEST_F(CanTransferTest, AFileOffsetOf13IsNotRead)
{
    std::vector<uint8_t> file = kivemu::MakeCanFile(kDatabase, Blocks());
    const std::string bad = "FILE_OFFSET     13";
    // Overwrites the start of the file in place, so its length and the blocks behind stay as they
    // were. The transfer still completes, but no CAN tank is listed.
    std::copy(bad.begin(), bad.end(), file.begin());
    EXPECT_EQ(RunFolder(file), CTransferRun::kCompleted);
    EXPECT_EQ(host.import->GetCanTanks().GetSize(), 0);
}

} // namespace
