// A recording of a control unit with a CAN/voice/GPS unit, made by the
// emulated unit and fetched by the transfer dialog: the measurement-data
// document it leaves knows which channels carry GPS items, so its GPS page
// has something to show.

#include "tests/measure/views/transfer/TransferDialogFixture.h"

#include "canvoicegps/Kiv463Unit.h"
#include "data/model/KivDataDoc.h"
#include "tests/emulator/Unit463Commands.h"

namespace transferdlgtest {
namespace {

std::string Reply(kivemu::ControlUnit& unit, const std::string& line)
{
    const kivemu::ReplyPlan plan = unit.Handle(line);
    return std::string(plan.bytes.begin(), plan.bytes.end());
}

// The size the unit lists for a file of its card.
int ListedSize(kivemu::ControlUnit& unit, const std::string& name)
{
    const std::string listed = Reply(unit, "DIR " + name);
    return listed.rfind(name + ",", 0) == 0 ? std::atoi(listed.c_str() + name.size() + 1) : -1;
}

// The one measurement-data document in the project's data folder.
std::filesystem::path OnlyDataDocument(const std::filesystem::path& data)
{
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data))
        if (e.path().extension() == ".kivd")
            found.push_back(e.path());
    return found.size() == 1 ? found[0] : std::filesystem::path();
}

// The program registers its CAN/voice/GPS unit at start-up.
class CanVoiceGpsTransfer : public TransferDialogTest {
protected:
    static void SetUpTestSuite()
    {
        TransferDialogTest::SetUpTestSuite();
        RegisterCanVoiceGpsClasses();
    }
};

TEST_F(CanVoiceGpsTransfer, AFetchedRecordingKnowsTheGpsItemsOfItsCanVoiceGpsUnit)
{
    MakeProject(1, {2, 8});
    kivemu::ControlUnit& unit = emu.Unit(0);
    kivemu::Unit463Emulator unit463(unit);
    devices[0]->With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
        m.writesRecordings = true;
        m.writesUnit463Files = true;
    });
    // The unit's settings feed its first slot with the speed and its third
    // with the acceleration; the recording holds a strain channel and the
    // first three slots.
    for (const char* line : {"FTC2", "[GPS_MONITOR1] vel", "[GPS_MONITOR3] acc_x"})
        Reply(unit, line);
    ASSERT_EQ(Reply(unit, "[END]"), "OK\r\n");
    for (const char* line : {"RES", "SET1", "SET9;11", "MRY200"})
        Reply(unit, line);
    ASSERT_EQ(Reply(unit, "TRG"), "OK\r\n");
    for (int polls = 0; polls < 10000 && Reply(unit, "STA1").rfind("1,", 0) != 0; ++polls) {
    }
    CKiv406FileInfo entry;
    entry.m_name = "A0001";
    entry.m_headerSize = ListedSize(unit, "A0001.hed");
    entry.m_dataSize = ListedSize(unit, "A0001.dat");
    ASSERT_EQ(entry.m_dataSize, 200 * 4 * 2);
    entry.m_sampleCount = 200;
    entry.m_interval = 1.0;
    entry.m_firstSampleTime.SetDateTime(2023, 12, 24, 15, 30, 0);
    entry.m_unitTypes = systest::Types({2, 8});
    lists[0].push_back(entry);
    ClearLines();

    EXPECT_EQ(RunDialog(CTransferSession::kChosenCardFiles), CTransferSession::kAllDone);
    EXPECT_EQ(LinesWith(0, {"DAT"}), (Lines{"DATA0001.HED", "DATA0001.DAT", "DATA0001_02.gps", "DATA0001_02.can"}));
    const std::filesystem::path path = OnlyDataDocument(doc->GetDataFolder().str());
    ASSERT_FALSE(path.empty());
    CKivDataDoc data;
    ASSERT_TRUE(data.OnOpenDocument(fw::CString(path.string())));
    // Channels 9 and 11 (the first and third slot of port 2) carry "vel"
    // and "acc_x".
    ASSERT_TRUE(data.HasGpsChannels());
    CUseTankList& gps = data.GetGpsChannels();
    ASSERT_EQ(gps.GetSize(), 2);
    EXPECT_EQ(data.GetBoxArray().GetSourceCodes()[8], 6);
    EXPECT_EQ(data.GetBoxArray().GetSourceCodes()[9], 0);
    EXPECT_EQ(data.GetBoxArray().GetSourceCodes()[10], 7);
    EXPECT_EQ(gps.GetObjectAt(0)->GetDataCount(), 200);
}

} // namespace
} // namespace transferdlgtest
