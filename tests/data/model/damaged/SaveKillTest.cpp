#include "tests/data/model/DataFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace datatest {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 40000;
constexpr double kNewOffset = 1000.0;

class SaveKillTest : public DataFixture {
protected:
    // The newer document: every input value moved by kNewOffset, another
    // title.
    std::unique_ptr<CKivDataDoc> MakeNewer()
    {
        auto doc = MakeDocument(kRows);
        CKivSPTankData& list = doc->GetBoxArray().GetTankList();
        for (int ch = 0; ch < 3; ++ch) {
            for (int i = 0; i < kRows; ++i)
                list.GetObjectAt(ch)->SetValue(i, kNewOffset + ch * 10 + i);
        }
        doc->SetTitleText("NEW");
        return doc;
    }

    // Saves in a child process killed after `delay` (none: left to end);
    // false when the child ended by itself first.
    static bool SaveKilledAfter(CKivDataDoc& doc, const fs::path& path,
                                std::optional<std::chrono::microseconds> delay)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            const bool saved = doc.OnSaveDocument(fw::CString(path.string()));
            ::_exit(saved ? 0 : 1);
        }
        if (delay) {
            std::this_thread::sleep_for(*delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    }

    // How long a save takes in a child as the killed ones run, the shortest
    // of a few: a time taken in this process (the first save of a document,
    // which also writes out its tanks) or on a busier moment would put many
    // kills after the save's end.
    static std::chrono::microseconds ChildSaveTime(CKivDataDoc& doc, const fs::path& pristine, const fs::path& run)
    {
        auto shortest = std::chrono::microseconds::max();
        for (int i = 0; i < 3; ++i) {
            fs::remove_all(run.parent_path());
            fs::copy(pristine.parent_path(), run.parent_path());
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(SaveKilledAfter(doc, run, std::nullopt));
            shortest = std::min(shortest, std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start));
        }
        return shortest;
    }

    // The document opened again is the old one or the new one, each value
    // of each channel from the same save, and nothing but its files stays.
    void ExpectWholeDocument(const fs::path& path, int round)
    {
        auto doc = Open(path);
        ASSERT_NE(doc, nullptr) << "round " << round;
        const bool isNew = doc->GetTestTitle() == "NEW";
        if (!isNew) {
            EXPECT_EQ(doc->GetTestTitle(), "振動試験") << "round " << round;
        }
        const double offset = isNew ? kNewOffset : 0.0;
        CKivSPTankData& list = doc->GetBoxArray().GetTankList();
        for (int ch = 0; ch < 3; ++ch) {
            CDataTankObject* tank = list.GetObjectAt(ch);
            ASSERT_EQ(tank->GetDataCount(), kRows) << "round " << round;
            for (int i : {0, kRows / 2, kRows - 1})
                EXPECT_EQ(tank->GetValue(i), offset + ch * 10 + i) << "round " << round << " CH" << ch + 1;
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path.parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CH1", "CH2", "CH3", "KILL.kivd", "NO1"})) << "round " << round;
    }
};

TEST_F(SaveKillTest, KillAtAnyMomentOfASaveOverAnOlderDocumentLeavesOneWholeDocument)
{
    const fs::path pristine = FolderPath("PRISTINE") / "KILL.kivd";
    auto old = MakeDocument(kRows);
    ASSERT_TRUE(old->OnSaveDocument(fw::CString(pristine.string())));
    auto newer = MakeNewer();
    // A first save leaves nothing unwritten in the tanks for the children.
    const fs::path scratch = FolderPath("SCRATCH") / "KILL.kivd";
    ASSERT_TRUE(newer->OnSaveDocument(fw::CString(scratch.string())));
    const fs::path folder = dir / "RUN";
    const fs::path path = folder / "KILL.kivd";
    const auto took = ChildSaveTime(*newer, pristine, path);

    // Kills spread over the whole save, until as many saves were killed as
    // there are moments; a save that ended first is checked all the same.
    constexpr int kKills = 60;
    int killed = 0;
    for (int round = 0; killed < kKills && round < 3 * kKills; ++round) {
        fs::remove_all(folder);
        fs::copy(pristine.parent_path(), folder);
        const auto delay = took * (round % kKills) / kKills;
        killed += SaveKilledAfter(*newer, path, delay) ? 1 : 0;
        ExpectWholeDocument(path, round);
        if (HasFailure())
            break;
    }
    EXPECT_EQ(killed, kKills);
}

} // namespace
} // namespace datatest

namespace datatest {
namespace {

// A save over the document's own files leaves no channel file that the new
// document no longer names (here its calculated channel).
TEST_F(DataFixture, ASaveRemovesTheChannelFilesItsDocumentNoLongerHas)
{
    auto doc = MakeDocument();
    const fs::path path = FolderPath("LESS") / "LESS.kivd";
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
    ASSERT_TRUE(fs::exists(path.parent_path() / "NO1"));
    doc->GetBoxArray().GetTankList().ReleaseTankAt(500);
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CH1", "CH2", "CH3", "LESS.kivd"}));
    EXPECT_NE(Open(path), nullptr);
}

} // namespace
} // namespace datatest
