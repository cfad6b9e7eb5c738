// A finished record whose project data folder cannot take it, as the
// program meets it against kivsim: the folder made read-only, or a disk
// that is full. The record is kept where the user is told, never dropped.

#include "tests/app/measure/MeasurementRoadFixture.h"

#include "data/model/KivDataDoc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

namespace shelltest {
namespace {

constexpr unsigned kMsgSavedElsewhere = 39542;
constexpr unsigned kMsgFreeSpace = 523;

// A small file system of its own laid over a folder for the test's
// lifetime: read-only, or with no room left. Mounting needs root; without
// it a read-only folder is made by its mode bits, a full disk not at all.
class FolderCondition {
public:
    enum Kind { kReadOnly, kFull };

    FolderCondition(const std::filesystem::path& folder, Kind kind) : m_folder(folder)
    {
        std::filesystem::create_directories(folder);
        if (geteuid() == 0) {
            const unsigned long flags = kind == kReadOnly ? MS_RDONLY : 0;
            m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", flags, "size=256k") == 0;
            if (!m_mounted)
                m_why = std::string("mount: ") + std::strerror(errno);
            else if (kind == kFull)
                Fill();
        } else if (kind == kReadOnly) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
            m_chmodded = true;
        } else {
            m_why = "a full disk needs a mount, which needs root";
        }
    }

    ~FolderCondition()
    {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
        if (m_chmodded)
            std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    }

    bool Holds() const { return m_mounted || m_chmodded; }
    const std::string& Why() const { return m_why; }

private:
    // Everything the file system has goes to one file, so the next write
    // meets ENOSPC.
    void Fill()
    {
        std::ofstream fill(m_folder / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())))
            fill.flush();
    }

    std::filesystem::path m_folder;
    bool m_mounted = false;
    bool m_chmodded = false;
    std::string m_why;
};

struct FolderCase {
    const char* name;
    FolderCondition::Kind kind;
    // The framework's text of the failure names the folder or file.
    const char* cause;
};

class RecordSaveRoadTest : public MeasurementRoadFixture, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(RecordSaveRoadTest, ARecordTheDataFolderCannotTakeIsKeptInTheRescueFolderAndTheUserIsTold)
{
    const FolderCase& row = GetParam();
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    ASSERT_EQ(services.prompt.Problems(), "");
    services.prompt.Reset();

    const std::filesystem::path dataFolder(doc->GetDataFolder().str());
    FolderCondition condition(dataFolder, row.kind);
    if (!condition.Holds())
        GTEST_SKIP() << condition.Why();

    int transfers = 0;
    dialogs.On(CCFUpdateDlg::kTemplateId, [&](fw::CDialog& d) {
        ++transfers;
        return RunLoop(d);
    });
    const int before = doc->GetHistory().GetLastIndex();
    wnd->ExecuteCommand(ID_START);
    ASSERT_TRUE(Pump([&] { return transfers == 1 && wnd->KeisokuPanel().IsIdle(); })) << "the record is fetched";
    EXPECT_EQ(transfers, 1);
    // Every message is answered with OK; on a full disk the free-space
    // warning may come too.
    const std::vector<fw::test::ScriptedPrompt::Record> told = services.prompt.Prompts();
    services.prompt.Reset();
    std::string failure;
    for (const auto& p : told)
        if (p.text.str().find(row.cause) != std::string::npos && p.msgId != kMsgFreeSpace)
            failure = p.text.str();
    EXPECT_NE(failure.find(dataFolder.string()), std::string::npos) << "which folder failed: " << failure;
    for (const auto& p : told)
        EXPECT_TRUE(p.msgId == kMsgFreeSpace || p.msgId == kMsgSavedElsewhere || p.text.str() == failure)
            << p.text.str();

    // The user is told the data folder and where the record went instead,
    // and finds it there as a document that opens.
    // A step would name no folder of the data folder and open nothing.
    EXPECT_EQ(doc->GetHistory().GetLastIndex(), before) << "no step without its data";
    const std::filesystem::path rescue = std::filesystem::path(app.UnsavedFolder()).parent_path() / "records";
    std::filesystem::path kivd;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rescue))
        if (entry.path().extension() == ".kivd")
            kivd = entry.path();
    ASSERT_FALSE(kivd.empty()) << "the record is in " << rescue;
    ASSERT_FALSE(told.empty());
    const auto rescued = std::find_if(told.begin(), told.end(), [](const auto& p) {
        return p.msgId == kMsgSavedElsewhere;
    });
    ASSERT_NE(rescued, told.end()) << "the user is told where the record is";
    const std::string where = rescued->text.str();
    EXPECT_NE(where.find(kivd.parent_path().string()), std::string::npos) << where;
    EXPECT_NE(where.find(dataFolder.string()), std::string::npos) << where;
    CKivDataDoc data;
    ASSERT_TRUE(data.OnOpenDocument(fw::CString(kivd.string())));
    EXPECT_EQ(data.GetAdSet().m_nNum, 300) << "every sample of the record";

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

INSTANTIATE_TEST_SUITE_P(Folders, RecordSaveRoadTest,
                         ::testing::Values(FolderCase{"ReadOnly", FolderCondition::kReadOnly, "書き込めません"},
                                           FolderCase{"Full", FolderCondition::kFull, "空き容量が不足"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shelltest
