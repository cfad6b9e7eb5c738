#include "common/base/TextColumn.h"
#include "common/calc/ListValueTexts.h"
#include "common/tank/DblDataTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The run's texts are made a block at a time; each cell has to be the
// text the tank gives that one value, across the blocks' seams too.
TEST(ListValueTexts, RunOfCellsMatchesEachValueText)
{
    struct Case {
        const char* name;
        int16_t format;
        double value;
    };
    // 15 decimals of 1e300 are over 300 bytes a cell: the block's buffer
    // fills within a few dozen cells.
    const Case cases[] = {{"long fixed", 15, 1e300}, {"exponent", 53, 1250.0}, {"general", -10001, 0.1}};
    for (const Case& c : cases) {
        CDblDataTank tank;
        tank.SetFormat(c.format);
        constexpr int kCount = 700;
        for (int i = 0; i < kCount; ++i)
            tank.SetValue(i, i % 7 == 3 ? NAN : i % 5 == 1 ? -0.0 : c.value * (i % 3 + 1));
        CTextColumn column;
        AppendListValueTexts(tank, 0, kCount + 3, column);
        ASSERT_EQ(column.Count(), size_t{kCount + 3}) << c.name;
        ASSERT_TRUE(tank.HasHeader());
        for (int i = 0; i < kCount + 3; ++i) {
            fw::CString one;
            tank.GetListValueText(i, one);
            ASSERT_EQ(column.Cell(static_cast<size_t>(i)), one.view()) << c.name << " cell " << i;
        }
    }
}

TEST(ListValueTexts, NumbersHaveThreeExponentDigitsAndNoNegativeZero)
{
    CDblDataTank tank;
    tank.SetFormat(53);
    tank.SetValue(0, 1250.0);
    tank.SetValue(1, -0.0);
    tank.SetValue(2, -2.5e-7);
    CTextColumn column;
    AppendListValueTexts(tank, 0, 3, column);
    EXPECT_EQ(column.AllText(), "1.250e+0030.000e+000-2.500e-007");
}

} // namespace
