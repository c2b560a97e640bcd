// Rows: cell texts, automatic sorting, SortTree and the filtered flag.
#include "TreeFixture.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

// Keys with many ties, so that stability shows.
std::vector<Item> shuffledItems(int count, int distinctKeys)
{
    // The fixed seed gives the same rows on every run. The distribution includes its upper bound,
    // so 7 distinct keys are 0 to 6. The id is the row's index in the result, which lets a test
    // find the row again from its id.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> key(0, distinctKeys - 1);
    std::vector<Item> result;
    for (int i = 0; i < count; ++i)
        result.push_back({QString::number(i), key(random)});
    return result;
}

// Gives the expected order, working on its own copy of the rows. Descending compares the other way
// round and does not reverse an ascending result, which would also reverse the ties: keys 1, 2, 1
// give the ids 1, 0, 2 and not 1, 2, 0.
std::vector<QString> stableOrder(std::vector<Item> rows, bool descending = false)
{
    std::stable_sort(rows.begin(), rows.end(),
        [descending](const Item& a, const Item& b) { return descending ? a.key > b.key : a.key < b.key; });
    std::vector<QString> ids;
    for (const Item& row : rows)
        ids.push_back(row.id);
    return ids;
}

} // namespace

TEST_F(TreeFixture, CellTextIsPresetToNode)
{
    QString seen;
    // The handler only reads the text it is handed, so `seen` shows what the tree put there before
    // the call.
    tree->OnGetText = [&seen](TVirtualStringTree*, PVirtualNode, int, TVSTTextType, QString& text) { seen = text; };
    tree->AddChild(nullptr, nullptr);
    const QModelIndex cell = tree->view()->model()->index(0, 3);
    EXPECT_EQ(cell.data().toString(), "Node");
    EXPECT_EQ(seen, "Node");

    tree->OnGetText = nullptr;
    EXPECT_EQ(cell.data().toString(), "Node");
}

TEST_F(TreeFixture, RowsHoldTheirDataPointer)
{
    PVirtualNode first = add("a");
    tree->AddChild(nullptr, nullptr);
    // Compares addresses, not contents: the row must give back the very pointer it was added with.
    // The second row is added with a null pointer and still counts as a row.
    EXPECT_EQ(tree->GetNodeData(first), &items.front());
    EXPECT_EQ(tree->GetNodeData(nullptr), nullptr);
    EXPECT_EQ(tree->RootNodeCount(), 2);
    EXPECT_EQ(tree->view()->model()->rowCount(), 2);
    // The list is flat: a row given as the parent is refused with an exception.
    EXPECT_THROW(tree->AddChild(first, nullptr), std::invalid_argument);

    tree->Clear();
    EXPECT_EQ(tree->RootNodeCount(), 0);
    EXPECT_EQ(tree->GetFirst(), nullptr);
    EXPECT_EQ(tree->view()->model()->rowCount(), 0);
}

TEST_F(TreeFixture, WithoutCompareResultRowsKeepInsertionOrder)
{
    // The handler leaves its result argument untouched, which has to count as a tie for every
    // pair.
    tree->OnCompareNodes = [](TVirtualStringTree*, PVirtualNode, PVirtualNode, int, int&) {};
    for (int i = 0; i < 20; ++i)
        add(QString::number(i));
    std::vector<QString> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(QString::number(i));
    EXPECT_EQ(order(), expected);
}

TEST_F(TreeFixture, AutoSortEqualsOneStableSortInInsertionOrder)
{
    compareByKey();
    // A start value that differs from the expected -1, so the check below fails if the event never
    // ran.
    int column = 99;
    // Keeps the key comparison, since the assignment below replaces the handler that has to be
    // called from the new one.
    auto compare = tree->OnCompareNodes;
    tree->OnCompareNodes = [&](TVirtualStringTree* s, PVirtualNode a, PVirtualNode b, int c, int& r) {
        column = c;
        EXPECT_EQ(r, 0);
        compare(s, a, b, c, r);
    };
    const std::vector<Item> rows = shuffledItems(3000, 7);
    // Insert in three bursts, with reads and event processing between them,
    // as a reload followed by later additions does.
    for (size_t i = 0; i < rows.size(); ++i) {
        add(rows[i].id, rows[i].key);
        if (i == 1000)
            (void)tree->VisibleCount();
        if (i == 2000)
            QCoreApplication::processEvents();
    }
    // Sorting in between must leave no trace: rows added later come after equal rows that are
    // already there, so the ties end up in insertion order as with a single sort.
    EXPECT_EQ(order(), stableOrder(rows));
    EXPECT_EQ(column, -1) << "automatic sorting passes the header's sort column";
    // Far below one sort per inserted row (which would be millions of calls).
    const double n = static_cast<double>(rows.size());
    // For 3000 rows the limit is about 138,600 calls, since log2(3000) is about 11.55. That leaves
    // room for a few full sorts, one for each burst.
    EXPECT_LT(compareCalls, static_cast<int>(4 * n * std::log2(n)));

    // The view shows the same order.
    const QAbstractItemModel* model = tree->view()->model();
    ASSERT_EQ(model->rowCount(), 3000);
    EXPECT_EQ(model->index(0, 0).data().toString(), order().front());
    EXPECT_EQ(model->index(2999, 0).data().toString(), order().back());
}

TEST_F(TreeFixture, InsertionsInsideAnUpdateBlockAreNotSorted)
{
    compareByKey();
    // The keys go in as 2 and then 1, so a sort during the block or at its end would show as a
    // changed order.
    tree->BeginUpdate();
    add("b", 2);
    add("a", 1);
    tree->EndUpdate();
    EXPECT_EQ(order(), (std::vector<QString>{"b", "a"}));
    add("c", 0); // outside the block: the whole list sorts again
    EXPECT_EQ(order(), (std::vector<QString>{"c", "a", "b"}));
}

TEST_F(TreeFixture, SortTreeIsStableBothWays)
{
    const std::vector<Item> rows = shuffledItems(500, 5);
    // Inside the block the rows keep the order of `rows`, which is the starting order that the
    // expected result assumes.
    tree->BeginUpdate();
    for (const Item& row : rows)
        add(row.id, row.key);
    tree->EndUpdate();
    compareByKey();
    int column = -5;
    auto compare = tree->OnCompareNodes;
    tree->OnCompareNodes = [&](TVirtualStringTree* s, PVirtualNode a, PVirtualNode b, int c, int& r) {
        column = c;
        compare(s, a, b, c, r);
    };

    tree->SortTree(3, TSortDirection::sdDescending);
    EXPECT_EQ(order(), stableOrder(rows, true));
    EXPECT_EQ(column, 3);

    // Ascending from the descending order: ties keep the order they had.
    std::vector<Item> now;
    // Turns the order now in the tree back into items, using the id as index into `rows`, so that
    // the expected result starts from the same order as the second sort.
    for (const QString& id : order())
        now.push_back(rows[static_cast<size_t>(id.toInt())]);
    tree->SortTree(3, TSortDirection::sdAscending);
    EXPECT_EQ(order(), stableOrder(now));
}

// While a sort runs, the compare event gets the real rows, and the data of
// every row reads right: the two being compared and any other; a compare
// event that throws leaves the order and the data as they were.
TEST_F(TreeFixture, SortingRowsKeepTheirDataAndTheCompareEventSeesRealRows)
{
    const std::vector<Item> rows = shuffledItems(200, 4);
    // Entry i of `nodes` belongs to entry i of `items`; the checks below rely on this pairing.
    std::vector<PVirtualNode> nodes;
    tree->BeginUpdate();
    for (const Item& row : rows)
        nodes.push_back(add(row.id, row.key));
    tree->EndUpdate();
    compareByKey();
    auto compare = tree->OnCompareNodes;
    int calls = 0;
    tree->OnCompareNodes = [&](TVirtualStringTree* s, PVirtualNode a, PVirtualNode b, int c, int& r) {
        // A row is real when it is one of those added and its data pointer is the one paired with
        // it. A temporary copy passed by the sort would fail the first test.
        const auto real = [&](PVirtualNode node) {
            const auto it = std::find(nodes.begin(), nodes.end(), node);
            return it != nodes.end() && s->GetNodeData(node) == &items[size_t(it - nodes.begin())];
        };
        EXPECT_TRUE(real(a) && real(b));
        // Each call also checks one further row, going round the list: the first call takes row 0,
        // the 200th row 199 and the next one row 0 again. The line below uses calls - 1 because
        // the counter has already moved on.
        PVirtualNode other = nodes[size_t(calls++) % nodes.size()];
        EXPECT_EQ(s->GetNodeData(other), &items[size_t(calls - 1) % nodes.size()]);
        compare(s, a, b, c, r);
    };
    tree->SortTree(0, TSortDirection::sdAscending);
    EXPECT_EQ(order(), stableOrder(rows));
    // Without this the checks inside the handler could pass by not being run at all.
    EXPECT_GT(calls, 0);

    const std::vector<QString> sorted = order();
    // Throws at the first comparison. The exception has to come out of SortTree, and the order
    // must still be the ascending one saved above.
    tree->OnCompareNodes = [](TVirtualStringTree*, PVirtualNode, PVirtualNode, int, int&) {
        throw std::runtime_error("compare failed");
    };
    EXPECT_THROW(tree->SortTree(0, TSortDirection::sdDescending), std::runtime_error);
    EXPECT_EQ(order(), sorted);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(tree->GetNodeData(nodes[i]), &items[i]);
}

TEST_F(TreeFixture, FilteredRowsStayButAreNotVisible)
{
    for (int i = 0; i < 6; ++i)
        add(QString::number(i));
    PVirtualNode two = nodeById("2");
    PVirtualNode four = nodeById("4");
    // One of the two selected rows gets hidden and the other stays shown, so the checks can tell
    // the two cases apart.
    tree->SetSelected(two, true);
    tree->SetSelected(four, true);

    tree->BeginUpdate();
    tree->SetFiltered(two, true);
    tree->SetFiltered(nodeById("3"), true);
    tree->EndUpdate();

    EXPECT_TRUE(tree->IsFiltered(two));
    EXPECT_FALSE(tree->IsFiltered(four));
    // Six rows less the two hidden ones; the root count still includes those.
    EXPECT_EQ(tree->VisibleCount(), 4);
    EXPECT_EQ(tree->RootNodeCount(), 6);
    EXPECT_EQ(shownIds(), (std::vector<QString>{"0", "1", "4", "5"}));
    EXPECT_TRUE(tree->Selected(two));
    // Hidden rows stay in the selection and in the full order; only the shown list leaves them
    // out.
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"2", "4"}));
    EXPECT_EQ(order().size(), 6u);

    tree->SetFiltered(two, true); // already filtered: no double count
    EXPECT_EQ(tree->VisibleCount(), 4);
    // Row 3 stays hidden, so five rows are visible and not six.
    tree->SetFiltered(two, false);
    EXPECT_EQ(tree->VisibleCount(), 5);
    EXPECT_EQ(shownIds(), (std::vector<QString>{"0", "1", "2", "4", "5"}));
    // Shown again, the row is selected in the view too.
    EXPECT_TRUE(tree->Selected(two));
    EXPECT_TRUE(tree->view()->selectionModel()->isRowSelected(2, {}));

    // Row 3 is still hidden here, so Clear has to reset the count of hidden rows as well. If one
    // were left over, the row added next would give 0 visible rows and not 1.
    tree->Clear();
    EXPECT_EQ(tree->VisibleCount(), 0);
    add("x");
    EXPECT_EQ(tree->VisibleCount(), 1);
    EXPECT_EQ(shownIds(), std::vector<QString>{"x"});
}
