// What painting asks for and what it draws.
#include "TreeFixture.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <set>
#include <utility>

namespace {

// Shows the control at a fixed size before each test, because pixel positions, the scroll range
// and what counts as visible depend on a viewport that has been laid out.
class PaintedTree : public TreeFixture {
protected:
    void SetUp() override
    {
        // Must come first, since the base class creates the tree that the next lines resize and
        // show.
        TreeFixture::SetUp();
        tree->resize(500, 300);
        tree->show();
        // A fatal failure in SetUp() makes the test framework skip the test body, so no test reads
        // geometry from a window that never came up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }
};

} // namespace

// Wraps the text handler to record which cells a repaint requests, then compares them with the
// range the viewport's corners report.
TEST_F(PaintedTree, PaintingAsksOnlyForVisibleCells)
{
    compareByKey();
    for (int i = 0; i < 20000; ++i)
        add(QString::number(i), i % 100);
    QTreeView* view = tree->view();
    QApplication::processEvents();
    // Row 10000 at the top puts the visible range far from the start, so a paint that walks down
    // from row 0 would show up as requests above `top`.
    view->scrollTo(view->model()->index(10000, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    (void)view->viewport()->grab(); // settle any pending layout first

    std::set<std::pair<int, int>> asked; // (row, column)
    int calls = 0;
    // The handler is copied before it is replaced. The wrapper calls the copy, as calling
    // tree->OnGetText from inside it would call the wrapper again.
    auto text = tree->OnGetText;
    tree->OnGetText = [&](TVirtualStringTree* s, PVirtualNode n, int c, TVSTTextType t, QString& cell) {
        ++calls;
        asked.insert({tree->IndexOf(n).row(), c});
        text(s, n, c, t, cell);
    };
    (void)view->viewport()->grab();

    const QAbstractItemModel* model = view->model();
    const int top = view->indexAt(QPoint(1, 1)).row();
    // Uses the last pixel line of the viewport, so a row that is partly cut off still counts as
    // visible.
    const int bottom = view->indexAt(QPoint(1, view->viewport()->height() - 1)).row();
    ASSERT_GE(top, 1000);
    ASSERT_GT(bottom, top);
    const int firstColumn = view->header()->logicalIndexAt(0);
    // The ten columns take 800 pixels and the window is 500 wide, so the right edge falls on a
    // column and the result is not -1.
    const int lastColumn = view->header()->logicalIndexAt(view->viewport()->width() - 1);
    ASSERT_GE(lastColumn, firstColumn);
    // Both ends are inclusive, hence the + 1: rows 10000 to 10013 and columns 0 to 5 would give 14
    // * 6 = 84.
    const int visibleCells = (bottom - top + 1) * (lastColumn - firstColumn + 1);

    EXPECT_FALSE(asked.empty());
    for (const auto& [row, column] : asked) {
        EXPECT_GE(row, top);
        EXPECT_LE(row, bottom);
        EXPECT_GE(column, firstColumn);
        EXPECT_LE(column, lastColumn);
    }
    // The set folds repeated requests into one entry, so the separate counter is what limits the
    // total to one request per visible cell on average.
    EXPECT_LE(calls, visibleCells);
    EXPECT_LT(visibleCells, model->rowCount());
}

TEST_F(PaintedTree, RowsAreEighteenHighAndTheMainColumnIsIndented)
{
    add("1");
    add("2");
    QTreeView* view = tree->view();
    const QModelIndex id = view->model()->index(1, 0);
    const QRect cell = view->visualRect(id);
    EXPECT_EQ(cell.height(), 18);
    EXPECT_EQ(view->indentation(), 18);
    // Subtracting the section's position leaves the indentation alone, wherever the column stands.
    // With three 80-pixel columns before it, the section starts at 240 and the cell at 258.
    EXPECT_EQ(cell.left() - view->header()->sectionViewportPosition(0), 18);

    // Moved elsewhere, the main column still carries the indentation.
    tree->Header().Columns()[0].SetPosition(3);
    const QRect moved = view->visualRect(view->model()->index(1, 0));
    EXPECT_EQ(moved.left() - view->header()->sectionViewportPosition(0), 18);
}

TEST_F(PaintedTree, GridLinesUseTheButtonShadowColour)
{
    for (int i = 0; i < 3; ++i)
        add(QString::number(i));
    QTreeView* view = tree->view();
    // Grabbing the viewport without header or frame lets visualRect() coordinates index the image
    // directly, at a device pixel ratio of 1.
    const QImage image = view->viewport()->grab().toImage();
    const QColor grid = view->palette().color(QPalette::Dark);
    const QRect cell = view->visualRect(view->model()->index(1, 2));
    // Vertical line at the right edge of column 2, horizontal line at the row's bottom.
    EXPECT_EQ(image.pixel(cell.right(), cell.center().y()), grid.rgb());
    EXPECT_EQ(image.pixel(cell.center().x(), cell.bottom()), grid.rgb());
    // A point inside the cell and off both lines, so a cell filled with the grid colour would
    // fail.
    EXPECT_NE(image.pixel(cell.center().x() + 3, cell.center().y() - 3), grid.rgb());
}

// The columns are wider together than the list: every column gets its lines,
// the one cut by the right edge and those scrolled into view included.
TEST_F(PaintedTree, GridLinesReachColumnsBeyondTheRightEdge)
{
    for (int i = 0; i < 3; ++i)
        add(QString::number(i));
    QTreeView* view = tree->view();
    const QColor grid = view->palette().color(QPalette::Dark);
    const int width = view->viewport()->width();
    // If the 800 pixels of columns fitted, nothing would be cut off and the scroll bar below would
    // have no range.
    ASSERT_LT(width, kColumns * 80);
    const int bottom = view->visualRect(view->model()->index(1, 0)).bottom();
    const QImage before = view->viewport()->grab().toImage();
    EXPECT_EQ(before.pixel(width - 3, bottom), grid.rgb());

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage after = view->viewport()->grab().toImage();
    const QRect last = view->visualRect(view->model()->index(1, kColumns - 1));
    // Has to hold before the pixels are read, as a position outside the image gives no usable
    // colour.
    ASSERT_TRUE(view->viewport()->rect().contains(last.center()));
    EXPECT_EQ(after.pixel(last.center().x(), last.bottom()), grid.rgb());
    EXPECT_EQ(after.pixel(last.right(), last.center().y()), grid.rgb());
    const QRect before9 = view->visualRect(view->model()->index(1, kColumns - 2));
    EXPECT_EQ(after.pixel(before9.right(), before9.center().y()), grid.rgb());
}

TEST_F(PaintedTree, RowsAddedBeforeAPaintAreShownSorted)
{
    // The row with the larger key goes in first, so insertion order and sorted order differ.
    compareByKey();
    add("late", 2);
    add("early", 1);
    // Paint without any read through the control's own functions first.
    auto* view = tree->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    (void)tree->grab();
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "early");
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), "late");
}
