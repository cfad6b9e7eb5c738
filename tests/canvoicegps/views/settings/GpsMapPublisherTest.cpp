// Showing the GPS map: the file is written and uploaded only when needed,
// failures are told and keep it to be written, and the page address
// carries the encoded file name and the map size. No host is contacted:
// the files and the browser are fakes.

#include "canvoicegps/views/settings/GpsMapPublisher.h"

#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/DataExchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the map file in memory: a write that works sets `exists`, so the next search finds the
// file, as it would on a disk. The switches make one step fail at a time, and the counters show
// which steps were reached.
class FakeFiles : public IGpsMapFiles {
public:
    int GetPointCount() const override { return points; }
    void SetPointCount(int n) override { points = n; }
    // The path is filled in even when the file is missing, so the publisher has a name to write
    // to.
    bool FindFile(fw::CString& path) override
    {
        path = "/data/GPSMAP.XML";
        return exists;
    }
    void WriteFile(fw::CString& path) override
    {
        ++writes;
        // There is no return value: an emptied path is the sign that the write failed.
        if (!writeWorks)
            path.Empty();
        else
            exists = true;
    }
    bool Upload(fw::CString& error) override
    {
        // Refused uploads are counted too.
        ++uploads;
        if (!uploadWorks)
            error = "refused";
        return uploadWorks;
    }
    fw::CString UploadedName() const override { return name; }

    int points = CGpsMapPublisher::kDefaultPoints;
    bool exists = false;
    bool writeWorks = true;
    bool uploadWorks = true;
    int writes = 0;
    int uploads = 0;
    fw::CString name = "PC01 201211093000.xml";
};

class FakeOpener : public IAddressOpener {
public:
    bool Open(const fw::CString& address) override
    {
        opened.push_back(address.str());
        return works;
    }
    std::vector<std::string> opened;
    bool works = true;
};

class GpsMapPublisherTest : public ::testing::Test {
protected:
    fw::test::ServiceScope services;
    FakeFiles files;
    FakeOpener opener;
    CGpsMapPublisher publisher{files, opener, "maps.example.invalid"};
};

TEST_F(GpsMapPublisherTest, TheFileIsWrittenOnlyWhenMissingOrStale)
{
    // The first call writes and uploads; the second finds the file with the same count and just
    // opens the page again.
    ASSERT_TRUE(publisher.ShowMap(500, 8, nullptr));
    ASSERT_TRUE(publisher.ShowMap(500, 8, nullptr));
    EXPECT_EQ(files.writes, 1);
    EXPECT_EQ(files.uploads, 1);
    EXPECT_EQ(opener.opened.size(), 2u);

    // The file still exists here, so it is the change from 500 to 1000 points that makes it stale.
    ASSERT_TRUE(publisher.ShowMap(1000, 8, nullptr));
    EXPECT_EQ(files.points, 1000);
    EXPECT_EQ(files.writes, 2) << "a new point count";

    // Count and file are both unchanged now, so the mark left by this call is all that can cause
    // the third upload.
    publisher.MarkersChanged();
    ASSERT_TRUE(publisher.ShowMap(1000, 8, nullptr));
    EXPECT_EQ(files.uploads, 3) << "the markers changed";
}

TEST_F(GpsMapPublisherTest, TheAddressCarriesTheEncodedNameAndTheSize)
{
    ASSERT_TRUE(publisher.ShowMap(500, 6, nullptr));
    ASSERT_TRUE(publisher.ShowMap(500, 12, nullptr));
    ASSERT_EQ(opener.opened.size(), 2u);
    // The space in the name becomes %20. Size 6 gives 300 and size 12 gives 600, which is 50 for
    // each step of the size.
    EXPECT_EQ(opener.opened[0], "http://maps.example.invalid/~zelgooglemap/kiv/mapupload3.cgi"
                                "?uploaded_file=PC01%20201211093000.xml&widthheight=300");
    EXPECT_NE(opener.opened[1].find("&widthheight=600"), std::string::npos);
    // The letter ü is two bytes in UTF-8, C3 and BC, and each byte is encoded by itself.
    EXPECT_EQ(CGpsMapPublisher::PercentEncode("a&b=c/ü").str(), "a%26b%3Dc%2F%C3%BC");
}

TEST_F(GpsMapPublisherTest, FailuresAreToldAndKeepTheFileToBeWritten)
{
    // The count is checked before anything is touched: after the refused 40 there is no write and
    // the stored count is still 500.
    services.prompt.Expect(fw::kIdpParseIntRange, fw::IDOK);
    EXPECT_FALSE(publisher.ShowMap(40, 8, nullptr));
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(files.points, 500);

    // A failed write ends the call before the browser is asked.
    files.writeWorks = false;
    services.prompt.Expect(CGpsMapPublisher::kIdsNotWritten, fw::IDOK);
    EXPECT_FALSE(publisher.ShowMap(500, 8, nullptr));
    EXPECT_TRUE(opener.opened.empty());

    // This time the file is written and then refused by the host. It now exists with the right
    // count, so the publisher must remember by itself that it was not delivered.
    files.writeWorks = true;
    files.uploadWorks = false;
    services.prompt.Expect(CGpsMapPublisher::kIdsNotSent, fw::IDOK);
    EXPECT_FALSE(publisher.ShowMap(500, 8, nullptr));
    EXPECT_TRUE(publisher.MustRewrite());
    ASSERT_FALSE(services.prompt.Prompts().empty());
    EXPECT_NE(services.prompt.Prompts().back().text.Find("refused"), -1) << "the reason is told";

    files.uploadWorks = true;
    // A successful upload settles the file, and a browser that fails afterwards does not make it
    // due again.
    opener.works = false;
    services.prompt.Expect(CGpsMapPublisher::kIdsNoBrowser, fw::IDOK);
    EXPECT_FALSE(publisher.ShowMap(500, 8, nullptr));
    EXPECT_FALSE(publisher.MustRewrite()) << "the file was sent";
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
