// What the editor writes back of the texts it loaded: edits typed into the
// notes keep every line break the user did not touch, and fields the user
// left alone keep their stored bytes, UTF-8 or not.
#include "CrudFixture.h"

#include "JFloatEdit.h"
#include "LabeledEdit.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Presses keys in the memo: a name in brackets is a key ([Return],
// [CtrlHome] ...), everything else is typed as text.
void Press(QPlainTextEdit* memo, const std::string& script)
{
    // The names allowed in brackets, each with its key and modifier. A script with a new name
    // needs an entry here first.
    static const std::map<std::string, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {"Return", {Qt::Key_Return, Qt::NoModifier}},        {"ShiftReturn", {Qt::Key_Return, Qt::ShiftModifier}},
        {"Backspace", {Qt::Key_Backspace, Qt::NoModifier}},  {"Delete", {Qt::Key_Delete, Qt::NoModifier}},
        {"Home", {Qt::Key_Home, Qt::NoModifier}},            {"End", {Qt::Key_End, Qt::NoModifier}},
        {"CtrlHome", {Qt::Key_Home, Qt::ControlModifier}},   {"CtrlEnd", {Qt::Key_End, Qt::ControlModifier}},
        {"Up", {Qt::Key_Up, Qt::NoModifier}},                {"Down", {Qt::Key_Down, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}},            {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"ShiftDown", {Qt::Key_Down, Qt::ShiftModifier}},    {"SelectAll", {Qt::Key_A, Qt::ControlModifier}},
    };
    for (size_t at = 0; at < script.size();) {
        if (script[at] == '[') {
            // For "[CtrlHome]1" the bracket closes at index 9, so the name is the 8 characters
            // from index 1, and reading goes on at index 10 with the "1".
            const size_t end = script.find(']', at);
            const auto key = keys.find(script.substr(at + 1, end - at - 1));
            // An unknown name stops this script and fails the test. The fatal check returns from
            // the function, which is why Press has to return void.
            ASSERT_NE(key, keys.end()) << script.substr(at);
            QTest::keyClick(memo, key->second.first, key->second.second);
            at = end + 1;
        } else {
            // Plain text runs up to the next bracket. After the last one find() gives npos, which
            // min() cuts to the length of the script, so the loop ends there.
            const size_t end = std::min(script.find('[', at), script.size());
            QTest::keyClicks(memo, QString::fromStdString(script.substr(at, end - at)));
            at = end;
        }
    }
}

} // namespace

// The memo's content before, the script for Press, and the bytes expected in the store afterwards.
// Plain byte strings are used so that a row can hold text that is not UTF-8.
struct NotesRow {
    const char* name;
    std::string loaded;
    std::string keys;
    std::string stored;
};

class EditorNotes : public CrudFixture, public ::testing::WithParamInterface<NotesRow> {};

TEST_P(EditorNotes, KeepTheLoadedBreaksTheUserDidNotTouchAndStoreTypedOnesAsLf)
{
    const NotesRow& p = GetParam();
    add(Item("S1", "T", "M", true, 10000, p.loaded));
    Answers answers;
    answers.dialog([&p](TStock_CRUD& d) {
        d.ui.mmo_Notes->setFocus();
        Press(d.ui.mmo_Notes, p.keys);
        ClickOk(d);
    });
    answers.start();
    EXPECT_EQ(TStock_CRUD::Edit(1), mrOk);
    closeStore();
    // Compared in hexadecimal, because CR, LF and bytes that are not UTF-8 would not come through
    // the shell's line output unambiguously.
    EXPECT_EQ(sql("SELECT hex(Notes) FROM Stock"), Hex(p.stored));
}

// A typed break is always LF, even next to CR LF; a deleted break takes its own bytes with it. In
// "a\r\nb\rc\nd" the first Delete removes "b" and the second its CR, leaving "a\r\nc\nd". "a\n\rb"
// holds two breaks, so X typed between them gives "a\nX\rb". The literal "a\xFC" "b" is split
// because b is a hexadecimal digit and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditorNotes,
    ::testing::Values(
        NotesRow{"Untouched", "a\r\nb\rc\n\r\nd\n", "", "a\r\nb\rc\n\r\nd\n"},
        NotesRow{"TypedAtTheStartAndAtTheEnd", "a\r\nb\r\nc", "[CtrlHome]X[CtrlEnd]Y", "Xa\r\nb\r\ncY"},
        NotesRow{"LinesAddedAfterTheFirstAndAtTheEnd", "a\r\nb\r\nc", "[CtrlHome][End][Return]new[CtrlEnd][Return]end",
                 "a\r\nnew\nb\r\nc\nend"},
        NotesRow{"EditsInSeveralPlaces", "one\r\ntwo\r\nthree\r\nfour\r\nfive", "[CtrlHome]1[Down][Down][End]3[CtrlEnd]5",
                 "1one\r\ntwo\r\nthree3\r\nfour\r\nfive5"},
        NotesRow{"ALineDeletedWithItsBreak", "a\r\nb\rc\nd", "[CtrlHome][Down][Delete][Delete]", "a\r\nc\nd"},
        NotesRow{"ALineInsertedAndAnotherDeleted", "a\r\nb\r\nc\r\nd\r\n", "[CtrlHome]new[Return][CtrlEnd][Up][Backspace][Backspace]",
                 "new\na\r\nb\r\nd\r\n"},
        NotesRow{"ALineJoined", "a\r\nb\nc", "[CtrlHome][End][Delete]", "ab\nc"},
        NotesRow{"ALineJoinedFromBelow", "a\r\nb\rc\n", "[CtrlHome][Down][Backspace]", "ab\rc\n"},
        NotesRow{"ALineSplit", "ab\r\nc", "[CtrlHome][Right][Return]", "a\nb\r\nc"},
        NotesRow{"ABreakTypedWithShift", "a\rb", "[CtrlHome][End][ShiftReturn]x", "a\rx\nb"},
        NotesRow{"TypedNextToABreak", "a\r\nb\rc\n", "[CtrlHome][Down][End]X", "a\r\nbX\rc\n"},
        NotesRow{"TypedOnAnEmptyLineBetweenLfAndCr", "a\n\rb", "[CtrlHome][Down]X", "a\nX\rb"},
        NotesRow{"AnEmptyLineTypedAtTheStart", "a\r\nb", "[CtrlHome][Return]", "\na\r\nb"},
        NotesRow{"TheLastBreakDeleted", "a\r\nb\r\n", "[CtrlEnd][Backspace]", "a\r\nb"},
        NotesRow{"TwoLinesSelectedAndReplaced", "a\r\nb\r\nc\r\nd", "[CtrlHome][Down][ShiftDown][ShiftDown]x",
                 "a\r\nxd"},
        NotesRow{"EverythingReplaced", "a\r\nb", "[SelectAll]new[Return]text", "new\ntext"},
        NotesRow{"BytesThatAreNoUtf8KeptOnAnUntouchedLine", "M\xFCller\r\nx\xFF", "[CtrlHome][Down][End]y",
                 "M\xFCller\r\nx\xFFy"},
        NotesRow{"BytesThatAreNoUtf8KeptBesideAnEdit", "a\xFC" "b\r\nc", "[CtrlHome][End]!", "a\xFC" "b!\r\nc"}),
    [](const auto& info) { return std::string(info.param.name); });

class EditorFields : public CrudFixture {
protected:
    // A row as another tool wrote it: every text holds the bytes 4D FC 6C 6C
    // 65 72, which are no UTF-8.
    void addForeignRow()
    {
        closeStore();
        // A hexadecimal literal lets the bytes reach the table without any text encoding on the
        // way. The local description gets the same bytes, so it does not follow from its parts,
        // and an update that rebuilt it needlessly would show.
        const std::string foreign = "X'4DFC6C6C6572'";
        sql("INSERT INTO Stock (ID, SerialNo, MaterialNo, Technology, Module, LocalDescr, DOPDescr, Notes, IsActive, "
            "PrintFlag, Quantity) VALUES (1, " +
            foreign + ", " + foreign + ", " + foreign + ", " + foreign + ", " + foreign + ", " + foreign + ", " +
            foreign + ", 1, 0, 1)");
        openStore();
    }

    // Runs the step on item 1 and confirms it. The store is closed on return, so texts() can be
    // called directly afterwards, but another edit would need openStore() first.
    void edit(Answers::DialogStep step)
    {
        Answers answers;
        answers.dialog([step](TStock_CRUD& d) {
            step(d);
            ClickOk(d);
        });
        answers.start();
        EXPECT_EQ(TStock_CRUD::Edit(1), mrOk);
        closeStore();
    }

    std::string texts()
    {
        return sql("SELECT hex(SerialNo), hex(MaterialNo), hex(Technology), hex(Module), hex(LocalDescr), "
                   "hex(DOPDescr), hex(Notes), Quantity FROM Stock");
    }
};

// Only the quantity is typed, yet the update covers the whole item. The local description must
// keep its bytes too, since neither technology nor module changed.
TEST_F(EditorFields, TheUserDidNotTouchKeepTheirStoredBytes)
{
    addForeignRow();
    edit([](TStock_CRUD& d) {
        d.ui.jfedt_Quantity->setFocus();
        TypeInto(d.ui.jfedt_Quantity, "7");
    });
    const std::string foreign = "4DFC6C6C6572";
    EXPECT_EQ(texts(), foreign + "|" + foreign + "|" + foreign + "|" + foreign + "|" + foreign + "|" + foreign + "|" +
                           foreign + "|7.0");
}

TEST_F(EditorFields, TheUserChangedAreStoredAsUtf8AndTheOthersKeepTheirBytes)
{
    addForeignRow();
    edit([](TStock_CRUD& d) {
        // In UTF-8 the "ü" takes the two bytes C3 BC, so the serial number changes from
        // 4DFC6C6C6572 to 4DC3BC6C6C6572 although both stand for the same name.
        TypeInto(d.ui.lbledt_SerialNo, QStringLiteral("Müller"));
        TypeInto(d.ui.cbobx_Technology->lineEdit(), QStringLiteral("Fibre"));
        // Typed back to what it showed: that is the loaded text again.
        TypeInto(d.ui.lbledt_DOPDescr, d.ui.lbledt_DOPDescr->text());
    });
    const std::string foreign = "4DFC6C6C6572";
    // The changed technology renews the local description, which joins the UTF-8 bytes of "Fibre:
    // " with the module's untouched stored bytes. The result mixes both encodings, so it can only
    // be compared as hexadecimal.
    EXPECT_EQ(texts(), Hex("Müller") + "|" + foreign + "|" + Hex("Fibre") + "|" + foreign + "|" +
                           Hex("Fibre: ") + foreign + "|" + foreign + "|" + foreign + "|1.0");
}
