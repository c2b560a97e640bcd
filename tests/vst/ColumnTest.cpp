// Column positions, header captions, alignment and images.
#include "TreeFixture.h"

#include <QSignalSpy>

namespace {

// Entry i of the result is the position of the column with index i, not the index of the column
// shown at place i.
std::vector<int> positions(TVirtualStringTree& tree)
{
    std::vector<int> result;
    for (int i = 0; i < tree.Header().Columns().Count(); ++i)
        result.push_back(tree.Header().Columns()[i].Position());
    return result;
}

// The window's layout puts column 9 between columns 5 and 6.
void applyLayout(TVirtualStringTree& tree)
{
    // Columns 6, 7 and 8 each move one place right, to 7, 8 and 9.
    tree.Header().Columns()[9].SetPosition(6);
}

struct StoredOrder {
    const char* name;
    std::vector<int> stored;
    std::vector<int> expected;
};

// The fixture supplies a new tree for each case, so moves from one case cannot affect the next.
class ColumnOrderTest : public TreeFixture, public ::testing::WithParamInterface<StoredOrder> {};

} // namespace

TEST_F(TreeFixture, LayoutStartsFromItsOwnPositions)
{
    applyLayout(*tree);
    EXPECT_EQ(positions(*tree), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 6}));
}

TEST_P(ColumnOrderTest, StoredPositionsAppliedInIndexOrder)
{
    applyLayout(*tree);
    const StoredOrder& row = GetParam();
    // The order of these calls is part of the result, since each move shifts the columns between
    // the old and the new place, including ones already set.
    for (int i = 0; i < kColumns; ++i)
        tree->Header().Columns()[i].SetPosition(row.stored[static_cast<size_t>(i)]);
    EXPECT_EQ(positions(*tree), row.expected);
    // The header shows the same order.
    const QHeaderView* header = tree->view()->header();
    for (int i = 0; i < kColumns; ++i)
        EXPECT_EQ(header->visualIndex(i), row.expected[static_cast<size_t>(i)]) << "column " << i;
}

// Worked example BeyondLast: 42 sends column 3 to the last place, 9. Columns 4 and 5 then go to 4
// and 5, and moving column 9 to the end pushes column 3 back to 8. A negative position has the
// same effect. In SwapSixSeven, column 6 is asked for at 7 but ends at 8, because columns 8 and 9
// move past it afterwards.
INSTANTIATE_TEST_SUITE_P(Tables, ColumnOrderTest,
    ::testing::Values(
        StoredOrder{"FirstRun", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        StoredOrder{"BeyondLast", {0, 1, 2, 42, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 8, 3, 4, 5, 6, 7, 9}},
        StoredOrder{"Negative", {0, 1, 2, -1, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 8, 3, 4, 5, 6, 7, 9}},
        StoredOrder{"SwapSixSeven", {0, 1, 2, 3, 4, 5, 7, 6, 8, 9}, {0, 1, 2, 3, 4, 5, 8, 6, 7, 9}},
        StoredOrder{"QuantityFirst", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}}),
    [](const ::testing::TestParamInfo<StoredOrder>& info) { return std::string(info.param.name); });

TEST_F(TreeFixture, SamePositionMovesNothing)
{
    applyLayout(*tree);
    // The spy is attached after the layout is applied, so it counts only the two calls below,
    // which ask for places the columns already have.
    QSignalSpy moved(tree->view()->header(), &QHeaderView::sectionMoved);
    tree->Header().Columns()[6].SetPosition(7);
    tree->Header().Columns()[9].SetPosition(6);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(positions(*tree), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 6}));
}

TEST_F(TreeFixture, ColumnsKeepWidthAndDefaultWidth)
{
    EXPECT_EQ(tree->Header().Columns()[3].Width(), 80);
    TVirtualTreeColumn& extra = tree->Header().Columns().Add();
    // Indexes start at 0, so the old column count is the index of the new column, and it is shown
    // last.
    EXPECT_EQ(extra.Index(), kColumns);
    EXPECT_EQ(extra.Width(), TVTHeader::DefaultColumnWidth);
    EXPECT_EQ(extra.Position(), kColumns);
    extra.SetWidth(150);
    EXPECT_EQ(tree->view()->header()->sectionSize(kColumns), 150);
}

TEST_F(TreeFixture, CaptionAlignmentAndImagesFollowTheColumn)
{
    QPixmap up(16, 16);
    up.fill(Qt::red);
    // Two images make 0 and 1 the valid image indexes.
    tree->Header().SetImages({QIcon(up), QIcon(up)});
    TVirtualTreeColumn& active = tree->Header().Columns()[7];
    active.SetAlignment(Qt::AlignHCenter);
    // A row must exist, or the cell indexes used below would be invalid.
    add("1");
    QAbstractItemModel* model = tree->view()->model();

    EXPECT_EQ(model->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), "col7");
    const auto headerAlign = model->headerData(7, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(headerAlign & Qt::AlignHCenter);
    const auto cellAlign = model->index(0, 7).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(cellAlign & Qt::AlignHCenter);
    // Column 1 was not changed and shows that alignment is set per column.
    EXPECT_TRUE(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);

    EXPECT_EQ(active.ImageIndex(), -1);
    EXPECT_FALSE(model->headerData(7, Qt::Horizontal, Qt::DecorationRole).isValid());
    active.SetImageIndex(1);
    EXPECT_TRUE(model->headerData(7, Qt::Horizontal, Qt::DecorationRole).isValid());
    active.SetImageIndex(5); // beyond the image list: nothing to show
    EXPECT_FALSE(model->headerData(7, Qt::Horizontal, Qt::DecorationRole).isValid());
}

TEST_F(TreeFixture, SortStateOfHeaderIsOnlyStored)
{
    // -1 stands for no sort column.
    EXPECT_EQ(tree->Header().SortColumn(), -1);
    EXPECT_EQ(tree->Header().SortDirection(), TSortDirection::sdAscending);
}
