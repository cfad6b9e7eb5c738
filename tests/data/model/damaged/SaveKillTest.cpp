#include "tests/data/model/DataFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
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

    // Saves in a child process killed after `delay`; false when the child
    // ended by itself first.
    static bool SaveKilledAfter(CKivDataDoc& doc, const fs::path& path, std::chrono::microseconds delay)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            const bool saved = doc.OnSaveDocument(fw::CString(path.string()));
            ::_exit(saved ? 0 : 1);
        }
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status);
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
    // A first save measures how long one takes (and leaves nothing unwritten
    // in the tanks for the children).
    const fs::path scratch = FolderPath("SCRATCH") / "KILL.kivd";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(newer->OnSaveDocument(fw::CString(scratch.string())));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    constexpr int kRounds = 60;
    int killed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path folder = dir / "RUN";
        fs::remove_all(folder);
        fs::copy(pristine.parent_path(), folder);
        const fs::path path = folder / "KILL.kivd";
        const auto delay = took * round / (kRounds - 10);
        killed += SaveKilledAfter(*newer, path, delay) ? 1 : 0;
        ExpectWholeDocument(path, round);
        if (HasFailure())
            break;
    }
    EXPECT_GT(killed, kRounds / 2);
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
