/*
 * Builds a CBoxArray from lists of unit types, with no control unit connected, and checks the
 * channel map, attributes, data tanks, frequency entries and archive that result. BuildFromProfile
 * creates the boxes, the map and the tanks; values are then reached by map index or, for frequency
 * codes, by a number that runs 80 to a box. The rebuild tests call it again on the same object to
 * see which settings carry over and what a failure leaves behind. The archive tests store a system
 * to bytes, patch them at offsets found by tag, and load them into a fresh object.
 */
#include "instrument/system/BoxArray.h"

#include "common/base/ZelException.h"
#include "common/cache/CacheDataTank.h"
#include "common/tank/DblDataTank.h"
#include "framework/core/Document.h"
#include "framework/core/Exceptions.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/system/HistCount.h"
#include "tests/instrument/system/FakeCanUnit.h"
#include "tests/instrument/unit/UnitTestSupport.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/link/SystemTestSupport.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/link/Unit463ServicesStub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using systest::Profile;
using systest::Types;

// Holds one empty system per test. A prompt that a test has not announced with an Expect call
// fails that test.
class SystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { systest::RegisterClassesOnce(); }

    void SetUp() override
    {
        // Each sample type is its own template class with its own static folder, so both must be
        // set, and before a test builds tanks that may cache to disk.
        CCacheDataTank<float>::SetTempFolder(temp.Path().c_str());
        CCacheDataTank<double>::SetTempFolder(temp.Path().c_str());
        services.prompt.SetUnexpectedHandler(
            [](const auto& r) { ADD_FAILURE() << "unexpected prompt: " << r.text.c_str(); });
    }

    // Two control units: two strain units and an output unit, and one
    // voltage unit.
    void BuildTwo()
    {
        // Every unit here has 8 channels. The first box has 16 measuring and 8 output channels,
        // the second 8 measuring, which makes 32 in all.
        ASSERT_TRUE(system.BuildFromProfile(Profile({Types({1, 1, 3}), Types({2})})));
    }

    std::string Text(int index, int code)
    {
        fw::CString text;
        system.GetChannelText(index, code, text);
        return text.str();
    }

    // Members are destroyed in reverse order, so the system goes first, while the services and the
    // temporary folder still exist. Keep it declared last.
    kivtest::TempDir temp;
    fw::test::ServiceScope services;
    CBoxArray system;
};

TEST_F(SystemTest, MapRunsMeasuringChannelsBoxAfterBoxThenOutputs)
{
    BuildTwo();
    ASSERT_EQ(system.GetBoxCount(), 2);
    EXPECT_EQ(system.GetMeasuringCount(), 24);
    EXPECT_EQ(system.GetOutputCount(), 8);
    ASSERT_EQ(system.GetMapSize(), 32);
    struct Row {
        int first;
        int last;
        int box;
        int boxChannel;
    };
    // The outputs of box 0 come after the measuring channels of box 1, so one box's channels need
    // not be contiguous in the map.
    for (const Row& r : {Row{0, 15, 0, 0}, Row{16, 23, 1, 0}, Row{24, 31, 0, 16}}) {
        for (int i = r.first; i <= r.last; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(system.GetMapEntry(i).box, r.box);
            // For map index 26 this gives 16 + 26 - 24 = 18, the third output channel of box 0.
            EXPECT_EQ(system.GetMapEntry(i).ch, r.boxChannel + i - r.first);
        }
    }
    // The tank list runs in map order while a box counts its own channels from 0, so channel 0 of
    // box 1 has tank 16.
    EXPECT_EQ(system.GetBox(0)->GetChannelTank(3), system.GetTankList().GetObjectAt(3));
    EXPECT_EQ(system.GetBox(1)->GetChannelTank(0), system.GetTankList().GetObjectAt(16));
    EXPECT_EQ(system.GetBox(0)->GetName(), "KIV-406(1)");
    EXPECT_EQ(system.GetBox(1)->GetName(), "KIV-406(2)");
    EXPECT_EQ(system.GetBox(1)->GetMeter()->GetAddress(), 1);
    // 80 frequency numbers for each of the two boxes, whatever units they hold.
    EXPECT_EQ(system.GetHistCounts()->GetSize(), 160);
}

TEST_F(SystemTest, AttributeTextsOfANewSystem)
{
    BuildTwo();
    struct Row {
        int index;
        int code;
        const char* text;
    };
    // Code 1000 is indexed by map position and numbers on across the boxes. Code 101 is indexed by
    // frequency number, so 85 is valid although the map has only 32 entries.
    const Row rows[] = {
        {0, 1000, "CH1"},   {15, 1000, "CH16"}, {16, 1000, "CH17"}, {23, 1000, "CH24"},
        {0, 1004, "0"},     {16, 1004, "0"},    {0, 1001, "0"},     {16, 1002, ""},
        {0, 1008, "OFF"},   {0, 101, "DN_1"},   {85, 101, "DN_86"}, {0, 1005, "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.index) + "/" + std::to_string(r.code));
        EXPECT_EQ(Text(r.index, r.code), r.text);
    }
    // Code -2 gives the type of the unit behind the channel: 1, 2 and 3 are the numbers BuildTwo
    // passed for these units.
    EXPECT_EQ(system.GetChannelValue(0, -2), 1.0);
    EXPECT_EQ(system.GetChannelValue(16, -2), 2.0);
    EXPECT_EQ(system.GetChannelValue(24, -2), 3.0);
    fw::CString shown;
    // This call takes the code first and the index second, the reverse of GetChannelText.
    EXPECT_EQ(system.GetChannelDisplayText(101, 7, shown), 0);
    EXPECT_EQ(shown, "DN_8");
}

TEST_F(SystemTest, ChannelNameCodeNeedsNoBoxes)
{
    // Code 101 is answered from the index alone, so it works before any box is built. Code 24
    // needs a channel, and with an empty map index 0 is out of range.
    EXPECT_EQ(Text(0, 101), "DN_1");
    EXPECT_THROW(system.GetChannelValue(0, 24), fw::CInvalidArgException);
    // Deleting the boxes of a system that has none must be harmless.
    system.DeleteBoxes();
    EXPECT_EQ(system.GetBoxCount(), 0);
}

TEST_F(SystemTest, ChangedSaveModeMarksTheProjectModified)
{
    fw::CDocument project;
    system.SetOwner(&project);
    // Setting 1 on a new system is no change and leaves the project unmodified; only the step to 2
    // marks it.
    system.SetSaveMode(1);
    EXPECT_FALSE(project.IsModified());
    system.SetSaveMode(2);
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(system.GetSaveMode(), 2);
}

TEST_F(SystemTest, IndexesOutsideTheSystemAreRefused)
{
    BuildTwo();
    // Map indexes run from 0 to 31 here, and frequency numbers, used with code 103, from 0 to 159.
    // The -80 lies exactly one box below the range.
    EXPECT_THROW(system.GetChannelValue(-1, 0), fw::CInvalidArgException);
    EXPECT_THROW(system.GetChannelValue(32, 0), fw::CInvalidArgException);
    EXPECT_THROW(system.GetChannelValue(160, 103), fw::CInvalidArgException);
    EXPECT_THROW(system.SetChannelValue(-80, 103, 1), fw::CInvalidArgException);
    EXPECT_NO_THROW(system.GetChannelValue(159, 103));
}

TEST_F(SystemTest, FrequencyNumberFindsItsInputInItsOwnBox)
{
    BuildTwo();
    ASSERT_TRUE(system.SetChannelValue(85, 103, 3));
    // Number 85 is number 5 of box 1, whose channels start at map index 16, so input 3 is 16 + 2 =
    // 18. The same input on number 5 of box 0 is index 2. A number without an input gives -1.
    EXPECT_EQ(system.FindMapIndexOfChannel(85), 18);
    ASSERT_TRUE(system.SetChannelValue(5, 103, 3));
    EXPECT_EQ(system.FindMapIndexOfChannel(5), 2);
    EXPECT_EQ(system.FindMapIndexOfChannel(6), -1);
}

TEST_F(SystemTest, DataCountFromNumWhenNegative)
{
    BuildTwo();
    system.GetADSet().m_nNum = 50;
    // A negative count means that m_nNum is taken instead, here 50.
    ASSERT_TRUE(system.SetDataCount(-1, true));
    EXPECT_EQ(system.GetTankList().GetObjectAt(0)->GetDataCount(), 50);
    EXPECT_EQ(system.GetTankList().GetObjectAt(23)->GetDataCount(), 50);
    EXPECT_EQ(system.GetBox(1)->GetMeter()->GetLastSampleIndex(0), 0);  // arrays come with the connection
    // With false as second argument the call succeeds but the tanks keep their 50 values.
    ASSERT_TRUE(system.SetDataCount(20, false));
    EXPECT_EQ(system.GetTankList().GetObjectAt(0)->GetDataCount(), 50);
}

TEST_F(SystemTest, TankKindsFollowOnOffAndSampleWidth)
{
    BuildTwo();
    ASSERT_TRUE(system.SetChannelValue(1, 0, 0));
    // The tanks take their kind from the on/off setting in this call, so it has to follow the
    // change made above.
    system.SetTankDisplayModes();
    EXPECT_EQ(system.GetTankList().GetObjectAt(0)->GetKind(), -1);
    EXPECT_EQ(system.GetTankList().GetObjectAt(1)->GetKind(), -1000);
}

TEST_F(SystemTest, RecordedRowsReachTheCachedChannelTanks)
{
    systest::FakeCanUnitScope can;
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({2, 8})})));
    // Leaves one channel on in each unit: 1 in the voltage unit and 9 in the CAN unit. Only
    // channels that are on take up bytes in a row, so a row is 2 + 4 = 6 bytes.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(system.SetChannelValue(i, 0, i == 1 || i == 9 ? 1 : 0));
    system.SetTankDisplayModes();
    ASSERT_TRUE(system.SetDataCount(10, true));
    // A factor of 2 on the voltage channel makes it visible whether the channel's own factor is
    // applied on top of the unit's scale.
    ASSERT_TRUE(system.SetChannelValue(1, 24, 2.0));
    // Rows of a 16-bit voltage channel and a 32-bit CAN channel.
    std::vector<uint8_t> rows;
    for (int r = 0; r < 3; ++r) {
        const int16_t narrow = static_cast<int16_t>(100 + r);
        // One million does not fit in 16 bits, so reading the CAN value with the wrong width would
        // show at once.
        const int32_t wide = 1000000 + r;
        rows.insert(rows.end(), reinterpret_cast<const uint8_t*>(&narrow), reinterpret_cast<const uint8_t*>(&narrow) + 2);
        rows.insert(rows.end(), reinterpret_cast<const uint8_t*>(&wide), reinterpret_cast<const uint8_t*>(&wide) + 4);
    }
    // Three rows of 6 bytes are stored from sample index 4 on, and the return value is the number
    // of rows taken.
    EXPECT_EQ(system.StoreSamples(0, 4, 3, 6, rows), 3);
    CDataTankObject* voltage = system.GetTankList().GetObjectAt(1);
    CDataTankObject* can16 = system.GetTankList().GetObjectAt(9);
    const double scale = system.GetBox(0)->GetMeter()->GetScaleFactor(1);
    EXPECT_EQ(voltage->GetDataType(), 2);
    EXPECT_EQ(can16->GetDataType(), 8);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        // The voltage is the raw count times the unit's scale times the channel factor, rounded to
        // float as the tank holds it. The CAN value arrives unscaled.
        EXPECT_EQ(voltage->GetValue(4 + r), static_cast<float>((100 + r) * scale * 2.0));
        EXPECT_EQ(can16->GetValue(4 + r), 1000000.0 + r);
    }
}

TEST_F(SystemTest, RebuildToFewerUnitsKeepsTheFirstBox)
{
    BuildTwo();
    ASSERT_TRUE(system.SetChannelValue(0, 24, 2.5));
    ASSERT_TRUE(system.SetChannelText(2, 1001, "0.75"));
    ASSERT_TRUE(system.SetChannelValue(5, 103, 3));
    // Number 85 belongs to the second box, which the rebuild below drops. The settings on the
    // other indexes belong to the first box and must survive.
    ASSERT_TRUE(system.SetChannelValue(85, 103, 2));
    ASSERT_TRUE(system.SetChannelText(0, 1000, "Load"));
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({1, 1, 3})})));
    ASSERT_EQ(system.GetBoxCount(), 1);
    EXPECT_EQ(system.GetMeasuringCount(), 16);
    EXPECT_EQ(system.GetChannelValue(0, 24), 2.5);
    EXPECT_EQ(system.GetChannelValue(2, 1001), 0.75);
    EXPECT_EQ(system.GetChannelValue(5, 103), 3.0);
    EXPECT_EQ(Text(0, 1000), "Load");
    EXPECT_EQ(system.GetTankList().GetMeasuredCount(), 16);
    // With one box left the frequency numbers end at 79, so 85 is refused rather than answered
    // with an old value.
    EXPECT_THROW(system.GetChannelValue(85, 103), fw::CInvalidArgException);
    EXPECT_EQ(system.GetHistCounts()->GetSize(), 80);
}

TEST_F(SystemTest, RebuildToMoreChannelsNamesOnlyTheNewOnes)
{
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({2})})));
    ASSERT_TRUE(system.SetChannelText(0, 1000, "Load"));
    // The text "0.00" is set by hand so that a rebuild which gave default formats to old channels
    // as well would be noticed.
    ASSERT_TRUE(system.SetChannelText(1, 1004, "0.00"));
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({2, 2})})));
    EXPECT_EQ(system.GetMeasuringCount(), 16);
    EXPECT_EQ(Text(0, 1000), "Load");
    EXPECT_EQ(Text(1, 1004), "0.00");
    for (int k = 8; k < 16; ++k) {
        SCOPED_TRACE(k);
        // New channels continue the numbering by map index: index 8 becomes CH9.
        EXPECT_EQ(Text(k, 1000), "CH" + std::to_string(k + 1));
        EXPECT_EQ(system.GetChannelValue(k, 1004), 0.0);
    }
}

// Makes a rebuild fail at the point where settings pass from an old CAN unit to its successor,
// when the new unit already exists.
struct ThrowingCopier : kivtest::Unit463ServicesStub {
    void CopyUnitSettings(CKivUnit&, const CKivUnit&) override { throw CZelException(-1, "copy failed"); }
};

// Copies a single attribute, enough to show that the rebuild hands over the old and the new unit
// in the right order.
struct SettingCopier : kivtest::Unit463ServicesStub {
    void CopyUnitSettings(CKivUnit& target, const CKivUnit& source) override
    {
        target.SetValue(0, systest::CKiv463Unit::kAttrSetting, source.GetValue(0, systest::CKiv463Unit::kAttrSetting));
    }
};

TEST_F(SystemTest, CanUnitSettingsAreCopiedOnRebuild)
{
    systest::FakeCanUnitScope can;
    SettingCopier copier;
    fw::ScopedInstall<IUnit463Services> installed(copier);
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({8})})));
    EXPECT_TRUE(system.HasCanUnit(0));
    system.GetBox(0)->GetMeter()->GetUnit(0)->SetValue(0, systest::CKiv463Unit::kAttrSetting, 42);
    // The rebuild goes through the installed service to carry the CAN unit's settings over. The
    // unit is looked up again afterwards, because the pointer from before the rebuild may no
    // longer hold.
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({8, 2})})));
    EXPECT_EQ(system.GetBox(0)->GetMeter()->GetUnit(0)->GetValue(0, systest::CKiv463Unit::kAttrSetting), 42.0);
    // Its channels show the unit's decimals as their display format.
    EXPECT_EQ(system.GetChannelValue(0, 1004), 3.0);
}

TEST_F(SystemTest, FailedRebuildLeavesThePreviousSystem)
{
    systest::FakeCanUnitScope can;
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({8, 2})})));
    ASSERT_TRUE(system.SetChannelText(8, 1000, "Speed"));
    // The pointers are kept to prove that the very same box and tank remain after the failure, not
    // equal copies.
    CBoxPropaty* box = system.GetBox(0);
    CDataTankObject* tank = system.GetBox(0)->GetChannelTank(8);
    {
        ThrowingCopier copier;
        fw::ScopedInstall<IUnit463Services> installed(copier);
        services.prompt.ExpectText("copy failed", fw::IDOK);
        // The wanted system would have two boxes and 24 channels against one box and 16 now, so a
        // half-finished change would show in the counts below. The exception does not leave the
        // call: its text is shown and the result is false.
        EXPECT_FALSE(system.BuildFromProfile(Profile({Types({8}), Types({1, 1})})));
    }
    EXPECT_EQ(services.prompt.Problems(), "");
    ASSERT_EQ(system.GetBoxCount(), 1);
    EXPECT_EQ(system.GetBox(0), box);
    EXPECT_EQ(system.GetProfile().GetCount(), 1);
    EXPECT_EQ(system.GetMeasuringCount(), 16);
    EXPECT_EQ(system.GetMapSize(), 16);
    EXPECT_EQ(system.GetTankList().GetMeasuredCount(), 16);
    EXPECT_EQ(system.GetBox(0)->GetChannelTank(8), tank);
    EXPECT_EQ(Text(8, 1000), "Speed");
    EXPECT_EQ(system.GetHistCounts()->GetSize(), 80);
}

TEST_F(SystemTest, FrequencyEntriesFollowTheSettings)
{
    BuildTwo();
    CHistCountArray& counts = *system.GetHistCounts();
    for (int n = 0; n < 160; ++n)
        ASSERT_EQ(counts.GetAt(n), nullptr) << n;
    struct Row {
        const char* name;
        int timeBase;
        float sampleTime;
    };
    // The time base sets the sample time in milliseconds: 2 gives 100 and 1 gives 1000. Base 0
    // leaves it at 1.
    for (const Row& r : {Row{"100 ms", 2, 100.0f}, Row{"1000 ms", 1, 1000.0f}, Row{"no base", 0, 1.0f}}) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(system.SetChannelValue(83, 103, 4));
        // The control unit counts its frequency numbers within the box, so system number 83 is its
        // number 3.
        system.GetBox(1)->GetMeter()->SetValue(3, 107, r.timeBase, true);
        // Both ends of the range are included, so this updates one entry. For the same reason 159
        // to 160 is refused at the end of the test.
        system.UpdateHistCounts(83, 83);
        const CHistCountObj* entry = counts.GetAt(83);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_name, "DN_84");
        EXPECT_EQ(entry->m_inputChannel, 4);
        EXPECT_EQ(entry->m_sampleTime, r.sampleTime);
        ASSERT_NE(entry->GetCountTank(), nullptr);
        EXPECT_EQ(entry->GetTableSize(), entry->GetCountTank()->GetDataCount());
    }
    ASSERT_TRUE(system.SetChannelValue(83, 103, 0));
    // An input of 0 means the number is unused, and the update then removes its entry instead of
    // leaving an empty one.
    system.UpdateHistCounts(83, 83);
    EXPECT_EQ(counts.GetAt(83), nullptr);
    EXPECT_THROW(system.UpdateHistCounts(159, 160), fw::CInvalidArgException);
}

// ------------------------------------------------------------------ archive

class SystemArchiveTest : public SystemTest {
protected:
    std::vector<uint8_t> Store(CBoxArray& s)
    {
        return kivtest::StoredBytes([&](fw::CArchive& ar) { s.Serialize(ar); });
    }
    // Gives the offset of the first match, or the size of the bytes if the tag does not occur, so
    // callers compare the result with the size.
    static size_t Find(const std::vector<uint8_t>& bytes, const char* tag)
    {
        const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + std::strlen(tag));
        return static_cast<size_t>(at - bytes.begin());
    }
    // Writes out the expected start of a stored system: profile, AD settings, the box count in 16
    // bits, and the class record that comes before the first box. The record is -1 for a new
    // class, schema 1, the name length 11 and the name.
    std::vector<uint8_t> Head()
    {
        CMeterInterfacePrf profile(system.GetProfile());
        unittest::Form head;
        const auto p = kivtest::StoredBytes([&](fw::CArchive& ar) { profile.Serialize(ar); });
        const auto a = kivtest::StoredBytes([&](fw::CArchive& ar) { system.GetADSet().Serialize(ar); });
        head.raw(p.data(), p.size()).raw(a.data(), a.size());
        head.count(static_cast<uint16_t>(system.GetBoxCount())).i16(-1).i16(1).i16(11).tag("CBoxPropaty");
        return head.b;
    }
};

TEST_F(SystemArchiveTest, RoundTripIsByteIdentical)
{
    BuildTwo();
    ASSERT_TRUE(system.SetChannelText(0, 1000, "Load"));
    ASSERT_TRUE(system.SetChannelText(17, 1006, "0.5"));
    system.SetSaveMode(3);
    const auto bytes = Store(system);

    const auto head = Head();
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const size_t tag = Find(bytes, "<SAVEMODE>");
    ASSERT_LT(tag, bytes.size());
    int32_t measuring = 0;
    int32_t mode = 0;
    // The measuring count is the 4 bytes just before the tag. The save mode follows the tag's 10
    // characters.
    std::memcpy(&measuring, &bytes[tag - 4], 4);
    std::memcpy(&mode, &bytes[tag + 10], 4);
    EXPECT_EQ(measuring, 24);
    EXPECT_EQ(mode, 3);

    // The project file holds the system as an object of its class.
    const auto asObject = kivtest::StoredBytes([&](fw::CArchive& ar) { ar.WriteObject(&system); });
    fw::CObject* object = nullptr;
    EXPECT_EQ(kivtest::LoadBytes(asObject, [&](fw::CArchive& ar) { object = ar.ReadObject(FW_RUNTIME_CLASS(CBoxArray)); }), 0u);
    // ReadObject creates the object and hands it to the caller, so it needs an owner here.
    std::unique_ptr<CBoxArray> viaClass(static_cast<CBoxArray*>(object));
    ASSERT_NE(viaClass, nullptr);
    EXPECT_EQ(viaClass->GetBoxCount(), 2);

    CBoxArray loaded;
    EXPECT_EQ(kivtest::LoadBytes(bytes, [&](fw::CArchive& ar) { loaded.Serialize(ar); }), 0u);
    loaded.BuildChannelMap();
    EXPECT_EQ(loaded.GetSaveMode(), 3);
    EXPECT_EQ(loaded.GetMapSize(), 32);
    fw::CString name;
    loaded.GetChannelText(0, 1000, name);
    EXPECT_EQ(name, "Load");
    EXPECT_EQ(loaded.GetChannelValue(17, 1006), 0.5);
    // Storing the loaded system again must give the same bytes, which also covers fields that the
    // checks above do not name.
    EXPECT_EQ(Store(loaded), bytes);
}

TEST_F(SystemArchiveTest, FileWithoutSaveModeLoadsWithModeOne)
{
    BuildTwo();
    // Mode 4 is stored so that the 1 expected after loading cannot have come from the file.
    system.SetSaveMode(4);
    auto bytes = Store(system);
    const size_t tag = Find(bytes, "<SAVEMODE>");
    // Cuts out the tag and its value, 10 + 4 = 14 bytes, and nothing else.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(tag), bytes.begin() + static_cast<std::ptrdiff_t>(tag + 14));
    CBoxArray loaded;
    EXPECT_EQ(kivtest::LoadBytes(bytes, [&](fw::CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_EQ(loaded.GetSaveMode(), 1);
    EXPECT_EQ(loaded.GetTankList().GetMeasuredCount(), 24);
}

TEST_F(SystemArchiveTest, DamagedFilesAreRefused)
{
    BuildTwo();
    const auto bytes = Store(system);
    // The 19 bytes are 2 for the count, 2 for the class tag, 2 for the schema, 2 for the name
    // length and 11 for the name.
    const size_t countAt = Head().size() - 19;  // count, class tag, schema, name length, name
    const size_t tag = Find(bytes, "<SAVEMODE>");
    struct Row {
        const char* name;
        size_t at;
        int32_t value;
        size_t width;
    };
    // The true values are 2 boxes and 24 measuring channels. Both 25 and 16 are refused, so the
    // stored count must match the units exactly.
    for (const Row& r : {Row{"five boxes", countAt, 5, 2}, Row{"measuring count beyond the units", tag - 4, 25, 4},
                         Row{"measuring count below the units", tag - 4, 16, 4}}) {
        SCOPED_TRACE(r.name);
        auto damaged = bytes;
        // Copies only the first width bytes of the value, which are its low bytes on a
        // little-endian machine. A width of 2 therefore leaves the class tag after the box count
        // untouched.
        std::memcpy(&damaged[r.at], &r.value, r.width);
        CBoxArray loaded;
        try {
            kivtest::LoadBytes(damaged, [&](fw::CArchive& ar) { loaded.Serialize(ar); });
            // Reached only if the load did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const fw::CArchiveException& e) {
            EXPECT_EQ(e.m_cause, fw::CArchiveException::genericException);
            fw::CString text;
            EXPECT_TRUE(e.GetErrorMessage(text));
            EXPECT_FALSE(text.IsEmpty());
        }
    }
}

TEST_F(SystemArchiveTest, BoxStoredTwiceIsRefused)
{
    ASSERT_TRUE(system.BuildFromProfile(Profile({Types({2})})));
    auto bytes = Store(system);
    const size_t countAt = Head().size() - 19;
    // The boxes end where the 4-byte measuring count before the tag begins.
    const size_t boxesEnd = Find(bytes, "<SAVEMODE>") - 4;
    // A second box that refers back to the first: class 1, object 2.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(boxesEnd), {0x02, 0x00});
    // The count has to rise with the inserted reference. Left at 1, the loader would take the
    // reference for the start of the measuring count.
    bytes[countAt] = 2;
    CBoxArray loaded;
    try {
        kivtest::LoadBytes(bytes, [&](fw::CArchive& ar) { loaded.Serialize(ar); });
        ADD_FAILURE() << "loaded";
    } catch (const fw::CArchiveException& e) {
        // A repeated object is reported as badIndex, unlike the wrong counts above, which give
        // genericException.
        EXPECT_EQ(e.m_cause, fw::CArchiveException::badIndex);
    }
}

TEST_F(SystemArchiveTest, AControlUnitOrUnitNamedTwiceIsRefused)
{
    BuildTwo();
    const auto stored = Store(system);
    // Each box stores its control unit (which ends with its units' ports)
    // and then its own "<HISTSET>"; the control unit has one of its own.
    std::vector<size_t> hist;
    // Searches on from one byte past the last match. When none is left, Find returns the size of
    // the rest, which brings the offset to stored.size() and ends the loop.
    for (size_t at = Find(stored, "<HISTSET>"); at < stored.size();) {
        hist.push_back(at);
        const auto rest = std::vector<uint8_t>(stored.begin() + static_cast<std::ptrdiff_t>(at + 1), stored.end());
        at = at + 1 + Find(rest, "<HISTSET>");
    }
    // Two per box, the control unit's first and then the box's own: entry 1 closes the first box
    // and entry 3 the second.
    ASSERT_EQ(hist.size(), 4u);
    // Numbered from 1: box class, box, control-unit class, control unit,
    // first unit's class, first unit.
    const size_t secondName = Find(std::vector<uint8_t>(stored.begin() + static_cast<std::ptrdiff_t>(hist[1]), stored.end()),
                                   system.GetBox(1)->GetName().c_str());
    ASSERT_LT(hist[1] + secondName, stored.size());
    // The stored control unit of the second box begins right after the box's name.
    const size_t secondMeter = hist[1] + secondName + system.GetBox(1)->GetName().GetLength();

    auto meterTwice = stored;
    // Takes out the whole second control unit, up to the box's own tag, and puts in its place a
    // 2-byte reference to object 4, the first control unit.
    meterTwice.erase(meterTwice.begin() + static_cast<std::ptrdiff_t>(secondMeter),
                     meterTwice.begin() + static_cast<std::ptrdiff_t>(hist[3]));
    meterTwice.insert(meterTwice.begin() + static_cast<std::ptrdiff_t>(secondMeter), {0x04, 0x00});

    auto unitTwice = stored;
    ASSERT_EQ(unitTwice[hist[1] - 2], 0);  // the last port of the first control unit is empty
    ASSERT_EQ(unitTwice[hist[1] - 1], 0);
    // An empty port is two zero bytes, so writing 6 over the low one turns it into a reference to
    // the first unit without moving any other byte.
    unitTwice[hist[1] - 2] = 0x06;

    struct Row { const char* name; std::vector<uint8_t> bytes; };
    for (const Row& row : {Row{"second box names the first box's control unit", meterTwice},
                           Row{"last port names the first port's unit", unitTwice}}) {
        SCOPED_TRACE(row.name);
        CBoxArray loaded;
        try {
            kivtest::LoadBytes(row.bytes, [&](fw::CArchive& ar) { loaded.Serialize(ar); });
            ADD_FAILURE() << "loaded";
        } catch (const fw::CArchiveException& e) {
            // Accepting either file would leave two owners holding one object, so both must end in
            // the same error as a repeated box.
            EXPECT_EQ(e.m_cause, fw::CArchiveException::badIndex);
        }
    }
}

} // namespace
