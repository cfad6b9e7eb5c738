// The map page of a data window, off-screen: its point count and size
// controls, the size kept in the profile, refused point counts, and a
// document without a GPS track that writes nothing. The browser is a fake.

#include "canvoicegps/views/settings/GpsMapFormView.h"

#include "data/model/KivDataDoc.h"
#include "framework/core/Profile.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/DataExchange.h"
#include "tests/support/TestSupport.h"
#include "tests/support/data/DataDocHostScope.h"

#include <QLineEdit>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the browser: it counts the calls and reports success, so a test can tell that no
// page was opened.
class CountingOpener : public IAddressOpener {
public:
    bool Open(const fw::CString&) override
    {
        ++opened;
        return true;
    }
    int opened = 0;
};

class GpsMapFormViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kivtest::RegisterAllClasses(); }
    GpsMapFormViewTest()
    {
        // The size has to be in the profile before the view is created, because the slider is
        // expected to start from it. 12 is also the top of the slider's range of 6 to 12.
        profile.WriteProfileInt("GPSMAP", "SIZE", 12);
        // The document is a member of the fixture and not on the heap, so it must not delete
        // itself when its view goes.
        doc.m_bAutoDelete = false;
        parent = std::make_unique<QWidget>();
        view = new CGpsMapFormView;  // the window deletes it
        view->SetProfile(&profile);
        view->SetOpener(&opener);
        view->Create(parent.get(), &doc);
        view->OnInitialUpdate();
    }
    ~GpsMapFormViewTest() override
    {
        // The window goes first and takes the view with it while the profile, opener and document
        // it points to still exist. Prompts raised during the teardown are then counted by the
        // check below.
        parent.reset();
        EXPECT_EQ(services.prompt.Problems(), "");
    }

    fw::test::ServiceScope services;
    kivtest::DataDocHostScope documents;
    kivtest::TempDir dir;
    fw::CProfile profile{dir / "kiv.ini"};
    CountingOpener opener;
    CKivDataDoc doc;
    std::unique_ptr<QWidget> parent;
    CGpsMapFormView* view = nullptr;
};

TEST_F(GpsMapFormViewTest, ControlsStartFromTheDocumentAndTheProfile)
{
    auto* points = dynamic_cast<QLineEdit*>(view->Control(CGpsMapFormView::kPoints));
    auto* size = dynamic_cast<QSlider*>(view->Control(CGpsMapFormView::kSize));
    ASSERT_NE(points, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->value(), 12);
    EXPECT_EQ(size->minimum(), 6);
    EXPECT_EQ(size->maximum(), 12);
    EXPECT_NE(view->Control(CGpsMapFormView::kShow), nullptr);
}

TEST_F(GpsMapFormViewTest, RefusedCountsAndAMissingTrackShowNoMap)
{
    auto* points = dynamic_cast<QLineEdit*>(view->Control(CGpsMapFormView::kPoints));
    points->setText("40");
    // The answer must be queued before the call that raises the prompt. 40 fails the range check.
    services.prompt.Expect(fw::kIdpParseIntRange, fw::IDOK);
    EXPECT_FALSE(view->OnShowMap());

    // 1000 is a valid count, so the document takes it even though no file can be written without a
    // track. The browser is never reached and the file stays due for writing.
    points->setText("1000");
    services.prompt.Expect(CGpsMapPublisher::kIdsNotWritten, fw::IDOK);
    EXPECT_FALSE(view->OnShowMap());
    EXPECT_EQ(doc.GetMapPointCount(), 1000);
    EXPECT_EQ(opener.opened, 0);
    EXPECT_TRUE(view->MustRewrite());
}

} // namespace
