// The editor's four operations on a real "stock.db": what they show, answer
// and write.
#include "CrudFixture.h"

#include "JFloatEdit.h"
#include "LabeledEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <limits>
#include <stdexcept>

namespace {

using Operation = TModalResult (*)(TID);

// Returns the texts in list order, so one comparison with an expected list checks the content, the
// trimming and the sorting together. The text in the combo's edit line is not part of it and is
// checked through currentText().
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

class EditorOperations : public CrudFixture {};

// ID 0 has to be answered before the store is reached. With the store closed an ID of 1 throws
// std::logic_error, as the next test shows, so getting mrIgnore back proves that the check for 0
// comes first. Answers is started with no steps, so that a window would be recorded as unexpected.
TEST_F(EditorOperations, TheIdZeroAnswersIgnoreWithoutTouchingTheStoreOrShowingAnything)
{
    closeStore(); // any access to the store would now fail
    Answers answers;
    answers.start();
    EXPECT_EQ(TStock_CRUD::Edit(0), mrIgnore);
    EXPECT_EQ(TStock_CRUD::Delete(0), mrIgnore);
    EXPECT_EQ(TStock_CRUD::ToggleActive(0), mrIgnore);
    EXPECT_TRUE(answers.Seen.isEmpty());
}

TEST_F(EditorOperations, AFailureOfTheStoreReleasesTheDialogAndGoesOn)
{
    closeStore();
    // Counts the editors that still exist as top-level widgets. Hidden ones are in that list too,
    // so a dialog that was only hidden and not destroyed when the exception left the operation
    // would still be counted.
    const auto editors = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TStock_CRUD*>(w) ? 1 : 0;
        return n;
    };
    // The four calls run one after another against the same closed store, so each one after the
    // first also shows that an earlier failure left nothing behind that blocks the next operation.
    // The exception has to reach the caller unchanged.
    EXPECT_THROW(TStock_CRUD::Add(), std::logic_error);
    EXPECT_THROW(TStock_CRUD::Edit(1), std::logic_error);
    EXPECT_THROW(TStock_CRUD::Delete(1), std::logic_error);
    EXPECT_THROW(TStock_CRUD::ToggleActive(1), std::logic_error);
    EXPECT_EQ(editors(), 0);
}

// One case per row: the operation as a function pointer, an ID that the table does not hold, and
// the text expected in the message box. Add has no row because it takes no ID and does not fit the
// Operation signature.
struct NotFoundRow {
    const char* name;
    Operation op;
    TID id;
    const char* message;
};

class EditorNotFound : public CrudFixture, public ::testing::WithParamInterface<NotFoundRow> {};

TEST_P(EditorNotFound, ShowsItsMessageInPlaceOfTheDialogAndAnswersAbort)
{
    // The only row gets ID 1, so the IDs 2, 7, 99 and the negative ones all miss it. The row is
    // there to show that a failed search does not fall back on an existing item.
    add(Item("S1"));
    Answers answers;
    answers.message();
    answers.start();
    EXPECT_EQ(GetParam().op(GetParam().id), mrAbort);
    // Seen must equal a list of exactly one entry, so this also fails if a dialog opened before or
    // after the message.
    EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("message: ") + GetParam().message});
    closeStore();
    EXPECT_EQ(sql("SELECT ID, IsActive FROM Stock"), "1|1");
}

// Negative IDs are ordinary misses here, unlike 0, which is answered with mrIgnore and no message.
// -5000000000 lies outside the 32-bit range and must be reported in the same way. The error number
// tells the operations apart: 101 for Edit, 103 for Delete, 105 for ToggleActive.
INSTANTIATE_TEST_SUITE_P(
    Ids, EditorNotFound,
    ::testing::Values(NotFoundRow{"Edit", &TStock_CRUD::Edit, 2, "Error 101 - Record not found - Aborting"},
                      NotFoundRow{"EditNegative", &TStock_CRUD::Edit, -1, "Error 101 - Record not found - Aborting"},
                      NotFoundRow{"Delete", &TStock_CRUD::Delete, 99, "Error 103 - Record not found - Aborting"},
                      NotFoundRow{"DeleteNegative", &TStock_CRUD::Delete, -5000000000,
                                  "Error 103 - Record not found - Aborting"},
                      NotFoundRow{"Toggle", &TStock_CRUD::ToggleActive, 7, "Error 105 - Record not found - Aborting"},
                      NotFoundRow{"ToggleNegative", &TStock_CRUD::ToggleActive, -1,
                                  "Error 105 - Record not found - Aborting"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorOperations, AddingOnAnEmptyTableShowsBothLookupMessagesThenTheEmptyDialog)
{
    Answers answers;
    // The steps are consumed in the order they are queued, so the two lookup messages have to come
    // before the dialog step. They appear because an empty table offers no technology and no
    // module to list.
    answers.message().message().dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.sbtn_Ok->text(), "Add");
        // The distance is the horizontal plus the vertical offset between the two centres. A few
        // pixels are allowed, since halving odd sizes and placing the window rarely give an exact
        // match.
        EXPECT_LE((d.geometry().center() - d.screen()->availableGeometry().center()).manhattanLength(), 6);
        EXPECT_EQ(d.focusWidget(), d.ui.lbledt_SerialNo);
        EXPECT_EQ(d.ui.cbobx_Technology->count(), 0);
        EXPECT_EQ(d.ui.cbobx_Module->count(), 0);
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "");
        EXPECT_EQ(d.ui.cbobx_Technology->currentText(), "");
        EXPECT_EQ(d.ui.mmo_Notes->toPlainText(), "");
        EXPECT_TRUE(d.ui.chbx_IsActive->isChecked());
        EXPECT_EQ(d.ui.jfedt_Quantity->text(), "1");
        ClickOk(d);
    });
    answers.start();
    EXPECT_EQ(TStock_CRUD::Add(), mrOk);
    // Compares the whole sequence, so it pins category 1 before category 2 and both before the
    // dialog, and rules out further windows.
    EXPECT_EQ(answers.Seen, (QStringList{"message: Error loading category 1 lookup",
                                         "message: Error loading category 2 lookup", "dialog: New Stock"}));
    closeStore();
    // Empty texts (not NULL), active, quantity 1, no local description, not flagged.
    EXPECT_EQ(sql("SELECT ID, quote(SerialNo), quote(MaterialNo), quote(Technology), quote(Module), "
                  "quote(LocalDescr), quote(DOPDescr), quote(Notes), IsActive, PrintFlag, Quantity FROM Stock"),
              "1|''|''|''|''|''|''|''|1|0|1.0");
}

TEST_F(EditorOperations, AddingTakesTheTypedValuesWithTheirBlanksAndListsStoredValuesSortedAndTrimmed)
{
    // The values are chosen so that the order tells how the sorting works: ignoring case gives A,
    // b, Copper and Copper, x1, X2, while a plain byte order would put Copper before b and X2
    // before x1. " Copper " is stored once in each column to show that the lists trim it.
    add(Item("S1", "b", " Copper "));
    add(Item("S2", " Copper ", "x1"));
    add(Item("S3", "A", "X2"));
    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(Items(d.ui.cbobx_Technology), (QStringList{"A", "b", "Copper"}));
        EXPECT_EQ(Items(d.ui.cbobx_Module), (QStringList{"Copper", "x1", "X2"}));
        EXPECT_EQ(d.ui.cbobx_Technology->currentText(), "");
        TypeInto(d.ui.lbledt_SerialNo, "SN 1");
        TypeInto(d.ui.lbledt_MaterialNo, "4711");
        // The blanks are typed on purpose. Trimming applies to the offered lists only, so the
        // stored technology stays "  Fibre " and the local description, technology plus ": " plus
        // module, becomes "  Fibre : x".
        TypeInto(d.ui.cbobx_Technology->lineEdit(), "  Fibre ");
        TypeInto(d.ui.cbobx_Module->lineEdit(), "x");
        TypeInto(d.ui.lbledt_DOPDescr, "Panel");
        QTest::keyClicks(d.ui.mmo_Notes, "one");
        QTest::keyClick(d.ui.mmo_Notes, Qt::Key_Return);
        QTest::keyClicks(d.ui.mmo_Notes, "two");
        // Shift+Return makes a soft line break in the memo, which is a different character from
        // the one Return makes. Both have to be stored as a single LF, as the expected
        // "one\ntwo\nthree" shows.
        QTest::keyClick(d.ui.mmo_Notes, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(d.ui.mmo_Notes, "three");
        d.ui.chbx_IsActive->click();
        ClickOk(d);
    });
    answers.start();
    EXPECT_EQ(TStock_CRUD::Add(), mrOk);
    closeStore();
    // Three items were added before, so the new one has ID 4. The box starts checked and was
    // clicked once, which gives IsActive 0; the untouched quantity is still the default of 1.
    EXPECT_EQ(row(4), "SN 1|4711|  Fibre |x|  Fibre : x|Panel|" + Hex("one\ntwo\nthree") + "|0|0|1.0");
}

TEST_F(EditorOperations, EditingShowsTheStoredItemAndWritesEveryField)
{
    TOrmStock stored = Item("S1", "Fibre", "X1", false, 25000, "n");
    // The test changes nothing that stands for this flag, so the 1 next to last in the expected
    // row proves that an update carries it over and does not reset it to the 0 a new item gets.
    stored.PrintFlag = true;
    add(stored);
    add(Item("S2", "Copper", "X2"));
    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.sbtn_Ok->text(), "Update");
        EXPECT_EQ(d.ui.sbtn_Ok->accessibleName(), "Update");
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "S1");
        EXPECT_EQ(d.ui.lbledt_MaterialNo->text(), "MAT-S1");
        EXPECT_EQ(d.ui.cbobx_Technology->currentText(), "Fibre");
        EXPECT_EQ(d.ui.cbobx_Module->currentText(), "X1");
        EXPECT_EQ(Items(d.ui.cbobx_Technology), (QStringList{"Copper", "Fibre"}));
        EXPECT_EQ(d.ui.lbledt_DOPDescr->text(), "DOP S1");
        EXPECT_FALSE(d.ui.chbx_IsActive->isChecked());
        EXPECT_EQ(d.ui.jfedt_Quantity->text(), "2.5");
        EXPECT_EQ(d.focusWidget(), d.ui.lbledt_SerialNo);
        // The list is sorted, so index 0 is "Copper". Choosing it must also renew the local
        // description, which goes from the parts Fibre and X1 to "Copper: X1", although no step
        // edits that description itself.
        d.ui.cbobx_Technology->setCurrentIndex(0);
        TypeInto(d.ui.lbledt_DOPDescr, "new");
        TypeInto(d.ui.jfedt_Quantity, "7.25");
        ClickOk(d);
    });
    answers.start();
    EXPECT_EQ(TStock_CRUD::Edit(1), mrOk);
    EXPECT_EQ(answers.Seen, QStringList{"dialog: Edit Stock"});
    closeStore();
    EXPECT_EQ(row(1), "S1|MAT-S1|Copper|X1|Copper: X1|new|" + Hex("n") + "|0|1|7.25");
}

// The rows combine both operations that can be cancelled with both ways of leaving the dialog, as
// the frame's close button must count as Cancel too.
struct CancelRow {
    const char* name;
    bool add; // else edit
    bool byFrame;
};

class EditorCancel : public CrudFixture, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(EditorCancel, AnswersCancelAndWritesNothing)
{
    // This item gives Edit its row 1 and also fills both lookups for Add, so that no lookup
    // message appears and the single dialog step is enough.
    add(Item("S1"));
    closeStore();
    // The shell reads the file only while the store is closed, so the store is closed for this
    // snapshot and opened again for the operation. Taking all columns lets the later comparison
    // catch a change in any of them.
    const std::string before = sql("SELECT * FROM Stock");
    openStore();
    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        TypeInto(d.ui.lbledt_SerialNo, "changed");
        d.ui.chbx_IsActive->click();
        if (GetParam().byFrame)
            d.close(); // as the window frame's close button does
        else
            ClickCancel(d);
    });
    answers.start();
    EXPECT_EQ(GetParam().add ? TStock_CRUD::Add() : TStock_CRUD::Edit(1), mrCancel);
    closeStore();
    EXPECT_EQ(sql("SELECT * FROM Stock"), before);
    // sqlite_sequence holds the highest ID handed out so far. Comparing the rows alone would miss
    // an insert that was followed by a delete, but that would have moved this number from 1 to 2.
    EXPECT_EQ(sql("SELECT seq FROM sqlite_sequence"), "1");
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorCancel,
                         ::testing::Values(CancelRow{"AddCancel", true, false}, CancelRow{"AddFrame", true, true},
                                           CancelRow{"EditCancel", false, false}, CancelRow{"EditFrame", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// TCurrency counts ten-thousandths, so a stored 25000 is 2.5. The columns follow the value through
// one edit: what the store holds, what the dialog shows, what is typed, and what the shell prints
// afterwards.
struct QuantityRow {
    const char* name;
    TCurrency stored;
    const char* shown;
    const char* typed; // nullptr: left untouched
    const char* written;
};

class EditorQuantity : public CrudFixture, public ::testing::WithParamInterface<QuantityRow> {};

// Runs one edit per row and confirms it with Ok even if nothing was typed, because an untouched
// quantity is written back as well. GetParam() is static, so the dialog step can read the row
// without capturing anything.
TEST_P(EditorQuantity, IsShownInItsFormatAndWrittenFromTheCurrentValue)
{
    add(Item("S1", "T", "M", true, GetParam().stored));
    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.jfedt_Quantity->text(), GetParam().shown);
        if (GetParam().typed) {
            // Typed while the edit keeps the focus: Ok takes no focus away.
            d.ui.jfedt_Quantity->setFocus();
            TypeInto(d.ui.jfedt_Quantity, QString::fromUtf8(GetParam().typed));
        }
        ClickOk(d);
    });
    answers.start();
    EXPECT_EQ(TStock_CRUD::Edit(1), mrOk);
    closeStore();
    EXPECT_EQ(sql("SELECT Quantity FROM Stock WHERE ID = 1"), GetParam().written);
}

// 12345 is 1.2345, is shown as 1.23 and comes back as 1.23, so confirming alone drops the last two
// decimals. Typed values round to four decimals with ties to even: 0.00025 is 2.5 units and
// becomes 2, 0.00035 is 3.5 units and becomes 4. The largest value is 922337203685477.5807; the
// shell prints it with 15 digits, hence 922337203685478.0.
INSTANTIATE_TEST_SUITE_P(
    Values, EditorQuantity,
    ::testing::Values(QuantityRow{"FourDecimalsComeBackWithTwo", 12345, "1.23", nullptr, "1.23"},
                      QuantityRow{"GroupedTextKeepsTheValue", 12345000, "1,234.5", nullptr, "1234.5"},
                      QuantityRow{"UnreadableTextKeepsTheValue", 25000, "2.5", "two", "2.5"},
                      QuantityRow{"EmptyTextKeepsTheValue", 25000, "2.5", "", "2.5"},
                      QuantityRow{"TypedPlainDecimal", 25000, "2.5", "0.0001", "0.0001"},
                      QuantityRow{"TieRoundsDownToEven", 25000, "2.5", "0.00025", "0.0002"},
                      QuantityRow{"TieRoundsUpToEven", 25000, "2.5", "0.00035", "0.0004"},
                      QuantityRow{"Negative", 25000, "2.5", "-3.75", "-3.75"},
                      QuantityRow{"LargestValueStaysAtTheLimit", std::numeric_limits<TCurrency>::max(),
                                  "922,337,203,685,477.6", nullptr, "922337203685478.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorOperations, AQuantityBeyondTheStoresRangeIsRefusedWithAMessageAndTheLastValueIsWritten)
{
    add(Item("S1", "T", "M", true, 25000));
    Answers answers;
    answers
        .dialog([](TStock_CRUD& d) {
            d.ui.jfedt_Quantity->setFocus();
            // 1000000000000000 is above the limit of about 922337203685477.58 that a TCurrency can
            // hold. The refused text must leave the earlier 2.5 as the current value, and the
            // operation still ends with mrOk.
            TypeInto(d.ui.jfedt_Quantity, "1000000000000000");
            ClickOk(d);
        })
        .message();
    answers.start();
    EXPECT_EQ(TStock_CRUD::Edit(1), mrOk);
    // A fatal check, because the next line reads the second entry and must not run on a shorter
    // list. Only the start of the message is compared, so the rest of its wording can change.
    ASSERT_EQ(answers.Seen.size(), 2);
    EXPECT_TRUE(answers.Seen[1].startsWith("message: \"1000000000000000\" is out of range.")) << answers.Seen[1].toStdString();
    closeStore();
    EXPECT_EQ(sql("SELECT Quantity FROM Stock WHERE ID = 1"), "2.5");
}

TEST_F(EditorOperations, NotesWithCrLfComeBackByteForByteAndTypedBreaksAreLf)
{
    // Mixes all three kinds of break, and "\n\r\n" holds two of them in a row with an empty line
    // between. The memo shows each as one "\n", so the original bytes cannot be recovered from its
    // text alone.
    const std::string notes = "first\r\nsecond\rthird\n\r\nlast\r\n";
    add(Item("S1", "T", "M", true, 10000, notes));
    add(Item("S2", "T", "M", true, 10000, notes));
    add(Item("S3", "T", "M", true, 10000, notes));
    // Edits one item and confirms it. Each call has its own Answers, whose polling ends with the
    // call, so the three edits do not share steps. All of them need the store to be open, so it is
    // closed only after the last.
    const auto edit = [](TID id, std::function<void(QPlainTextEdit*)> change) {
        Answers answers;
        answers.dialog([change](TStock_CRUD& d) {
            EXPECT_EQ(d.ui.mmo_Notes->toPlainText(), "first\nsecond\nthird\n\nlast\n");
            change(d.ui.mmo_Notes);
            ClickOk(d);
        });
        answers.start();
        EXPECT_EQ(TStock_CRUD::Edit(id), mrOk);
    };
    edit(1, [](QPlainTextEdit*) {});
    // A break typed at the end, after the last loaded one.
    edit(2, [](QPlainTextEdit* memo) {
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "x");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "y");
    });
    // A break typed in the middle: one break more, the loaded ones keep their bytes.
    edit(3, [](QPlainTextEdit* memo) {
        memo->moveCursor(QTextCursor::Start);
        memo->moveCursor(QTextCursor::EndOfLine);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "new");
    });
    closeStore();
    EXPECT_EQ(sql("SELECT hex(Notes) FROM Stock ORDER BY ID"),
              Hex(notes) + "\n" + Hex(notes + "x\ny") + "\n" + Hex("first\r\nnew\nsecond\rthird\n\r\nlast\r\n"));
}

// The view must show the item without offering its lists. Two technologies are stored, yet the
// combo counts are 0 while currentText() still gives "Fibre", so the text does not depend on a
// matching list entry.
TEST_F(EditorOperations, TheDeleteViewShowsTheItemDisabledWithEmptyListsAndDeletesIt)
{
    add(Item("S1", "Fibre", "X1", true, 15000, "a\r\nb"));
    add(Item("S2", "Copper", "X2"));
    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.sbtn_Ok->text(), "Delete");
        // Every input is checked by name, so a control added to the dialog has to be added here as
        // well; the failure text names the one left enabled.
        for (QWidget* w : std::initializer_list<QWidget*>{d.ui.lbledt_SerialNo, d.ui.lbledt_MaterialNo,
                                                          d.ui.lbledt_DOPDescr, d.ui.cbobx_Technology,
                                                          d.ui.cbobx_Module, d.ui.chbx_IsActive, d.ui.mmo_Notes,
                                                          d.ui.jfedt_Quantity})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d.ui.sbtn_Ok->isEnabled());
        EXPECT_TRUE(d.ui.sbtn_Cancel->isEnabled());
        EXPECT_EQ(d.ui.cbobx_Technology->count(), 0);
        EXPECT_EQ(d.ui.cbobx_Module->count(), 0);
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "S1");
        EXPECT_EQ(d.ui.cbobx_Technology->currentText(), "Fibre");
        EXPECT_EQ(d.ui.cbobx_Module->currentText(), "X1");
        EXPECT_EQ(d.ui.mmo_Notes->toPlainText(), "a\nb");
        EXPECT_TRUE(d.ui.chbx_IsActive->isChecked());
        EXPECT_EQ(d.ui.jfedt_Quantity->text(), "1.5");
        ClickOk(d);
    });
    answers.start();
    EXPECT_EQ(TStock_CRUD::Delete(1), mrOk);
    EXPECT_EQ(answers.Seen, QStringList{"dialog: Delete Stock"});
    closeStore();
    EXPECT_EQ(sql("SELECT ID FROM Stock"), "2");
}

TEST_F(EditorOperations, TogglingWritesOnlyTheActiveColumn)
{
    add(Item("S1"));
    closeStore();
    // Values that a full write would change: NULL texts, a local description
    // that does not follow its parts, a quantity with more than four decimals.
    sql("INSERT INTO Stock (ID, SerialNo, MaterialNo, Technology, Module, LocalDescr, DOPDescr, Notes, IsActive, "
        "PrintFlag, Quantity) VALUES (2, 'S2', NULL, 'T', 'M', 'odd', NULL, 'x', 1, NULL, 1.23456789)");
    // Keeps the neighbouring row to show that the update is limited to the given ID. It is read
    // now because the shell needs the closed store.
    const std::string other = row(1);
    openStore();
    Answers answers;
    answers.start();
    EXPECT_EQ(TStock_CRUD::ToggleActive(2), mrOk);
    closeStore();
    // Only IsActive may differ from the inserted row: 1 has become 0. The NULLs, the description
    // "odd" and all eight decimals are still there; 78 is the hexadecimal form of the note "x".
    EXPECT_EQ(row(2), "S2|<null>|T|M|odd|<null>|78|0|<null>|1.23456789");
    EXPECT_EQ(row(1), other);
    openStore();
    EXPECT_EQ(TStock_CRUD::ToggleActive(2), mrOk);
    closeStore();
    EXPECT_EQ(sql("SELECT IsActive FROM Stock WHERE ID = 2"), "1");
    EXPECT_TRUE(answers.Seen.isEmpty());
}

TEST_F(EditorOperations, AnItemAboveTheThirtyTwoBitRangeIsEditedToggledAndDeletedUnderItsOwnId)
{
    const TID big = 5000000000;
    add(Item("S1"));
    add(Item("BIG"), big);
    // 5000000000 minus 4294967296 is 705032704, so this is the row that would be hit if the ID
    // passed through 32 bits anywhere. It has to survive the edit, the toggle and the delete
    // unchanged.
    add(Item("S3"), static_cast<TID>(static_cast<int32_t>(big))); // where a cut ID would land
    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "BIG");
        TypeInto(d.ui.lbledt_SerialNo, "BIG2");
        ClickOk(d);
    });
    // This step is queued for the Delete further down. ToggleActive in between opens no window and
    // so uses up no step, and "BIG2" shows that the delete view reads the edited item.
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "BIG2");
        ClickOk(d);
    });
    answers.start();
    EXPECT_EQ(TStock_CRUD::Edit(big), mrOk);
    EXPECT_EQ(TStock_CRUD::ToggleActive(big), mrOk);
    closeStore();
    EXPECT_EQ(sql("SELECT ID, SerialNo, IsActive FROM Stock ORDER BY ID"),
              "1|S1|1\n705032704|S3|1\n5000000000|BIG2|0");
    openStore();
    EXPECT_EQ(TStock_CRUD::Delete(big), mrOk);
    closeStore();
    EXPECT_EQ(sql("SELECT ID FROM Stock ORDER BY ID"), "1\n705032704");
}

// Add answers mrOk even when the insert is refused, while the other three answer mrAbort, so the
// expected answer is part of each row.
struct FailedWriteRow {
    const char* name;
    const char* trigger; // BEFORE INSERT, UPDATE or DELETE
    const char* message;
    TModalResult answer;
};

class EditorFailedWrite : public CrudFixture, public ::testing::WithParamInterface<FailedWriteRow> {};

// A trigger that raises makes a store that refuses the write.
TEST_P(EditorFailedWrite, IsReportedAfterTheDialogHasClosed)
{
    const FailedWriteRow& p = GetParam();
    // The item has to be added before the trigger exists, otherwise the INSERT case would already
    // fail here. It also fills the lookups, so that Add shows no message of its own beforehand.
    add(Item("S1"));
    closeStore();
    // The trigger is saved in the database file, so it takes effect on the store once that is
    // opened again. RAISE(ABORT) makes the statement fail and undoes what it changed.
    sql(std::string("CREATE TRIGGER refuse BEFORE ") + p.trigger +
        " ON Stock BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    openStore();
    Answers answers;
    const std::string name = p.name;
    // The row's name selects the operation here and below. Toggling shows no dialog, so a dialog
    // step queued for it would stand in front of the message and never fit.
    if (name != "Toggle")
        answers.dialog([](TStock_CRUD& d) { ClickOk(d); });
    answers.message();
    answers.start();
    TModalResult result = mrNone;
    if (name == "Add")
        result = TStock_CRUD::Add();
    else if (name == "Edit")
        result = TStock_CRUD::Edit(1);
    else if (name == "Delete")
        result = TStock_CRUD::Delete(1);
    else
        result = TStock_CRUD::ToggleActive(1);
    EXPECT_EQ(result, p.answer);
    EXPECT_EQ(answers.Seen.last(), QStringLiteral("message: ") + p.message);
    // Toggle gives the message alone; the others give the dialog first and then the message, which
    // shows that the write is attempted after Ok.
    EXPECT_EQ(answers.Seen.size(), name == "Toggle" ? 1 : 2);
    closeStore();
    EXPECT_EQ(sql("SELECT ID, IsActive FROM Stock"), "1|1");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, EditorFailedWrite,
    ::testing::Values(FailedWriteRow{"Add", "INSERT", "Error 100 - Record not added - Aborting", mrOk},
                      FailedWriteRow{"Edit", "UPDATE", "Error 102 - Record not updated - Aborting", mrAbort},
                      FailedWriteRow{"Delete", "DELETE", "Error 104 - Record not updated - Aborting", mrAbort},
                      FailedWriteRow{"Toggle", "UPDATE", "Error 106 - Record not updated - Aborting", mrAbort}),
    [](const auto& info) { return std::string(info.param.name); });
