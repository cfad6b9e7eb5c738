#include "tests/data/model/DataFixture.h"

#include "common/cache/CacheDataTank.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace datatest {
namespace {

namespace fs = std::filesystem;

// Channel files are read on several threads at once; what the user sees
// must be what reading them in turn shows: the same values, and for a
// damaged file the same messages and the same refusal.
class ChannelFilesSideBySideTest : public DataFixture {
protected:
    static constexpr int kRows = 30000;

    struct Outcome {
        bool opened = false;
        std::vector<std::vector<double>> values;
        // Max, min and average of each channel, scanned after the read.
        std::vector<std::vector<double>> statistics;
        std::vector<std::string> messages;
    };

    // The messages are compared between the two reads, not scripted.
    ChannelFilesSideBySideTest() { services.prompt.SetUnexpectedHandler(nullptr); }
    ~ChannelFilesSideBySideTest() override { services.prompt.Reset(); }

    Outcome OpenWith(const fs::path& path, unsigned threads)
    {
        services.prompt.Reset();
        Outcome outcome;
        auto doc = std::make_unique<CKivDataDoc>();
        doc->GetBoxArray().SetFileThreads(threads);
        outcome.opened = doc->OnOpenDocument(fw::CString(path.string()));
        for (const auto& record : services.prompt.Prompts())
            outcome.messages.push_back(record.text.str());
        if (!outcome.opened)
            return outcome;
        CKivSPTankData& list = doc->GetBoxArray().GetTankList();
        for (int ch : {0, 1, 2, 500}) {
            CDataTankObject* tank = list.GetObjectAt(ch);
            if (tank)
                outcome.statistics.push_back({tank->GetMax(), tank->GetMin(), tank->GetAverage()});
            std::vector<double>& values = outcome.values.emplace_back();
            for (int i = 0; tank && i < tank->GetDataCount(); ++i)
                values.push_back(tank->GetValue(i));
        }
        return outcome;
    }

    fs::path SaveCompressed(const std::string& folder)
    {
        auto doc = MakeDocument(kRows);
        doc->GetBoxArray().SetCompressFiles(true);
        const fs::path path = FolderPath(folder) / (folder + ".kivd");
        EXPECT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
        return path;
    }
};

TEST_F(ChannelFilesSideBySideTest, EveryThreadCountReadsWhatOneThreadReads)
{
    struct Case {
        const char* name;
        // Applied to the saved folder before it is opened.
        void (*damage)(const fs::path& folder);
    };
    const Case cases[] = {
        {"whole", [](const fs::path&) {}},
        {"second file cut in its coded values",
         [](const fs::path& folder) {
             std::string ch2 = ReadAll(folder / "CH2");
             WriteAll(folder / "CH2", ch2.substr(0, ch2.size() / 2));
         }},
        {"second and third file gone",
         [](const fs::path& folder) {
             fs::remove(folder / "CH2");
             fs::remove(folder / "CH3");
         }},
        {"third file short by rows",
         [](const fs::path& folder) {
             // Storage mode raw, 3 values.
             std::string bytes(20, '\0');
             bytes[4] = 3;
             WriteAll(folder / "CH3", bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = SaveCompressed("SIDE");
        c.damage(path.parent_path());
        const Outcome inTurn = OpenWith(path, 1);
        const Outcome sideBySide = OpenWith(path, 8);
        EXPECT_EQ(sideBySide.opened, inTurn.opened);
        EXPECT_EQ(sideBySide.messages, inTurn.messages);
        EXPECT_EQ(sideBySide.values, inTurn.values);
        EXPECT_EQ(sideBySide.statistics, inTurn.statistics);
        if (std::string(c.name) == "whole") {
            ASSERT_TRUE(inTurn.opened);
            ASSERT_EQ(inTurn.values.size(), 4u);
            EXPECT_EQ(inTurn.values[1].size(), size_t(kRows));
            EXPECT_EQ(inTurn.values[1][kRows - 1], 10.0 + kRows - 1);
            ASSERT_EQ(inTurn.statistics.size(), 4u);
            EXPECT_EQ(inTurn.statistics[1][0], 10.0 + kRows - 1);
            EXPECT_EQ(inTurn.statistics[1][1], 10.0);
            EXPECT_NEAR(inTurn.statistics[1][2], 10.0 + (kRows - 1) / 2.0, 1e-6);
            EXPECT_TRUE(inTurn.messages.empty());
        } else {
            EXPECT_FALSE(inTurn.messages.empty());
        }
        fs::remove_all(path.parent_path());
    }
}

// A save writes its channel files side by side: the folder it leaves holds
// the files, and the channel files the bytes, that a save writing them in
// turn leaves. (The document itself carries the time of its save.)
TEST_F(ChannelFilesSideBySideTest, EveryThreadCountWritesTheBytesOneThreadWrites)
{
    const auto saved = [&](bool compress, unsigned threads) {
        auto doc = MakeDocument(kRows);
        doc->GetBoxArray().SetCompressFiles(compress);
        doc->GetBoxArray().SetFileThreads(threads);
        const fs::path path = FolderPath("DOC") / "DOC.kivd";
        EXPECT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
        doc.reset();
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(path.parent_path()))
            files[entry.path().filename().string()] = entry.path() == path ? "" : ReadAll(entry.path());
        fs::remove_all(path.parent_path());
        return files;
    };
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "raw");
        const auto inTurn = saved(compress, 1);
        const auto sideBySide = saved(compress, 8);
        EXPECT_GT(inTurn.size(), 3u);
        EXPECT_TRUE(inTurn.contains("CH2"));
        EXPECT_EQ(sideBySide, inTurn);
    }
}

TEST_F(ChannelFilesSideBySideTest, MeasuredLikeValuesComeBackAsSavedOnEveryThreadCount)
{
    // Full-precision values, whose coded bytes take nearly every code
    // length, and channels long enough to cross the coder's buffers.
    const auto wave = [](int ch, int i) {
        return static_cast<float>((ch + 1) * 12.5 * std::sin(i * 0.001 * (ch + 1)) + i * 1e-4);
    };
    constexpr int kLong = 100000;
    auto doc = MakeDocument(kLong);
    CKivSPTankData& list = doc->GetBoxArray().GetTankList();
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < kLong; ++i)
            list.GetObjectAt(ch)->SetValue(i, wave(ch, i));
    doc->GetBoxArray().SetCompressFiles(true);
    const fs::path path = FolderPath("WAVE") / "WAVE.kivd";
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
    doc.reset();

    const Outcome inTurn = OpenWith(path, 1);
    const Outcome sideBySide = OpenWith(path, 8);
    ASSERT_TRUE(inTurn.opened);
    EXPECT_EQ(sideBySide.values, inTurn.values);
    EXPECT_EQ(sideBySide.statistics, inTurn.statistics);
    for (int ch = 0; ch < 3; ++ch) {
        SCOPED_TRACE(ch);
        ASSERT_EQ(inTurn.values[ch].size(), size_t(kLong));
        for (int i = 0; i < kLong; ++i)
            ASSERT_EQ(inTurn.values[ch][i], static_cast<double>(wave(ch, i))) << i;
    }
}

} // namespace
} // namespace datatest
