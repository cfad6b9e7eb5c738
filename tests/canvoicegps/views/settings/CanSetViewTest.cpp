// The CAN settings tree shown off-screen beside the grids: choosing an item
// shows its messages, the delete command follows the edit lock, and a
// deleted message leaves the database and the tree.

#include "docbase/resources/TableCommandIds.h"
#include "tests/canvoicegps/views/settings/CanPageFixture.h"

#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/views/settings/CanSetView.h"

#include <QTreeWidget>

namespace cangrid {
namespace {

class CanSetViewTest : public CanPageFixture {
protected:
    // Called by the tests once the grids exist. The grids are set before the initial update,
    // because that update already selects an item and shows its messages in them.
    CCanSetView* MakeTree()
    {
        auto* tree = new CCanSetView;  // the window deletes it
        tree->Create(parent.get(), &doc);
        tree->SetGrids(nodes, signalGrid);
        tree->OnInitialUpdate();
        return tree;
    }
};

TEST_F(CanSetViewTest, ChoosingAnItemShowsItsMessages)
{
    ShowDirection(false);
    Type(nodes, 0, 0, "R1");
    Type(nodes, 0, 1, "R2");
    CCanSetView* tree = MakeTree();
    // There is one root for each direction, the receive messages first, whether or not a direction
    // has messages.
    ASSERT_EQ(tree->Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(tree->Tree()->topLevelItem(0)->text(0).toStdString(), "受信メッセージ");
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem()->label.str(), "R1") << "down to the first message";
    EXPECT_EQ(nodes->GetShownCount(), 2);

    // The send root has no messages, so choosing it switches the grid's direction and empties it.
    tree->SelectItem(tree->Items().Root(true));
    EXPECT_TRUE(nodes->GetDirection());
    EXPECT_EQ(nodes->GetShownCount(), 0);
}

TEST_F(CanSetViewTest, DeleteFollowsTheLockAndEmptiesTheEntry)
{
    ShowDirection(false);
    Type(nodes, 0, 0, "R1");
    Type(nodes, 0, 1, "R2");
    CCanSetView* tree = MakeTree();
    // The first call locks the document and the second unlocks it. The selection stays on R1, so
    // only the lock decides whether deleting is enabled.
    doc.ToggleEditLock();
    EXPECT_FALSE(Enabled(tree, tablecmd::kDeleteRows));
    doc.ToggleEditLock();
    ASSERT_TRUE(Enabled(tree, tablecmd::kDeleteRows));
    Execute(tree, tablecmd::kDeleteRows);
    EXPECT_EQ(Messages().CountMessages(false), 1);
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    // The selection moves on to the remaining message instead of being left on the deleted one.
    EXPECT_EQ(tree->GetSelectedItem()->label.str(), "R2");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CanSetViewTest, TheGridsDeleteThroughTheTree)
{
    // The tree is made before any message here, so it learns of them only through the links set on
    // both grids.
    CCanSetView* tree = MakeTree();
    nodes->SetTreeView(tree);
    signalGrid->SetTreeView(tree);
    ShowDirection(false);
    Type(nodes, 0, 0, "R1");
    Type(nodes, 0, 1, "R2");
    // Showing the direction again makes the first message current, so the signal typed next
    // belongs to R1, which is entry 0.
    ShowDirection(false);
    Type(signalGrid, 0, 0, "S1");
    ASSERT_EQ(Messages().GetAt(0)->Signals().GetSize(), 1);
    ASSERT_NE(tree->Items().Find(Messages().GetAt(0)->Signals().GetAt(0)), nullptr) << "the tree follows new items";

    // The selection covers the signal's whole row, columns 0 to 8.
    Select(signalGrid, 0, 0, 0, 8);
    Execute(signalGrid, tablecmd::kDeleteRows);
    EXPECT_EQ(Messages().GetAt(0)->Signals().GetSize(), 0);

    ShowDirection(false);
    Select(nodes, 0, 0, 0, 5);
    Execute(nodes, tablecmd::kDeleteRows);
    EXPECT_EQ(Messages().CountMessages(false), 1);
    EXPECT_EQ(nodes->GetShownCount(), 1);
    EXPECT_EQ(Text(nodes, 0, 0), "R2");
    // The messages sit two levels below the root. One child left shows that a deletion made in the
    // grid also reached the tree.
    EXPECT_EQ(tree->Items().Root(false)->children[0]->children.size(), 1u);
}

} // namespace
} // namespace cangrid
