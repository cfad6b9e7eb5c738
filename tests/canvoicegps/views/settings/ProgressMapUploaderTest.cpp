// The map upload from a window, against an FTP server on loopback: a
// server that takes the file slowly keeps the transfer going while the
// window goes on answering, and the dialog's cancel button ends it with
// the reason; a server that answers gets the whole file.

#include "canvoicegps/views/settings/ProgressMapUploader.h"

#include "framework/core/Profile.h"
#include "framework/ui/WorkerProgressDlg.h"
#include "tests/support/LoopbackFtp.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "mapper";
constexpr const char* kPassword = "Hq7vLx2m";

class ProgressMapUploaderTest : public ::testing::Test {
protected:
    ProgressMapUploaderTest()
    {
        fs::create_directories(root / "kiv" / "mapdata");
        profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
        profile.WriteProfileString("GPSMAP", "USER", kUser);
        profile.WriteProfileString("GPSMAP", "PASSWORD", kPassword);
    }
    // A file of `bytes` bytes to send.
    fw::CString MakeFile(size_t bytes)
    {
        const fs::path path = dir / "GPSMAP.XML";
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return fw::CString(path.string());
    }

    kivtest::TempDir dir;
    fs::path root = dir / "ftproot";
    fw::CProfile profile{dir / "kiv.ini"};
};

TEST_F(ProgressMapUploaderTest, CancelEndsAStalledUploadWhileTheWindowAnswers)
{
    // More than the loopback socket buffers hold, taken at 64 KB a second.
    const fw::CString file = MakeFile(24u << 20);
    kivtest::LoopbackFtpServer server(root, kUser, kPassword, 64 * 1024);
    ASSERT_TRUE(server.Reachable());
    profile.WriteProfileInt("GPSMAP", "PORT", server.Port());

    int ticks = 0;
    int percent = 0;
    bool clicked = false;
    const auto start = std::chrono::steady_clock::now();
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++ticks;
        auto* dialog = dynamic_cast<fw::CWorkerProgressDlg*>(fw::TopModalDialog());
        if (!dialog || clicked)
            return;
        percent = std::max(percent, dialog->Percent());
        // Half a second of the window's own timer while the file goes out,
        // then the user cancels.
        const bool late = std::chrono::steady_clock::now() - start > std::chrono::seconds(20);
        if ((percent == 0 || ticks < 25) && !late)
            return;
        for (QPushButton* button : dialog->Dialog()->findChildren<QPushButton*>())
            button->click();
        clicked = true;
    });
    user.start(20);

    CProgressMapUploader uploader(profile, nullptr);
    fw::CString error;
    EXPECT_FALSE(uploader.Upload(file, "a.xml", error));
    const auto took = std::chrono::steady_clock::now() - start;
    user.stop();
    EXPECT_TRUE(clicked);
    EXPECT_GT(percent, 0) << "the dialog showed the progress";
    EXPECT_GE(ticks, 25) << "the window answered while the file went out";
    EXPECT_EQ(error, "送信を中止しました。");
    EXPECT_LT(took, std::chrono::seconds(30));
    const fs::path sent = root / "kiv" / "mapdata" / "a.xml";
    EXPECT_TRUE(!fs::exists(sent) || fs::file_size(sent) < (24u << 20)) << "the transfer ended early";
}

TEST_F(ProgressMapUploaderTest, AnAnsweringServerGetsTheWholeFile)
{
    const fw::CString file = MakeFile(1u << 20);
    kivtest::LoopbackFtpServer server(root, kUser, kPassword);
    ASSERT_TRUE(server.Reachable());
    profile.WriteProfileInt("GPSMAP", "PORT", server.Port());
    CProgressMapUploader uploader(profile, nullptr);
    fw::CString error;
    ASSERT_TRUE(uploader.Upload(file, "b.xml", error)) << error.str();
    EXPECT_EQ(fs::file_size(root / "kiv" / "mapdata" / "b.xml"), 1u << 20);
    EXPECT_EQ(fw::TopModalDialog(), nullptr) << "the dialog is gone";
}

} // namespace
