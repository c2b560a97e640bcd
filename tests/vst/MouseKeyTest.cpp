// Header clicks, right click with the pop-up menu, double click, and the
// incremental search, driven by real input events.
#include "TreeFixture.h"

#include "HeaderDrag.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

// Delivers one event synchronously: the handlers have run when this returns. `button` is the one
// that caused the event and `buttons` those held after it, so a release passes NoButton as the
// latter and a move passes it as the former.
void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

void click(QWidget* target, Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(target, QEvent::MouseButtonPress, button, button, pos, modifiers);
    sendMouse(target, QEvent::MouseButtonRelease, button, Qt::NoButton, pos, modifiers);
}

// Puts the fixture's tree on screen and records its header clicks, so that tests can aim at real
// pixel positions. The base SetUp runs first because the tree is used right after it.
class ShownTree : public TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        tree->OnHeaderClick = [this](TVTHeader* sender, const TVTHeaderHitInfo& info) {
            EXPECT_EQ(sender, &tree->Header());
            clicks.push_back(info);
        };
        tree->show();
        // A fatal failure here makes the test body be skipped, so no test measures sections or
        // rows of a window that did not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }

    // Takes the column index, not its display position, so the point follows a column that was
    // moved. A section starting at 100 with width 50 gives x = 125.
    QPoint sectionCentre(int column)
    {
        QHeaderView* header = tree->view()->header();
        return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
    }

    // The row is a model row, and the point is in the viewport's coordinates, which is why mouse
    // events for it go to the viewport and not to the view.
    QPoint cellCentre(int row, int column = 1)
    {
        return tree->view()->visualRect(tree->view()->model()->index(row, column)).center();
    }

    std::vector<TVTHeaderHitInfo> clicks;
};

struct HeaderClickCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int column; // -1: beside the columns
    TMouseButton expectedButton;
};

class HeaderClickTest : public ShownTree, public ::testing::WithParamInterface<HeaderClickCase> {};

} // namespace

TEST_P(HeaderClickTest, CarriesButtonModifiersAndColumn)
{
    const HeaderClickCase& row = GetParam();
    // With column 4 in the first place, a header that reported positions would answer 0 in the
    // CtrlLeft case, where 4 is expected.
    tree->Header().Columns()[4].SetPosition(0); // the hit column is an index, not a position
    QWidget* header = tree->view()->header()->viewport();
    // length() is the summed width of the sections, so 30 pixels past it no column is hit. The
    // check below makes sure that the header is wide enough for this point to lie on it.
    const QPoint pos = row.column < 0 ? QPoint(tree->view()->header()->length() + 30, 5) : sectionCentre(row.column);
    ASSERT_LT(pos.x(), header->width());
    click(header, row.button, pos, row.modifiers);

    // Press and release together must give one report, not one each. The check is fatal because
    // the lines below read the first element.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Button, row.expectedButton);
    EXPECT_EQ(clicks[0].Shift, row.modifiers);
    EXPECT_EQ(clicks[0].Column, row.column);
}

INSTANTIATE_TEST_SUITE_P(Buttons, HeaderClickTest,
    ::testing::Values(HeaderClickCase{"Left", Qt::LeftButton, Qt::NoModifier, 2, TMouseButton::mbLeft},
        HeaderClickCase{"CtrlLeft", Qt::LeftButton, Qt::ControlModifier, 4, TMouseButton::mbLeft},
        HeaderClickCase{"ShiftCtrlLeft", Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, 9,
            TMouseButton::mbLeft},
        HeaderClickCase{"Right", Qt::RightButton, Qt::NoModifier, 3, TMouseButton::mbRight},
        HeaderClickCase{"Middle", Qt::MiddleButton, Qt::NoModifier, 0, TMouseButton::mbMiddle},
        HeaderClickCase{"LeftBeside", Qt::LeftButton, Qt::NoModifier, -1, TMouseButton::mbLeft},
        HeaderClickCase{"RightBeside", Qt::RightButton, Qt::NoModifier, -1, TMouseButton::mbRight}),
    [](const ::testing::TestParamInfo<HeaderClickCase>& info) { return std::string(info.param.name); });

TEST_F(ShownTree, HeaderDragMovesColumnWithoutClick)
{
    QWidget* header = tree->view()->header()->viewport();
    const QPoint from = sectionCentre(2);
    // Ten pixels past the centre puts the release in the right half of the target section, which a
    // move to the right has to reach.
    const QPoint to = sectionCentre(6) + QPoint(10, 0);
    sendMouse(header, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    // The moves divide the way into eighths, and the last one lands exactly on `to`. From x = 100
    // to 180 they go 110, 120 and so on up to 180.
    for (int step = 1; step <= 8; ++step)
        sendMouse(header, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + (to - from) * step / 8);
    sendMouse(header, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);

    EXPECT_TRUE(clicks.empty());
    EXPECT_NE(tree->Header().Columns()[2].Position(), 2);

    // A double click is two clicks.
    click(header, Qt::LeftButton, sectionCentre(5));
    // The second press of a double click arrives as MouseButtonDblClick in place of a normal
    // press. As the drag above left the list empty, the two entries expected come from this pair
    // alone.
    sendMouse(header, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, sectionCentre(5));
    sendMouse(header, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, sectionCentre(5));
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1].Column, 5);
}

TEST_F(ShownTree, EveryColumnCanBeDraggedToEveryPosition)
{
    QHeaderView* header = tree->view()->header();
    TVTHeader::TColumns& columns = tree->Header().Columns();
    for (int column = 0; column < kColumns; ++column) {
        for (int position = 0; position < kColumns; ++position) {
            SCOPED_TRACE(testing::Message() << "column " << column << " to position " << position);
            // Restores the plain order before each drag. Going upwards works because column i then
            // stands at position i or to the right of it, so moving it leaves the columns already
            // placed alone.
            for (int i = 0; i < kColumns; ++i)
                columns[i].SetPosition(i);
            // When column and position are equal, the drag ends in the right half of the column's
            // own section and the position must stay the same.
            DragColumn(header, column, position);
            EXPECT_EQ(columns[column].Position(), position);
            // The others keep their order around it.
            std::vector<int> others;
            // Collects the other columns in display order. For column 1 dragged to position 3 the
            // header shows 0, 2, 3, 1, and the list without column 1 begins 0, 2, 3, which is
            // still sorted.
            for (int visual = 0; visual < kColumns; ++visual) {
                if (header->logicalIndex(visual) != column)
                    others.push_back(header->logicalIndex(visual));
            }
            EXPECT_TRUE(std::is_sorted(others.begin(), others.end()));
        }
    }
    // This covers the drags that ended in their own section too: the mouse moved, so they are not
    // clicks either.
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ShownTree, RightClickSelectsTheRowBeforeTheMenuOpens)
{
    for (int i = 0; i < 6; ++i)
        add(QString::number(i));
    // Two selected rows, neither of them the one clicked first, show whether the right click
    // replaces the old selection.
    tree->SetSelected(nodeById("0"), true);
    tree->SetSelected(nodeById("1"), true);
    QMenu menu;
    menu.addAction(QStringLiteral("Edit"));
    tree->PopupMenu = &menu;

    std::vector<QString> seen;
    PVirtualNode focused = nullptr;
    int opened = 0;
    QTimer watcher;
    watcher.setInterval(10);
    // Records the state while the menu is open, then closes it. The counts are checked straight
    // after rightClick, so the timer has to fire while the menu event is still being handled.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() != &menu)
            return;
        ++opened;
        seen = selectedIds();
        focused = tree->FocusedNode();
        menu.close();
    });
    watcher.start();

    // The menu event goes out between press and release, so the selection has to change by then; a
    // change made on release would come too late for the watcher.
    auto rightClick = [&](int row) {
        QWidget* viewport = tree->view()->viewport();
        const QPoint pos = cellCentre(row);
        sendMouse(viewport, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, pos);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &menuEvent);
        sendMouse(viewport, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, pos);
    };

    rightClick(4);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen, (std::vector<QString>{"4"}));
    EXPECT_EQ(focused, nodeById("4"));

    // On a row that is already selected the selection stays as it is.
    tree->SetSelected(nodeById("2"), true);
    // Row 4 is still selected from the first click, so both rows must survive. The count of
    // openings runs on from the first click, hence 2.
    rightClick(2);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(seen, (std::vector<QString>{"2", "4"}));
}

TEST_F(ShownTree, DoubleClickOnARowReportsIt)
{
    for (int i = 0; i < 5; ++i)
        add(QString::number(i));
    std::vector<PVirtualNode> hits;
    tree->OnNodeDblClick = [&](TVirtualStringTree* sender, PVirtualNode node) {
        EXPECT_EQ(sender, tree.get());
        hits.push_back(node);
    };
    QTest::mouseDClick(tree->view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], nodeById("3"));

    // A point in the empty area under the last row, 5 pixels above the viewport's lower edge. It
    // hits no row as long as the five rows do not fill the viewport, and the count must stay at 1.
    const QPoint below(cellCentre(4).x(), tree->view()->viewport()->height() - 5);
    QTest::mouseDClick(tree->view()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(ShownTree, IncrementalSearchIsCaseSensitiveWithinOneSecond)
{
    for (const char* id : {"10", "12", "123", "2", "A1", "a1", "b7"})
        add(id);
    // The search reads this variable as its clock, so the test sets the pauses between keys
    // exactly and does not have to wait.
    int64_t now = 100000;
    tree->SearchClock = [&now] { return now; };
    tree->SetSelected(nodeById("2"), true);
    tree->SetSelected(nodeById("A1"), true);
    QWidget* view = tree->view();

    struct Step {
        // Milliseconds since the previous key, not since the first one: "123" is still one search
        // text although its last key comes 1500 after the first.
        int64_t after;
        char key;
        const char* found; // nullptr: no row matches
    };
    // A pause of exactly 1000 continues the text, while 1001 starts a new one; continued, it would
    // be "1232", which no row matches. The key 'a' must pass over "A1", which was added earlier,
    // and 'x' after 10 makes "Ax", which finds nothing.
    const Step steps[] = {
        {0, '1', "10"},
        {500, '2', "12"},
        {1000, '3', "123"},
        {1001, '2', "2"}, // too late: a new search text
        {5000, 'a', "a1"},
        {5000, 'A', "A1"},
        {10, 'x', nullptr},
    };
    for (const Step& step : steps) {
        now += step.after;
        QTest::keyClick(view, step.key);
        SCOPED_TRACE(std::string("key ") + step.key);
        if (step.found) {
            EXPECT_EQ(selectedIds(), (std::vector<QString>{step.found}));
            EXPECT_EQ(tree->FocusedNode(), nodeById(step.found));
        } else {
            // A search without a match clears the selection and does not leave the last found row
            // selected.
            EXPECT_TRUE(selectedIds().empty());
        }
    }

    // A row the filter hides is passed over.
    tree->SetFiltered(nodeById("10"), true);
    // The long pause drops the old text, so '1' is searched alone and finds "12", the next row
    // that starts with it.
    now += 5000;
    QTest::keyClick(view, '1');
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"12"}));
}

TEST_F(ShownTree, WithoutACurrentRowTheFirstArrowTakesTheFirstOrLastShownRow)
{
    struct Case {
        Qt::Key key;
        const char* selected;
    };
    // Rows 0 and 4 get hidden, so the shown ones run from 1 to 3: Up must take the last of them
    // and Down the first.
    for (const Case& c : {Case{Qt::Key_Up, "3"}, Case{Qt::Key_Down, "1"}}) {
        SCOPED_TRACE(c.selected);
        // The rows hold pointers to the entries of `items`, so the tree is emptied before them.
        tree->Clear();
        items.clear();
        for (int i = 0; i < 5; ++i)
            add(QString::number(i));
        tree->SetFiltered(nodeById("0"), true);
        tree->SetFiltered(nodeById("4"), true);
        QTreeView* view = tree->view();
        // Dropping the focus first makes the view gain it anew in the second round as well.
        // Gaining it must not make a row current, or the arrow key would start from there.
        view->clearFocus();
        view->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(tree->FocusedNode(), nullptr);
        QTest::keyClick(view, c.key);
        EXPECT_EQ(selectedIds(), std::vector<QString>{c.selected});
        EXPECT_EQ(tree->FocusedNode(), nodeById(c.selected));
    }
}

TEST_F(ShownTree, AClickClearsTheSelectionOfHiddenRowsTooACtrlClickKeepsIt)
{
    compareByKey();
    for (int i = 0; i < 6; ++i)
        add(QString::number(i), i);
    QWidget* viewport = tree->view()->viewport();
    // Looks the row's place up at the time of the click, because filtering and sorting move the
    // rows between the clicks.
    const auto clickRow = [&](const QString& id, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, tree->view()->visualRect(tree->IndexOf(nodeById(id), 1)).center());
    };
    tree->SetSelected(nodeById("2"), true);
    tree->BeginUpdate();
    tree->SetFiltered(nodeById("2"), true);
    tree->EndUpdate();
    clickRow("4", Qt::ControlModifier);
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"2", "4"}));

    // Hidden rows move with a sort that comes in the same bracket as the filter.
    tree->BeginUpdate();
    tree->SetFiltered(nodeById("2"), false);
    tree->SetFiltered(nodeById("5"), true);
    tree->SortTree(0, TSortDirection::sdDescending);
    tree->EndUpdate();
    EXPECT_EQ(shownIds(), (std::vector<QString>{"4", "3", "2", "1", "0"}));
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"4", "2"}));
    // The view's own selection must agree with the tree's: both selected rows are shown at this
    // point.
    EXPECT_EQ(tree->view()->selectionModel()->selectedRows().size(), 2);

    // Selects a row while it is hidden, so that the plain click below has a hidden selection to
    // clear.
    tree->SetSelected(nodeById("5"), true);
    EXPECT_EQ(selectedIds(), (std::vector<QString>{"5", "4", "2"}));
    clickRow("1", Qt::NoModifier);
    EXPECT_EQ(selectedIds(), std::vector<QString>{"1"});
    // Showing row 5 again proves that its selection was really dropped and not just out of sight.
    tree->SetFiltered(nodeById("5"), false);
    EXPECT_EQ(selectedIds(), std::vector<QString>{"1"});
    EXPECT_EQ(tree->FocusedNode(), nodeById("1"));
}
