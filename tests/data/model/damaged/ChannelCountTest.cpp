// A data document whose counts were damaged so that its lists, read out of
// step, still parse: as a document of no channels, or of hundreds of empty
// calculated ones, while its channel files hold the values. The channel
// lists of its header name the channels it has; a document whose later
// lists disagree with them is refused, naming the document.

#include "tests/data/model/DataFixture.h"

#include "tests/support/data/MeasurementDataFile.h"

#include <cstring>
#include <filesystem>

namespace datatest {
namespace {

namespace fs = std::filesystem;

std::string Int32(int32_t v)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &v, 4);
    return bytes;
}

class ChannelCountTest : public DataFixture {
protected:
    // Four channels of 300 values and NO1 "SUM": files CH1..CH4 and NO1.
    fs::path Save()
    {
        kivtest::MeasurementData data;
        data.rows = 300;
        data.names = {"CH-A", "CH-B", "CH-C", "CH-D"};
        const fs::path path = FolderPath("DAMAGED") / "DAMAGED.kivd";
        EXPECT_TRUE(kivtest::WriteMeasurementDataFile(path.string(), data));
        return path;
    }
};

TEST_F(ChannelCountTest, ListsThatDisagreeWithTheHeaderAreRefusedNamingTheDocument)
{
    const fs::path path = Save();
    const std::string saved = ReadAll(path);
    struct Damage {
        const char* name;
        // Where the count stands in the saved bytes, and its new value.
        size_t (*at)(const std::string& bytes);
        int32_t value;
    };
    const Damage damages[] = {
        // The channel table's row total, followed by the tank list's count
        // (501 entries: four channels and NO1 at 500).
        {"the channel table counts one channel",
         [](const std::string& b) { return b.find(Int32(4) + std::string("\xF5\x01", 2)); }, 1},
        // Read out of step, the rest of the document parses as one of no
        // channels, its files unread, and 54 empty calculated channels.
        {"a count inside the calculated-channel definitions",
         [](const std::string& b) { return b.find("CFormatTank") - 10; }, 564},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const size_t at = d.at(saved);
        ASSERT_LT(at, saved.size());
        std::string bytes = saved;
        bytes.replace(at, 4, Int32(d.value));
        WriteAll(path, bytes);
        services.prompt.ExpectText("DAMAGED.kivd", fw::IDOK);
        EXPECT_EQ(Open(path), nullptr);
        EXPECT_EQ(services.prompt.Problems(), "");
        services.prompt.Reset();
    }
    // Undamaged, it opens with its channels and their values.
    WriteAll(path, saved);
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetChannelCount(), 4);
    EXPECT_EQ(doc->GetBoxArray().GetTankList().GetObjectAt(3)->GetValue(299), 30000 + 299);
}

} // namespace
} // namespace datatest
