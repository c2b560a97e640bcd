// The two label option dialogs, opened by Execute and answered from the test,
// over a real "stock.db" and the real main window's report.
#include "LabelTestSupport.h"
#include "frxClass.h"
#include "frxFonts.h"
#include "uData.h"
#include "uOptions_BarCode12mm.h"
#include "ustock_main.h"
#include "ustock_model.h"
#include "uoptions_barcode9mm.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

// Checks what the two label dialogs hand to the report, by running them for real instead of
// calling their parts. A typical test seeds the store, opens the main window, sets up a
// ModalScript and then calls Execute, which returns only when its modal windows are gone; the
// script must therefore exist before the call. Afterwards the test compares the return value (1
// after a preview, 2 for a cancel, 3 for nothing found), the windows seen and the pages left in
// the report. Tests on DialogKind run once per tape, while the font and layout tests at the end of
// their groups build a dialog directly, without a store.
struct DialogKind {
    const char* Name;
    std::function<int(const QString&)> Execute;
    const char* FormName;
    const char* Caption;
    long double PaperHeight;
};

// Each row pairs a static Execute with what its dialog must show and with the paper height its
// pages must get, so a further tape needs one more row and no new test.
const DialogKind Dialogs[] = {
    {"12mm", &TOptions_BarCode12mm::Execute, "Options_BarCode12mm", "12mm Barcode Options", 12.0L},
    {"9mm", &TOptions_BarCode9mm::Execute, "Options_BarCode9mm", "9mm Barcode Options", 9.0L},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DialogKind; without it a failing case would be printed as raw bytes.
void PrintTo(const DialogKind& kind, std::ostream* os)
{
    *os << kind.Name;
}

// The box's item texts, in order.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The check is EXPECT and not ASSERT because ASSERT returns without a value, which a function with
// a result cannot do. A modal window of another class is thus recorded under its object name and
// comes back as null.
TOptions_BarCode* Dialog(QWidget* modal)
{
    auto* dialog = qobject_cast<TOptions_BarCode*>(modal);
    EXPECT_NE(dialog, nullptr) << modal->objectName().toStdString();
    return dialog;
}

// Objects 0 and 1 of a label page are its two text lines. The cast is to a reference, so an object
// of another class throws std::bad_cast instead of giving a null to check.
const TfrxMemoView& Memo(const TfrxReportPage& page, int index)
{
    return dynamic_cast<const TfrxMemoView&>(page.Objects(index));
}

// The barcode is object 2, behind the two text lines; a label with its objects in another order
// fails here on the cast.
const TfrxBarCodeView& BarCode(const TfrxReportPage& page)
{
    return dynamic_cast<const TfrxBarCodeView&>(page.Objects(2));
}

// The first text line of every page: the items' material numbers.
QStringList PageItems(const TfrxReport& report)
{
    QStringList items;
    for (int i = 0; i < report.PagesCount(); ++i)
        items << Memo(report.Pages(i), 0).Text();
    return items;
}

// A page that a label job must clear, or leave alone when it does not run.
void AddSentinelPage(TfrxReport& report)
{
    // Creating the page with the report as its owner is enough to make PagesCount 1. The height of
    // 99 matches neither tape, so a sentinel that outlived a build would also fail the PaperHeight
    // checks.
    TfrxReportPage::Create(report)->SetPaperHeight(99);
}

// Returns the step without running it, so it can stand in a script's list or be called at once
// from inside a longer step, as PressOk()(w).
ModalScript::Step PressOk()
{
    return [](QWidget* w) { ClickButton(w, QStringLiteral("Ok")); };
}

// The pages are counted while the preview is still open, before the click that ends it. The count
// comes through the global Stock_MAIN, so the main window must exist by then, and the int behind
// the pointer must outlive the script. Without a pointer the step just closes the preview.
ModalScript::Step ClosePreview(int* pages = nullptr)
{
    return [pages](QWidget* preview) {
        if (pages)
            *pages = Stock_MAIN->frxReport->PagesCount();
        ClickButton(preview, QStringLiteral("Close"));
    };
}

// Replaces the dialogs' source of font names for the length of a scope, so results do not depend
// on the fonts installed on the machine. It has to be created before the dialog that is to use the
// list.
class FontsOnScreen {
public:
    // The initializer saves the current function before the body replaces it, which is what lets
    // the destructor put it back.
    explicit FontsOnScreen(QStringList fonts) : FPrevious(TOptions_BarCode::FontFamilies)
    {
        Fonts = std::move(fonts);
        // FontFamilies is a plain function pointer, and only a lambda without captures converts to
        // one. That is why the list is a static member and not a field of the object.
        TOptions_BarCode::FontFamilies = [] { return Fonts; };
    }
    // Restores the function but not the list, so one object at a time is the rule: after a nested
    // one ends, the outer function would still answer the inner list.
    ~FontsOnScreen() { TOptions_BarCode::FontFamilies = FPrevious; }

private:
    static inline QStringList Fonts;
    QStringList (*FPrevious)();
};

} // namespace

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one LabelPrinting already has.
class OptionsDialog : public LabelPrinting, public ::testing::WithParamInterface<DialogKind> {};

// The tape's name becomes the end of the test name, as in
// Tapes/OptionsDialog.NothingFoundShowsTheMessageAndNoPreview/9mm, so names in the table must be
// unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Tapes, OptionsDialog, ::testing::ValuesIn(Dialogs),
                         [](const auto& info) { return std::string(info.param.Name); });

// The items come in the store's order, not in that of the ID list; the
// controls, untouched, hand on Arial, size 11, no bold and the ratio 3.
TEST_P(OptionsDialog, OnePagePerItemInTheStoreOrderWithTheDefaults)
{
    FontsOnScreen fonts({"DejaVu Sans", "Arial", "Liberation Sans"});
    const auto ids = Seed({{"S1"}, {"S2"}, {"S3"}});
    OpenMainWindow();
    AddSentinelPage(Report());

    QString caption;
    // Starts at -1 so that a preview step that never ran differs from a preview without pages.
    int pagesInPreview = -1;
    ModalScript script({[&](QWidget* w) {
                            caption = w->windowTitle();
                            PressOk()(w);
                        },
                        ClosePreview(&pagesInPreview)});
    // Hands over the IDs of S3, S1 and S2 in that turn; the pages must still come out as S1, S2,
    // S3.
    const QString list = QStringLiteral("%1,%2,%3").arg(ids[2]).arg(ids[0]).arg(ids[1]);
    EXPECT_EQ(GetParam().Execute(list), 1);

    EXPECT_EQ(script.Seen, (QStringList{GetParam().FormName, "frxPreviewForm"}));
    EXPECT_EQ(caption, GetParam().Caption);
    // Three and not four: the sentinel page was cleared before the build.
    EXPECT_EQ(pagesInPreview, 3);
    // ASSERT, because the loop below reads pages 0 to 2 and must not run on a shorter report.
    ASSERT_EQ(PageItems(Report()), (QStringList{"MAT-S1", "MAT-S2", "MAT-S3"}));
    for (int i = 0; i < 3; ++i) {
        const TfrxReportPage& page = Report().Pages(i);
        EXPECT_EQ(page.PaperHeight(), GetParam().PaperHeight);
        EXPECT_EQ(Memo(page, 1).Text(), QStringLiteral("Tech: Mod S%1").arg(i + 1));
        for (int line : {0, 1}) {
            EXPECT_EQ(Memo(page, line).Font().Name, "Arial");
            EXPECT_EQ(Memo(page, line).Font().Size(), 11);
            EXPECT_TRUE(Memo(page, line).Font().Style.IsEmpty());
        }
        EXPECT_EQ(BarCode(page).Text(), QStringLiteral("S%1").arg(i + 1));
        EXPECT_EQ(BarCode(page).Font().Name, "Arial");
        EXPECT_TRUE(BarCode(page).Font().Style.IsEmpty());
        EXPECT_EQ(BarCode(page).WideBarRatio(), 3.0L);
    }
}

TEST_P(OptionsDialog, NothingFoundShowsTheMessageAndNoPreview)
{
    // The store picks the ID of the single item, and the test counts on it being neither 7 nor 8.
    Seed({{"S1"}});
    OpenMainWindow();
    AddSentinelPage(Report());

    // One step is enough for two windows: the message box comes after the last step, and the
    // script records such a window and closes it.
    ModalScript script({PressOk()});
    EXPECT_EQ(GetParam().Execute(QStringLiteral("7,8")), 3);

    EXPECT_EQ(script.Seen, (QStringList{GetParam().FormName, "message: Nothing to print"}));
    EXPECT_EQ(Report().PagesCount(), 1) << "the report is only cleared for a build";
}

TEST_P(OptionsDialog, CancelAndTheWindowFrameAnswer2WithoutAQuery)
{
    const auto ids = Seed({{"S1"}});
    OpenMainWindow();
    AddSentinelPage(Report());
    const QString list = QString::number(ids[0]);

    // The three ways out besides "Ok" are the button, the window frame and the Escape key. Each
    // must give the same answer.
    const ModalScript::Step ends[] = {
        [](QWidget* w) { ClickButton(w, QStringLiteral("Cancel")); },
        [](QWidget* w) { w->close(); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
    };
    // A new script for each round starts with an empty Seen and at its first step again.
    for (const auto& end : ends) {
        ModalScript script({end});
        EXPECT_EQ(GetParam().Execute(list), 2);
        // A query of the existing item would have opened the preview.
        EXPECT_EQ(script.Seen, QStringList{GetParam().FormName});
        // The sentinel is still the one page, so a cancelled dialog has not touched the report.
        EXPECT_EQ(Report().PagesCount(), 1);
    }
}

// Items gone from the store are skipped without a word; inactive ones are
// labelled like active ones.
TEST_F(LabelPrinting, OnlyTheItemsStillStoredGetLabelsActiveOrNot)
{
    // S4 is stored but left out of the list below, which shows that the list limits the query and
    // not just the store's content.
    const auto ids = Seed({{"S1"}, {"S2"}, {"S3", false}, {"S4"}});
    DeleteItem(ids[1]);
    OpenMainWindow();

    ModalScript script({PressOk(), ClosePreview()});
    // Of the four IDs the first is active, the second deleted, the third inactive and the last,
    // 100 above the deleted one, was never given out. That leaves S1 and S3, and the missing two
    // do not turn the answer into 3.
    EXPECT_EQ(TOptions_BarCode12mm::Execute(
                  QStringLiteral("%1,%2,%3,%4").arg(ids[0]).arg(ids[1]).arg(ids[2]).arg(ids[1] + 100)),
              1);
    EXPECT_EQ(script.Seen, (QStringList{"Options_BarCode12mm", "frxPreviewForm"}));
    EXPECT_EQ(PageItems(Report()), (QStringList{"MAT-S1", "MAT-S3"}));
}

// Only decimal IDs joined by commas reach the condition; any other text is
// taken as nothing found and cannot widen or change the query.
class RefusedIDList : public LabelPrinting, public ::testing::WithParamInterface<const char*> {};

// The texts cover added SQL, empty parts between or beside commas, blanks, a sign without digits
// or in the wrong place, and other number notations. One bad part refuses the whole text: "1,,2"
// does not print item 1. The suite has no name function, so GoogleTest numbers the cases from 0 in
// this order, and a new text belongs at the end if the numbers are to stay.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedIDList,
                         ::testing::Values("", "1 OR 1=1", "1) OR (1=1", "1);DELETE FROM Stock;--", "1--", "1,,2",
                                           "1,", ",1", " 1", "1\n", "1, 2", "0x1", "\xd9\xa1", "-", "--1", "1-2",
                                           "1,-", "1e3"));

TEST_P(RefusedIDList, IsTakenAsNothingFound)
{
    Seed({{"S1"}, {"S2"}});
    OpenMainWindow();

    ModalScript script({PressOk()});
    EXPECT_EQ(TOptions_BarCode12mm::Execute(QString::fromUtf8(GetParam())), 3);
    EXPECT_EQ(script.Seen, (QStringList{"Options_BarCode12mm", "message: Nothing to print"}));
    // Reads the store back without a condition: both items must still be there, so the text that
    // carries a DELETE has not run as a statement.
    const auto all = DataMan->FClient->Orm().RetrieveList<TOrmStock>("", {}, "");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Count(), 2);
}

// The list of a large selection is queried as a whole.
TEST_F(LabelPrinting, ALongIDListIsQueried)
{
    const auto ids = Seed({{"S1"}, {"S2"}, {"S3"}});
    OpenMainWindow();
    QStringList list;
    // Joined, this is a text of about 1.29 million characters. Counting down puts the low numbers
    // at its end, where a list cut short would lose them; the test relies on the store choosing
    // IDs from 1 to 200000.
    for (int id = 200000; id > 0; --id)
        list << QString::number(id);

    ModalScript script({PressOk(), ClosePreview()});
    EXPECT_EQ(TOptions_BarCode12mm::Execute(list.join(QLatin1Char(','))), 1);
    EXPECT_EQ(PageItems(Report()), (QStringList{"MAT-S1", "MAT-S2", "MAT-S3"}));
}

TEST_F(LabelPrinting, NegativeAndWideIDsAreQueried)
{
    // 5000000000 does not fit in 32 bits and would shrink to 705032704 if it passed through such a
    // type; -4 needs its sign to be accepted. S1 is there to be left out, hence two pages and not
    // three.
    const auto ids = Seed({{"S1"}, {"Wide", true, 5000000000}, {"Negative", true, -4}});
    OpenMainWindow();

    ModalScript script({PressOk(), ClosePreview()});
    EXPECT_EQ(TOptions_BarCode9mm::Execute(QStringLiteral("5000000000,-4")), 1);
    EXPECT_EQ(PageItems(Report()).size(), 2);
    EXPECT_TRUE(PageItems(Report()).contains("MAT-Wide"));
    EXPECT_TRUE(PageItems(Report()).contains("MAT-Negative"));
}

// Without "Arial" on the screen the boxes keep their own texts, which are
// then handed on as the font names.
TEST_F(LabelPrinting, WithoutArialTheInitialTextsAreHandedOn)
{
    // "Arial Black" is in the list to show that a name which merely begins with Arial is not taken
    // for it.
    FontsOnScreen fonts({"Liberation Sans", "DejaVu Sans", "Arial Black"});
    const auto ids = Seed({{"S1"}});
    OpenMainWindow();

    QStringList items;
    ModalScript script({[&](QWidget* w) {
                            TOptions_BarCode* d = Dialog(w);
                            items = Items(d->ui.ComboBox1);
                            // -1 means that no entry is chosen, although the list itself is
                            // filled; the text in the box then belongs to no entry.
                            EXPECT_EQ(d->ui.ComboBox1->currentIndex(), -1);
                            EXPECT_EQ(d->ui.ComboBox2->currentIndex(), -1);
                            PressOk()(w);
                        },
                        ClosePreview()});
    EXPECT_EQ(TOptions_BarCode12mm::Execute(QString::number(ids[0])), 1);

    EXPECT_EQ(items, (QStringList{"Arial Black", "DejaVu Sans", "Liberation Sans"}));
    const TfrxReportPage& page = Report().Pages(0);
    // Both text lines take their font from the first box and the barcode takes its own from the
    // second, so the two different texts also show that the boxes are not swapped.
    EXPECT_EQ(Memo(page, 0).Font().Name, "ComboBox1");
    EXPECT_EQ(Memo(page, 1).Font().Name, "ComboBox1");
    EXPECT_EQ(BarCode(page).Font().Name, "ComboBox2");
}

TEST(OptionsDialogFonts, TheScreenFontsAreSortedByNameAndArialIsFoundInAnyCase)
{
    FontsOnScreen fonts({"liberation Sans", "Arial Black", "DejaVu Sans", "ARIAL", "Liberation Mono"});
    // Built after the fonts are replaced, since its boxes are already filled once the constructor
    // is done. It is never shown and needs no store.
    const TOptions_BarCode9mm dialog;
    for (QComboBox* box : {dialog.ui.ComboBox1, dialog.ui.ComboBox2}) {
        EXPECT_EQ(Items(box), (QStringList{"ARIAL", "Arial Black", "DejaVu Sans", "Liberation Mono", "liberation Sans"}));
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(box->currentText(), "ARIAL");
    }
}

// A family from two foundries is listed once, by the name people know, and
// that name is what the labels are drawn with.
TEST_F(LabelPrinting, FontsFromTwoFoundriesAreListedOnceByTheirPlainName)
{
    // A foundry in brackets is dropped at the end of a name only, so "Fancy [Beta] Sans" stays
    // whole. The spelling inside the brackets does not matter, not even a blank, and the seven
    // names become five.
    FontsOnScreen fonts({"C059 [UKWN]", "C059 [urw]", "D050000L [URW ]", "Arial [Monotype]",
                         "Arial [Ascender]", "DejaVu Sans", "Fancy [Beta] Sans"});
    const QStringList expected{"Arial", "C059", "D050000L", "DejaVu Sans", "Fancy [Beta] Sans"};
    EXPECT_EQ(TOptions_BarCode::ScreenFonts(), expected);

    const auto ids = Seed({{"S1"}});
    OpenMainWindow();
    QStringList listed;
    ModalScript script({[&](QWidget* w) {
                            TOptions_BarCode* d = Dialog(w);
                            listed = Items(d->ui.ComboBox1);
                            // Picks an entry other than the preselected Arial, so the barcode's
                            // font can be told apart from that of the text lines.
                            d->ui.ComboBox2->setCurrentIndex(d->ui.ComboBox2->findText("C059"));
                            PressOk()(w);
                        },
                        ClosePreview()});
    EXPECT_EQ(TOptions_BarCode12mm::Execute(QString::number(ids[0])), 1);
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(Report().PagesCount(), 1);
    EXPECT_EQ(Memo(Report().Pages(0), 0).Font().Name, "Arial") << "found, not \"ComboBox1\"";
    EXPECT_EQ(BarCode(Report().Pages(0)).Font().Name, "C059");
    // Where the screen has the family, that family draws (Qt names it with
    // the foundry it picked).
    const QString drawn = QFontInfo(frx::qtFont(BarCode(Report().Pages(0)).Font())).family();
    // This asks Qt for the fonts really installed, which FontsOnScreen does not change. On a
    // machine without the family the check is passed over.
    if (QFontDatabase::families().contains(QStringLiteral("C059 [urw]"))) {
        EXPECT_TRUE(drawn.startsWith("C059")) << drawn.toStdString();
    }
}

// What the user types is handed on as typed: font names without completion,
// and numbers still being typed when "Ok" is pressed.
TEST_F(LabelPrinting, TypedFontsAndChosenOptionsAreHandedOn)
{
    FontsOnScreen fonts({"Arial", "Liberation Sans"});
    const auto ids = Seed({{"S1"}});
    OpenMainWindow();

    ModalScript script({[](QWidget* w) {
                            TOptions_BarCode* d = Dialog(w);
                            d->ui.ComboBox1->lineEdit()->clear();
                            // "Liberation Sans" is in the list and would complete this text,
                            // ignoring case; the label must get the twelve characters typed and
                            // nothing more.
                            QTest::keyClicks(d->ui.ComboBox1->lineEdit(), QStringLiteral("liberation s"));
                            d->ui.ComboBox2->lineEdit()->clear();
                            QTest::keyClicks(d->ui.ComboBox2->lineEdit(), QStringLiteral("No Such Font"));
                            d->ui.CheckBox1->setChecked(true);
                            d->ui.CheckBox2->setChecked(true);
                            // Selecting everything first lets the typed number replace "3.0"
                            // instead of being added to it.
                            d->ui.JLabeledFloatEdit1->selectAll();
                            QTest::keyClicks(d->ui.JLabeledFloatEdit1, QStringLiteral("2.5"));
                            // The size is typed last and keeps the focus, so "Ok" meets an edit
                            // that has not yet been left.
                            d->ui.JLabeledIntegerEdit1->setFocus();
                            d->ui.JLabeledIntegerEdit1->selectAll();
                            QTest::keyClicks(d->ui.JLabeledIntegerEdit1, QStringLiteral("14"));
                            PressOk()(w);
                        },
                        ClosePreview()});
    EXPECT_EQ(TOptions_BarCode12mm::Execute(QString::number(ids[0])), 1);

    ASSERT_EQ(Report().PagesCount(), 1);
    const TfrxReportPage& page = Report().Pages(0);
    for (int line : {0, 1}) {
        EXPECT_EQ(Memo(page, line).Font().Name, "liberation s");
        EXPECT_EQ(Memo(page, line).Font().Size(), 14);
        EXPECT_EQ(Memo(page, line).Font().Style, TFontStyles{fsBold});
    }
    EXPECT_EQ(BarCode(page).Font().Name, "No Such Font");
    EXPECT_EQ(BarCode(page).Font().Style, TFontStyles{fsBold});
    // The size of 14 goes to the text lines; the barcode's own font stays at 9, while bold and the
    // font name do reach it.
    EXPECT_EQ(BarCode(page).Font().Size(), 9);
    EXPECT_EQ(BarCode(page).WideBarRatio(), 2.5L);
}

// A screen reader or another assistive tool sets the numbers through the
// accessibility interface, with no key press: the labels get what the
// dialog shows.
TEST_P(OptionsDialog, NumbersSetThroughTheAccessibilityInterfaceAreHandedOn)
{
    const auto ids = Seed({{"S1"}});
    OpenMainWindow();

    QString shown;
    ModalScript script({[&](QWidget* w) {
                            TOptions_BarCode* d = Dialog(w);
                            QAccessibleInterface* size =
                                QAccessible::queryAccessibleInterface(d->ui.JLabeledIntegerEdit1);
                            // Two routes are tried on purpose: the size is set as a whole value,
                            // the ratio below by replacing the full range of its text.
                            size->setText(QAccessible::Value, QStringLiteral("14"));
                            QAccessibleInterface* ratio =
                                QAccessible::queryAccessibleInterface(d->ui.JLabeledFloatEdit1);
                            ratio->editableTextInterface()->replaceText(
                                0, ratio->textInterface()->characterCount(), QStringLiteral("2.46"));
                            // Read before "Ok", while the dialog and its edits are still there.
                            shown = d->ui.JLabeledIntegerEdit1->text() + QLatin1Char(' ') +
                                    d->ui.JLabeledFloatEdit1->text();
                            PressOk()(w);
                        },
                        ClosePreview()});
    EXPECT_EQ(GetParam().Execute(QString::number(ids[0])), 1);

    EXPECT_EQ(shown, "14 2.46");
    ASSERT_EQ(Report().PagesCount(), 1);
    const TfrxReportPage& page = Report().Pages(0);
    EXPECT_EQ(Memo(page, 0).Font().Size(), 14);
    EXPECT_EQ(Memo(page, 1).Font().Size(), 14);
    // The edit still shows 2.46, but the value handed on is rounded to one decimal, giving 2.5.
    EXPECT_EQ(BarCode(page).WideBarRatio(), 2.5L) << "one decimal";
}

// A number the edit refuses is answered by the edit's own message, and the
// dialog stays open for a correction.
TEST_F(LabelPrinting, ARefusedNumberKeepsTheDialogOpen)
{
    const auto ids = Seed({{"S1"}});
    OpenMainWindow();
    AddSentinelPage(Report());

    QString sizeShown;
    // Three steps for two windows: the dialog with the bad number, the message box, and the same
    // dialog once more, which is then cancelled so that Execute answers 2.
    ModalScript script({[](QWidget* w) {
                            TOptions_BarCode* d = Dialog(w);
                            d->ui.JLabeledIntegerEdit1->setFocus();
                            d->ui.JLabeledIntegerEdit1->selectAll();
                            QTest::keyClicks(d->ui.JLabeledIntegerEdit1, QStringLiteral("abc"));
                            PressOk()(w);
                        },
                        [](QWidget* box) { box->close(); },
                        [&](QWidget* w) {
                            sizeShown = Dialog(w)->ui.JLabeledIntegerEdit1->text();
                            ClickButton(w, QStringLiteral("Cancel"));
                        }});
    // The message box is a modal window of its own; the dialog counts again
    // once the box has gone.
    EXPECT_EQ(TOptions_BarCode12mm::Execute(QString::number(ids[0])), 2);
    // ASSERT, because entries 1 and 2 are read next.
    ASSERT_EQ(script.Seen.size(), 3);
    EXPECT_TRUE(script.Seen[1].startsWith("message: ")) << script.Seen[1].toStdString();
    EXPECT_EQ(script.Seen[2], "Options_BarCode12mm");
    // The refused "abc" is gone and the edit is back at its starting value.
    EXPECT_EQ(sizeShown, "11");
    EXPECT_EQ(Report().PagesCount(), 1);
}

namespace {

// Name is the object name by which the widget is looked up; the numbers are pixels.
struct Place {
    const char* Name;
    int Left, Top, Width, Height;
};

// Places within the window, or within a group box's client area.
const Place Places[] = {
    {"GroupBox1", 38, 20, 290, 132},        {"Label1", 64, 16, 24, 15},
    {"ComboBox1", 96, 10, 168, 23},         {"CheckBox1", 67, 80, 42, 19},
    {"JLabeledIntegerEdit1", 96, 47, 72, 23}, {"GroupBox2", 38, 168, 290, 137},
    {"Label2", 64, 16, 24, 15},             {"JLabeledFloatEdit1", 96, 71, 64, 23},
    {"ComboBox2", 96, 10, 168, 23},         {"CheckBox2", 67, 42, 42, 19},
    {"sbtn_Ok", 58, 328, 103, 28},          {"sbtn_Cancel", 203, 328, 103, 28},
};

} // namespace

TEST(OptionsDialogLayout, PlacesTextsAndTabOrder)
{
    TOptions_BarCode12mm dialog;
    dialog.show();
    EXPECT_EQ(dialog.objectName(), "Options_BarCode12mm");
    EXPECT_EQ(dialog.size(), QSize(365, 382));
    EXPECT_EQ(dialog.pos(), QPoint(350, 250));

    for (const Place& p : Places) {
        // The search goes through all levels, so widgets inside the group boxes are found from the
        // dialog as well.
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(p.Name));
        ASSERT_NE(w, nullptr) << p.Name;
        QPoint at = w->pos();
        // A child's position counts from the outer corner of its group box, frame and title
        // included, and these differ by style. Taking off the contents' corner removes that: if
        // the contents began at (1, 15), ComboBox1 would stand at (97, 25) and give the expected
        // (96, 10).
        if (auto* box = qobject_cast<QGroupBox*>(w->parentWidget()))
            at -= box->contentsRect().topLeft();
        EXPECT_EQ(at, QPoint(p.Left, p.Top)) << p.Name;
        EXPECT_EQ(w->height(), p.Height) << p.Name;
        // A check box grows to the right where its caption needs the room.
        if (qobject_cast<QCheckBox*>(w))
            EXPECT_EQ(w->width(), std::max(p.Width, w->sizeHint().width())) << p.Name;
        else
            EXPECT_EQ(w->width(), p.Width) << p.Name;
    }
    EXPECT_EQ(dialog.ui.GroupBox1->title(), "  Text Fields  ");
    EXPECT_EQ(dialog.ui.GroupBox2->title(), "  BarCode  ");
    EXPECT_EQ(dialog.ui.Label1->buddy(), dialog.ui.ComboBox1);
    EXPECT_EQ(dialog.ui.Label2->buddy(), dialog.ui.ComboBox2);
    EXPECT_EQ(dialog.ui.JLabeledIntegerEdit1->LabelCaption(), "Font Size");
    EXPECT_EQ(dialog.ui.JLabeledFloatEdit1->LabelCaption(), "Wide Bar Ratio");
    EXPECT_EQ(dialog.ui.JLabeledIntegerEdit1->text(), "11");
    EXPECT_EQ(dialog.ui.JLabeledFloatEdit1->text(), "3.0");
    for (QCheckBox* box : {dialog.ui.CheckBox1, dialog.ui.CheckBox2}) {
        EXPECT_EQ(box->text(), "Bold");
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft) << "caption left of the box";
    }
    for (QToolButton* b : {dialog.ui.sbtn_Ok, dialog.ui.sbtn_Cancel}) {
        // A click on a button without focus leaves the focus in the edit, so a number may still be
        // unfinished when "Ok" is handled.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b->accessibleName(), b->text());
    }

    // Tab walks the groups in their own orders, not in the order on screen.
    QWidget* const order[] = {dialog.ui.ComboBox1,          dialog.ui.CheckBox1, dialog.ui.JLabeledIntegerEdit1,
                              dialog.ui.JLabeledFloatEdit1, dialog.ui.ComboBox2, dialog.ui.CheckBox2};
    dialog.activateWindow();
    // Qt reports no focus widget while the application has no active window, so the walk below
    // must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    order[0]->setFocus(Qt::TabFocusReason);
    // In the first group the check box at height 80 comes before the size edit at 47; in the
    // second the ratio edit at 71 comes before the font box at 10. Each Tab goes to the widget
    // just checked, and where the last one leads is left open.
    for (QWidget* expected : order) {
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}
