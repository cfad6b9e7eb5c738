/*
 * Runs a spectrum graph end to end against one in-memory measurement document: a profile goes in,
 * and the spectrum, peak, legend text and stored bytes are checked. The document, the cache folder
 * and the host scope are built once for the suite and shared, so a test that changes the document
 * has to put it back. The lookup is a fixture member and starts fresh for each test. Except for
 * the refusal test, the tests take their graph from MakeGraph, then send it hints, store and
 * reload it, or put it on a page beside a legend.
 */
#include "graphdoc/model/objects/DrawPowObj.h"

#include "chart/model/GraphClasses.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/GraphUpdateHints.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/DataTankList.h"
#include "common/tank/TimeDataTank.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/RecordingSink.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "framework/core/testing/ServiceScope.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/objects/DrawPowLegObj.h"
#include "graphdoc/model/objects/GraphObjectClasses.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A measurement-data document whose channel 501 holds a sine of amplitude 2
// on bin 131 of 1024 samples, sampled every millisecond.
class SineDoc : public CKivDataDoc {
public:
    SineDoc()
    {
        m_docIdent = CDocIdent(3, 4242);
        SetTitle("sine");
        // Only tank 501 gets samples; the other 509 give it its index and neighbours.
        for (int i = 0; i < 510; ++i) {
            auto* tank = new CCashCalcuDataTank;
            tank->SetKind(-1);
            tank->CreateCacheFile();
            if (i == 501) {
                tank->SetSize(1024, true);
                for (int k = 0; k < 1024; ++k)
                    tank->SetValue(k, 2.0 * std::sin(2.0 * kPi * 131 * k / 1024));
                tank->SetName("CH1");
                tank->SetUnit("V");
            }
            m_list.AddTank(tank, false);
        }
        // At 1 ms per sample the 1024 samples last 1.024 s, so bins lie 1 / 1.024 = 0.9766 Hz
        // apart and bin 131 is about 127.9 Hz.
        GetAdSet().m_dClk = 1.0;
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }
    CDataTankList m_list;
};

class SpectrumGraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterGraphDocClasses();
        RegisterGraphObjectClasses();
        s_dir = new kivtest::TempDir;
        // Has to come before SineDoc is built, because its constructor calls CreateCacheFile on
        // each tank.
        SetCacheTankFolder(s_dir->Path().string());
        s_documents = new kivtest::DataDocHostScope;
        s_doc = new SineDoc;
    }
    static void TearDownTestSuite()
    {
        // Reverse order of the setup: the document goes first, while the host scope and the cache
        // folder it was built with still exist.
        delete s_doc;
        delete s_documents;
        SetCacheTankFolder("");
        delete s_dir;
    }
    void SetUp() override { lookup.Add(s_doc->GetDocIdent(), s_doc); }

    // A spectrum graph of channel 501 of the document.
    std::unique_ptr<CDrawPowObj> MakeGraph()
    {
        auto graph = std::make_unique<CDrawPowObj>(fw::CRect(0, 0, 2000, 1500));
        CPowGraphPrfList list;
        // Starts from the list the graph itself hands out and changes only the source. The check
        // is non-fatal because ASSERT_TRUE does not compile in a function that returns a value.
        EXPECT_TRUE(graph->GetPrfList(list));
        list.m_pow.m_docIdent = s_doc->GetDocIdent();
        list.m_pow.m_strName = "sine";
        list.m_pow.m_channel = 501;
        list.m_pow.m_shift = 0;
        graph->SetPrfList(list);
        return graph;
    }

    static kivtest::TempDir* s_dir;
    static kivtest::DataDocHostScope* s_documents;
    static SineDoc* s_doc;
    // Declared before the installation that refers to it: members are destroyed in reverse order,
    // so the lookup is uninstalled before it goes away.
    kivtest::GraphDocumentLookupStub lookup;
    fw::ScopedInstall<IGraphDocumentLookup> installed{lookup};
    fw::test::ServiceScope services;
};

kivtest::TempDir* SpectrumGraphTest::s_dir = nullptr;
kivtest::DataDocHostScope* SpectrumGraphTest::s_documents = nullptr;
SineDoc* SpectrumGraphTest::s_doc = nullptr;

TEST_F(SpectrumGraphTest, ComputesPeakUnitAndLegendFromTheSource)
{
    auto graph = MakeGraph();
    EXPECT_EQ(graph->GetPeak(), 131);
    // 1024 real samples give 512 bins. The default kind is power, so bin 131 holds the squared
    // amplitude, 2 * 2 = 4.
    ASSERT_EQ(graph->GetSpectrumTank()->GetDataCount(), 512);
    EXPECT_NEAR(graph->GetSpectrumTank()->GetValue(131), 4.0, 1e-4);
    EXPECT_DOUBLE_EQ(graph->GetFrequencyTank()->GetInterval(), 1.0 / 1.024);
    const fw::CString legend = graph->GraphDraw().GetSeries(0)->GetName();
    EXPECT_EQ(legend.str().substr(0, 4), "CH1\n");
    // The unit is squared along with the values, with the exponent set between two \super marks.
    EXPECT_NE(legend.Find("(V)\\super2\\super"), -1) << legend.str();
    EXPECT_NE(legend.Find("Hz\n"), -1) << legend.str();
    EXPECT_EQ(CountTextLines(legend), 3);
}

TEST_F(SpectrumGraphTest, FollowsInsertedChannelsOnceAndOnlyInTheUsedTankList)
{
    auto graph = MakeGraph();
    // The same insertion is announced for two list kinds. Channels 500 to 502 are three new ones
    // in front of 501, so the index becomes 504; had both hints counted, it would be 507.
    for (int kind : {2, 4}) {
        CUpdateGraphInsertDelete hint;
        hint.m_doc = s_doc->GetDocIdent();
        hint.m_first = 500;
        hint.m_second = 502;
        hint.m_key = kind;
        graph->OnUpdate(kHintChannelsInserted, &hint);
    }
    EXPECT_EQ(graph->GetPowPrf().m_channel, 504);
    for (int kind : {2, 4}) {
        CUpdateGraphInsertDelete hint;
        hint.m_doc = s_doc->GetDocIdent();
        hint.m_first = 500;
        hint.m_second = 502;
        hint.m_key = kind;
        graph->OnUpdate(kHintChannelsDeleted, &hint);
    }
    EXPECT_EQ(graph->GetPowPrf().m_channel, 501);
    // Only hints were sent and the document's tanks stayed in place, so the sine is found again
    // because the index is back at 501.
    EXPECT_EQ(graph->GetPeak(), 131);
}

TEST_F(SpectrumGraphTest, RecordEndsWithPeakSettingsAndTaggedCountMode)
{
    auto graph = MakeGraph();
    const kivtest::Bytes stored = kivtest::StoreBody(*graph);
    kivtest::ByteBuilder tail;
    // The last bytes in order: the peak bin, three zeros, the channel, the source name, the tag
    // with count mode 1, and the two numbers of the document identity.
    tail.I32(131).I32(0).I32(0).I32(0).I32(501).Str("sine").Text("<FFTNUMS>").I32(1).I32(3).I32(4242);
    const kivtest::Bytes& expected = tail.Get();
    // Keeps the iterator arithmetic below inside the buffer: with a shorter record, end() minus
    // the expected size would point before its start.
    ASSERT_GT(stored.size(), expected.size());
    EXPECT_EQ(kivtest::Bytes(stored.end() - expected.size(), stored.end()), expected) << kivtest::Hex(stored);

    // Reloaded without its source: the saved spectrum and settings.
    lookup.Clear();
    CDrawPowObj loaded;
    kivtest::LoadBody(loaded, stored);
    EXPECT_EQ(loaded.GetPeak(), 131);
    EXPECT_EQ(loaded.GetPowPrf().m_countMode, 1);
    ASSERT_NE(loaded.GetSpectrumTank(), nullptr);
    EXPECT_EQ(loaded.GetSpectrumTank()->GetDataCount(), 512);
    EXPECT_NEAR(loaded.GetSpectrumTank()->GetValue(131), 4.0, 1e-4);

    // A page written before the count mode existed computes in truncate mode.
    kivtest::Bytes old(stored.begin(), stored.end() - 8 - 13);
    old.insert(old.end(), stored.end() - 8, stored.end());
    CDrawPowObj older;
    kivtest::LoadBody(older, old);
    EXPECT_EQ(older.GetPowPrf().m_countMode, 0);
    EXPECT_EQ(older.GetPowPrf().m_docIdent, CDocIdent(3, 4242));
}

TEST_F(SpectrumGraphTest, ListsWithoutTheSpectrumEntryAreRefused)
{
    CDrawPowObj graph(fw::CRect(0, 0, 100, 100));
    CPowGraphPrfList list;
    list.Add(new CGraphPrf);
    EXPECT_THROW(graph.SetPrfList(list), std::exception);
}

TEST_F(SpectrumGraphTest, LegendShowsTheSpectrumLines)
{
    CGraphViewDoc page;
    page.m_pageSize = fw::CSize(2000, 1500);
    auto graph = MakeGraph();
    // The unique_ptr lets go of the graph before the page gets it, so it cannot delete an object
    // the page still holds.
    CDrawPowObj* raw = graph.release();
    page.AddObject(raw);
    auto* legend = new CDrawPowLegObj(page.GetPageRect());
    page.AddObject(legend);
    // The legend is given no pointer to the graph. It gets its three lines through the page, so
    // both objects must be on the page before this call.
    legend->ResetSize();
    EXPECT_EQ(legend->GetLineCount(), 3);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    legend->Draw(&dc);
    // Counts the logged text outputs that contain the channel name; each match adds 1.
    int texts = 0;
    for (const std::string& line : sink.Log())
        texts += line.rfind("text ", 0) == 0 && line.find("CH1") != std::string::npos;
    EXPECT_EQ(texts, 1);
}

} // namespace

namespace {

TEST_F(SpectrumGraphTest, FollowsARenamedSourceAndItsUnit)
{
    auto graph = MakeGraph();
    CDataTankObject* channel = s_doc->GetChannelTank(501, 2);
    channel->SetUnit("mV");
    CUpdateKivData changed(s_doc);
    changed.m_changeFlags = 0x10;
    graph->OnUpdate(kHintDataChanged, &changed);
    // The document is shared by the suite, so the unit is restored at once. The graph still shows
    // mV below because it took the unit over while handling the hint.
    channel->SetUnit("V");
    EXPECT_EQ(graph->GetSpectrumTank()->GetUnit(), "(mV)\\super2\\super");
    EXPECT_NE(graph->GraphDraw().GetSeries(0)->GetName().Find("(mV)"), -1);
    EXPECT_EQ(graph->GetPeak(), 131);

    // The new identity comes first, then the old one the graph must match, then the new name.
    CUpdateChangeDocIdent renamed(CDocIdent(3, 9999), CDocIdent(3, 4242), "sine2");
    graph->OnUpdate(kHintDocIdentChanged, &renamed);
    EXPECT_EQ(graph->GetPowPrf().m_docIdent, CDocIdent(3, 9999));
    EXPECT_EQ(graph->GetPowPrf().m_strName, "sine2");
    // The lookup knows the document only under 4242, yet the spectrum keeps its 512 bins after the
    // switch to 9999.
    EXPECT_EQ(graph->GetSpectrumTank()->GetDataCount(), 512);
}

} // namespace
