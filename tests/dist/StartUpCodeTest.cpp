// The built program keeps the code a start runs side by side ahead of the
// rest (app/StartUpOrder.ld): a build that lost the ordering would still
// run, only map several times more of itself at every start.

#include "tests/support/ElfImage.h"

#include <gtest/gtest.h>

namespace {

using elftest::ElfImage;
using elftest::Range;

TEST(StartUpCode, TheFunctionsAStartRunsSitTogetherInASmallPartOfTheCode)
{
    const ElfImage program(KIV_BUILD_DIR "/kiv5400");
    ASSERT_TRUE(program.Valid());
    const std::optional<Range> start = program.Section(".text.start");
    const std::optional<Range> rest = program.Section(".text");
    ASSERT_TRUE(start && rest) << "the program was linked without its start-up order";
    EXPECT_LT(start->size * 4, rest->size);

    struct Case {
        const char* what;
        const char* symbol;
    };
    const Case cases[] = {
        {"main", "main"},
        {"the application's start", "_ZN11CKIV5980App12InitInstanceEv"},
        {"the main window's constructor", "_ZN10CMainFrameC2Ev"},
        {"the status bar's constructor", "_ZN2fw10CStatusBarC2Ev"},
        {"the program's composition", "_Z14ComposeProgramv"},
    };
    for (const Case& c : cases) {
        const std::optional<uint64_t> address = program.Function(c.symbol);
        ASSERT_TRUE(address) << c.what << " (" << c.symbol << ") is not in the program";
        EXPECT_TRUE(start->Holds(*address)) << c.what << " lies outside the start-up code";
    }
}

} // namespace
