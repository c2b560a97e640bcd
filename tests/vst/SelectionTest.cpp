// The selection walk and the view's selection settings.
#include "TreeFixture.h"

// Selection belongs to the node and not to a row position, so neither sorting nor hiding may
// change which items are selected. The test filters one selected row (k3) and one unselected row
// (k0) to tell the two effects apart.
TEST_F(TreeFixture, SelectionFollowsRowsThroughSortsWithHiddenRows)
{
    compareByKey();
    // ids and keys: "k<key>"
    for (int key : {5, 1, 4, 2, 3, 0})
        add(QStringLiteral("k%1").arg(key), key);
    ASSERT_EQ(order(), (std::vector<QString>{"k0", "k1", "k2", "k3", "k4", "k5"}));

    for (const char* id : {"k1", "k3", "k4"})
        tree->SetSelected(nodeById(id), true);
    tree->SetFiltered(nodeById("k3"), true);
    tree->SetFiltered(nodeById("k0"), true);
    // k3 is hidden by now, yet the selection walk still reports it.
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"k1", "k3", "k4"}));

    tree->SortTree(0, TSortDirection::sdDescending);
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"k4", "k3", "k1"}));
    EXPECT_EQ(tree->SelectedCount(), 3);
    EXPECT_TRUE(tree->IsFiltered(nodeById("k3")));
    EXPECT_EQ(tree->VisibleCount(), 4);
    // The view shows the other rows in the new order, the selected ones selected.
    EXPECT_EQ(shownIds(), (std::vector<QString>{"k5", "k4", "k2", "k1"}));
    const QItemSelectionModel* selection = tree->view()->selectionModel();
    // The view knows shown rows only. Of k5, k4, k2, k1 the selected ones are k4 at row 1 and k1
    // at row 3, while k3 counts in SelectedCount() alone, hence 2 here against 3 above.
    EXPECT_EQ(selection->selectedRows().size(), 2);
    EXPECT_TRUE(selection->isRowSelected(1, {}));
    EXPECT_TRUE(selection->isRowSelected(3, {}));

    // New rows sort in and leave the selection where it was.
    add("k9", 9);
    EXPECT_EQ(order().front(), "k0") << "automatic sorting is ascending";
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"k1", "k3", "k4"}));
    EXPECT_FALSE(tree->Selected(nodeById("k9")));
}

TEST_F(TreeFixture, SelectionApi)
{
    for (int i = 0; i < 4; ++i)
        add(QString::number(i));
    EXPECT_EQ(tree->GetFirstSelected(), nullptr);
    EXPECT_EQ(tree->SelectedCount(), 0);

    // Selected as 3, 0, 1 on purpose: the walk has to give row order, so 0 comes before 3, and
    // deselecting 1 leaves no trace.
    tree->SetSelected(nodeById("3"), true);
    tree->SetSelected(nodeById("0"), true);
    tree->SetSelected(nodeById("1"), true);
    tree->SetSelected(nodeById("1"), false);
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"0", "3"}));

    tree->SetFocusedNode(nodeById("2"));
    EXPECT_EQ(tree->FocusedNode(), nodeById("2"));
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"0", "3"})) << "focusing selects nothing";

    tree->ClearSelection();
    EXPECT_EQ(tree->SelectedCount(), 0);
    // Continuing from a node that is no longer selected ends the walk with null.
    EXPECT_EQ(tree->GetNextSelected(nodeById("0")), nullptr);
}

TEST_F(TreeFixture, ViewSettings)
{
    add("1");
    QTreeView* view = tree->view();
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The model itself must refuse editing too, since edit triggers only govern how the view
    // starts an editor.
    EXPECT_FALSE(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(view->uniformRowHeights());
    EXPECT_TRUE(view->header()->sectionsMovable());
    EXPECT_FALSE(view->header()->stretchLastSection());
    EXPECT_EQ(view->header()->sectionResizeMode(0), QHeaderView::Interactive);
}
