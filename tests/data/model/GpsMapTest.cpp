/*
 * Covers the GPS map from samples to server: a document writes its longitude and latitude channels
 * as an XML file of markers, and CGpsMapUploader sends that file by FTP. MakeTrack supplies a
 * saved document, WriteGpsMapFile must run before an upload, and the uploader takes host, port,
 * account, folder and data mode from the GPSMAP section of a profile. The uploads run over
 * loopback against a small FTP server or a bare listening socket, so the tests can inspect the
 * files that arrive, the error text and the PASSIVE setting left behind.
 */
#include "tests/data/model/DataFixture.h"

#include "common/calc/CashCalcuDataTank.h"
#include "data/model/GpsMapUpload.h"
#include "framework/core/DateTime.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Profile.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/LoopbackFtp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace datatest {
namespace {

namespace fs = std::filesystem;

int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one character after the last hit, so overlapping matches count too: "aa"
    // is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class GpsMapTest : public DataFixture {
protected:
    // Channel 1 longitude (code 3), channel 2 latitude (code 4) of `n`
    // samples, saved into folder "GPSRUN".
    std::unique_ptr<CKivDataDoc> MakeTrack(int n)
    {
        auto doc = MakeDocument(n);
        doc->GetBoxArray().GetSourceCodes() = {0, 3, 4};
        CKivSPTankData& list = doc->GetBoxArray().GetTankList();
        for (int i = 0; i < n; ++i) {
            // Both tracks repeat every 64 samples in steps of 1/64 and 1/128 degree. Binary
            // floating point holds these fractions exactly, even as float, so the coordinates can
            // be compared as text.
            list.GetObjectAt(1)->SetValue(i, 139.5 + (i % 64) / 64.0);
            list.GetObjectAt(2)->SetValue(i, 35.25 + (i % 64) / 128.0);
        }
        doc->SetStartTime(fw::COleDateTime(2024, 1, 31, 12, 0, 0).m_dt);
        const fs::path path = FolderPath("GPSRUN") / "GPSRUN.kivd";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns the document.
        EXPECT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
        doc->SetPathName(fw::CString(path.string()), false);
        return doc;
    }
};

TEST_F(GpsMapTest, TrackIsThinnedToThePointCount)
{
    auto doc = MakeTrack(10000);
    fw::CString path;
    EXPECT_FALSE(doc->FindGpsMapFile(path));
    // The last two arguments bound the samples to write, and a last of -1 means up to the end of
    // the data. The name of the file written comes back in path.
    ASSERT_TRUE(doc->WriteGpsMapFile(path, 0, 0, -1));
    ASSERT_FALSE(path.IsEmpty());
    const std::string xml = ReadAll(path.str());
    // rfind with position 0 tests only the start of the text. The second marker is sample 21:
    // 139.5 + 21/64 = 139.828125 and 35.25 + 21/128 = 35.4140625, an exact tie that prints as
    // 35.414062. Only the first marker carries the date.
    EXPECT_EQ(xml.rfind("<?xml version='1.0' encoding='UTF-8'?>\r\n<markers>\r\n"
                        "<marker lat=\"35.250000\" lng=\"139.500000\" date=\"2024/01/31 12:00:00\"/>\r\n"
                        "<marker lat=\"35.414062\" lng=\"139.828125\"/>\r\n",
                        0),
              0u);
    // Every 21st of 10000 samples, 0 to 9996, makes 9996 / 21 + 1 = 477 markers.
    EXPECT_EQ(CountOf(xml, "<marker "), 477);
    EXPECT_EQ(xml.substr(xml.size() - 12), "</markers>\r\n");
    EXPECT_TRUE(doc->FindGpsMapFile(path));
}

TEST_F(GpsMapTest, SamplesWithoutAFixAreLeftOut)
{
    auto doc = MakeTrack(20);
    // One missing coordinate is enough to drop the sample: its latitude is still valid, but no
    // marker may be written with half a position.
    doc->GetBoxArray().GetTankList().GetObjectAt(1)->SetValue(2, NAN);
    doc->SetMapPointCount(50);
    fw::CString path;
    ASSERT_TRUE(doc->WriteGpsMapFile(path, 0, 0, -1));
    const std::string xml = ReadAll(path.str());
    // Of 20 samples, 18 become markers. Only sample 2, the one without a longitude, is counted as
    // skipped; the other sample left out does not enter that count.
    EXPECT_EQ(CountOf(xml, "<marker "), 18) << xml.substr(0, 300);
    EXPECT_EQ(xml.find("nan"), std::string::npos);
    EXPECT_EQ(doc->GetSkippedMapPoints(), 1);
}

TEST_F(GpsMapTest, EmptyRangeAndCancelledCountWriteNothing)
{
    auto doc = MakeTrack(20);
    fw::CString path;
    // First sample 20 lies just past the last one, 19, and the next call has its first sample
    // after its last. Both ranges are empty.
    EXPECT_FALSE(doc->WriteGpsMapFile(path, 0, 20, -1));
    EXPECT_FALSE(doc->WriteGpsMapFile(path, 0, 10, 5));
    struct Cancel : IGpsMapPointDialog {
        bool Ask(int32_t&, bool) override { return false; }
    } cancel;
    // The dialog is declared before the object that installs it, so it outlives the installation.
    // The call below passes 1 where the others pass 0, and the refusal in Ask has to end it
    // without a file.
    fw::ScopedInstall<IGpsMapPointDialog> install(cancel);
    EXPECT_FALSE(doc->WriteGpsMapFile(path, 1, 0, -1));
}

class FtpServer : public kivtest::LoopbackFtpServer {
public:
    // The base class is constructed before the members, so Port() can already be asked when port
    // is initialised.
    explicit FtpServer(const fs::path& root, bool activeOnly = false)
        : LoopbackFtpServer(root, "zelgooglemap", "k4Rw9zPq2tXe", 0, activeOnly), port(Port())
    {
    }
    const int port;
};

TEST_F(GpsMapTest, UploadReachesTheServerOnceAndFailuresAreNotRemembered)
{
    auto doc = MakeTrack(100);
    const fs::path root = FolderPath("ftproot");
    fs::create_directories(root / "kiv" / "mapdata");
    fw::CProfile profile(dir / "KIV-5400.ini");
    profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
    profile.WriteProfileString("GPSMAP", "USER", "zelgooglemap");
    profile.WriteProfileString("GPSMAP", "PASSWORD", "k4Rw9zPq2tXe");
    const double now = fw::COleDateTime(2024, 2, 1, 9, 30, 0).m_dt;
    const fw::CString id = "{00000000-0000-0000-0000-000000000001}";
    fw::CString error;

    // Nothing listens yet: the upload fails and no map name is kept.
    profile.WriteProfileInt("GPSMAP", "PORT", FtpServer::FreePort());
    {
        CGpsMapUploader uploader(profile);
        fw::CString path;
        ASSERT_TRUE(doc->WriteGpsMapFile(path, 0, 0, -1));
        // UploadGpsMap is given no path: it works on the map file this document wrote just before,
        // and the successful upload further down uses that same file.
        EXPECT_FALSE(doc->UploadGpsMap(uploader, id, now, error));
        EXPECT_TRUE(doc->GetUploadedMapName().IsEmpty());
    }

    FtpServer server(root);
    ASSERT_TRUE(server.Reachable());
    profile.WriteProfileInt("GPSMAP", "PORT", server.port);
    CGpsMapUploader uploader(profile);
    ASSERT_TRUE(doc->UploadGpsMap(uploader, id, now, error)) << error.str();
    // The name on the server is the id followed by the time as yymmddhhmmss: 2024-02-01 09:30:00
    // becomes 240201093000.
    const std::string name = "{00000000-0000-0000-0000-000000000001}240201093000.xml";
    EXPECT_EQ(doc->GetUploadedMapName(), name);
    fw::CString local;
    doc->FindGpsMapFile(local);
    EXPECT_EQ(ReadAll(root / "kiv" / "mapdata" / name), ReadAll(local.str()));

    // The same file again: nothing is sent.
    fs::remove(root / "kiv" / "mapdata" / name);
    // Date values count days, so 1.0 / 1440 is one minute later.
    EXPECT_TRUE(doc->UploadGpsMap(uploader, id, now + 1.0 / 1440, error));
    EXPECT_FALSE(fs::exists(root / "kiv" / "mapdata" / name));
}

// Without an account of the user's nothing is sent (no account is built
// in); a refusal is told in the server's own words.
TEST_F(GpsMapTest, UploadSendsOnlyTheUsersAccountAndReportsTheServersAnswer)
{
    auto doc = MakeTrack(100);
    fw::CString path;
    ASSERT_TRUE(doc->WriteGpsMapFile(path, 0, 0, -1));
    const fs::path root = FolderPath("ftproot");
    fs::create_directories(root / "kiv" / "mapdata");
    FtpServer server(root);
    ASSERT_TRUE(server.Reachable());
    fw::CProfile profile(dir / "KIV-5400.ini");
    profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
    profile.WriteProfileInt("GPSMAP", "PORT", server.port);
    // One uploader serves all the attempts below, although the profile changes between them, so
    // the settings have to be read anew on each Upload.
    CGpsMapUploader uploader(profile);
    fw::CString error;
    EXPECT_FALSE(uploader.Upload(path, "a.xml", error));
    EXPECT_NE(error.Find("USER"), -1) << error.str();
    EXPECT_FALSE(fs::exists(root / "kiv" / "mapdata" / "a.xml"));

    profile.WriteProfileString("GPSMAP", "USER", "zelgooglemap");
    profile.WriteProfileString("GPSMAP", "PASSWORD", "wrong");
    EXPECT_FALSE(uploader.Upload(path, "a.xml", error));
    // In FTP, 530 is the reply to a failed login and 550 the one for a path that is not available.
    // The password is put right before the folder is made wrong, so that the second refusal can
    // only come from the folder.
    EXPECT_NE(error.Find("530 "), -1) << error.str();

    profile.WriteProfileString("GPSMAP", "PASSWORD", "k4Rw9zPq2tXe");
    profile.WriteProfileString("GPSMAP", "FOLDER", "no/such/folder");
    EXPECT_FALSE(uploader.Upload(path, "a.xml", error));
    EXPECT_NE(error.Find("550 "), -1) << error.str();
}

// "PASSIVE" chooses the data mode; a transfer that fails in it is tried
// in the other, which is kept for the next upload.
TEST_F(GpsMapTest, UploadTriesTheOtherDataModeOnceAndKeepsTheOneThatWorked)
{
    auto doc = MakeTrack(100);
    fw::CString path;
    ASSERT_TRUE(doc->WriteGpsMapFile(path, 0, 0, -1));
    const fs::path root = FolderPath("ftproot");
    fs::create_directories(root / "kiv" / "mapdata");
    // With true the server offers active mode only. PASSIVE is not set in the profile, so the
    // first upload has to find the working mode by itself.
    FtpServer server(root, true);
    ASSERT_TRUE(server.Reachable());
    fw::CProfile profile(dir / "KIV-5400.ini");
    profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
    profile.WriteProfileInt("GPSMAP", "PORT", server.port);
    profile.WriteProfileString("GPSMAP", "USER", "zelgooglemap");
    profile.WriteProfileString("GPSMAP", "PASSWORD", "k4Rw9zPq2tXe");
    CGpsMapUploader uploader(profile);
    fw::CString error;
    EXPECT_TRUE(uploader.Upload(path, "a.xml", error)) << error.str();
    EXPECT_TRUE(fs::exists(root / "kiv" / "mapdata" / "a.xml"));
    // The default of 1 matters: if the uploader had stored nothing, this would read 1 and fail.
    EXPECT_EQ(profile.GetProfileInt("GPSMAP", "PASSIVE", 1), 0) << "active mode worked and is kept";
    EXPECT_TRUE(uploader.Upload(path, "b.xml", error)) << error.str();
    EXPECT_TRUE(fs::exists(root / "kiv" / "mapdata" / "b.xml"));
}

// The intruder's report once it tells how much it was sent (or that it
// could not connect).
std::string IntruderSteps(const fs::path& report)
{
    std::string steps;
    // Polls for at most 200 x 50 ms = 10 s, since the report is written while the test runs. When
    // time runs out the text read so far, perhaps empty, is returned, and the caller's ASSERTs on
    // its contents fail.
    for (int i = 0; i < 200; ++i) {
        steps = fs::exists(report) ? DataFixture::ReadAll(report) : std::string();
        if (steps.find("intruder received") != std::string::npos ||
            steps.find("intruder failed") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return steps;
}

// In active mode the program listens and the data connection comes to it:
// one from a host other than the server is refused before a byte of the map
// goes out, whether passive mode then works or not. The intruder connects
// first, as one on the network can; that active mode was used and that the
// intruder did connect are part of the test, so it cannot pass by not
// trying.
TEST_F(GpsMapTest, ActiveModeSendsNothingToADataConnectionFromAnotherHost)
{
    auto doc = MakeTrack(2000);
    fw::CString path;
    ASSERT_TRUE(doc->WriteGpsMapFile(path, 0, 0, -1));
    const std::string map = ReadAll(path.str());
    // The map has to be of some size, or a count of 0 bytes received would say little.
    ASSERT_GT(map.size(), 1000u);
    struct Case {
        const char* name;
        bool passiveRefused;
    };
    for (const Case& c : {Case{"passive refused", true}, Case{"passive allowed", false}}) {
        SCOPED_TRACE(c.name);
        const fs::path root = FolderPath(std::string("ftproot ") + c.name);
        fs::create_directories(root / "kiv" / "mapdata");
        kivtest::LoopbackFtpOptions options;
        // The two cases differ in this option alone. Without passive mode the upload has no way
        // left and must fail; with it the upload must still get through.
        options.activeOnly = c.passiveRefused;
        options.intruderHost = "127.0.0.2";
        options.report = FolderPath(std::string("intruder ") + c.name) / "steps.txt";
        kivtest::LoopbackFtpServer server(root, "zelgooglemap", "k4Rw9zPq2tXe", options);
        ASSERT_TRUE(server.Reachable());
        fw::CProfile profile(dir / (std::string(c.name) + ".ini"));
        profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
        profile.WriteProfileInt("GPSMAP", "PORT", server.Port());
        profile.WriteProfileString("GPSMAP", "USER", "zelgooglemap");
        profile.WriteProfileString("GPSMAP", "PASSWORD", "k4Rw9zPq2tXe");
        // Makes active mode the first choice in both cases. Starting in passive mode, the second
        // case could succeed without ever listening for a connection.
        profile.WriteProfileInt("GPSMAP", "PASSIVE", 0);
        CGpsMapUploader uploader(profile);
        fw::CString error;
        const bool sent = uploader.Upload(path, "a.xml", error);

        const std::string steps = IntruderSteps(options.report);
        ASSERT_NE(steps.find("active\n"), std::string::npos) << "active mode was not tried:\n" << steps;
        ASSERT_NE(steps.find("intruder connected\n"), std::string::npos) << steps;
        EXPECT_NE(steps.find("intruder received 0\n"), std::string::npos) << steps;
        if (c.passiveRefused) {
            EXPECT_FALSE(sent);
            EXPECT_NE(error.Find("127.0.0.2"), -1) << "the user is told of the intruder: " << error.str();
            // As in the check of the other case, the default is the opposite of the expected
            // value, so a missing entry cannot pass for a stored one.
            EXPECT_EQ(profile.GetProfileInt("GPSMAP", "PASSIVE", 1), 0);
        } else {
            EXPECT_TRUE(sent) << error.str();
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing both maps in full.
            EXPECT_TRUE(ReadAll(root / "kiv" / "mapdata" / "a.xml") == map) << "passive mode sent it to the server";
            EXPECT_EQ(profile.GetProfileInt("GPSMAP", "PASSIVE", 0), 1);
        }
    }
}

// A server that accepts the connection and never answers: a cancel from
// another thread ends the upload at once instead of after the time-outs.
TEST_F(GpsMapTest, CancelEndsAnUploadToASilentServer)
{
    auto doc = MakeTrack(100);
    fw::CString path;
    ASSERT_TRUE(doc->WriteGpsMapFile(path, 0, 0, -1));
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // accept is never called. The system completes connections from the backlog by itself, so the
    // client gets its connection and then waits for a greeting that does not come.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof a;
    // The address was bound with port 0, which lets the system choose a free port; the number is
    // read back here for the profile.
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);

    fw::CProfile profile(dir / "KIV-5400.ini");
    profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
    profile.WriteProfileInt("GPSMAP", "PORT", ntohs(a.sin_port));
    profile.WriteProfileString("GPSMAP", "USER", "someone");
    // Declared before the uploader and the thread, which both use it through its address, so it
    // outlives them. Being atomic, it can be set by one thread while the other reads it.
    std::atomic<bool> cancel{false};
    CGpsMapUploader uploader(profile);
    uploader.SetCancelFlag(&cancel);
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    fw::CString error;
    // EXPECT, not ASSERT: returning from here would destroy a thread that has not been joined,
    // which ends the whole program.
    EXPECT_FALSE(uploader.Upload(path, "a.xml", error));
    const auto took = std::chrono::steady_clock::now() - start;
    canceller.join();
    close(listener);
    // The cancel comes after 300 ms, so 3 s leaves ample room for a slow machine. The message
    // checked next shows that the upload ended through the cancel and not through some other
    // error.
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(error, "送信を中止しました。");
}

} // namespace
} // namespace datatest
