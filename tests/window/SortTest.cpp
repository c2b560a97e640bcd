// Sorting the stock list by one or several columns: the sort keys on their
// own, and header clicks on the real main window.
#include "TempWorkDir.h"
#include "WindowTestSupport.h"
#include "uData.h"
#include "uSortObj.h"
#include "ustock_main.h"

#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TSortOrder Asc = TSortOrder::soAscending;
constexpr TSortOrder Desc = TSortOrder::soDescending;
constexpr int32_t MinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();
constexpr int64_t MinCurrency = std::numeric_limits<int64_t>::min();
constexpr int64_t MaxCurrency = std::numeric_limits<int64_t>::max();

} // namespace

// ---------------------------------------------------------------- one key

TEST(SortObj, DirectionSetsTheHeaderImageAndTogglesRoundTheThreeStates)
{
    // ToggleDirection goes from none to ascending, then descending, then none, and the image
    // follows at each step: 0, 1, -1. The fourth toggle shows that a key back at none starts again
    // as ascending.
    TSortObj key(4, TSortOrder::soNone);
    EXPECT_EQ(key.Column, 4);
    EXPECT_EQ(key.ImageIndex, -1);
    const std::pair<TSortOrder, int> cycle[] = {{Asc, 0}, {Desc, 1}, {TSortOrder::soNone, -1}, {Asc, 0}};
    for (const auto& [direction, image] : cycle) {
        key.ToggleDirection();
        EXPECT_EQ(key.Direction, direction);
        EXPECT_EQ(key.ImageIndex, image);
    }
    // The constructor sets the image from the direction it is given, so a key needs no toggle
    // before its image is right.
    EXPECT_EQ(TSortObj(2, Desc).ImageIndex, 1);
    // Pins the enum's storage to one byte; a wider underlying type fails here.
    EXPECT_EQ(sizeof(TSortOrder), 1u);
}

struct IntCase {
    TSortOrder direction;
    int32_t a, b, result;
};

class CompareIntTest : public ::testing::TestWithParam<IntCase> {};

// The result is the difference itself, not just its sign: 2 against 10 gives -8 ascending and 8
// descending. The expected values are exact, so a version that answers only -1, 0 or 1 would fail,
// as would one that computes in 64 bits, because MinInt minus 1 has to come out as MaxInt.
TEST_P(CompareIntTest, IsTheDifferenceIn32BitArithmetic)
{
    const IntCase& c = GetParam();
    EXPECT_EQ(TSortObj(0, c.direction).CompareInt(c.a, c.b), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareIntTest,
                         ::testing::Values(IntCase{Asc, 2, 10, -8}, IntCase{Desc, 2, 10, 8}, IntCase{Asc, 7, 7, 0},
                                           IntCase{Desc, 7, 7, 0}, IntCase{Asc, -5, 3, -8},
                                           // The difference wraps round.
                                           IntCase{Asc, MinInt, 1, MaxInt}, IntCase{Asc, MaxInt, -1, MinInt},
                                           IntCase{Desc, 1, MinInt, MaxInt}, IntCase{Asc, MinInt, MinInt, 0}));

struct StrCase {
    TSortOrder direction;
    std::string a, b;
    int32_t result; // exact
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// StrCase. PrintToString escapes unprintable bytes, which keeps the non-ASCII and embedded-null
// cases readable in a failure message.
void PrintTo(const StrCase& c, std::ostream* os)
{
    *os << (c.direction == Desc ? "desc " : "asc ") << ::testing::PrintToString(c.a) << " vs "
        << ::testing::PrintToString(c.b);
}

class CompareStrTest : public ::testing::TestWithParam<StrCase> {};

// The first differing byte decides and its difference is the result: "Zeta" against "alpha" gives
// 90 - 97 = -7. If one string is the start of the other, the shorter comes first and the result is
// -1 or 1, however many bytes are left over. "a\0b" against "a" gives 1 with two bytes over, which
// also shows that a null byte does not end the string. Descending reverses the sign.
TEST_P(CompareStrTest, ComparesUnsignedBytesThenLengths)
{
    const StrCase& c = GetParam();
    EXPECT_EQ(TSortObj(1, c.direction).CompareStr(c.a, c.b), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareStrTest,
    ::testing::Values(StrCase{Asc, "Zeta", "alpha", 'Z' - 'a'}, StrCase{Asc, "abc", "abcd", -1},
                      StrCase{Asc, "abcd", "abc", 1}, StrCase{Asc, "", "a", -1}, StrCase{Asc, "", "", 0},
                      StrCase{Asc, "same", "same", 0}, StrCase{Asc, "abd", "abc", 1},
                      // UTF-8 bytes read unsigned: after every ASCII character.
                      StrCase{Asc, "\xC3\xA9", "z", 0xC3 - 'z'}, StrCase{Asc, "~", "\x80", '~' - 0x80},
                      StrCase{Desc, "abc", "abd", 1}, StrCase{Desc, "abc", "abcd", 1},
                      StrCase{Desc, "Zeta", "alpha", 'a' - 'Z'}, StrCase{Asc, std::string("a\0b", 3), "a", 1}));

struct CurrencyCase {
    TSortOrder direction;
    int64_t a, b;
    int32_t result;
};

class CompareCurrencyTest : public ::testing::TestWithParam<CurrencyCase> {};

// Unlike CompareInt, the result is only a sign. The two extremes show why: MaxCurrency minus
// MinCurrency does not fit in 64 bits, and the 32-bit result could not hold most differences
// either. 10001 against 10000 checks that a difference of one unit still counts.
TEST_P(CompareCurrencyTest, AnswersMinusOneZeroOrOne)
{
    const CurrencyCase& c = GetParam();
    EXPECT_EQ(TSortObj(9, c.direction).CompareCurrency(c.a, c.b), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareCurrencyTest,
                         ::testing::Values(CurrencyCase{Asc, 90000, 100000, -1}, CurrencyCase{Desc, 90000, 100000, 1},
                                           CurrencyCase{Asc, -10000, 0, -1}, CurrencyCase{Asc, 5, 5, 0},
                                           CurrencyCase{Desc, 5, 5, 0}, CurrencyCase{Asc, MaxCurrency, MinCurrency, 1},
                                           CurrencyCase{Desc, MaxCurrency, MinCurrency, -1},
                                           CurrencyCase{Asc, 10001, 10000, 1}));

// ---------------------------------------------------------------- the key list

struct Click {
    bool ctrl;
    int32_t column;
};

// A plain copy of one sort key, so that the whole list can be compared by value and in order, with
// the primary key first.
struct Key {
    int32_t column;
    TSortOrder direction;
    bool operator==(const Key&) const = default;
};

void PrintTo(const Key& k, std::ostream* os)
{
    *os << k.column << (k.direction == Asc ? "A" : k.direction == Desc ? "D" : "-");
}

// The name becomes the last part of the test's name, so it has to be unique in the suite and made
// of characters GoogleTest accepts there.
struct ListCase {
    const char* name;
    std::vector<Click> clicks;
    std::vector<Key> keys;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class SortListTest : public ::testing::TestWithParam<ListCase> {};

// Replays the clicks on an empty list without a window. Ctrl clicks go to AddOrToggle and plain
// ones to SetSingle, and the keys left at the end are compared along with their order.
TEST_P(SortListTest, PlainAndCtrlClicksGiveTheKeys)
{
    TSortList list;
    for (const Click& click : GetParam().clicks) {
        if (click.ctrl)
            list.AddOrToggle(click.column);
        else
            list.SetSingle(click.column);
    }
    std::vector<Key> keys;
    for (const auto& key : list.FList) {
        keys.push_back({key->Column, key->Direction});
        // A key still in the list has to be ascending or descending. One left behind without a
        // direction would carry image -1 and fail here.
        EXPECT_EQ(key->ImageIndex, key->Direction == Asc ? 0 : 1);
    }
    EXPECT_EQ(keys, GetParam().keys);
}

// The two kinds of click differ on a descending key: a plain click turns it back to ascending,
// while a ctrl click drops it. A plain click also keeps the state of a secondary key it lands on.
// In PlainFlipsASecondaryKey, column 4 is descending and 1 ascending; the plain click on 1 removes
// 4 and flips 1 to descending instead of starting it afresh.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortListTest,
    ::testing::Values(
        ListCase{"PlainOnce", {{false, 3}}, {{3, Asc}}},
        ListCase{"PlainTwice", {{false, 3}, {false, 3}}, {{3, Desc}}},
        ListCase{"PlainThrice", {{false, 3}, {false, 3}, {false, 3}}, {{3, Asc}}},
        ListCase{"PlainReplacesTheKey", {{false, 3}, {false, 4}}, {{4, Asc}}},
        ListCase{"CtrlAppends", {{false, 4}, {true, 1}}, {{4, Asc}, {1, Asc}}},
        ListCase{"CtrlFlipsInPlace", {{false, 4}, {true, 1}, {true, 4}}, {{4, Desc}, {1, Asc}}},
        ListCase{"CtrlDropsADescendingKey", {{false, 4}, {true, 1}, {true, 1}, {true, 1}}, {{4, Asc}}},
        ListCase{"CtrlDropsThePrimary", {{false, 4}, {false, 4}, {true, 1}, {true, 4}}, {{1, Asc}}},
        ListCase{"PlainFlipsASecondaryKey", {{false, 4}, {false, 4}, {true, 1}, {false, 1}}, {{1, Desc}}},
        ListCase{"PlainFlipsADescendingSecondaryKeyToAscending",
                 {{false, 4}, {true, 1}, {true, 1}, {false, 1}},
                 {{1, Asc}}},
        ListCase{"CtrlOnAnEmptyList", {{true, 2}}, {{2, Asc}}},
        ListCase{"CtrlDropsTheLastKey", {{true, 2}, {true, 2}, {true, 2}}, {}},
        ListCase{"ThreeKeysMiddleDropped", {{true, 2}, {true, 5}, {true, 9}, {true, 5}, {true, 5}},
                 {{2, Asc}, {9, Asc}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- header clicks

namespace {

// Five items that two keys tell apart: serial (1), technology (3), module (4).
const std::vector<ItemSpec> Catalogue = {
    ItemSpec().Serial("S3").Technology("Fibre").Module("X2"),
    ItemSpec().Serial("S1").Technology("Copper").Module("X1"),
    ItemSpec().Serial("S2").Technology("Fibre").Module("X1"),
    ItemSpec().Serial("S1").Technology("Fibre").Module("X2"),
    ItemSpec().Serial("S2").Technology("Copper").Module("X2"),
};

using Images = std::vector<int>;
// One entry for each of the ten columns, with -1 for no image. Comparisons take in the whole
// vector, so an image left on another column fails too, and a new column means changing this
// count.
const Images NoImages(10, -1);

// Builds the expected images from the marked columns alone: With({{4, 0}, {1, 1}}) has 0 at column
// 4, 1 at column 1 and -1 elsewhere. Columns must lie between 0 and 9, as the index is not
// checked.
Images With(std::initializer_list<std::pair<int, int>> marks)
{
    Images images = NoImages;
    for (const auto& [column, image] : marks)
        images[size_t(column)] = image;
    return images;
}

} // namespace

// Each test seeds a store, opens the real window on it and then compares row IDs and header images
// after mouse clicks. The members are destroyed in reverse order, so the window goes before the
// dialog log and the work directory.
class HeaderSort : public ::testing::Test {
protected:
    void Open(const std::vector<ItemSpec>& items, bool showInactive = false)
    {
        // The store has to be filled before the window is created, because the tests expect its
        // rows as soon as Open returns.
        SeedItems(items);
        window = std::make_unique<TStock_MAIN>();
        if (showInactive)
            window->ui.act_ShowInactive->trigger();
        // Narrow columns, so that every header and the space beside them are on the screen.
        auto& columns = window->ui.LVST->Header().Columns();
        // Ten columns of 90 take up 900, which leaves room for the click 20 beyond the last one.
        for (int i = 0; i < columns.Count(); ++i)
            columns[i].SetWidth(90);
        window->show();
        // ClickHeader works out its positions from the header's laid-out sections, so the window
        // has to be on the screen before the first click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::vector<TID> Rows() { return RowIDs(*window); }
    Images HeaderMarks() { return HeaderImages(*window); }
    void Click(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        ClickHeader(*window, column, modifiers, button);
    }

    TempWorkDir dir;
    DialogLog dialogs;
    std::unique_ptr<TStock_MAIN> window;
};

// The catalogue names no IDs, so the store numbers the items 1 to 5 in the order they are listed.
TEST_F(HeaderSort, AtStartNoKeyNoImageAndTheStoresOrder)
{
    Open(Catalogue);
    EXPECT_EQ(Rows(), (std::vector<TID>{1, 2, 3, 4, 5}));
    EXPECT_EQ(HeaderMarks(), NoImages);
}

// Copper is 2 and 5, Fibre is 1, 3 and 4. Descending swaps the two groups but keeps the order
// inside each; simply reversing the list would give 4, 3, 1, 5, 2.
TEST_F(HeaderSort, ThreePlainClicksGoAscendingDescendingAscending)
{
    Open(Catalogue);
    Click(3);
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 5, 1, 3, 4}));
    EXPECT_EQ(HeaderMarks(), With({{3, 0}}));
    Click(3);
    EXPECT_EQ(Rows(), (std::vector<TID>{1, 3, 4, 2, 5}));
    EXPECT_EQ(HeaderMarks(), With({{3, 1}}));
    Click(3);
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 5, 1, 3, 4}));
    EXPECT_EQ(HeaderMarks(), With({{3, 0}}));
}

// Column -1 stands for the empty space to the right of the last column, as ClickHeader takes it.
struct IgnoredClick {
    const char* name;
    int column;
    Qt::MouseButton button;
};

void PrintTo(const IgnoredClick& c, std::ostream* os)
{
    *os << c.name;
}

class IgnoredHeaderClick : public HeaderSort, public ::testing::WithParamInterface<IgnoredClick> {};

TEST_P(IgnoredHeaderClick, ChangesNeitherKeysNorOrderNorImages)
{
    Open(Catalogue);
    // Sets up one ascending key, so that a wrongly handled click has a key to flip, replace or add
    // to.
    Click(4);
    ASSERT_EQ(Rows(), (std::vector<TID>{2, 3, 1, 4, 5}));
    // Rows added inside an update block are not sorted, so a sort would show.
    window->ui.LVST->BeginUpdate();
    // Puts the rows back in the store's order while the key on column 4 stays. Without this, a
    // needless sort by the same key would leave the rows as they were and go unnoticed.
    window->LoadData();
    window->ui.LVST->EndUpdate();
    ASSERT_EQ(Rows(), (std::vector<TID>{1, 2, 3, 4, 5}));

    Click(GetParam().column, Qt::NoModifier, GetParam().button);
    Click(GetParam().column, Qt::ControlModifier, GetParam().button);
    EXPECT_EQ(Rows(), (std::vector<TID>{1, 2, 3, 4, 5}));
    EXPECT_EQ(HeaderMarks(), With({{4, 0}}));
    // The key is still the one ascending key: the next plain click flips it.
    Click(4);
    EXPECT_EQ(HeaderMarks(), With({{4, 1}}));
    EXPECT_EQ(Rows(), (std::vector<TID>{1, 4, 5, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Clicks, IgnoredHeaderClick,
                         ::testing::Values(IgnoredClick{"Right", 3, Qt::RightButton},
                                           IgnoredClick{"Middle", 3, Qt::MiddleButton},
                                           IgnoredClick{"BesideTheColumns", -1, Qt::LeftButton}),
                         [](const auto& info) { return std::string(info.param.name); });

// With both keys ascending, X1 holds S1 and S2 (2, 3) and X2 holds S1, S2 and S3 (4, 5, 1).
// Flipping the serial key reverses the order inside each module only. Dropping it sorts by module
// alone, and since ties stay put the rows do not move.
TEST_F(HeaderSort, CtrlClicksAddFlipAndDropASecondKey)
{
    Open(Catalogue);
    Click(4);
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 3, 4, 5, 1}));
    EXPECT_EQ(HeaderMarks(), With({{4, 0}, {1, 0}}));
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{3, 2, 1, 5, 4}));
    EXPECT_EQ(HeaderMarks(), With({{4, 0}, {1, 1}}));
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{3, 2, 1, 5, 4}));
    EXPECT_EQ(HeaderMarks(), With({{4, 0}}));
}

// Starts from 4, 5, 1, 2, 3 and sorts by serial descending: S3 is 1, then S2 is 5 before 3, then
// S1 is 4 before 2. The ties show the order left by the dropped module key.
TEST_F(HeaderSort, APlainClickOnASecondaryKeyFlipsItAndDropsThePrimary)
{
    Open(Catalogue);
    Click(4);
    Click(4);
    Click(1, Qt::ControlModifier);
    ASSERT_EQ(Rows(), (std::vector<TID>{4, 5, 1, 2, 3}));
    ASSERT_EQ(HeaderMarks(), With({{4, 1}, {1, 0}}));
    Click(1);
    EXPECT_EQ(Rows(), (std::vector<TID>{1, 5, 3, 4, 2}));
    EXPECT_EQ(HeaderMarks(), With({{1, 1}}));
}

// The ctrl click removes the descending key on column 4 and leaves serial ascending as the only
// key. The rows have to be sorted again at once: S1 is 4 and 2, S2 is 5 and 3, S3 is 1.
TEST_F(HeaderSort, ACtrlClickOnTheDescendingPrimaryDropsItAndTheNextKeyLeads)
{
    Open(Catalogue);
    Click(4);
    Click(4);
    Click(1, Qt::ControlModifier);
    Click(4, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{4, 2, 5, 3, 1}));
    EXPECT_EQ(HeaderMarks(), With({{1, 0}}));
}

// With no key left there is nothing to sort by, so the rows stay in the last descending order and
// do not go back to 1, 2, 3, 4, 5.
TEST_F(HeaderSort, DroppingTheLastKeyKeepsTheOrderAndClearsEveryImage)
{
    Open(Catalogue);
    Click(3, Qt::ControlModifier);
    Click(3, Qt::ControlModifier);
    ASSERT_EQ(Rows(), (std::vector<TID>{1, 3, 4, 2, 5}));
    Click(3, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{1, 3, 4, 2, 5}));
    EXPECT_EQ(HeaderMarks(), NoImages);
}

// Ctrl with shift acts as ctrl and adds a key; shift alone acts as a plain click and replaces both
// keys with column 3.
TEST_F(HeaderSort, ShiftIsNotLookedAt)
{
    Open(Catalogue);
    Click(4);
    Click(1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 3, 4, 5, 1}));
    EXPECT_EQ(HeaderMarks(), With({{4, 0}, {1, 0}}));
    Click(3, Qt::ShiftModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 5, 3, 4, 1}));
    EXPECT_EQ(HeaderMarks(), With({{3, 0}}));
}

// The module sort leaves 2, 3, 1, 4, 5. Sorting that by technology keeps 3 before 1 within Fibre,
// whereas a sort from the store's order would put 1 before 3.
TEST_F(HeaderSort, TiesKeepTheOrderOfTheSortBefore)
{
    Open(Catalogue);
    Click(4);
    Click(3);
    // Items of the same technology stand in module order.
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 5, 3, 1, 4}));
}

TEST_F(HeaderSort, AMovedColumnKeepsItsKeyAndImage)
{
    Open(Catalogue);
    Click(4);
    // Moves the column on the screen only. Keys, images and ClickHeader go by the column's own
    // index, so column 4 is still addressed as 4.
    window->ui.LVST->Header().Columns()[4].SetPosition(0);
    EXPECT_EQ(HeaderMarks(), With({{4, 0}}));
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 3, 4, 5, 1}));
    EXPECT_EQ(HeaderMarks(), With({{4, 0}, {1, 0}}));
    // The header now leftmost is still column 4.
    Click(4);
    EXPECT_EQ(Rows(), (std::vector<TID>{4, 5, 1, 2, 3}));
    EXPECT_EQ(HeaderMarks(), With({{4, 1}}));
    EXPECT_EQ(window->ui.LVST->Header().Columns()[4].Position(), 0);
}

// The new item S0 in X1 belongs before S1 in X1, so row 6 has to come first under the kept keys. A
// row merely appended would stand last.
TEST_F(HeaderSort, AReloadShowsANewItemInItsPlaceAndKeepsTheImages)
{
    Open(Catalogue);
    Click(4);
    Click(1, Qt::ControlModifier);
    ASSERT_EQ(Rows(), (std::vector<TID>{2, 3, 4, 5, 1}));
    TOrmStock added = MakeItem(ItemSpec().Serial("S0").Technology("Copper").Module("X1"));
    ASSERT_EQ(DataMan->FClient->Orm().Add(added, true), 6);
    window->ui.act_Refresh->trigger();
    EXPECT_EQ(Rows(), (std::vector<TID>{6, 2, 3, 4, 5, 1}));
    EXPECT_EQ(HeaderMarks(), With({{4, 0}, {1, 0}}));
    // Switching the display of inactive items must keep the sorted order as well.
    window->ui.act_ShowInactive->trigger();
    EXPECT_EQ(Rows(), (std::vector<TID>{6, 2, 3, 4, 5, 1}));
}

// Hides the Copper rows 2 and 5 and then sorts. Both still take their places among the others, so
// they would be in order if the filter were lifted; the visible rows are the same sequence without
// them.
TEST_F(HeaderSort, FilteredRowsAreSortedToo)
{
    Open(Catalogue);
    for (PVirtualNode n = window->ui.LVST->GetFirst(); n; n = window->ui.LVST->GetNext(n))
        window->ui.LVST->SetFiltered(n, window->GetRecord(n)->Technology() == "Copper");
    Click(1);
    EXPECT_EQ(Rows(), (std::vector<TID>{2, 4, 3, 5, 1}));
    EXPECT_EQ(VisibleRowIDs(*window), (std::vector<TID>{4, 3, 1}));
}

// ---------------------------------------------------------------- what each column compares

struct ColumnCase {
    const char* name;
    int column;
    std::vector<ItemSpec> items; // stored with the IDs 1, 2, ... unless they name one
    std::vector<TID> ascending;
    std::vector<TID> descending; // after a second click
    bool showInactive = false;
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

namespace {

// Three items that differ only in the field of one text column: b, a, c.
std::vector<ItemSpec> Varying(int column)
{
    std::vector<ItemSpec> items;
    for (const char* value : {"b", "a", "c"}) {
        ItemSpec item = ItemSpec().Serial("S").Technology("T").Module("M").Dop("D").Material("MAT").LocalDescr("L");
        switch (column) {
        case 1: item.serial = value; break;
        case 2: item.material = value; break;
        case 3: item.technology = value; break;
        case 4: item.module = value; break;
        case 5: item.localDescr = value; break;
        case 6: item.dop = value; break;
        default: break;
        }
        items.push_back(item);
    }
    return items;
}

// The values b, a, c belong to IDs 1, 2, 3, which gives 2, 1, 3 ascending and 3, 1, 2 descending.
ColumnCase TextColumn(const char* name, int column)
{
    return {name, column, Varying(column), {2, 1, 3}, {3, 1, 2}};
}

} // namespace

class ColumnSort : public HeaderSort, public ::testing::WithParamInterface<ColumnCase> {};

// The second click sorts the rows as the first one left them, so ties in the descending list come
// from the ascending order and not from the store.
TEST_P(ColumnSort, OrdersByTheColumnsValues)
{
    const ColumnCase& c = GetParam();
    Open(c.items, c.showInactive);
    Click(c.column);
    EXPECT_EQ(Rows(), c.ascending);
    Click(c.column);
    EXPECT_EQ(Rows(), c.descending);
}

// In SerialsByteForByte the empty serial comes first, then "Zeta", since capitals precede small
// letters, then "abc" before the longer "abcd", then "alpha". InactiveBeforeActive has a tie
// between 1 and 3, which stay in that order in both directions.
INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnSort,
    ::testing::Values(
        // Numbers, not their texts: as texts 10 would come before 2.
        ColumnCase{"IDsAsNumbers", 0, {ItemSpec().Id(10), ItemSpec().Id(2), ItemSpec().Id(30)}, {2, 10, 30}, {30, 10, 2}},
        ColumnCase{"QuantitiesAsNumbers",
                   9,
                   {ItemSpec().Quantity(100000), ItemSpec().Quantity(90000), ItemSpec().Quantity(-10000), ItemSpec().Quantity(0)},
                   {3, 4, 2, 1},
                   {1, 2, 4, 3}},
        ColumnCase{"QuantitiesToTheLastDecimal", 9, {ItemSpec().Quantity(10001), ItemSpec().Quantity(10000)}, {2, 1}, {1, 2}},
        ColumnCase{"SerialsByteForByte",
                   1,
                   {ItemSpec().Serial("alpha"), ItemSpec().Serial("Zeta"), ItemSpec().Serial("abcd"), ItemSpec().Serial("abc"), ItemSpec().Serial("")},
                   {5, 2, 4, 3, 1},
                   {1, 3, 4, 2, 5}},
        ColumnCase{"NonAsciiAfterAscii", 1, {ItemSpec().Serial("\xC3\xA9"), ItemSpec().Serial("z"), ItemSpec().Serial("A")}, {3, 2, 1},
                   {1, 2, 3}},
        TextColumn("SerialNo", 1), TextColumn("MaterialNo", 2), TextColumn("Technology", 3),
        TextColumn("Module", 4), TextColumn("LocalDescr", 5), TextColumn("DOPDescr", 6),
        ColumnCase{"InactiveBeforeActive",
                   7,
                   {ItemSpec().Active(true), ItemSpec().Active(false), ItemSpec().Active(true)},
                   {2, 1, 3},
                   {1, 3, 2},
                   true},
        // A line break reads ", " as in the cell: equal to "a, b", after "a b".
        ColumnCase{"NotesAsTheirCellTexts",
                   8,
                   {ItemSpec().Notes("a\nb"), ItemSpec().Notes("a b"), ItemSpec().Notes("a, b"), ItemSpec().Notes("a\r\nb")},
                   {2, 1, 3, 4},
                   {1, 3, 4, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A row can exist without a record, and comparing it must neither read the missing record nor
// prefer a side. Both argument orders are tried, because a sort may pass the two rows either way
// round.
TEST_F(HeaderSort, RowsWithoutARecordCompareEqual)
{
    Open(Catalogue);
    Click(1);
    window->AddNode(nullptr);
    PVirtualNode withRecord = window->ui.LVST->GetFirst();
    PVirtualNode without = nullptr;
    for (PVirtualNode n = withRecord; n; n = window->ui.LVST->GetNext(n))
        if (!window->GetRecord(n))
            without = n;
    ASSERT_NE(without, nullptr);
    for (auto [a, b] : {std::pair{withRecord, without}, std::pair{without, withRecord}}) {
        int result = 0;
        window->LVSTCompareNodes(window->ui.LVST, a, b, 1, result);
        EXPECT_EQ(result, 0);
    }
}

// The label actions hand on the selected rows in the order the sort gives them.
TEST_F(HeaderSort, TheIDListFollowsTheSortOrder)
{
    Open({ItemSpec().Id(12).Serial("A"), ItemSpec().Id(3).Serial("B"), ItemSpec().Id(7).Serial("C"),
          ItemSpec().Id(20).Serial("D")});
    // Selects all but 20 before sorting, so the selection has to move with its rows. The IDs then
    // come out as numbers, 3 before 12, and 20 stays out of the list.
    for (PVirtualNode n = window->ui.LVST->GetFirst(); n; n = window->ui.LVST->GetNext(n))
        window->ui.LVST->SetSelected(n, window->GetRecord(n)->ID != 20);
    Click(0);
    EXPECT_EQ(window->GetSelectedIDs(), "3,7,12");
    Click(0);
    EXPECT_EQ(window->GetSelectedIDs(), "12,7,3");
}
