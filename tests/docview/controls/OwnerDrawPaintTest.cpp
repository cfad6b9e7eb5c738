// The owner-drawn controls paint through their own drawing operations when
// Qt paints them.

#include "docbase/resources/TableCommandIds.h"
#include "docview/controls/ColorBtn.h"
#include "docview/controls/ColorPickers.h"
#include "docview/controls/ZELTabCtrl.h"
#include "docview/instrumentdlg/KivUnitMenu.h"

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// A COLORREF keeps red in its lowest byte, whereas a QImage pixel has it in bits 16 to 23.
// RGB(200, 0, 0) is 0x0000C8 as a COLORREF and comes out as 0xC80000.
uint32_t Rgb(fw::COLORREF c)
{
    return (static_cast<uint32_t>(fw::GetRValue(c)) << 16) | (static_cast<uint32_t>(fw::GetGValue(c)) << 8) |
           fw::GetBValue(c);
}

TEST(OwnerDrawPaint, TheColourButtonShowsItsFace)
{
    CColorBtn button;
    button.Widget()->resize(60, 24);
    QImage shot = button.Widget()->grab().toImage();
    // The mask drops the alpha byte, which Rgb does not produce.
    EXPECT_EQ(shot.pixel(6, 6) & 0xFFFFFF, Rgb(fw::RGB(0, 192, 0))) << "indicator green";
    button.m_crFace = fw::RGB(200, 0, 0);
    // Until the draw value is set to 0 the button paints its indicator colour and ignores
    // m_crFace.
    button.SetDrawValue(0);
    shot = button.Widget()->grab().toImage();
    EXPECT_EQ(shot.pixel(6, 6) & 0xFFFFFF, Rgb(fw::RGB(200, 0, 0)));
}

TEST(OwnerDrawPaint, TheClosedColourComboShowsTheChosenColour)
{
    CColorCmbBox box;
    box.AddColor(fw::RGB(0, 0, 255));
    box.SetCurSel(0);
    box.Widget()->resize(80, 24);
    const QImage shot = box.Widget()->grab().toImage();
    bool blue = false;
    // Scans the middle row up to the first blue pixel, so the test does not depend on where the
    // style places the item inside the combo's frame.
    for (int x = 0; x < shot.width() && !blue; ++x)
        blue = (shot.pixel(x, shot.height() / 2) & 0xFFFFFF) == 0x0000FFu;
    EXPECT_TRUE(blue);
}

TEST(OwnerDrawPaint, TheUnitMenuMeasuresItsItemsWithoutMarkers)
{
    CKivUnitMenu menu;
    menu.LoadUnits(tablecmd::kUnitMenu);
    const QSize size = menu.Menu()->sizeHint();
    EXPECT_GT(size.height(), 41 * 8);
    EXPECT_FALSE(menu.Menu()->grab().toImage().isNull());
}

TEST(OwnerDrawPaint, AnOwnerDrawnTabBarPaintsItsTabs)
{
    CZELTabCtrl tabs;
    tabs.InsertItem(0, "Sheet1");
    tabs.SetOwnerDraw(1);
    tabs.Widget()->resize(200, 30);
    const QImage shot = tabs.Widget()->grab().toImage();
    const fw::CRect tab = tabs.GetItemRect(0);
    // Samples one pixel in from the tab's lower left corner, where the background is expected
    // rather than the caption.
    EXPECT_EQ(shot.pixel(tab.left + 1, tab.bottom - 1) & 0xFFFFFF, 0xF0F0F0u) << "button face";
}

} // namespace
