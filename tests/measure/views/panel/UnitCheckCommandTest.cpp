// F9 before the panel opens, through the main frame's measurement
// commands.

#include "tests/measure/views/transfer/TransferDialogFixture.h"

#include "framework/core/ServiceSlot.h"
#include "measure/views/panel/MeasureCommands.h"

namespace {

using UnitCheckCommandTest = transferdlgtest::TransferDialogTest;

// Answers No to the question asked when automatic saving is off: OpenKeisokuPanel must return null
// before a link is created or a line reaches the unit. The meters are closed and the lines cleared
// first, so earlier traffic cannot hide a mistake.
TEST_F(UnitCheckCommandTest, WithAutomaticSavingOffNoLeavesEverythingUnconnected)
{
    MakeProject(1);
    doc->GetBoxArray().CloseMeters();
    ClearLines();
    panelProgram.options.options.dontSave = 1;
    services.prompt.Expect(CMeasureCommands::kMsgNoAutoSave, fw::IDNO);
    CMeasureCommands commands;
    commands.activeDocument = [this]() -> fw::CDocument* { return doc; };
    EXPECT_EQ(commands.OpenKeisokuPanel(), nullptr);
    EXPECT_EQ(panelProgram.link.created, 0);
    EXPECT_TRUE(LinesOf(0).empty());
}

} // namespace
