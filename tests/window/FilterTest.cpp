// The find panel of the main window: the filter typed into its edit, and the
// ways to open, clear and close it, driven by real keys and clicks.
#include "TempWorkDir.h"
#include "WindowTestSupport.h"
#include "ustock_main.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Search texts: the ID, then serial, material, technology, module, local
// description, DOP description and notes, with nothing between them.
const std::vector<ItemSpec> Items = {
    ItemSpec().Id(7).Serial("ABC"),
    ItemSpec().Id(12).Serial("34x").Dop("a  b"),
    ItemSpec().Id(20).Serial("xabcx").Quantity(70000),
    ItemSpec().Id(31).Notes("line1\nnote 7"),
    ItemSpec().Id(40).Material("mat").Module("Mod"),
    ItemSpec().Id(50).Serial("Gr\xC3\xBC\xC3\x9F" "e").Technology("Fibre"),
};
const std::vector<TID> AllIDs = {7, 12, 20, 31, 40, 50};
// A filtered count ends in "(Filtered)", so equality with this text also proves that no filter is
// in force.
const QString AllCount = QStringLiteral("Record Count = 6");

} // namespace

class FindPanel : public ::testing::Test {
protected:
    // The store is filled before the window is made, because the window loads its rows while it is
    // constructed. The window must be active as well: shortcuts such as Ctrl+F and the keyboard
    // focus depend on it.
    void SetUp() override
    {
        SeedItems(Items);
        window = std::make_unique<TStock_MAIN>();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    Ui::Stock_MAIN& ui() { return window->ui; }
    std::vector<TID> Visible() { return VisibleRowIDs(*window); }
    // The action toggles the panel, so this works from a closed panel; called on an open one it
    // would close it and fail the assertion.
    void OpenPanel()
    {
        ui().act_Find->trigger();
        ASSERT_TRUE(ui().pnl_Find->isVisible());
    }
    // Key presses into the edit; a letter beyond ASCII comes as a key that
    // carries its text, as an input method sends it.
    void Type(const QString& text)
    {
        // One key at a time, so the filter runs once per character, as it does for a user. The
        // text goes in at the cursor, after whatever was typed before.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(ui().edt_Filter, c.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(ui().edt_Filter, &press);
            }
        }
    }

    // Members are destroyed in reverse order: the window goes first, while the dialog log and the
    // working folder still exist.
    TempWorkDir dir;
    DialogLog dialogs;
    std::unique_ptr<TStock_MAIN> window;
};

// No item contains "edt_Filter", so applying that text at start would hide all six rows.
TEST_F(FindPanel, IsHiddenAtStartWithItsInitialTextUnapplied)
{
    EXPECT_FALSE(ui().pnl_Find->isVisible());
    EXPECT_EQ(ui().edt_Filter->text(), "edt_Filter");
    EXPECT_EQ(Visible(), AllIDs);
    EXPECT_EQ(window->StatusText(), AllCount);
}

TEST_F(FindPanel, FindOpensAndClosesThePanelAndLeavesTheFocus)
{
    ui().LVST->setFocus();
    ASSERT_TRUE(ui().LVST->view()->hasFocus());
    // A marker: the opening must replace it, which shows that emptying the edit ran the filter and
    // wrote the count.
    window->SetStatusText("before");
    // Ctrl+F while the window is active; the first opening changes the edit's text.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ui().pnl_Find->isVisible());
    EXPECT_EQ(ui().edt_Filter->text(), "");
    EXPECT_EQ(window->StatusText(), AllCount);
    EXPECT_TRUE(ui().LVST->view()->hasFocus());
    EXPECT_EQ(ui().pnl_Find->geometry(), QRect(0, 0, ui().centralwidget->width(), 50));
    EXPECT_EQ(ui().edt_Filter->geometry(), QRect(70, 13, 226, 22));

    // Closing and opening again with an empty edit runs no filter.
    window->SetStatusText("unchanged");
    // The edit is already empty, so the second opening changes no text, no filter runs and the
    // marker in the status bar stays.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(ui().pnl_Find->isVisible());
    ui().act_Find->trigger();
    EXPECT_TRUE(ui().pnl_Find->isVisible());
    EXPECT_EQ(window->StatusText(), "unchanged");
}

// The IDs in visible stand in row order, since they are compared as a list.
struct FilterCase {
    const char* name;
    QString text;
    std::vector<TID> visible;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

// FindPanel is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in the Test base a second time.
class FilterText : public FindPanel, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterText, HidesTheRowsWhoseSearchTextLacksIt)
{
    OpenPanel();
    Type(GetParam().text);
    // Makes sure that all keys arrived, so that a wrong row list points to the filter and not to
    // the typing.
    EXPECT_EQ(ui().edt_Filter->text(), GetParam().text);
    EXPECT_EQ(Visible(), GetParam().visible);
    EXPECT_EQ(ui().LVST->VisibleCount(), int(GetParam().visible.size()));
    EXPECT_EQ(window->StatusText(), QStringLiteral("Record Count = %1 (Filtered)").arg(GetParam().visible.size()));
    // Filtering only hides rows.
    EXPECT_EQ(RowIDs(*window), AllIDs);
}

// Two blanks find "a  b" in item 12, so the text is not trimmed before the search. "T: M" also
// finds item 40, whose description goes on as "T: Mod", but not item 50 with its technology Fibre.
INSTANTIATE_TEST_SUITE_P(
    Texts, FilterText,
    ::testing::Values(FilterCase{"CaseSensitive", "abc", {20}},
                      // The ID 12 runs on into the serial number 34x.
                      FilterCase{"AcrossTheIdAndTheSerial", "1234", {12}},
                      // A quantity of 7 alone does not count.
                      FilterCase{"DigitInIdOrText", "7", {7, 31}},
                      FilterCase{"BlanksOnly", "  ", {12}},
                      FilterCase{"LocalDescription", "T: M", {7, 12, 20, 31, 40}},
                      FilterCase{"MaterialAndModule", "mat", {40}}, FilterCase{"Notes", "note 7", {31}},
                      FilterCase{"Technology", "Fib", {50}},
                      FilterCase{"NonAscii", QStringLiteral("\u00FC\u00DF"), {50}},
                      FilterCase{"NothingMatches", "zzz", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// "a" is in "a  b" (12), "xabcx" (20) and "mat" (40), while "ab" is in 20 alone. Backspace must
// bring 12 and 40 back, so a run has to look at hidden rows too and not just narrow down the shown
// ones.
TEST_F(FindPanel, EveryKeystrokeFiltersTheWholeListAnew)
{
    OpenPanel();
    Type("a");
    EXPECT_EQ(Visible(), (std::vector<TID>{12, 20, 40}));
    Type("b");
    EXPECT_EQ(Visible(), (std::vector<TID>{20}));
    QTest::keyClick(ui().edt_Filter, Qt::Key_Backspace);
    EXPECT_EQ(Visible(), (std::vector<TID>{12, 20, 40}));
    EXPECT_EQ(window->StatusText(), "Record Count = 3 (Filtered)");
}

// The ways are plain function pointers, which a lambda without captures converts to; each gets the
// window as its argument.
struct EmptyingCase {
    const char* name;
    void (*empty)(TStock_MAIN& w);
    bool panelStaysOpen;
};

void PrintTo(const EmptyingCase& c, std::ostream* os)
{
    *os << c.name;
}

class EmptyingTheFilter : public FindPanel, public ::testing::WithParamInterface<EmptyingCase> {};

TEST_P(EmptyingTheFilter, ShowsEveryRowWithThePlainCount)
{
    OpenPanel();
    Type("abc");
    // Without a filter in force here, the full list further down would prove nothing.
    ASSERT_EQ(Visible(), (std::vector<TID>{20}));
    GetParam().empty(*window);
    EXPECT_EQ(ui().edt_Filter->text(), "");
    EXPECT_EQ(Visible(), AllIDs);
    EXPECT_EQ(window->StatusText(), AllCount);
    EXPECT_EQ(ui().pnl_Find->isVisible(), GetParam().panelStaysOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EmptyingTheFilter,
    ::testing::Values(
        EmptyingCase{"ByHand",
                     [](TStock_MAIN& w) {
                         // Selecting the whole text first lets a single Backspace take it from
                         // "abc" to empty in one change.
                         QTest::keyClick(w.ui.edt_Filter, Qt::Key_A, Qt::ControlModifier);
                         QTest::keyClick(w.ui.edt_Filter, Qt::Key_Backspace);
                     },
                     true},
        EmptyingCase{"ClearButton", [](TStock_MAIN& w) { QTest::mouseClick(w.ui.btn_Clear, Qt::LeftButton); }, true},
        EmptyingCase{"CloseButton",
                     [](TStock_MAIN& w) { QTest::mouseClick(w.ui.spbtn_FindClose, Qt::LeftButton); }, false},
        EmptyingCase{"Find", [](TStock_MAIN& w) { w.ui.act_Find->trigger(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Filtering hides rows without touching the selection, so actions that work on the selected IDs
// still reach a hidden row. Here "abc" hides ID 7 and leaves ID 20 shown, yet both are reported,
// in row order.
TEST_F(FindPanel, AHiddenSelectedRowStaysSelectedAndCounts)
{
    PVirtualNode first = ui().LVST->GetFirst();
    // Two steps on from the first row: 7, 12, 20.
    PVirtualNode third = ui().LVST->GetNext(ui().LVST->GetNext(first));
    ui().LVST->SetSelected(first, true);
    ui().LVST->SetSelected(third, true);
    OpenPanel();
    Type("abc");
    EXPECT_TRUE(ui().LVST->IsFiltered(first));
    EXPECT_TRUE(ui().LVST->Selected(first));
    EXPECT_EQ(window->GetSelectedID(), 7);
    EXPECT_EQ(window->GetSelectedIDs(), "7,20");
}

// The filter runs when the edit's text changes, not when rows are loaded. After a reload the edit
// therefore still says "abc" while all six rows show under the plain count.
TEST_F(FindPanel, AReloadShowsEveryRowUntilTheTextChangesAgain)
{
    OpenPanel();
    Type("abc");
    ui().act_Refresh->trigger();
    EXPECT_EQ(Visible(), AllIDs);
    EXPECT_EQ(window->StatusText(), AllCount);
    EXPECT_EQ(ui().edt_Filter->text(), "abc");
    EXPECT_TRUE(ui().pnl_Find->isVisible());
    // The edit now holds "abcx", which the serial "xabcx" of item 20 contains.
    Type("x");
    EXPECT_EQ(Visible(), (std::vector<TID>{20}));
    EXPECT_EQ(window->StatusText(), "Record Count = 1 (Filtered)");
}

// A row without a record has no search text to compare. A run with a text leaves its hidden state
// as it was, whichever that is; a run with an empty text shows it like the others.
TEST_F(FindPanel, ARowWithoutARecordKeepsItsStateUnderAFilterAndShowsWithoutOne)
{
    OpenPanel();
    window->AddNode(nullptr);
    PVirtualNode empty = nullptr;
    // AddNode hands back no node here, so the row is found by its missing record.
    for (PVirtualNode n = ui().LVST->GetFirst(); n; n = ui().LVST->GetNext(n))
        if (!window->GetRecord(n))
            empty = n;
    ASSERT_NE(empty, nullptr);
    Type("a");
    EXPECT_FALSE(ui().LVST->IsFiltered(empty));
    // Hidden by hand, to show that the next run does not bring the row back either.
    ui().LVST->SetFiltered(empty, true);
    Type("b");
    EXPECT_TRUE(ui().LVST->IsFiltered(empty));
    QTest::mouseClick(ui().btn_Clear, Qt::LeftButton);
    EXPECT_FALSE(ui().LVST->IsFiltered(empty));
}

TEST_F(FindPanel, ControlsCarryTheirNamesTabOrderAndLook)
{
    EXPECT_EQ(ui().btn_Clear->text(), "Clear");
    EXPECT_EQ(ui().btn_Clear->geometry(), QRect(304, 13, 75, 22));
    EXPECT_EQ(ui().spbtn_FindClose->geometry(), QRect(38, 13, 23, 22));
    EXPECT_EQ(ui().spbtn_FindClose->text(), "");
    EXPECT_EQ(ui().spbtn_FindClose->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(ui().spbtn_FindClose->icon().isNull());
    EXPECT_FALSE(ui().spbtn_FindClose->accessibleName().isEmpty());
    EXPECT_FALSE(ui().btn_Clear->accessibleName().isEmpty());
    // Tab leads from the edit straight to Clear. The close button takes no focus and shows an icon
    // without text, so its accessible name is what a screen reader has to go by.
    EXPECT_EQ(ui().edt_Filter->nextInFocusChain(), ui().btn_Clear);
    EXPECT_EQ(ui().pnl_Find->backgroundRole(), QPalette::Shadow);
}

TEST_F(FindPanel, NoRowLooksCurrentAfterAReloadAndTheFirstArrowTakesTheFirstOrLastShownRow)
{
    QTreeView* view = ui().LVST->view();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    // Three views of the same state must agree: the current index, the selection reported to
    // assistive tools, and the window's own selected rows.
    const auto expectNoneChosen = [&] {
        EXPECT_FALSE(view->currentIndex().isValid());
        EXPECT_EQ(list->tableInterface()->selectedRowCount(), 0);
        EXPECT_TRUE(SelectedRowIDs(*window).empty());
    };
    // At start, also once the list has the keyboard focus.
    expectNoneChosen();
    // Qt's item views make a row current by themselves when the focus comes by Tab and none is
    // current; the list must not show that.
    ui().LVST->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->hasFocus());
    expectNoneChosen();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(SelectedRowIDs(*window), std::vector<TID>{7});
    EXPECT_EQ(list->tableInterface()->selectedRowCount(), 1);

    ui().act_Refresh->trigger();
    expectNoneChosen();
    // With no current row, Up starts from the end and takes ID 50, as Down took ID 7 from the top.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(SelectedRowIDs(*window), std::vector<TID>{50});

    // The first shown row, when the filter hides the rows before it.
    ui().act_Refresh->trigger();
    OpenPanel();
    Type("x");
    ASSERT_EQ(Visible(), (std::vector<TID>{12, 20}));
    ui().LVST->setFocus(Qt::TabFocusReason);
    expectNoneChosen();
    // ID 7 is the first row but hidden, so Down must land on 12.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(SelectedRowIDs(*window), std::vector<TID>{12});
}
