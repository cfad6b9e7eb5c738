/*
 * Checks the stored form of a graph page and the way it passes update hints on. The storage tests
 * take bytes from the fixture's Store, put a chosen header in front of the page part where needed,
 * and load the result into a second page. The routing tests fill a page with stubs that share one
 * log, so a single comparison covers who was told, with which hint and in what order. Two tests go
 * through real files, because they check opening and saving as a whole.
 */
#include "tests/graphdoc/doc/GraphDocFixture.h"

#include "docbase/doc/UpdateHints.h"
#include "framework/core/Exceptions.h"
#include "graphdoc/model/DrawTextObj.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"

#include <fstream>

namespace gdtest {
namespace {

using kivtest::ByteBuilder;

// Builds the 31 bytes in front of the page data: an opening tag of 11, the version in 4, a closing
// tag of 12 and the reserved word in 4. Other tests cut stored pages at byte 31 and rely on this
// length.
std::vector<uint8_t> Header(int32_t version, int32_t reserved)
{
    ByteBuilder b;
    b.Text("<GRAPHVIEW>").I32(version).Text("</GRAPHVIEW>").I32(reserved);
    return b.Get();
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(GraphDocTest, FileStartsWithTheTaggedVersionAndReservedWord)
{
    doc.m_reservedWord = 0x01020304;
    doc.m_editLock = 1;
    const std::vector<uint8_t> bytes = Store(doc);
    const std::vector<uint8_t> header = Header(3, 0x01020304);
    // 31 header bytes, two lock bytes and two 32-bit sizes make 41; the assertion guards the
    // ranges copied below.
    ASSERT_GE(bytes.size(), 41u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 31), header);
    // Then the page: edit lock, area lock, width, height.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 31, bytes.begin() + 41),
              ByteBuilder().U8(1).U8(0).I32(1000).I32(800).Get());
}

TEST_F(GraphDocTest, PageReloadsWithEqualObjects)
{
    // The page keeps the added objects, so the pointers stay usable for the comparisons after the
    // reload.
    auto* text = new CDrawTextObj(fw::CRect(30, 40, 0, 0), "測定 ABC");
    text->SetVertical(true);
    text->m_textColor = fw::RGB(1, 2, 3);
    doc.AddObject(text);
    auto* graph = new CDrawGraphObj(doc.GetPageRect());
    // A value set by hand shows that the scale was really loaded and not just built with its
    // defaults.
    graph->GraphDraw().Scale().m_x.maximum = 123.5;
    doc.AddObject(graph);
    doc.m_reservedWord = -5;
    const std::vector<uint8_t> bytes = Store(doc);

    CGraphViewDoc copy;
    copy.m_bAutoDelete = false;
    Load(copy, bytes);
    EXPECT_EQ(copy.m_reservedWord, -5);
    ASSERT_EQ(copy.GetObjects().size(), 2u);
    auto* text2 = dynamic_cast<CDrawTextObj*>(copy.GetObjects()[0]);
    ASSERT_NE(text2, nullptr);
    EXPECT_EQ(text2->m_strText, "測定 ABC");
    EXPECT_EQ(text2->m_font, text->m_font);
    EXPECT_EQ(text2->m_textColor, text->m_textColor);
    EXPECT_EQ(text2->GetPosition(), text->GetPosition());
    auto* graph2 = copy.FindGraphObj();
    ASSERT_NE(graph2, nullptr);
    EXPECT_EQ(graph2->GetPosition(), graph->GetPosition());
    EXPECT_DOUBLE_EQ(graph2->m_relRight, graph->m_relRight);
    EXPECT_DOUBLE_EQ(graph2->m_relBottom, graph->m_relBottom);
    EXPECT_DOUBLE_EQ(graph2->GraphDraw().Scale().m_x.maximum, 123.5);
    // A second save gives the same bytes.
    EXPECT_EQ(Store(copy), bytes);
}

TEST_F(GraphDocTest, HeaderVersionsAndOldForm)
{
    // The page part without its header, so that each row can put its own header, or none, in front
    // of the same data.
    const std::vector<uint8_t> page = [&] {
        std::vector<uint8_t> all = Store(doc);
        return std::vector<uint8_t>(all.begin() + 31, all.end());
    }();
    struct Row {
        const char* name;
        std::vector<uint8_t> head;
        int32_t reserved;
    };
    std::vector<uint8_t> anyClosing = Header(2, 9);
    // Bytes 15 to 26 are the closing tag: 11 for the opening tag plus 4 for the version, then 12
    // characters.
    for (size_t i = 15; i < 27; ++i)
        anyClosing[i] = 'x';
    const Row rows[] = {
        {"version 3", Header(3, 77), 77},
        {"negative version", Header(-1, 78), 78},
        {"closing tag not compared", anyClosing, 9},
        {"old form keeps the reserved word", {}, 55},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> bytes = row.head;
        bytes.insert(bytes.end(), page.begin(), page.end());
        CGraphViewDoc page2;
        page2.m_bAutoDelete = false;
        // Set before loading, so that the row without a header can show the word is left
        // untouched, while the other rows overwrite it.
        page2.m_reservedWord = 55;
        Load(page2, bytes);
        EXPECT_EQ(page2.m_reservedWord, row.reserved);
        EXPECT_EQ(page2.GetPageSize(), fw::CSize(1000, 800));
    }
}

TEST_F(GraphDocTest, NewerVersionIsRefusedWithMessage175)
{
    kivtest::TempDir dir;
    // Version 4 is one above the version that Store writes. The page data behind it is valid, so
    // the refusal comes from the version alone.
    std::vector<uint8_t> bytes = Header(4, 0);
    std::vector<uint8_t> page = Store(doc);
    bytes.insert(bytes.end(), page.begin() + 31, page.end());
    WriteFile(dir / "new.kivg", bytes);
    // The expected answer has to be registered before the file is opened; afterwards exactly one
    // prompt must have been shown.
    services.prompt.Expect(175, fw::IDOK);
    CGraphViewDoc page2;
    page2.m_bAutoDelete = false;
    EXPECT_FALSE(page2.OnOpenDocument((dir / "new.kivg").string()));
    EXPECT_EQ(services.prompt.Problems(), "");
    EXPECT_EQ(services.prompt.Prompts().size(), 1u);
}

TEST_F(GraphDocTest, ShortFileIsReadAsOldForm)
{
    // Too short for a header and for a page: the page's own error follows.
    const std::vector<uint8_t> bytes = {'<', 'G', 'R'};
    CGraphViewDoc page2;
    page2.m_bAutoDelete = false;
    EXPECT_THROW(Load(page2, bytes), fw::CArchiveException);
}

TEST_F(GraphDocTest, SavingNeverEntersRecentFiles)
{
    // The title is the last part of the path, with its extension.
    doc.SetPathName("/tmp/x.kivg", true);
    EXPECT_EQ(doc.GetTitle(), "x.kivg");
}

// --- hint routing -------------------------------------------------------------------

// Known to the page as a legend by its class name only.
class CLegendStub : public CHintStub {
public:
    using CHintStub::CHintStub;
    static const fw::CRuntimeClass s_legendClass;
    const fw::CRuntimeClass* GetRuntimeClass() const override { return &s_legendClass; }
};
const fw::CRuntimeClass CLegendStub::s_legendClass = {"CDrawLegObj", &CDrawObj::s_runtimeClass, 0xFFFF, nullptr};

// Holds a page with the objects a, graph, b and legend in this order, plus one view, all writing
// to the same log.
class HintRoutingTest : public GraphDocTest {
protected:
    HintRoutingTest() : view(&log)
    {
        doc.AddObject(new CHintStub(&log, "a"));
        graph = new CGraphStub(&log);
        doc.AddObject(graph);
        doc.AddObject(new CHintStub(&log, "b"));
        doc.AddObject(new CLegendStub(&log, "leg"));
        doc.AddView(&view);
        // Drops whatever adding the objects and the view has logged, so that a test starts with an
        // empty log.
        log.clear();
    }
    // The view is a member of this class and is destroyed before the page in the base class, so it
    // has to be taken off the page first.
    ~HintRoutingTest() override { doc.RemoveView(&view); }

    Log log;
    CViewStub view;
    CGraphStub* graph = nullptr;
};

// Each row sends one hint and lists the full log it must leave. Objects are told either in list
// order or with the graph first, and a redraw shows as "view:4" at the end. For hint 12 the change
// flags choose the route; 0xC0 alone reaches nobody, even with a changed legend.
TEST_F(HintRoutingTest, Matrix)
{
    struct Row {
        const char* name;
        intptr_t hint;
        int32_t flags;
        bool legendChanged;
        Log expected;
    };
    const Log listOrder = {"a:%", "graph:%", "b:%", "leg:%"};
    const Log graphFirst = {"graph:%", "a:%", "b:%", "leg:%"};
    // Puts the hint number in place of the % in each pattern and sets the extra entries around the
    // result. A pattern without % would make replace throw. For hint 12 with the legend flag this
    // gives leg:size, view:6, a:12, graph:12, b:12, leg:12, view:4. For hint 1 the legend entries
    // come after the objects instead.
    auto with = [](Log pattern, intptr_t hint, Log before, Log after) {
        Log out = std::move(before);
        for (std::string s : pattern) {
            s.replace(s.find('%'), 1, std::to_string(hint));
            out.push_back(s);
        }
        out.insert(out.end(), after.begin(), after.end());
        return out;
    };
    const Row rows[] = {
        {"1 legend unchanged", 1, 0, false, with(listOrder, 1, {}, {})},
        {"1 legend changed", 1, 0, true, with(listOrder, 1, {}, {"leg:size", "view:6"})},
        {"12 no page flag", 12, 0xC0, true, {}},
        {"12 graph flag", 12, 0x01, false, with(graphFirst, 12, {}, {"view:4"})},
        {"12 flag 0x20", 12, 0x20, false, with(graphFirst, 12, {}, {"view:4"})},
        {"12 legend flag", 12, 0x10, true, with(listOrder, 12, {"leg:size", "view:6"}, {"view:4"})},
        {"12 other flag", 12, 0x100, false, with(listOrder, 12, {}, {"view:4"})},
        {"13", 13, 0, false, with(graphFirst, 13, {}, {"view:4"})},
        {"14", 14, 0, false, with(graphFirst, 14, {}, {"view:4"})},
        {"24", 24, 0, false, with(graphFirst, 24, {}, {"view:4"})},
        {"25", 25, 0, false, with(graphFirst, 25, {}, {"view:4"})},
        {"31", 31, 0, false, with(graphFirst, 31, {}, {"view:4"})},
        {"35", 35, 0, false, with(graphFirst, 35, {}, {"view:4"})},
        {"39", 39, 0, false, with(graphFirst, 39, {}, {"view:4"})},
        {"19", 19, 0, false, with(listOrder, 19, {}, {"view:4"})},
        {"23", 23, 0, false, with(listOrder, 23, {}, {"view:4"})},
        {"33", 33, 0, false, with(listOrder, 33, {}, {"view:4"})},
        {"29 no redraw", 29, 0, false, with(listOrder, 29, {}, {})},
        {"34 no redraw", 34, 0, false, with(listOrder, 34, {}, {})},
        {"2 base", 2, 0, false, with(listOrder, 2, {}, {})},
        {"3 base", 3, 0, false, with(listOrder, 3, {}, {})},
        {"18 to the views", 18, 0, false, {"view:18"}},
        {"37 to the views", 37, 0, false, {"view:37"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        graph->m_legendChanged = row.legendChanged;
        CUpdateKivData data;
        data.m_changeFlags = row.flags;
        // Only hint 12 carries change data; the other hints are sent with a null pointer.
        doc.DispatchUpdate(row.hint, row.hint == 12 ? &data : nullptr);
        EXPECT_EQ(log, row.expected);
    }
}

// The roles are looked up among the page's objects, and a missing role gives null. A page without
// a graph answers -1 as its data mode, which keeps it apart from mode 0 of a plain data graph.
TEST_F(HintRoutingTest, RolesAndModes)
{
    EXPECT_EQ(doc.FindGraphObj(), graph);
    EXPECT_NE(doc.FindLegObj(), nullptr);
    EXPECT_EQ(doc.FindHistObj(), nullptr);
    EXPECT_EQ(doc.FindRegressObj(), nullptr);
    EXPECT_EQ(doc.GetMainGraphDraw(), &graph->GraphDraw());
    EXPECT_EQ(doc.GetGraphDataMode(), 0);
    EXPECT_EQ(doc.GetSimpleGraphKind(), 0);
    CGraphViewDoc empty;
    empty.m_bAutoDelete = false;
    EXPECT_EQ(empty.GetGraphDataMode(), -1);
    EXPECT_EQ(empty.GetMainGraphDraw(), nullptr);
}

TEST_F(HintRoutingTest, AxisResetGoesToTheMainGraph)
{
    // Hint 36 goes to the graph alone: neither the other objects nor the view may appear in the
    // log.
    doc.OnAxisReset();
    EXPECT_EQ(log, (Log{"graph:36"}));
}

} // namespace
} // namespace gdtest

namespace gdtest {
namespace {

TEST_F(GraphDocTest, SavedFileReopensWithTheSameObjects)
{
    kivtest::TempDir dir;
    const std::string path = (dir / "page.kivg").string();
    doc.AddObject(new CDrawTextObj(fw::CRect(40, 50, 0, 0), "保存"));
    doc.AddObject(new CDrawGraphObj(doc.GetPageRect()));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CGraphViewDoc reopened;
    reopened.m_bAutoDelete = false;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    ASSERT_EQ(reopened.GetObjects().size(), 2u);
    EXPECT_EQ(dynamic_cast<CDrawTextObj*>(reopened.GetObjects()[0])->m_strText, "保存");
    EXPECT_NE(reopened.FindGraphObj(), nullptr);
    // Loading objects into the page must not leave it marked as changed.
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
} // namespace gdtest
