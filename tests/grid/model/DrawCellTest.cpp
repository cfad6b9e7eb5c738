// Drawing one cell on the recording device: alignment, the superscript
// markup, line breaks and the current cell's mark.

#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/DrawCell.h"
#include "grid/model/PaneStyle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cell is drawn on a device context whose sink records each output as a line of text, and the
// tests look for fragments of those lines: position, alignment, font height, fill and clipping.
// The fixture joins the sink, the context, the pane's default font and the cell, with the text
// area starting one pixel inside the cell's left and top edges. The tests change format, state or
// rectangle before calling DrawText and then read the log. Text made of several pieces or lines
// logs its background as a separate first entry, while a single plain text fills and draws in one.
struct CellFixture {
    fw::RecordingSink sink;
    fw::CDC dc{&sink};
    fw::CFont font;
    CZELDrawCell cell;

    explicit CellFixture(fw::CRect rect = fw::CRect(0, 0, 100, 24), bool printing = false)
        : sink(1920, 1080, 96, printing)
    {
        CZELPaneStyle pane;
        cell.m_format = pane.m_format;
        // The default height is 120 tenths of a point, which at the sink's 96 dpi is 16 pixels;
        // the positions expected below build on that line height.
        font.CreatePointFontIndirect(cell.m_format.lf);
        dc.SelectObject(&font);
        cell.m_pDC = &dc;
        cell.m_rcCell = rect;
        cell.m_rcText = fw::CRect(rect.left + 1, rect.top + 1, rect.right, rect.bottom);
    }
};

bool Contains(const std::string& line, const std::string& part)
{
    return line.find(part) != std::string::npos;
}

// Heights are tenths of a point. In single precision 0.9 lies slightly below nine tenths, so 100
// gives 89 and not 90 once the fraction is dropped, and 120 gives 107. The raise is a fifth in
// whole pixels: 16 / 5 = 3.
TEST(DrawCell, RaisedFontIsNineTenthsInSinglePrecision)
{
    EXPECT_EQ(SuperscriptHeight(100), 89);
    EXPECT_EQ(SuperscriptHeight(120), 107);
    EXPECT_EQ(SuperscriptRaise(16), 3);
    // Each marker switches between normal and raised, so even pieces are normal and odd ones
    // raised. A marker at the start or end leaves an empty piece there.
    const auto pieces = SplitSuperscript("\\superx\\super");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "");
    EXPECT_EQ(pieces[1], "x");
}

TEST(DrawCell, SuperscriptMarkupDrawsRaisedSmallerPieces)
{
    CellFixture f;
    f.cell.DrawText("N/mm\\super2\\super");
    const auto& log = f.sink.Log();
    ASSERT_EQ(log.size(), 4u) << ::testing::PrintToString(log);
    // The background first, then N/mm in the 12-point font (16 pixels) at
    // the rectangle's left edge, 2 in 10.7 points raised by a fifth of 16,
    // then the empty normal piece back on the line.
    EXPECT_TRUE(Contains(log[0], "text 1,1 \"\"") && Contains(log[0], "opaque=1,1,100,24")) << log[0];
    EXPECT_TRUE(Contains(log[1], "text 1,1 \"N/mm\" top|left") && Contains(log[1], "/-16")) << log[1];
    EXPECT_FALSE(Contains(log[1], "opaque=")) << log[1];
    // The four characters before it are 8 pixels wide each, so x is 1 + 32 = 33, and y is 1 - 3 =
    // -2. The raised digit takes 7 pixels, which puts the last piece at 40.
    EXPECT_TRUE(Contains(log[2], "text 33,-2 \"2\"") && Contains(log[2], "/-14")) << log[2];
    EXPECT_TRUE(Contains(log[3], "text 40,1 \"\"") && Contains(log[3], "/-16")) << log[3];
}

TEST(DrawCell, RaisedPiecesUseNineTenthsOfTheCellFont)
{
    struct Case {
        int32_t height;
        const char* normal;
        const char* raised;
    } cases[] = {
        {100, "/-13", "/-12"},  // 10 points; raised 8.9 points
        {120, "/-16", "/-14"},  // 12 points; raised 10.7 points
    };
    for (const Case& c : cases) {
        CellFixture f;
        f.cell.m_format.lf.lfHeight = c.height;
        fw::CFont font;
        font.CreatePointFontIndirect(f.cell.m_format.lf);
        // The fixture selected a font of the default height, so the font in the context is
        // replaced to match the changed format.
        f.dc.SelectObject(&font);
        f.cell.DrawText("x\\supery");
        const auto& log = f.sink.Log();
        // Without a closing marker the text stays raised to its end, and no empty piece follows:
        // background, x and y make three entries.
        ASSERT_EQ(log.size(), 3u) << c.height;
        EXPECT_TRUE(Contains(log[1], c.normal)) << log[1];
        EXPECT_TRUE(Contains(log[2], c.raised)) << log[2];
    }
}

// Plain text gets one more pixel of margin than text with markup: x is 2 here, but 1 for the first
// piece of a superscript text.
TEST(DrawCell, PlainTextStartsOnePixelIn)
{
    CellFixture f;
    f.cell.DrawText("abc");
    ASSERT_EQ(f.sink.Log().size(), 1u);
    EXPECT_TRUE(Contains(f.sink.Log()[0], "text 2,1 \"abc\" top|left")) << f.sink.Log()[0];
    EXPECT_TRUE(Contains(f.sink.Log()[0], "opaque=1,1,100,24 cut=1,1,100,24")) << f.sink.Log()[0];
}

TEST(DrawCell, MarkerAroundTheMiddleReturnsToTheBaseline)
{
    CellFixture f;
    f.cell.DrawText("a\\superb\\superc");
    const auto& log = f.sink.Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(Contains(log[1], "text 1,1 \"a\"")) << log[1];
    EXPECT_TRUE(Contains(log[2], "\"b\"") && Contains(log[2], ",-2 ")) << log[2];
    EXPECT_TRUE(Contains(log[3], "\"c\"") && Contains(log[3], ",1 \"c\"")) << log[3];
}

// The low hex digit of align is horizontal (1 left, 2 centre, 3 right) and the high one vertical
// (1 top, 2 middle, 3 bottom), so 0x23 means middle right.
struct AlignCase {
    const char* name;
    uint32_t align;
    const char* expected;
};

TEST(DrawCell, AlignmentPlacesPlainText)
{
    const AlignCase cases[] = {
        {"left top", 0x11, "text 2,1 \"ab\" top|left"},
        {"centre middle", 0x22, "text 50,4 \"ab\" top|center"},
        {"right bottom", 0x33, "text 99,24 \"ab\" bottom|right"},
    };
    for (const AlignCase& c : cases) {
        CellFixture f;
        f.cell.m_format.nAlign = c.align;
        f.cell.DrawText("ab");
        ASSERT_FALSE(f.sink.Log().empty());
        EXPECT_TRUE(Contains(f.sink.Log()[0], c.expected)) << c.name << ": " << f.sink.Log()[0];
    }
}

TEST(DrawCell, ThreeLinesCentredInTwoStartHalfALineAbove)
{
    CellFixture f(fw::CRect(0, 0, 100, 33));
    f.cell.m_format.nFlags |= kCellMultiLine;
    f.cell.m_format.nAlign = 0x21;
    f.cell.DrawText("a\nb\nc");
    const auto& log = f.sink.Log();
    ASSERT_EQ(log.size(), 4u);
    // Text area 32 high, lines 16: the first line starts at 1 + (32 - 48) / 2.
    EXPECT_TRUE(Contains(log[1], "\"a\"") && Contains(log[1], "cut=1,1,100,33")) << log[1];
    EXPECT_TRUE(Contains(log[1], "text 2,-7 ")) << log[1];
    // Two lines further down: -7 + 2 * 16 = 25. The lines that stick out above and below are cut
    // at the text area, not moved into it.
    EXPECT_TRUE(Contains(log[3], "text 2,25 \"c\"")) << log[3];
}

TEST(DrawCell, OneLineOfAMultiLineCellFillsItsBoxAsItIsDrawn)
{
    CellFixture f(fw::CRect(0, 0, 100, 33));
    f.cell.m_format.nFlags |= kCellMultiLine;
    f.cell.m_format.nAlign = 0x23;
    f.cell.DrawText("12.5");
    const auto& log = f.sink.Log();
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    // Centred as a line of 16 in the 32 of the text area, at the right edge.
    EXPECT_TRUE(Contains(log[0], "text 99,9 \"12.5\" top|right")) << log[0];
    EXPECT_TRUE(Contains(log[0], "opaque=1,1,100,33") && Contains(log[0], "cut=1,1,100,33")) << log[0];
}

// The button needs the current cell, the drop flag, enough width and a screen device. The kept
// rectangle does not depend on the button: for the narrow cell it is 2,2,9,23 although none is
// drawn.
TEST(DrawCell, CurrentCellShowsDropButtonUnlessNarrowOrPrinting)
{
    struct Case {
        const char* name;
        fw::CRect rect;
        bool printing;
        bool button;
    } cases[] = {
        {"wide", fw::CRect(0, 0, 60, 24), false, true},
        {"narrow", fw::CRect(0, 0, 10, 24), false, false},
        {"printer", fw::CRect(0, 0, 60, 24), true, false},
    };
    for (const Case& c : cases) {
        CellFixture f(c.rect, c.printing);
        f.cell.m_nState = kCellCurrentFocused;
        f.cell.m_format.nFlags |= kCellDropButton;
        f.cell.DrawText("x");
        bool button = false;
        for (const std::string& line : f.sink.Log())
            button = button || line.rfind("polygon", 0) == 0;
        EXPECT_EQ(button, c.button) << c.name;
        EXPECT_EQ(f.cell.m_rcKeep, fw::CRect(2, 2, c.rect.right - 1, 23)) << c.name;
    }
}

// A cell whose box still holds the pane's fill draws its text without
// filling the box again, on one line or several; a cell of another
// background, or one whose owner may have drawn in it, fills its box.
TEST(DrawCell, TextOnThePanesFillLeavesItsBoxAsItIs)
{
    struct Case {
        const char* name;
        bool boxAsFilled;
        fw::COLORREF paneFill;
        bool multiLine;
        const char* text;
        bool filled;
    } cases[] = {
        {"on the pane's fill", true, 0xFFFFFF, false, "12.5", false},
        {"a line of a multi-line cell", true, 0xFFFFFF, true, "12.5", false},
        {"several lines", true, 0xFFFFFF, true, "a\nb", false},
        {"another background", true, 0x00FF00, false, "12.5", true},
        {"owner drew before", false, 0xFFFFFF, false, "12.5", true},
        {"several lines, owner drew before", false, 0xFFFFFF, true, "a\nb", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellFixture f(fw::CRect(0, 0, 100, 40));
        // The cell keeps the background the pane set.
        f.cell.m_format.nFlags &= ~static_cast<uint32_t>(kCellFillBack);
        // With the cell's own fill flag cleared, this is the background that gets compared with
        // m_crPaneFill: 0xFFFFFF matches, 0x00FF00 does not.
        f.dc.SetBkColor(0xFFFFFF);
        f.cell.m_crPaneFill = c.paneFill;
        f.cell.m_bBoxAsFilled = c.boxAsFilled;
        if (c.multiLine)
            f.cell.m_format.nFlags |= kCellMultiLine;
        f.cell.DrawText(c.text);
        bool filled = false;
        for (const std::string& line : f.sink.Log())
            filled = filled || Contains(line, "opaque=");
        EXPECT_EQ(filled, c.filled) << ::testing::PrintToString(f.sink.Log());
    }
}

// The format passed to DrawText takes precedence over the cell's own, for the parts named in its
// flags.
TEST(DrawCell, PerCellFormatOverridesColourAndAlignment)
{
    CellFixture f;
    CellFormat own = f.cell.m_format;
    own.nFlags = kCellUseTextColor | kCellFillBack | kCellUseAlign;
    own.bSysTextColor = 0;
    // Colour values keep red in the lowest byte, so 0x0000FF is red and appears in the log as
    // #FF0000.
    own.crText = 0x0000FF;
    own.crBack = 0x00FF00;
    own.nAlign = 0x13;
    f.dc.SetBkMode(fw::OPAQUE);
    f.cell.DrawText("ab", &own);
    ASSERT_EQ(f.sink.Log().size(), 1u);
    const std::string& line = f.sink.Log()[0];
    EXPECT_TRUE(Contains(line, "text 99,1 \"ab\" top|right #FF0000")) << line;
    EXPECT_TRUE(Contains(line, "bk=#00FF00")) << line;
    // The override must not leak into the next cell, so the context has its former text colour 0
    // again after drawing.
    EXPECT_EQ(f.dc.GetTextColor(), 0u);
}

} // namespace
