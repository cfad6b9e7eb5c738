/*
 * Draws through a CDC into a RecordingSink and compares the text lines the sink logs. The context
 * turns its state, meaning the selected objects, mapping, alignment and clip, into what each call
 * reports, so the order of selecting and drawing decides the log. Other tests check the coordinate
 * mapping in both directions, the save and restore levels, and how fonts store their face and
 * height. Text measures 6 units per ASCII letter and 12 per kanji at the 12-pixel height used
 * here.
 */
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fw;
using Log = std::vector<std::string>;

TEST(DCMapping, LogicalToDeviceTable)
{
    struct Row {
        const char* name;
        int mode;
        CSize windowExt, viewportExt;
        CPoint windowOrg, viewportOrg;
        CPoint logical, device;
    };
    // A device coordinate is (logical - window origin) * viewport extent / window extent +
    // viewport origin. For the first row x is 30 - 10 + 5 = 25. For the flipped row y is 102 *
    // -250 / 1000 = -25.5, rounded to -26, plus 300 = 274.
    const Row rows[] = {
        {"text_with_origins", MM_TEXT, {1, 1}, {1, 1}, {10, 20}, {5, 5}, {30, 40}, {25, 25}},
        // -25.5 rounds away from zero to -26.
        {"anisotropic_halves_and_flips", MM_ANISOTROPIC, {1000, 1000}, {500, -250}, {0, 0}, {0, 300}, {101, 102}, {51, 274}},
        {"anisotropic_rounds_half_away", MM_ANISOTROPIC, {2, 2}, {1, 1}, {0, 0}, {0, 0}, {-3, 3}, {-2, 2}},
        // 10 mm on the 96-DPI display is 37.8 pixels; y grows upwards.
        {"lometric", MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, {100, 100}, {38, -38}},
        // The y scale (0.5) is the smaller; x shrinks to it.
        {"isotropic_keeps_aspect", MM_ISOTROPIC, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {100, 100}, {50, 50}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingSink sink;
        CDC dc(&sink);
        dc.SetMapMode(r.mode);
        // The extents matter in these two modes, so the mode is set before them. The lometric row
        // leaves its extents empty.
        if (r.mode == MM_ISOTROPIC || r.mode == MM_ANISOTROPIC) {
            dc.SetWindowExt(r.windowExt);
            dc.SetViewportExt(r.viewportExt);
        }
        dc.SetWindowOrg(r.windowOrg);
        dc.SetViewportOrg(r.viewportOrg);
        CPoint p = r.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, r.device);
    }
}

TEST(DCMapping, DeviceToLogicalRoundTripsOnExactScales)
{
    RecordingSink sink;
    CDC dc(&sink);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -200);
    dc.SetViewportOrg(0, 400);
    CRect r(10, 20, 30, 40);
    dc.LPtoDP(&r);
    // x doubles, and y becomes 400 - 2y, so 20 turns into 360 and 40 into 320. The rectangle is
    // not normalised: its top stays the mapped top even though it is now the larger number.
    EXPECT_EQ(r, CRect(20, 360, 60, 320));
    dc.DPtoLP(&r);
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    // The setter answers the previous extent, which here is also the one that stays in force.
    EXPECT_EQ(dc.SetWindowExt(0, 5), CSize(100, 100)) << "a zero extent is refused";
    EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));
}

TEST(DCDrawing, CallsReachTheSinkWithTheSelectedObjects)
{
    RecordingSink sink;
    CDC dc(&sink);
    CPen red(PS_DASH, 2, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&red);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 5);
    // Puts the default pen back, which is why the shapes below log a solid black pen of width 0.
    dc.SelectObject(old);
    dc.SelectStockObject(NULL_BRUSH);
    // The corners are given in reverse and reach the sink in ascending order.
    dc.Rectangle(10, 10, 0, 0);
    CBrush hatch;
    hatch.CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 255));
    // The hatch brush is used for this call alone. The null brush stays selected, as the polygon's
    // log line shows.
    dc.FillRect(CRect(1, 2, 3, 4), &hatch);
    const CPoint tri[] = {{0, 0}, {4, 0}, {0, 4}};
    dc.SetPolyFillMode(WINDING);
    dc.Polygon(tri, 3);
    EXPECT_EQ(sink.Log(), (Log{
        "line 0,0 10,5 pen=dash 2 #FF0000",
        "rect 0,0,10,10 pen=solid 0 #000000 brush=null",
        "fill 1,2,3,4 brush=hatch3 #0000FF",
        "polygon 0,0 4,0 0,4 winding pen=solid 0 #000000 brush=null",
    }));
    // The position is still the end of the line, as the rectangle, fill and polygon do not move
    // it.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 5));
}

TEST(DCDrawing, UserStyleDashesAreKeptInLogicalUnits)
{
    RecordingSink sink;
    CDC dc(&sink);
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, LOGBRUSH{BS_SOLID, RGB(1, 2, 3), 0}, {6, 3});
    dc.SelectObject(&pen);
    const CPoint line[] = {{0, 0}, {5, 5}, {9, 0}};
    dc.Polyline(line, 3);
    // The dash lengths arrive as given and are not multiplied by the pen width of 3.
    EXPECT_EQ(sink.Log(), Log{"polyline 0,0 5,5 9,0 pen=user 3 #010203 [6,3]"});
}

TEST(DCText, AlignmentColoursAndTheCurrentPosition)
{
    RecordingSink sink;
    CDC dc(&sink);
    CFont font;
    font.CreatePointFont(90, "ＭＳ ゴシック");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 128, 0));
    dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    dc.TextOut(50, 60, "Ch1");
    // Replaces the whole alignment, so baseline and centre fall back to top and left.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(5, 5);
    // With TA_UPDATECP the coordinates passed are ignored and the text starts at the current
    // position. "ab" moves x from 5 to 17, and the kanji moves it on to 29.
    dc.TextOut(0, 0, "ab");
    dc.TextOut(0, 0, "計");
    EXPECT_EQ(sink.Log(), (Log{
        "text 50,60 \"Ch1\" baseline|center #008000 font=ＭＳ ゴシック/-12",
        "text 5,5 \"ab\" top|left #008000 font=ＭＳ ゴシック/-12",
        "text 17,5 \"計\" top|left #008000 font=ＭＳ ゴシック/-12",
    }));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(29, 5));
}

TEST(DCText, DrawTextPlacesAndMeasures)
{
    RecordingSink sink;
    CDC dc(&sink);
    dc.SetBkMode(TRANSPARENT);
    CRect box(0, 0, 100, 40);
    // The ampersand marks a prefix and is not drawn. "File" is 24 wide and 12 high, so it starts
    // at (100 - 24) / 2 = 38 and (40 - 12) / 2 = 14.
    dc.DrawText("&File", &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    CRect measure(10, 10, 10, 10);
    // DT_CALCRECT measures without drawing, so the log keeps a single line. Two lines of 12 give
    // the height 24, and the longer one, "abcd", gives the width 24.
    EXPECT_EQ(dc.DrawText("ab\nabcd", &measure, DT_CALCRECT | DT_NOPREFIX), 24);
    EXPECT_EQ(measure, CRect(10, 10, 34, 34));
    EXPECT_EQ(sink.Log(), Log{"text 38,14 \"File\" top|left #000000 font=MS UI Gothic/-12 cut=0,0,100,40"});
}

TEST(DCState, SaveAndRestoreBringBackObjectsMappingAndClip)
{
    RecordingSink sink;
    CDC dc(&sink);
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SelectObject(&blue);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 20);
    dc.IntersectClipRect(0, 0, 50, 50);
    dc.SaveDC();
    dc.SetViewportOrg(7, 7);
    // A negative level counts back from the latest save, so this undoes the viewport origin but
    // keeps the pen, scale and clip set before that save.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    dc.MoveTo(1, 1);
    dc.LineTo(2, 2);
    CRect clip;
    dc.GetClipBox(&clip);
    // The clip box comes back in logical units. The log shows the same clip in device units, 100
    // at the scale of 2.
    EXPECT_EQ(clip, CRect(0, 0, 50, 50));
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_FALSE(dc.RestoreDC(1)) << "nothing is saved any more";
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_FALSE(dc.HasClip());
    dc.LineTo(3, 3);
    // The current position is part of the saved state too.
    EXPECT_EQ(sink.Log(), (Log{"line 1,1 2,2 pen=solid 1 #0000FF clip=0,0,100,100",
                               "line 0,0 3,3 pen=solid 0 #000000"}));
}

// A drawing lets its own font and pen go while the context still holds
// them: selected, in a saved state the restore fails to reach, or handed
// back by SelectObject. The memory they leave is taken by other objects
// of the same kind at once, as the heap hands the latest freed block out
// first.
TEST(DCState, ObjectsLetGoWhileSelectedKeepDrawingAsSelected)
{
    RecordingSink sink;
    CDC dc(&sink);
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    lf.SetFaceName("ＭＳ ゴシック");
    const int outer = dc.SaveDC();
    CFont* before = nullptr;
    {
        auto font = std::make_unique<CFont>();
        font->CreateFontIndirect(lf);
        auto pen = std::make_unique<CPen>(PS_DASH, 3, RGB(1, 2, 3));
        before = dc.SelectObject(font.get());
        dc.SelectObject(pen.get());
        // The second level is saved with both objects selected. They are destroyed at the end of
        // this block while that level and the current state still refer to them.
        dc.SaveDC();
    }
    LOGFONT other;
    other.lfHeight = -99;
    auto reuse = std::make_unique<CFont>();
    reuse->CreateFontIndirect(other);
    auto reusePen = std::make_unique<CPen>(PS_SOLID, 9, RGB(9, 9, 9));

    // A failed restore must leave the current selection as it was, so the next two calls still
    // draw with the dead objects' settings.
    EXPECT_FALSE(dc.RestoreDC(7)) << "no such level";
    dc.TextOut(0, 0, "a");
    dc.LineTo(5, 0);
    EXPECT_TRUE(dc.RestoreDC(-1));
    dc.TextOut(0, 10, "b");
    // The font handed back stands for an object its owner already destroyed, so its settings are
    // read to prove they are still the original ones.
    CFont* selected = dc.SelectObject(before);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Info(), lf) << "what SelectObject hands back outlives the caller's object";
    EXPECT_TRUE(dc.RestoreDC(outer));
    const Log log = sink.Log();
    ASSERT_EQ(log.size(), 3u);
    // A height of -99 or a solid pen of width 9 in these lines would mean the context had followed
    // the reused memory.
    EXPECT_NE(log[0].find("font=ＭＳ ゴシック/-20"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("pen=dash 3 #010203"), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("font=ＭＳ ゴシック/-20"), std::string::npos) << log[2];
}

TEST(LogFont, FaceIsStoredAsCp932AndCutAtACharacter)
{
    LOGFONT lf;
    lf.SetFaceName("ＭＳ Ｐゴシック");
    // Seven full-width characters of two bytes each and one ASCII space.
    EXPECT_EQ(std::strlen(lf.lfFaceName), 15u);
    EXPECT_EQ(static_cast<uint8_t>(lf.lfFaceName[0]), 0x82);
    EXPECT_EQ(lf.GetFaceName(), "ＭＳ Ｐゴシック");
    // 16 wide characters are 32 bytes: the face keeps 15 of them.
    lf.SetFaceName("あいうえおかきくけこさしすせそた");
    // The field has 32 bytes and the last is kept for the terminator. A sixteenth character would
    // fit with just its lead byte, so it is dropped whole.
    EXPECT_EQ(std::strlen(lf.lfFaceName), 30u);
    EXPECT_EQ(lf.lfFaceName[31], '\0');
}

TEST(LogFont, PointFontsUseTheVirtualDisplay)
{
    CFont f;
    f.CreatePointFont(90, "MS UI Gothic");
    // The size is in tenths of a point: 9 points at 96 DPI are 9 * 96 / 72 = 12 pixels, and 10.5
    // points are 14. The minus sign marks a character height, as in a Windows LOGFONT.
    EXPECT_EQ(f.Info().lfHeight, -12);
    f.CreatePointFont(105, "MS UI Gothic");
    EXPECT_EQ(f.Info().lfHeight, -14);
}

} // namespace
