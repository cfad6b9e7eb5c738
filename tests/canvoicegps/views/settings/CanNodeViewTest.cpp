// The message grid of the CAN page: its columns, the empty row that names a
// new message, the limits of the database, the red marks of identifiers
// the instrument cannot take and the drop-down values over a selection.

#include "canvoicegps/views/CanCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/canvoicegps/views/settings/CanPageFixture.h"

#include "canvoicegps/CanAttributes.h"
#include "canvoicegps/CanNodeArray.h"

namespace cangrid {
namespace {

using CanNodeViewTest = CanPageFixture;

TEST_F(CanNodeViewTest, ColumnsShowTheMessagesOfOneDirection)
{
    const char* captions[] = {"メッセージ名", "CAN ID番号", "IDタイプ", "バイト長", "リモートフレーム", "ノード名"};
    for (int col = 0; col < CCanNodeView::kColumns; ++col) {
        fw::CString text;
        ASSERT_TRUE(nodes->GetColumnHeaderText(text, col, 0, 1));
        EXPECT_EQ(text.str(), captions[col]) << col;
    }
    // No message exists yet, so the one row is the empty row. Naming a message there creates it
    // and adds a fresh empty row below, which takes the row count from 1 to 2.
    ShowDirection(false);
    EXPECT_EQ(nodes->GetGrid()->GetSheetPane()->RowCount(), 1) << "only the empty row";
    Type(nodes, 0, 0, "ENGINE");
    // The name comes first because the empty row accepts nothing else. The identifier is read as
    // hexadecimal without a prefix: 1a2 is shown as 0x01A2.
    Type(nodes, 1, 0, "1a2");
    Type(nodes, 5, 0, "ECU1");
    ASSERT_EQ(nodes->GetShownCount(), 1);
    EXPECT_EQ(nodes->GetGrid()->GetSheetPane()->RowCount(), 2) << "a new empty row";
    struct Row {
        int col;
        const char* text;
    } rows[] = {{0, "ENGINE"}, {1, "0x01A2"}, {2, "標準"}, {4, "OFF"}, {5, "ECU1"}};
    // The name, identifier and node name were typed; the type and the remote frame show the values
    // a new message starts with. Column 3, the byte length, is not compared here.
    for (const Row& r : rows)
        EXPECT_EQ(Text(nodes, r.col, 0), r.text) << r.col;
    EXPECT_EQ(Text(nodes, 0, 1), "") << "the empty row";
    EXPECT_TRUE(doc.IsModified());

    // Another unit direction does not show it.
    ShowDirection(true);
    // Both calls pass the same message array, so the count of 0 shows that the grid filters by
    // direction.
    EXPECT_EQ(nodes->GetShownCount(), 0);
}

TEST_F(CanNodeViewTest, TheEmptyRowTakesOnlyAName)
{
    ShowDirection(false);
    // The prompt is scripted before the cell is typed into, since a prompt without an expectation
    // fails the test through the fixture's handler.
    services.prompt.Expect(CCanNodeView::kIdsNameFirst, fw::IDOK);
    Type(nodes, 1, 0, "100");
    EXPECT_EQ(Messages().CountMessages(false), 0);

    Type(nodes, 0, 0, "");
    EXPECT_EQ(Messages().CountMessages(false), 0) << "a refused name leaves no message";
    EXPECT_EQ(nodes->GetShownCount(), 0);
}

TEST_F(CanNodeViewTest, TheLimitsOfTheDatabaseAreTold)
{
    ShowDirection(true);
    // Each name goes into the row just below the messages made so far, so S0 to S7 fill rows 0 to
    // 7 and reach the limit for send messages.
    for (int i = 0; i < CCanNodeArray::kMaxSendMessages; ++i)
        Type(nodes, 0, i, ("S" + std::to_string(i)).c_str());
    EXPECT_EQ(Messages().CountSendMessages(), 8);
    EXPECT_EQ(nodes->GetGrid()->GetSheetPane()->RowCount(), 8) << "no empty row after eight send messages";

    services.prompt.Expect(CCanNodeView::kIdsNoFreeMessage, fw::IDOK);
    // Row 8 lies past the last row, as no empty row is left. The text goes straight to the view,
    // which has to refuse it with the prompt and leave the count at 8.
    Type(nodes, 0, 8, "S8");
    EXPECT_EQ(Messages().CountSendMessages(), 8);
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_EQ(services.prompt.Prompts()[0].text.str(),
              "送信メッセージ、受信メッセージ合わせて64、送信メッセージは8以上の作成はできません。");

    ShowDirection(false);
    // The two directions share one store of 64 entries. The eight send messages already hold
    // theirs, so 64 - 8 = 56 receive messages, R0 to R55, fill the rest.
    for (int i = 0; i < CCanNodeArray::kEntries - 8; ++i)
        Type(nodes, 0, i, ("R" + std::to_string(i)).c_str());
    services.prompt.Expect(CCanNodeView::kIdsNoFreeMessage, fw::IDOK);
    Type(nodes, 0, nodes->GetShownCount(), "R56");
    EXPECT_EQ(Messages().CountMessages(false), 56);
}

TEST_F(CanNodeViewTest, IdentifiersTheInstrumentCannotTakeAreRed)
{
    ShowDirection(true);
    Type(nodes, 0, 0, "A");
    Type(nodes, 0, 1, "B");
    // Two send messages with one identifier mark each other. Only the identifier cell turns red;
    // the name beside it keeps its colour.
    Type(nodes, 1, 0, "100");
    Type(nodes, 1, 1, "100");
    EXPECT_TRUE(IsRed(nodes, 1, 0));
    EXPECT_TRUE(IsRed(nodes, 1, 1));
    EXPECT_FALSE(IsRed(nodes, 0, 0));
    Type(nodes, 1, 1, "101");
    EXPECT_FALSE(IsRed(nodes, 1, 0)) << "changing one clears both";
    EXPECT_FALSE(IsRed(nodes, 1, 1));

    ShowDirection(false);
    Type(nodes, 0, 0, "C");
    Type(nodes, 0, 1, "D");
    Type(nodes, 1, 0, "100");
    Type(nodes, 1, 1, "100");
    EXPECT_FALSE(IsRed(nodes, 1, 0)) << "receive messages are never marked";

    // 7F0 is 2032 and so fits in eleven bits, yet it is marked as a standard identifier, in the
    // identifier cell and in the type cell. Changing the type to extended clears both marks
    // without touching the number.
    Type(nodes, 1, 0, "7F0");
    EXPECT_TRUE(IsRed(nodes, 1, 0));
    EXPECT_TRUE(IsRed(nodes, 2, 0));
    // Select takes rows before columns, so this is row 0, column 2. The command works on the
    // selection, which therefore has to be set first.
    Select(nodes, 0, 2, 0, 2);
    Execute(nodes, cancmd::kExtendedId);
    EXPECT_EQ(Text(nodes, 2, 0), "拡張");
    EXPECT_FALSE(IsRed(nodes, 1, 0));
    EXPECT_FALSE(IsRed(nodes, 2, 0));
}

TEST_F(CanNodeViewTest, DropDownValuesApplyToTheSelectionWithPollingPaused)
{
    ShowDirection(true);
    Type(nodes, 0, 0, "A");
    Select(nodes, 0, 3, 0, 3);
    // A send message offers a single length, the second command of the range; the other lengths
    // stay disabled.
    for (unsigned id = cancmd::kLengthFirst; id <= cancmd::kLengthLast; ++id)
        EXPECT_EQ(Enabled(nodes, id), id == cancmd::kLengthFirst + 1) << id;

    ShowDirection(false);
    for (const char* name : {"R1", "R2", "R3"})
        Type(nodes, 0, nodes->GetShownCount(), name);
    Select(nodes, 0, 3, 0, 3);
    Execute(nodes, cancmd::kLengthFirst);
    EXPECT_EQ(Text(nodes, 3, 0), "1");
    // Row 0 was just set to length 1 and row 1 still has 8. With mixed values the command stays
    // enabled, but no length is checked.
    Select(nodes, 0, 3, 1, 3);
    int check = -1;
    EXPECT_TRUE(Enabled(nodes, cancmd::kLengthLast, &check));
    EXPECT_EQ(check, 0) << "lengths 1 and 8 selected together";

    // Earlier edits have already paused polling, so the count is compared with its value before
    // the double click.
    const int stops = host.stops;
    Select(nodes, 0, 4, 2, 4);
    // One double click in the remote frame column changes the three selected rows together, from
    // OFF to ON.
    nodes->OnSheetDoubleClick(1, 4, 0, {});
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Text(nodes, 4, row), "ON") << row;
    EXPECT_GT(host.stops, stops);
    // Each pause needs its restart; unequal counts would mean that polling stayed stopped after an
    // edit.
    EXPECT_EQ(host.stops, host.restarts);

    Select(nodes, 3, 4, 3, 4);
    EXPECT_FALSE(Enabled(nodes, prjcmd::kOn)) << "the empty row";

    // A recording locks the settings: the commands are refused even on row 0, which holds a real
    // message.
    panel.Attach(doc, EPanelPhase::Recording);
    Select(nodes, 0, 4, 0, 4);
    EXPECT_FALSE(Enabled(nodes, prjcmd::kOff));
    EXPECT_FALSE(Enabled(nodes, tablecmd::kDeleteRows));
}

TEST_F(CanNodeViewTest, DeletingMessagesEmptiesTheirEntries)
{
    ShowDirection(false);
    for (const char* name : {"R1", "R2", "R3"})
        Type(nodes, 0, nodes->GetShownCount(), name);
    Select(nodes, 3, 0, 3, 5);
    EXPECT_FALSE(Enabled(nodes, tablecmd::kDeleteRows)) << "the empty row";
    // Rows 0 and 1 hold R1 and R2. After the deletion R3 moves up to row 0, so a row number does
    // not identify a message across a deletion.
    Select(nodes, 0, 0, 1, 5);
    ASSERT_TRUE(Enabled(nodes, tablecmd::kDeleteRows));
    Execute(nodes, tablecmd::kDeleteRows);
    EXPECT_EQ(Messages().CountMessages(false), 1);
    ASSERT_EQ(nodes->GetShownCount(), 1);
    EXPECT_EQ(Text(nodes, 0, 0), "R3");
}

} // namespace
} // namespace cangrid
