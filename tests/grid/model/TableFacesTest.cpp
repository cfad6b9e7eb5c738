// The faces a table's panes draw in, handed to the installed readying.

#include "framework/core/ServiceSlot.h"
#include "grid/model/GridStyle.h"
#include "grid/model/TableFaces.h"
#include "grid/model/TableFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordedFaces final : ITableFaces {
    void Ready(std::span<const fw::LOGFONT> faces) override { calls.emplace_back(faces.begin(), faces.end()); }
    std::vector<std::vector<fw::LOGFONT>> calls;
};

fw::LOGFONT Face(const char* name, int32_t height, int32_t weight)
{
    fw::LOGFONT lf;
    lf.SetFaceName(fw::CString(name));
    lf.lfHeight = height;
    lf.lfWeight = weight;
    return lf;
}

TEST(TableFaces, EachFaceOfThePanesIsReadiedOnceAtTheTablesSize)
{
    CZELGridStyle style;
    // Sizes a file stored differ, but a table shows every pane at its own
    // size: the corner and the sheet are then one face; the bold headers
    // another.
    style.GetPane(kPaneCorner).m_format.lf = Face("ＭＳ Ｐゴシック", 120, 400);
    style.GetPane(kPaneSheet).m_format.lf = Face("ＭＳ Ｐゴシック", 90, 400);
    style.GetPane(kPaneColumnHeader).m_format.lf = Face("ＭＳ Ｐゴシック", 120, 700);
    style.GetPane(kPaneRowHeader).m_format.lf = Face("ＭＳ Ｐゴシック", 100, 700);

    RecordedFaces faces;
    {
        const fw::ScopedInstall<ITableFaces> installed(faces);
        ReadyTableFaces(style);
    }
    ASSERT_EQ(faces.calls.size(), 1u);
    const std::vector<fw::LOGFONT> expected{Face("ＭＳ Ｐゴシック", kTableFontHeight, 400),
                                            Face("ＭＳ Ｐゴシック", kTableFontHeight, 700)};
    EXPECT_EQ(faces.calls[0], expected);

    // Without windows nothing is readied, and nothing fails.
    EXPECT_NO_THROW(ReadyTableFaces(style));
    EXPECT_EQ(faces.calls.size(), 1u);
}

} // namespace
