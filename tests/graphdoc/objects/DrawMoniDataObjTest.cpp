/*
 * Binds value monitors to a document of 520 channels and checks their text, channel tracking,
 * alarm colours, size, stored record and editing. A new monitor copies its settings from the
 * global default profile and finds its document through the installed lookup, so SetUp prepares
 * both before a test constructs one. Channel i holds i + 0.5, so the displayed text tells which
 * channel is bound. The document is shared by all tests and they leave its channels as they are.
 */
#include "graphdoc/model/objects/DrawMoniDataObj.h"

#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphUpdateHints.h"
#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/KivDocBase.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/RecordingSink.h"
#include "graphdoc/model/DisplayContext.h"
#include "tests/support/project/PollingPauseSpy.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A data document whose used-tank list holds float channels of one value
// each: channel i shows i + 0.5.
class ChannelDoc : public CKivDocBase {
public:
    explicit ChannelDoc(int channels)
    {
        m_docIdent = CDocIdent(7, 1234);
        SetTitle("proj");
        Resize(channels);
    }
    void Resize(int channels)
    {
        // Clears the list first, so that the position of a tank and the value it holds agree again
        // from channel 0 on.
        m_list.DeleteAll();
        for (int i = 0; i < channels; ++i) {
            auto* tank = new CFltDataTank;
            tank->SetFormat(1);
            tank->SetValue(0, i + 0.5);
            m_list.AddTank(tank, false);
        }
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }

    CDataTankList m_list;
};

// Replaces the alarm query by a number the test sets, so no real limits or measured values are
// needed.
class AlarmMonitor : public CDrawMoniDataObj {
public:
    using CDrawMoniDataObj::CDrawMoniDataObj;
    int state = 0;

protected:
    int QueryAlarmState() override { return state; }
};

class MonitorTest : public ::testing::Test {
protected:
    // A document takes a new identifier, at most one a second: one for all.
    static void SetUpTestSuite()
    {
        // The host scope is created before the document and deleted after it, so the document has
        // its host for its whole life.
        s_documents = new kivtest::DataDocHostScope;
        s_doc = new ChannelDoc(520);
    }
    static void TearDownTestSuite()
    {
        delete s_doc;
        s_doc = nullptr;
        delete s_documents;
        s_documents = nullptr;
    }
    void SetUp() override
    {
        // The lookup is new for each test while the document is shared, so the document has to be
        // entered again each time.
        lookup.Add(doc.GetDocIdent(), &doc);
        CMoniDataPrf profile;
        profile.m_docIdent = doc.GetDocIdent();
        profile.m_channel = 504;
        profile.m_liveUpdate = 0;
        // Must come before a monitor is constructed, since the tests rely on new monitors starting
        // at channel 504.
        DefaultMonitorProfile() = profile;
    }
    // The default profile outlives the fixture and can be changed by an edit, so it is reset for
    // whatever runs next.
    void TearDown() override { DefaultMonitorProfile() = CMoniDataPrf(); }

    // Describes a change of the channels first to last, both included: 502 to 503 means two
    // channels. Only the notice is made; the document itself keeps its 520 channels.
    CUpdateGraphInsertDelete Change(int first, int last, int kind)
    {
        CUpdateGraphInsertDelete hint;
        hint.m_doc = doc.GetDocIdent();
        hint.m_first = first;
        hint.m_second = last;
        hint.m_key = kind;
        return hint;
    }

    static kivtest::DataDocHostScope* s_documents;
    static ChannelDoc* s_doc;
    ChannelDoc& doc = *s_doc;
    kivtest::GraphDocumentLookupStub lookup;
    fw::ScopedInstall<IGraphDocumentLookup> installed{lookup};
};

kivtest::DataDocHostScope* MonitorTest::s_documents = nullptr;
ChannelDoc* MonitorTest::s_doc = nullptr;

TEST_F(MonitorTest, ShowsItsChannelsValueOnceAttached)
{
    // The constructor alone attaches the monitor; no separate call is needed when the default
    // profile already names the document.
    CDrawMoniDataObj monitor(fw::CRect(0, 0, 10, 10));
    EXPECT_EQ(monitor.GetAttachedDocument(), &doc);
    EXPECT_EQ(monitor.GetValueText(), "504.5");
    EXPECT_EQ(monitor.GetProfile().m_strTitle, "proj");
}

// One insertion announced for the used tanks and the monitor tanks moves
// the channel once; a deletion moves it back; the deleted channel itself
// shows no value rather than its successor's.
TEST_F(MonitorTest, FollowsInsertedAndDeletedChannelsOnce)
{
    CDrawMoniDataObj monitor(fw::CRect(0, 0, 10, 10));
    CDrawMoniDataObj onDeleted(fw::CRect(0, 0, 10, 10));
    CMoniDataPrf p = onDeleted.GetProfile();
    p.m_channel = 502;
    onDeleted.SetProfile(p);
    // A changed channel number is followed by an explicit attach, which binds the monitor to the
    // tank of channel 502.
    onDeleted.AttachDocument();
    ASSERT_EQ(onDeleted.GetValueText(), "502.5");

    // The same insertion arrives twice under different kinds. Two channels ahead of 504 move it to
    // 506; counting both notices would give 508.
    for (int kind : {2, 4}) {
        auto hint = Change(502, 503, kind);
        monitor.OnUpdate(kHintChannelsInserted, &hint);
    }
    EXPECT_EQ(monitor.GetProfile().m_channel, 506);
    EXPECT_EQ(monitor.GetValueText(), "506.5");

    for (int kind : {2, 4}) {
        auto hint = Change(502, 503, kind);
        monitor.OnUpdate(kHintChannelsDeleted, &hint);
        onDeleted.OnUpdate(kHintChannelsDeleted, &hint);
    }
    EXPECT_EQ(monitor.GetProfile().m_channel, 504);
    // Channel 502 lies within the deleted range. Its number stays, but the tank is let go, because
    // another channel now has that number.
    EXPECT_EQ(onDeleted.GetProfile().m_channel, 502);
    EXPECT_EQ(onDeleted.GetValueText(), "******");
    EXPECT_EQ(onDeleted.GetTank(), nullptr);

    // A notice of kind -1 counts as well: one channel inserted at 500 moves 504 to 505.
    auto once = Change(500, 500, -1);
    monitor.OnUpdate(kHintChannelsInserted, &once);
    EXPECT_EQ(monitor.GetProfile().m_channel, 505);
    auto other = Change(500, 500, 2);
    // The same kind of change in another document must leave the channel at 505.
    other.m_doc = CDocIdent(1, 1);
    monitor.OnUpdate(kHintChannelsInserted, &other);
    EXPECT_EQ(monitor.GetProfile().m_channel, 505);
}

TEST_F(MonitorTest, AlarmStatesPaintTheBackground)
{
    AlarmMonitor monitor(fw::CRect(0, 0, 10, 10));
    CMoniDataPrf p = monitor.GetProfile();
    p.m_alarmCheck = 1;
    monitor.SetProfile(p);
    // The frame's own fill is the colour for "no alarm". It is read before the first alarm so that
    // the last row can compare with it.
    const fw::COLORREF fill = monitor.GetFrameStyle().m_fill.lbColor;
    const struct {
        int state;
        fw::COLORREF expected;
    } rows[] = {
        {1, fw::RGB(255, 255, 0)}, {2, fw::RGB(255, 0, 0)}, {3, fw::RGB(255, 0, 255)},
        {4, fw::RGB(255, 0, 255)}, {0, fill},
    };
    // State 0 comes last, after the coloured states, and so shows that the background returns to
    // the fill once an alarm ends.
    for (const auto& row : rows) {
        monitor.state = row.state;
        monitor.UpdateAlarmColor();
        EXPECT_EQ(monitor.GetBackground(), row.expected) << row.state;
    }
    // With the check switched off, state 2 must no longer turn the background red.
    p.m_alarmCheck = 0;
    monitor.SetProfile(p);
    monitor.state = 2;
    EXPECT_EQ(monitor.UpdateAlarmColor(), fill);
}

TEST_F(MonitorTest, WithoutADocumentTheBoxShowsAsterisksSizedToTheDigits)
{
    // Has to happen before the monitor is constructed, because that is when it looks for its
    // document.
    lookup.Clear();
    CDrawMoniDataObj monitor(fw::CRect(100, 100, 110, 110));
    EXPECT_EQ(monitor.GetValueText(), "******");
    EXPECT_EQ(monitor.GetAttachedDocument(), nullptr);
    CDisplayContext display;
    fw::CFont font;
    font.CreatePointFontIndirect(monitor.m_font);
    fw::CFont* old = display->SelectObject(&font);
    // The box is sized for six zeros and not for the asterisks it shows, so it already fits a
    // value of six digits. The 10 by 10 rectangle given at construction does not last.
    const fw::CSize zeros = display->GetTextExtent("000000");
    display->SelectObject(old);
    const fw::CRect inner = monitor.GetFrameRect();
    EXPECT_EQ(inner.Width(), zeros.cx);
    EXPECT_EQ(inner.Height(), static_cast<int>(1.5 * zeros.cy));
}

TEST_F(MonitorTest, RecordRoundTripsAndReattaches)
{
    CDrawMoniDataObj monitor(fw::CRect(0, 0, 10, 10));
    monitor.m_textColor = 0x123456;
    const kivtest::Bytes stored = kivtest::StoreBody(monitor);

    CDrawObj plain(monitor.m_position);
    plain.m_relX = monitor.m_relX;
    plain.m_relY = monitor.m_relY;
    plain.m_frame = monitor.m_frame;
    kivtest::Bytes expected = kivtest::StoreBody(plain);
    const kivtest::Bytes font = kivtest::StoredBytes([&](fw::CArchive& ar) {
        LOGFONT copy = monitor.m_font;
        SerializeLogFont(ar, copy);
    });
    expected.insert(expected.end(), font.begin(), font.end());
    // The part after the object and the font: text colour, shown text and background, then the
    // profile from channel 504 to the title and the document identifier 7 / 1234. The order and
    // width of each field are part of the stored format, so a change here means old records read
    // differently.
    kivtest::ByteBuilder tail;
    tail.U32(0x123456).Str("504.5").U32(monitor.GetBackground());
    tail.I32(504).U32(fw::RGB(255, 255, 0)).U32(fw::RGB(255, 0, 0)).U32(fw::RGB(255, 0, 255));
    tail.U8(0).I16(6).U8(0).U8(1).I32(0).U8(1).I32(0).Str("proj").I32(7).I32(1234);
    expected.insert(expected.end(), tail.Get().begin(), tail.Get().end());
    EXPECT_EQ(stored, expected) << kivtest::Hex(stored);

    CDrawMoniDataObj loaded;
    kivtest::LoadBody(loaded, stored);
    // The record carries the document's identifier and no tank, so getting the same tank back
    // proves that loading looked the document up again.
    EXPECT_EQ(loaded.GetTank(), doc.GetChannelTank(504, 2));
    EXPECT_EQ(loaded.m_textColor, 0x123456u);
    EXPECT_EQ(loaded.GetProfile().m_channel, 504);
}

} // namespace

namespace {

// The box is filled in the alarm colour and the value is centred in it;
// the frame's own fill colour is kept for the next paint.
TEST_F(MonitorTest, DrawsTheValueOnTheAlarmColour)
{
    AlarmMonitor monitor(fw::CRect(0, 0, 10, 10));
    CMoniDataPrf p = monitor.GetProfile();
    p.m_alarmCheck = 1;
    monitor.SetProfile(p);
    monitor.state = 2;
    // Setting the state alone changes nothing; this call turns it into the background that Draw
    // uses.
    monitor.UpdateAlarmColor();
    const fw::COLORREF fill = monitor.GetFrameStyle().m_fill.lbColor;

    fw::RecordingSink sink(fw::kDisplayWidthPx, fw::kDisplayHeightPx, fw::kDisplayDpi, true);
    fw::CDC dc(&sink);
    monitor.Draw(&dc);
    bool red = false;
    bool value = false;
    for (const std::string& line : sink.Log()) {
        // The red fill and the value are searched for separately, so the test does not depend on
        // which other lines are drawn around them.
        red = red || (line.rfind("rect ", 0) == 0 && line.find("brush=solid #FF0000") != std::string::npos);
        value = value || (line.rfind("text ", 0) == 0 && line.find("\"504.5\"") != std::string::npos);
    }
    // The whole log is joined only to be printed when an expectation fails.
    std::string all;
    for (const std::string& line : sink.Log())
        all += line + "\n";
    EXPECT_TRUE(red) << all;
    EXPECT_TRUE(value) << all;
    EXPECT_EQ(monitor.GetFrameStyle().m_fill.lbColor, fill);
}

} // namespace

#include "graphdoc/model/objects/ObjectDialogs.h"
#include "project/model/ProjectHost.h"
#include "tests/support/project/ProjectHostStub.h"

namespace {

// Host that notes the pauses and restarts of polling in one string. The string is declared before
// the spy whose callbacks append to it.
class CountingHost : public kivtest::ProjectHostStub {
public:
    CMeterInterfacePrf& MeterProfile() override { return *meter; }
    CADSetPrf& AdDefaults() override { return ad; }
    CMeterInterfacePrf* meter = nullptr;
    CADSetPrf ad;
    std::string events;
    kivtest::PollingPauseSpy panel{[this] { events += "stop "; }, [this] { events += "restart "; }};
};

// Overrides just the monitor dialog; the other dialogs fall back on what the interface provides.
class SwitchChannel : public IGraphObjectDialogs {
public:
    // Acts as a user who picks channel 3 and confirms.
    bool EditMonitor(CMoniDataPrf& profile) override
    {
        profile.m_channel = 3;
        return true;
    }
};

// Properties stop the panel's polling while the monitor changes its tank,
// and the next monitor starts from the edited profile.
TEST_F(MonitorTest, PropertiesRebindWhilePollingIsStopped)
{
    CountingHost host;
    // Declared after the host it installs, so it is removed before that host is destroyed; the
    // dialogs below follow the same order.
    fw::ScopedInstall<IProjectHost> hosted(host);
    SwitchChannel dialogs;
    fw::ScopedInstall<IGraphObjectDialogs> shown(dialogs);
    CDrawMoniDataObj monitor(fw::CRect(0, 0, 10, 10));
    monitor.OnEditProperties();
    // One pause encloses the change of tank. Channel 3 then shows 3 + 0.5, which proves that the
    // monitor was bound anew and not just renumbered.
    EXPECT_EQ(host.events, "stop restart ");
    EXPECT_EQ(monitor.GetValueText(), "3.5");
    // The edit also reaches the global default, which SetUp had set to 504.
    EXPECT_EQ(DefaultMonitorProfile().m_channel, 3);
}

} // namespace
