/*
 * Runs the main window against a real store and config.ini in a temporary working folder, and
 * compares its rows, columns, actions, cell texts and dialogs with fixed expectations. Tests that
 * need items seed the store first and construct the window afterwards, because the constructor
 * opens the store, loads the rows and applies the stored column order. A dialog log stands ready
 * before the window, since an empty store already brings up a message during construction. The
 * cell tests start from an empty list and add rows for records of their own. The program's
 * start-up and exit code are tested by starting this same executable again as a child process,
 * which prints what it shows.
 */
#include "ustock_main.h"

#include "Forms.h"
#include "HeaderDrag.h"
#include "IniFiles.h"
#include "TempWorkDir.h"
#include "WindowTestSupport.h"
#include "uData.h"
#include "uSortObj.h"
#include "stock_app.h"
#include "ustock_crud.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <set>

namespace {

// The index is the column's number in the layout and the value its place on screen. With Quantity,
// column 9, moved to the front the answer is 1, 2, 3, 4, 5, 6, 7, 8, 9, 0.
std::vector<int> Positions(TStock_MAIN& w)
{
    std::vector<int> result;
    auto& columns = w.ui.LVST->Header().Columns();
    for (int i = 0; i < columns.Count(); ++i)
        result.push_back(columns[i].Position());
    return result;
}

// Asks the window's text handler directly, without the tree. The text starts as "Node", the tree's
// default, so that answer means the handler left it alone.
QString Cell(TStock_MAIN& w, PVirtualNode node, int column)
{
    QString text = QStringLiteral("Node");
    w.LVSTGetText(w.ui.LVST, node, column, TVSTTextType::ttNormal, text);
    return text;
}

// What a window with untouched columns stores: the key is the column's number, the value its
// position.
const std::string IndexOrderIni =
    "[ColumnOrder]\n0=0\n1=1\n2=2\n3=3\n4=4\n5=5\n6=6\n7=7\n8=8\n9=9\n";

// An ID of 0 lets the store number the items. In a fresh store they become 1 to 5, of which 1, 3
// and 5 are active.
std::vector<TOrmStock> ThreeActiveTwoInactive()
{
    return {MakeItem(0, "S1", true), MakeItem(0, "S2", false), MakeItem(0, "S3", true), MakeItem(0, "S4", false),
            MakeItem(0, "S5", true)};
}

} // namespace

TEST(MainWindow, FirstStartInAnEmptyFolder)
{
    TempWorkDir dir;
    DialogLog dialogs;
    {
        TStock_MAIN w;
        // The message comes from the constructor, so it is there before show and while the main
        // window is still hidden.
        EXPECT_EQ(dialogs.Texts, QStringList{"No records"});
        EXPECT_EQ(dialogs.MainWindowShown, QList<bool>{false});
        EXPECT_TRUE(QFile::exists("stock.db"));
        EXPECT_NE(DataMan, nullptr);
        w.show();
        EXPECT_EQ(w.ui.LVST->RootNodeCount(), 0);
        EXPECT_EQ(w.StatusText(), QString());
        EXPECT_EQ(Positions(w), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Reading the column order must not create the file; closing the window does that.
        EXPECT_FALSE(QFile::exists("config.ini"));
        EXPECT_EQ(w.windowTitle(), "Stock_MAIN");
        EXPECT_FALSE(w.ui.pnl_Find->isVisible());
        EXPECT_FALSE(w.ui.act_ShowInactive->isChecked());
        w.close();
    }
    // Checked after the block, once the window is destroyed: the file stays behind and the global
    // store pointer has been reset.
    EXPECT_EQ(ReadTextFile("config.ini"), IndexOrderIni);
    EXPECT_EQ(DataMan, nullptr);
}

// Each switch reloads the list, so the count, the rows and the check mark have to change together.
TEST(MainWindow, ShowInactiveCountsTheInactiveItemsToo)
{
    TempWorkDir dir;
    SeedStore(ThreeActiveTwoInactive());
    DialogLog dialogs;
    TStock_MAIN w;
    EXPECT_EQ(w.StatusText(), "Record Count = 3");
    EXPECT_EQ(w.ui.LVST->RootNodeCount(), 3);

    w.ui.act_ShowInactive->trigger();
    EXPECT_TRUE(w.ui.act_ShowInactive->isChecked());
    EXPECT_EQ(w.StatusText(), "Record Count = 5");
    EXPECT_EQ(RowIDs(w), (std::vector<TID>{1, 2, 3, 4, 5}));

    // Calling the handler directly has to flip the check mark as well, just as triggering the
    // action does.
    w.act_ShowInactiveExecute();
    EXPECT_FALSE(w.ui.act_ShowInactive->isChecked());
    EXPECT_EQ(w.StatusText(), "Record Count = 3");
    EXPECT_EQ(RowIDs(w), (std::vector<TID>{1, 3, 5}));
    EXPECT_TRUE(dialogs.Texts.isEmpty());
}

TEST(MainWindow, F4TogglesShowInactiveWhileTheWindowIsActive)
{
    TempWorkDir dir;
    SeedStore(ThreeActiveTwoInactive());
    DialogLog dialogs;
    TStock_MAIN w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(w.ui.act_ShowInactive->isChecked());
    EXPECT_EQ(w.StatusText(), "Record Count = 5");
    // Sent to the list's view this time, so the shortcut must also work while the key goes to the
    // list.
    QTest::keyClick(w.ui.LVST->view(), Qt::Key_F4);
    EXPECT_FALSE(w.ui.act_ShowInactive->isChecked());
    EXPECT_EQ(w.StatusText(), "Record Count = 3");
}

// A reload that finds nothing empties the list and shows the message, but does not write the
// status bar, so the count of the load before it stays.
TEST(MainWindow, RefreshAfterTheLastActiveItemWentInactiveSaysNoRecordsAndKeepsTheCount)
{
    TempWorkDir dir;
    SeedStore({MakeItem(0, "A", true), MakeItem(0, "B", false)});
    DialogLog dialogs;
    TStock_MAIN w;
    EXPECT_EQ(w.StatusText(), "Record Count = 1");
    // Reads item 1 back through the window's own store, changes one field and updates just that
    // field, behind the window's back.
    TOrmStock item(DataMan->FClient->Orm(), 1);
    item.IsActive = false;
    ASSERT_TRUE(DataMan->FClient->Orm().Update(item, "IsActive"));

    w.ui.act_Refresh->trigger();
    EXPECT_EQ(dialogs.Texts, QStringList{"No records"});
    EXPECT_EQ(w.ui.LVST->RootNodeCount(), 0);
    EXPECT_EQ(w.StatusText(), "Record Count = 1");
}

TEST(MainWindow, RowsComeInTheStoresOrderWithoutSortKeys)
{
    TempWorkDir dir;
    SeedStore({MakeItem(30, "C", true), MakeItem(10, "A", true), MakeItem(20, "B", true)});
    DialogLog dialogs;
    TStock_MAIN w;
    // Asks the store the same question as the window instead of writing down an order. The items
    // go in as 30, 10, 20, so the order of insertion and the order of the IDs differ.
    const auto stored = DataMan->FClient->Orm().RetrieveList<TOrmStock>("IsActive=?", {int64_t(1)});
    std::vector<TID> expected;
    for (TOrmStock* rec : *stored)
        expected.push_back(rec->ID);
    EXPECT_EQ(RowIDs(w), expected);
}

struct OrderCase {
    const char* name;
    std::string ini; // "" leaves the file out
    std::vector<int> positions;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoredColumnOrder : public ::testing::TestWithParam<OrderCase> {};

// Positions are set one column after another, from 0 to 9, and each move shifts the columns
// between the old and the new place. The result therefore depends on the moves that follow, and a
// file that is no clean permutation still gives a definite order.
TEST_P(StoredColumnOrder, IsAppliedColumnByColumnFromTheLayoutsOrder)
{
    TempWorkDir dir;
    if (!GetParam().ini.empty())
        WriteTextFile("config.ini", GetParam().ini);
    DialogLog dialogs;
    TStock_MAIN w;
    EXPECT_EQ(Positions(w), GetParam().positions);
}

// With 3=42 or 3=-1 column 3 goes to the end; setting column 9 to position 9 last pushes it down
// to 8. A value that is no number, like a missing key, counts as the column's own number, so x3
// leaves 3 in place. Asking for 6=7 and 7=6 gives no plain swap: column 6 ends at 8, column 7 at 6
// and column 8 at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredColumnOrder,
    ::testing::Values(
        OrderCase{"NoFile", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        OrderCase{"OutOfRange", "[ColumnOrder]\n0=0\n1=1\n2=2\n3=42\n4=4\n5=5\n6=6\n7=7\n8=8\n9=9\n",
                  {0, 1, 2, 8, 3, 4, 5, 6, 7, 9}},
        OrderCase{"Negative", "[ColumnOrder]\n0=0\n1=1\n2=2\n3=-1\n4=4\n5=5\n6=6\n7=7\n8=8\n9=9\n",
                  {0, 1, 2, 8, 3, 4, 5, 6, 7, 9}},
        OrderCase{"NotANumber", "[ColumnOrder]\n0=0\n1=1\n2=2\n3=x3\n4=4\n5=5\n6=6\n7=7\n8=8\n9=9\n",
                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        OrderCase{"SixAndSevenSwapped", "[ColumnOrder]\n0=0\n1=1\n2=2\n3=3\n4=4\n5=5\n6=7\n7=6\n8=8\n9=9\n",
                  {0, 1, 2, 3, 4, 5, 8, 6, 7, 9}},
        OrderCase{"QuantityFirst", "[ColumnOrder]\n0=1\n1=2\n2=3\n3=4\n4=5\n5=6\n6=7\n7=8\n8=9\n9=0\n",
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        OrderCase{"CrLfAndOtherSections", "[Other]\r\n0=9\r\n[ColumnOrder]\r\n9=0\r\n",
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindow, LayoutColumnsHaveTheirTextsWidthsAndAlignment)
{
    TempWorkDir dir;
    DialogLog dialogs;
    TStock_MAIN w;
    struct Col {
        const char* text;
        int width;
        Qt::Alignment alignment;
    };
    // In the order of the column numbers, which the cell texts and the keys in config.ini use too.
    const Col expected[] = {{"ID", 50, Qt::AlignLeft},
                            {"Serial No.", 150, Qt::AlignLeft},
                            {"Material No.", 150, Qt::AlignLeft},
                            {"Technology", 100, Qt::AlignLeft},
                            {"Module", 150, Qt::AlignLeft},
                            {"Local Description", 200, Qt::AlignLeft},
                            {"DOP Description", 200, Qt::AlignLeft},
                            {"Active", 50, Qt::AlignHCenter},
                            {"Notes", 250, Qt::AlignLeft},
                            {"Quantity", 90, Qt::AlignLeft}};
    auto& columns = w.ui.LVST->Header().Columns();
    ASSERT_EQ(columns.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(columns[i].Text(), expected[i].text) << i;
        EXPECT_EQ(columns[i].Width(), expected[i].width) << i;
        // Masks out the vertical part, which a column's alignment may also carry.
        EXPECT_EQ(columns[i].Alignment() & Qt::AlignHorizontal_Mask, expected[i].alignment) << i;
        // -1 stands for no image: at start no header is marked as sorted.
        EXPECT_EQ(columns[i].ImageIndex(), -1) << i;
    }
    EXPECT_EQ(w.ui.LVST->Header().Images().size(), 2);
    EXPECT_EQ(w.ui.LVST->DefaultText, "Node");
}

TEST(MainWindow, ActionsCarryTheirCaptionsHintsIconsAndShortcuts)
{
    TempWorkDir dir;
    DialogLog dialogs;
    TStock_MAIN w;
    struct Act {
        QAction* action;
        const char* caption;
        const char* category;
        const char* hint; // nullptr: none
        bool icon;
        QKeySequence shortcut;
    };
    // The category has no counterpart in QAction, so it is kept as a dynamic property on the
    // action.
    const Act expected[] = {
        {w.ui.act_Add, "Add", "Edit", "Add", true, {}},
        {w.ui.act_Edit, "Edit", "Edit", "Edit", true, {}},
        {w.ui.act_Delete, "Delete", "Edit", "Delete", true, {}},
        {w.ui.act_ToggleActive, "Toggle Active", "Edit", "Toggle Active", true, {}},
        {w.ui.act_Find, "Find", "Search", "Search for text", true, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {w.ui.act_Exit, "Exit", "File", nullptr, true, {}},
        {w.ui.act_Refresh, "Refresh", "Customers", nullptr, true, {}},
        {w.ui.act_PrintBarCodes12mm, "Print Barcodes - 12mm", "Reports", nullptr, false, {}},
        {w.ui.act_ImportCSV, "Import from CSV ...", "File", nullptr, false, {}},
        {w.ui.act_ExportCSV, "Export to CSV ...", "File", nullptr, false, {}},
        {w.ui.act_ShowInactive, "Show Inactive", "View", nullptr, false, QKeySequence(Qt::Key_F4)},
        {w.ui.act_PrintBarCodes9mm, "Print Barcodes - 9mm", "Reports", nullptr, false, {}},
    };
    for (const Act& a : expected) {
        SCOPED_TRACE(a.caption);
        EXPECT_EQ(a.action->text(), a.caption);
        EXPECT_EQ(a.action->property("category").toString(), a.category);
        // Without a tool tip of its own an action answers with its text, so there is nothing to
        // compare where no hint is expected.
        if (a.hint) {
            EXPECT_EQ(a.action->toolTip(), a.hint);
        }
        EXPECT_EQ(!a.action->icon().isNull(), a.icon);
        EXPECT_EQ(a.action->shortcut(), a.shortcut);
        EXPECT_TRUE(a.action->isEnabled());
        // Show Inactive is the one action with a state of its own; a check mark on another one
        // would be a mistake in the layout.
        EXPECT_EQ(a.action->isCheckable(), a.action == w.ui.act_ShowInactive);
    }
}

TEST(MainWindow, ToolBarAndMenusCarryTheActionsInOrder)
{
    TempWorkDir dir;
    DialogLog dialogs;
    TStock_MAIN w;
    w.show();
    // Turns a bar or menu into a list of names: "-" for a separator, the menu's name for a
    // submenu, otherwise the action's name. One comparison then covers both content and order.
    auto names = [](const QList<QAction*>& actions) {
        QStringList result;
        for (QAction* a : actions)
            result << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
        return result;
    };
    EXPECT_EQ(names(w.ui.ToolBar1->actions()),
              (QStringList{"act_Add", "act_Edit", "act_Delete", "-", "act_ToggleActive", "-", "act_Find",
                           "act_Refresh"}));
    EXPECT_EQ(names(w.ui.MainMenu->actions()), (QStringList{"mnu_File", "mnu_Customers", "mnu_View", "mnu_Search"}));
    EXPECT_EQ(names(w.ui.mnu_File->actions()), (QStringList{"act_ImportCSV", "act_ExportCSV", "-", "act_Exit"}));
    EXPECT_EQ(names(w.ui.mnu_Customers->actions()),
              (QStringList{"act_Add", "act_Edit", "act_Delete", "-", "act_ToggleActive"}));
    EXPECT_EQ(w.ui.mnu_Customers->title(), "Stock");
    EXPECT_EQ(names(w.ui.mnu_View->actions()), QStringList{"act_ShowInactive"});
    EXPECT_EQ(names(w.ui.mnu_Search->actions()), QStringList{"act_Find"});
    EXPECT_EQ(names(w.PopupMenu1->actions()),
              (QStringList{"act_Edit", "act_Delete", "-", "act_PrintBarCodes12mm", "act_PrintBarCodes9mm", "-",
                           "act_ToggleActive"}));
    // The list must hold this very menu, or a right click on a row would not bring it up.
    EXPECT_EQ(w.ui.LVST->PopupMenu, w.PopupMenu1);

    EXPECT_EQ(w.ui.ToolBar1->iconSize(), QSize(32, 32));
    EXPECT_EQ(w.ui.ToolBar1->height(), 42);
    EXPECT_EQ(w.ui.StatBar->height(), 23);
    for (QAction* a : w.ui.ToolBar1->actions()) {
        if (a->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(w.ui.ToolBar1->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        // The x is taken from the button itself, so just the top, 1, and the size are tested.
        // Buttons of 40 with a pixel above and below give the bar's height of 42.
        EXPECT_EQ(button->geometry(), QRect(button->x(), 1, 40, 40)) << a->text().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The buttons show icons alone, so the accessible name has to carry the caption.
        EXPECT_EQ(button->accessibleName(), a->text());
    }
}

TEST(MainWindow, ExitAndTheCloseButtonBothStoreTheColumnOrder)
{
    for (bool viaExit : {true, false}) {
        SCOPED_TRACE(viaExit ? "Exit" : "close button");
        // Made anew in each round, so the second way of closing cannot pass on the file that the
        // first one wrote.
        TempWorkDir dir;
        WriteTextFile("config.ini", "[Keep]\na=1\n");
        DialogLog dialogs;
        TStock_MAIN w;
        w.show();
        // A moved column makes the stored order differ from the default. The write must add its
        // section after [Keep] and leave that section as it was.
        w.ui.LVST->Header().Columns()[9].SetPosition(0);
        if (viaExit)
            w.ui.act_Exit->trigger();
        else
            w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ReadTextFile("config.ini"), "[Keep]\na=1\n\n[ColumnOrder]\n0=1\n1=2\n2=3\n3=4\n4=5\n5=6\n6=7\n7=8\n8=9\n9=0\n");
    }
}

TEST(MainWindow, RightClicksOnTheToolBarAndTheMenuBarOpenNoMenuThatHidesTheToolBar)
{
    TempWorkDir dir;
    SeedStore({MakeItem(0, "S1", true)});
    DialogLog dialogs;
    TStock_MAIN w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A QMainWindow offers by default a menu with which its tool bars can be hidden; a null answer
    // turns that off.
    EXPECT_EQ(w.createPopupMenu(), nullptr);
    // Any pop-up that opens is recorded and its first item chosen, as a user might.
    QStringList opened;
    QTimer watcher;
    watcher.setInterval(5);
    // A timer rather than a check after the click, because a menu may run its own event loop and
    // block until it is closed. The timer still fires in there and closes it.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened << QStringLiteral("%1 items").arg(menu->actions().size());
            if (!menu->actions().isEmpty())
                menu->actions().first()->trigger();
            menu->close();
        }
    });
    watcher.start();
    QToolBar* bar = w.ui.ToolBar1;
    const QWidget* lastButton = bar->widgetForAction(bar->actions().last());
    // On the bar but 40 pixels right of the last button, where the click meets the bar itself and
    // no button.
    const QPoint besideTheButtons(lastButton->geometry().right() + 40, bar->height() / 2);
    for (QWidget* target : {static_cast<QWidget*>(bar), static_cast<QWidget*>(w.ui.MainMenu)}) {
        const QPoint at = target == bar ? besideTheButtons : QPoint(target->width() - 20, target->height() / 2);
        QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, at);
        // Sent in addition to the click, so that a menu opened by the mouse button and one opened
        // by the context menu event are both noticed.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &menuEvent);
        // Long enough for a watcher that ticks every 5 milliseconds to see a menu.
        QTest::qWait(20);
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(w.ui.act_Refresh->isVisible());
}

TEST(MainWindow, ColumnsDraggedToTheFrontAndToTheEndComeBackAfterAReopen)
{
    TempWorkDir dir;
    SeedStore({MakeItem(0, "S1", true), MakeItem(0, "S2", true)});
    DialogLog dialogs;
    {
        TStock_MAIN w;
        // Wide enough to show every column's header.
        w.resize(1500, 700);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QHeaderView* header = w.ui.LVST->view()->header();
        // The first number is the column, the second the position to drop it at. The second drag
        // thus takes column 0, by then at position 1, to the end, and column 9 stays in front.
        DragColumn(header, 9, 0);
        EXPECT_EQ(Positions(w), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
        DragColumn(header, 0, 9);
        EXPECT_EQ(Positions(w), (std::vector<int>{9, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
        // A drag is no header click: nothing was sorted.
        EXPECT_EQ(HeaderImages(w), std::vector<int>(10, -1));
        w.close();
    }
    EXPECT_EQ(ReadTextFile("config.ini"), "[ColumnOrder]\n0=9\n1=1\n2=2\n3=3\n4=4\n5=5\n6=6\n7=7\n8=8\n9=0\n");
    // A second window on the same folder reads the file back. 0=9 sends column 0 to the end first,
    // the columns in between settle, and 9=0 puts column 9 in front last.
    TStock_MAIN again;
    EXPECT_EQ(Positions(again), (std::vector<int>{9, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_TRUE(dialogs.Texts.isEmpty());
}

TEST(MainWindow, AColumnOrderThatCannotBeStoredReachesTheDefaultHandlerAndTheWindowStillCloses)
{
    TempWorkDir dir;
    DialogLog dialogs;
    TStock_MAIN w;
    w.show();
    // Made after the window has read its settings, so that the saving is what fails and not the
    // start.
    ASSERT_TRUE(QDir().mkdir("config.ini"));
    // Drops the "No records" message of the start in an empty folder, so that the one text left
    // belongs to the closing.
    dialogs.Texts.clear();
    w.ui.act_Exit->trigger();
    ASSERT_EQ(dialogs.Texts.size(), 1);
    EXPECT_TRUE(dialogs.Texts[0].startsWith("Unable to")) << dialogs.Texts[0].toStdString();
    EXPECT_TRUE(dialogs.Texts[0].endsWith(".\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program."));
    // The error is reported, but must not keep the user from leaving the program.
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, ADatabaseThatCannotBeOpenedShowsTheStoresErrorAndLeavesNoStore)
{
    TempWorkDir dir;
    // 4096 times the letter x is no database, so opening the store has to fail.
    WriteTextFile("stock.db", std::string(4096, 'x'));
    std::string storeError;
    try {
        // Opens the store once without a window to learn its error text, which the dialog is then
        // compared with. That way the message need not be written down here.
        TDataMan probe;
    } catch (const std::exception& e) {
        storeError = e.what();
    }
    ASSERT_FALSE(storeError.empty());
    DialogLog dialogs;
    TStock_MAIN w;
    // One dialog and no "No records" after it: a store that did not open is not taken for an empty
    // one.
    EXPECT_EQ(dialogs.Texts, QStringList{TApplication::ExceptionText(QString::fromStdString(storeError))});
    EXPECT_EQ(DataMan, nullptr);
    EXPECT_EQ(w.ui.LVST->RootNodeCount(), 0);
    // A reload without a store fails with a message instead of crashing.
    dialogs.Texts.clear();
    w.ui.act_Refresh->trigger();
    EXPECT_EQ(dialogs.Texts, QStringList{TApplication::ExceptionText("The stock database is not open")});
}

// ---------------------------------------------------------------- cell texts

class CellTexts : public ::testing::Test {
protected:
    // The folder is empty, so the window starts without rows and the tests add their own. The
    // message of the empty store is expected here and stays in the log.
    void SetUp() override
    {
        window = std::make_unique<TStock_MAIN>();
        ASSERT_EQ(dialogs.Texts, QStringList{"No records"});
    }
    // Finds the node by its record and takes the last match, which is the row just added even if
    // the record was added before. The row keeps the pointer it was given, so the record has to
    // live as long as its texts are asked for.
    PVirtualNode Add(TOrmStock* rec)
    {
        window->AddNode(rec);
        PVirtualNode last = nullptr;
        for (PVirtualNode n = window->ui.LVST->GetFirst(); n; n = window->ui.LVST->GetNext(n))
            if (window->GetRecord(n) == rec)
                last = n;
        return last;
    }
    // The window is declared last and so destroyed first, before the log and the folder that it
    // uses.
    TempWorkDir dir;
    DialogLog dialogs;
    std::unique_ptr<TStock_MAIN> window;
};

TEST_F(CellTexts, EveryColumnOfARecord)
{
    // Values that would show a wrong conversion: an ID beyond 32 bits, line breaks in several
    // fields, and a quantity of 25000 ten-thousandths, shown as 2.5. Just the notes have their
    // breaks replaced; serial and descriptions keep theirs.
    TOrmStock rec = MakeItem(5000000000, "SN 1\nx", false, "Mod", 25000, "first\r\nsecond");
    rec.LocalDescr = "T: Mod\r";
    PVirtualNode node = Add(&rec);
    const QStringList expected = {"5000000000", "SN 1\nx", "MAT-SN 1\nx", "T", "Mod", "T: Mod\r", "DOP SN 1\nx",
                                  "N", "first, second", "2.5"};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(Cell(*window, node, c), expected[c]) << c;
    // Columns outside 0 to 9 are no error; the handler leaves the default text.
    EXPECT_EQ(Cell(*window, node, -1), "Node");
    EXPECT_EQ(Cell(*window, node, 10), "Node");
    // The same node shows the new values without being added again, because the texts are made
    // from the record at each request.
    rec.IsActive = true;
    rec.ID = -7;
    EXPECT_EQ(Cell(*window, node, 7), "Y");
    EXPECT_EQ(Cell(*window, node, 0), "-7");
}

TEST_F(CellTexts, ARowWithoutARecordShowsNodeInEveryColumn)
{
    window->AddNode(nullptr);
    PVirtualNode node = window->ui.LVST->GetFirst();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(window->GetRecord(node), nullptr);
    // A null node is allowed and answers null, like a row without a record.
    EXPECT_EQ(window->GetRecord(nullptr), nullptr);
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(Cell(*window, node, c), "Node");
        // Through the model as well, the way the view gets its texts.
        EXPECT_EQ(window->ui.LVST->IndexOf(node, c).data().toString(), "Node");
    }
}

struct QuantityCase {
    // In ten-thousandths: 15000 stands for 1.5.
    TCurrency value;
    const char* text;
};

void PrintTo(const QuantityCase& c, std::ostream* os)
{
    *os << c.value << " -> " << c.text;
}

// CellTexts is already a test class, so just the parameter interface is added.
class QuantityTexts : public CellTexts, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(QuantityTexts, ArePlainDecimalsWithoutRounding)
{
    TOrmStock rec = MakeItem(1, "S", true, "M", GetParam().value);
    EXPECT_EQ(Cell(*window, Add(&rec), 9), GetParam().text);
}

// Zeros at the end are dropped, so 10010 gives 1.001 and 10000 gives 1. For -1 the whole part is 0
// and cannot carry the sign, which must still appear. The two limits have more digits than a
// double can hold, and the smallest value has no positive counterpart in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Values, QuantityTexts,
    ::testing::Values(QuantityCase{10000, "1"}, QuantityCase{15000, "1.5"}, QuantityCase{25000, "2.5"},
                      QuantityCase{2500, "0.25"}, QuantityCase{12345678, "1234.5678"}, QuantityCase{1, "0.0001"},
                      QuantityCase{100000, "10"}, QuantityCase{-37500, "-3.75"}, QuantityCase{-20000, "-2"},
                      QuantityCase{0, "0"}, QuantityCase{-1, "-0.0001"}, QuantityCase{10010, "1.001"},
                      QuantityCase{std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
                      QuantityCase{std::numeric_limits<int64_t>::min(), "-922337203685477.5808"}),
    [](const auto& info) { return "q" + std::to_string(info.index); });

struct NotesCase {
    const char* notes;
    const char* text;
};

void PrintTo(const NotesCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.notes));
}

// FormatNotes is static, so these cases need neither a window nor a folder.
class NotesTexts : public ::testing::TestWithParam<NotesCase> {};

TEST_P(NotesTexts, ReplaceEachLineBreakByACommaAndABlank)
{
    EXPECT_EQ(TStock_MAIN::FormatNotes(GetParam().notes), GetParam().text);
}

// CR LF counts as one break, as do a lone CR and a lone LF. The order matters: "\n\r" makes two
// breaks and gives "a, , b", and so does "\r\r\n", a lone CR followed by a pair. Tabs and blanks
// around a break stay.
INSTANTIATE_TEST_SUITE_P(Values, NotesTexts,
                         ::testing::Values(NotesCase{"first\r\nsecond", "first, second"}, NotesCase{"a\rb", "a, b"},
                                           NotesCase{"a\nb", "a, b"}, NotesCase{"end\n", "end, "},
                                           NotesCase{"", ""}, NotesCase{"a\n\rb", "a, , b"},
                                           NotesCase{"a\n\nb", "a, , b"}, NotesCase{"a\r\n\r\nb", "a, , b"},
                                           NotesCase{"a\r\r\nb", "a, , b"}, NotesCase{"\t x \r\n", "\t x , "},
                                           NotesCase{"end\r", "end, "}, NotesCase{"no break", "no break"}),
                         [](const auto& info) { return "n" + std::to_string(info.index); });

TEST(BoolToYN, AnswersYOrN)
{
    EXPECT_EQ(BoolToYN(true), "Y");
    EXPECT_EQ(BoolToYN(false), "N");
}

TEST(MainWindow, CompareEventAnswersZeroWithoutSortKeys)
{
    TempWorkDir dir;
    // The serials differ and stand in reverse order, so the 0 does not come from equal rows.
    SeedStore({MakeItem(0, "B", true), MakeItem(0, "A", true)});
    DialogLog dialogs;
    TStock_MAIN w;
    PVirtualNode a = w.ui.LVST->GetFirst();
    PVirtualNode b = w.ui.LVST->GetNext(a);
    int result = 0;
    w.LVSTCompareNodes(w.ui.LVST, a, b, -1, result);
    EXPECT_EQ(result, 0);
}

// ---------------------------------------------------------------- painting

TEST_F(CellTexts, PaintingAScreenfulAsksOnlyForTheVisibleCells)
{
    // Sized once at the start and not grown later, since the rows and the map below hold the
    // addresses of its elements.
    std::vector<TOrmStock> records(2000);
    std::map<const TOrmStock*, int> rowOf;
    for (size_t i = 0; i < records.size(); ++i) {
        std::string serial = "S";
        serial += std::to_string(i);
        records[i] = MakeItem(TID(i + 1), serial, true);
        rowOf[&records[i]] = int(i);
    }
    // Groups the 2000 additions into one update of the list.
    window->ui.LVST->BeginUpdate();
    for (TOrmStock& rec : records)
        window->AddNode(&rec);
    window->ui.LVST->EndUpdate();

    std::set<int> askedRows;
    int calls = 0;
    // Keeps the window's own handler, so the counting one put in its place can pass the request on
    // and the cells still get their real texts.
    auto callback = window->ui.LVST->OnGetText;
    window->ui.LVST->OnGetText = [&](TVirtualStringTree* s, PVirtualNode n, int c, TVSTTextType t, QString& text) {
        ++calls;
        askedRows.insert(rowOf[window->GetRecord(n)]);
        callback(s, n, c, t, text);
    };
    window->show();
    QTreeView* view = window->ui.LVST->view();
    // Renders the viewport at once, so the requests have been made before the counts are read.
    view->viewport()->grab();
    QApplication::processEvents();
    // Rows are 18 pixels high, and one more may be cut off at the bottom. A viewport of 400 pixels
    // gives 400 / 18 = 22, plus 1, so 23 rows.
    const int visibleRows = view->viewport()->height() / 18 + 1;
    // Also makes sure that the set has an entry before its last one is read below.
    ASSERT_GT(calls, 0);
    EXPECT_LE(int(askedRows.size()), visibleRows);
    // The set is sorted, so its last entry is the lowest row asked for; it must lie on the first
    // screen.
    EXPECT_LT(*askedRows.rbegin(), visibleRows);
    // Room for two paintings, the showing and the grab, of ten columns each.
    EXPECT_LE(calls, 2 * visibleRows * 10);
}

// ---------------------------------------------------------------- the program

namespace {

// Tells main to run the program instead of the tests; RunChild passes it.
const char* const ChildSwitch = "--run-stock-app";

// Runs the program's start-up as stock_app does, in this process: every
// message box is answered by its default button and its text printed, and the
// main window is closed as soon as it shows.
int RunStockAppAsChild(TApplication& app)
{
    DialogLog dialogs;
    dialogs.Answer = [](QMessageBox* box) {
        std::printf("dialog: %s\n", box->text().toUtf8().constData());
        // Flushed at once, so the line is out even if the program ends abruptly after the dialog.
        std::fflush(stdout);
        // Falls back on the first button if the box has no default; value(0) gives null for a box
        // without buttons, which is then left alone.
        QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
        if (button)
            button->click();
    };
    QTimer closer;
    closer.setInterval(10);
    // RunStockApp does not return before the program ends, so the window is closed from a timer.
    // It waits while a modal dialog is open, and a closed window is no longer visible, so the line
    // is printed once.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (Stock_MAIN && Stock_MAIN->isVisible() && !QApplication::activeModalWidget()) {
            std::printf("window shown\n");
            Stock_MAIN->close();
        }
    });
    closer.start();
    return RunStockApp(app);
}

struct ChildRun {
    // Stays recognisable as no result, since the program is expected to answer 0 or 1.
    int exitCode = -1;
    QString output;
};

// Starts this same executable in the given folder, where the program then finds or creates its
// files. A child that hangs fails the test after a minute, and one that crashed is told apart from
// one that returned a code.
ChildRun RunChild(const QString& folder)
{
    QProcess child;
    child.setWorkingDirectory(folder);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildSwitch)});
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    return {child.exitCode(), QString::fromUtf8(child.readAllStandardOutput())};
}

} // namespace

TEST(StockApp, AFirstStartShowsNoRecordsThenTheWindowAndStoresTheOrderAtTheEnd)
{
    TempWorkDir dir;
    const ChildRun run = RunChild(dir.path());
    EXPECT_EQ(run.exitCode, 0);
    // The output comes in the order of events: the message of the empty store first, then the
    // window.
    EXPECT_EQ(run.output, "dialog: No records\nwindow shown\n");
    EXPECT_EQ(ReadTextFile("config.ini"), IndexOrderIni);
}

TEST(StockApp, AFileThatIsNoDatabaseEndsTheProgramWithAnErrorCodeAfterTheDialog)
{
    TempWorkDir dir;
    WriteTextFile("stock.db", std::string(4096, 'x'));
    const ChildRun run = RunChild(dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.startsWith("dialog: ")) << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith("Press Abort to kill the program.\n")) << run.output.toStdString();
    // The start-up stops at the error, so no window appears, no column order is stored, and the
    // file that is no database keeps its contents.
    EXPECT_FALSE(run.output.contains("window shown"));
    EXPECT_FALSE(QFile::exists("config.ini"));
    EXPECT_EQ(ReadTextFile("stock.db"), std::string(4096, 'x'));
}

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform when constructed. A
    // platform set from outside is kept, for example to watch the tests on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // Looked at before GoogleTest sees the arguments, so the child runs no tests and its exit code
    // is that of the program.
    if (argc > 1 && std::string(argv[1]) == ChildSwitch)
        return RunStockAppAsChild(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
