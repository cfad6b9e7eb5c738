// The CAN and raw GPS value lists: a column per tank, the header from the
// tank, and the first column in its tank's own format even in plain text.

#include "canvoicegps/views/data/CanGpsListViews.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/tank/DblDataTank.h"
#include "data/model/DataClasses.h"
#include "data/model/KivDataDoc.h"
#include "framework/core/testing/ServiceScope.h"
#include "grid/model/GridClasses.h"
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "tests/support/TestSupport.h"
#include "tests/support/data/DataDocHostScope.h"
#include "tests/support/ui/CutTexts.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// Compares the cell texts of the two list views with the texts their tanks give for the same
// sample. The fixture fills a document with three CAN tanks of four samples; a test then creates
// its view on that document, reads cells through Text and takes the expected string from Own.
// Since expected values come from the tanks and are not written out, the tests do not depend on
// what the number format looks like. The GPS tests add their own tanks first. Every test removes
// its view from the document at its end.
constexpr int16_t kTwoExponentDecimals = 52;

class CanGpsLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        kivtest::RegisterAllClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        ASSERT_TRUE(doc.CreateNewContents());
        // Three tanks make one full pair and a lone first tank: column 2 tests the rule for a
        // pair's first tank, and column 3 has no tank at all.
        for (int t = 0; t < 3; ++t) {
            auto* tank = new CDblDataTank;
            tank->SetName(fw::CString("T" + std::to_string(t)));
            tank->SetUnit("km/h");
            tank->SetFormat(kTwoExponentDecimals);
            // The offset t keeps the columns apart, so a view reading the wrong tank is noticed:
            // in row 1 tank 0 holds 2.469, tank 1 holds 3.469 and tank 2 holds 4.469.
            for (int i = 0; i < 4; ++i)
                tank->SetValue(i, 1.2345 * (i + 1) + t);
            doc.GetBoxArray().GetCanTanks().AddTank(tank, false);
        }
    }
    // Asks the view for one cell; display 0 is plain text and 1 is the text for drawing. The
    // string starts empty, so a cell the view leaves alone reads as "".
    static std::string Text(CKivDataViewBase& view, int col, int row, int display)
    {
        fw::CString text;
        view.GetSheetText(text, col, row, display);
        return text.str();
    }
    // The reference side of the comparisons: the tank's text for a sample, with or without its
    // format.
    static std::string Own(CDataTankObject* tank, int row, bool formatted)
    {
        fw::CString text;
        tank->GetValueText(row, text, formatted);
        return text.str();
    }

    // Members are destroyed in reverse order, so the document goes first, while the services and
    // the document host are still there.
    fw::test::ServiceScope services;
    kivtest::DataDocHostScope documents;
    CKivDataDoc doc;
};

TEST_F(CanGpsLists, CanColumnsShowTheirTanksWithTheFirstOfEachPairFormatted)
{
    CCanDataListView view;
    view.Create(nullptr, &doc);
    CDataTankList& tanks = doc.GetBoxArray().GetCanTanks();
    // A precondition of the checks below: if both texts were equal, they could not tell a
    // formatted cell from a plain one.
    ASSERT_NE(Own(tanks.GetObjectAt(0), 1, true), Own(tanks.GetObjectAt(0), 1, false)) << "the format shows";
    EXPECT_EQ(Text(view, 0, 1, 0), Own(tanks.GetObjectAt(0), 1, true)) << "column 0 always formatted";
    EXPECT_EQ(Text(view, 1, 1, 0), Own(tanks.GetObjectAt(1), 1, false)) << "column 1 plain in plain text";
    EXPECT_EQ(Text(view, 1, 1, 1), Own(tanks.GetObjectAt(1), 1, true)) << "and formatted for drawing";
    EXPECT_EQ(Text(view, 2, 1, 0), Own(tanks.GetObjectAt(2), 1, true)) << "every first tank of a pair";
    EXPECT_EQ(Text(view, 3, 1, 1), "") << "a column without a tank is empty";
    // The tanks hold rows 0 to 3, so row 9 lies past their end.
    EXPECT_EQ(Text(view, 0, 9, 1), "") << "below the samples";

    fw::CString header;
    // The third argument picks the header line: 0 is the tank's name, 1 its unit.
    view.GetColumnHeaderText(header, 1, 0, 1);
    EXPECT_EQ(header, "T1");
    view.GetColumnHeaderText(header, 1, 1, 1);
    EXPECT_EQ(header, "km/h");
    EXPECT_FALSE(view.CanEdit());
    EXPECT_FALSE(view.CanPaste());
    EXPECT_FALSE(view.CanInsertRows());
    // The view is a local and dies before the fixture's document, so it must leave the document's
    // view list first.
    doc.RemoveView(&view);
}

TEST_F(CanGpsLists, RawGpsColumnZeroIsFormattedInTextToo)
{
    auto* tank = new CDblDataTank;
    tank->SetName("LAT");
    tank->SetUnit("deg");
    tank->SetFormat(kTwoExponentDecimals);
    tank->SetValue(0, 34.70123);
    doc.GetBoxArray().GetGpsTanks().AddTank(tank, false);
    CGpsNamaDataListView view;
    view.Create(nullptr, &doc);
    // Display 0 gives plain text in the CAN list's column 1, but column 0 keeps its tank's format
    // here as well.
    EXPECT_EQ(Text(view, 0, 0, 0), Own(tank, 0, true));
    fw::CString header;
    view.GetColumnHeaderText(header, 0, 0, 0);
    EXPECT_EQ(header, "LAT");
    view.GetColumnHeaderText(header, 0, 2, 0);
    EXPECT_EQ(header, "") << "only name and unit";
    doc.RemoveView(&view);
}

// The receiver's date and time, the names and the units show whole in
// their cells.
TEST_F(CanGpsLists, RawGpsDatesAndHeadersShowWhole)
{
    constexpr int kRows = 3;
    constexpr int16_t kGpsDateFormat = 113;
    CGpsDataTankList& gps = doc.GetBoxArray().GetGpsTanks();
    gps.AppendItemTanks(kRows);
    // The loops below index up to kItemsPerUnit, so the list must hold exactly one unit's tanks,
    // the date at index 0.
    ASSERT_EQ(gps.GetSize(), CGpsDataTankList::kItemsPerUnit);
    CDataTankObject* date = gps.GetObjectAt(0);
    date->SetName("gps_date");
    date->SetFormat(kGpsDateFormat);
    // Two-digit month, day, minutes and seconds make a long text; the rows differ by one second
    // (30, 31, 32).
    for (int i = 0; i < kRows; ++i)
        date->SetValue(i, fw::COleDateTime(2026, 12, 13, 7, 44, 30 + i).m_dt);
    for (int k = 1; k < CGpsDataTankList::kItemsPerUnit; ++k) {
        CDataTankObject* tank = gps.GetObjectAt(k);
        tank->SetName("LATITUDE");
        tank->SetUnit("deg");
        for (int i = 0; i < kRows; ++i)
            tank->SetValue(i, 134.123456 + i);
    }
    // Row and column counts are put into the style before the view is created and laid out from
    // it.
    CZELGridStyle* style = doc.GetStyle(CKivDataDoc::kStyleGpsRaw);
    style->SetRowCount(kRows);
    style->SetColumnCount(gps.GetSize());
    CGpsNamaDataListView view;
    view.Create(nullptr, &doc);
    view.OnInitialUpdate();
    ASSERT_EQ(Text(view, 0, 0, 1), Own(date, 0, true));
    CZELGridPane* headers = view.GetGrid()->GetPane(kIndexColumnHeader);
    ASSERT_NE(headers, nullptr);
    int drawn = 0;
    const std::vector<std::string> cut = uitest::CutTexts(*headers, &drawn);
    // Without this count an empty list of cut texts would also pass when no header was drawn.
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(cut.empty()) << uitest::Lines(cut);
    // Each value, the date and time first, in the sheet's font.
    CZELGridPane* sheet = view.GetGrid()->GetSheetPane();
    ASSERT_NE(sheet, nullptr);
    fw::CFont font;
    // The font is built from the sheet's own format, so the measured widths belong to the text the
    // sheet shows.
    font.CreatePointFontIndirect(style->m_sheet.m_format.lf);
    const QFontMetricsF metrics(fw::QPainterSink::FontOf(font.Info()));
    for (int col = 0; col < gps.GetSize(); ++col) {
        const std::string text = Text(view, col, 0, 1);
        SCOPED_TRACE(text);
        // Two pixels are kept free beside the text: one that measures 100 needs a column at least
        // 102 wide.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(text)) + 2, sheet->GetColumnWidth(col));
    }
    doc.RemoveView(&view);
}

} // namespace
