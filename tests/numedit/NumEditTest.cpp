/*
 * Checks how the numeric edits turn typed or assigned text into a value, what they show afterwards
 * and which message they raise on refusal. Typed text is taken when the focus leaves or Return is
 * pressed, so the tests set a known value, type through EditWindow, trigger one of these and
 * compare both value and text. Where a message is expected, the typing runs inside messagesOf,
 * which answers the box from a timer while the test's own code is held up. The expected numbers
 * round ties to the even digit and use a comma for groups and a point for decimals, also under a
 * German locale.
 */
#include "JFloatEdit.h"
#include "JLabeledFloatEdit.h"
#include "JLabeledIntegerEdit.h"

#include "EditWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs `action`, answers every message box that it raises (at once or from
// the event loop right after) with its OK button, and answers their texts.
template <typename Action>
QStringList messagesOf(Action action, int expected)
{
    QStringList texts;
    // Remembers the box already answered, so that a later tick does not record it twice while it
    // is closing. QPointer turns null when the box is deleted, so a new box that happens to get
    // the same address is not mistaken for the old one.
    QPointer<QWidget> last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last || !box->isVisible())
            return;
        last = box;
        texts.append(box->text());
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    });
    // The timer has to run before the action starts: a modal box spins its own event loop inside
    // action(), and nothing after that call runs until the box is answered.
    poll.start(10);
    // The wait that follows covers messages raised from the event loop after the action has
    // returned. With expected = 0 its condition holds at once, so only the short wait after it can
    // reveal a stray message.
    action();
    (void)QTest::qWaitFor([&] { return texts.size() >= expected; }, 5000);
    // A message that should not have come would show up here.
    QTest::qWait(50);
    // A non-fatal check, so the texts are returned even when the count is wrong and the caller's
    // own comparisons still run.
    EXPECT_EQ(texts.size(), expected) << texts.join(QStringLiteral(" | ")).toStdString();
    return texts;
}

TEST(NumEditFloatEdit, SettingValueRoundsToDecimalsAndShowsTheFormat)
{
    TJFloatEdit edit;
    edit.SetDisplayFormat(QStringLiteral("#,##0.##"));
    edit.SetDecimals(2);
    edit.SetValue(1.2345);
    EXPECT_EQ(edit.Value(), 1.23);
    EXPECT_EQ(edit.text(), QStringLiteral("1.23"));
    edit.SetValue(1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1,234.5"));
    // The double nearest to 2.675 lies slightly below it, and plain binary rounding could give
    // 2.67. The edit has to round the decimal number as written: the tie goes to the even digit,
    // 2.68.
    edit.SetValue(2.675);
    EXPECT_EQ(edit.Value(), 2.68);
    // Rounds to zero and must not be shown as "-0".
    edit.SetValue(-0.001);
    EXPECT_EQ(edit.text(), QStringLiteral("0"));

    edit.SetValue(std::nan(""));
    EXPECT_EQ(edit.Value(), 0.0);

    // Reducing the decimals rounds the value already held, without another SetValue. 3.25 is a tie
    // between 3.2 and 3.3, and the even digit wins.
    edit.SetValue(3.25);
    edit.SetDecimals(1);
    EXPECT_EQ(edit.Value(), 3.2);
    edit.SetDisplayFormat(QStringLiteral("#,0.0"));
    edit.SetValue(3);
    EXPECT_EQ(edit.text(), QStringLiteral("3.0"));
}

// One typed text, the value held after the focus has left, and the text shown then.
struct TypedRow {
    const char* typed;
    double value;
    const char* shown;
};

class NumEditTypedText : public ::testing::TestWithParam<TypedRow> {};

TEST_P(NumEditTypedText, IsAcceptedWhenTheFocusLeaves)
{
    const TypedRow& row = GetParam();
    EditWindow<TJFloatEdit> w;
    w.edit->SetValue(1);
    // The value is compared twice: inside the action while the typed text is still pending, and
    // again after the focus change. With 0 expected messages a refusal fails the test.
    const QStringList texts = messagesOf([&] {
        w.type(QString::fromUtf8(row.typed));
        // Nothing is taken while the user is still typing.
        EXPECT_EQ(w.edit->Value(), 1.0);
        w.other->setFocus(Qt::TabFocusReason);
    }, 0);
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(w.edit->Value(), row.value);
    EXPECT_EQ(w.edit->text(), QString::fromUtf8(row.shown));
}

// The rows run with the edit's default settings. 12.345 and 12.355 are both ties, going down to
// 12.34 and up to 12.36 because the last digit kept is even. Grouped input and surrounding spaces
// are accepted, and -0.004 loses its sign along with its digits.
INSTANTIATE_TEST_SUITE_P(Texts, NumEditTypedText,
    ::testing::Values(
        TypedRow{"12.345", 12.34, "12.34"},
        TypedRow{"12.355", 12.36, "12.36"},
        TypedRow{"1234.5", 1234.5, "1,234.5"},
        TypedRow{"1,234.5", 1234.5, "1,234.5"},
        TypedRow{" 7 ", 7, "7"},
        TypedRow{"-0.004", 0, "0"},
        TypedRow{"-3.5", -3.5, "-3.5"}));

// Return takes the text just as leaving does, but the focus stays in the edit.
TEST(NumEditFloatEdit, ReturnAcceptsTypedText)
{
    EditWindow<TJFloatEdit> w;
    w.type(QStringLiteral("4.5"));
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->Value(), 4.5);
    EXPECT_TRUE(w.edit->hasFocus());
}

// One text that the edit must refuse, with the exact message it raises.
struct RefusedRow {
    const char* typed;
    const char* message;
};

class NumEditRefusedText : public ::testing::TestWithParam<RefusedRow> {};

// The display must return to the grouped form "1,234.5", which shows that the text is rebuilt from
// the held value. Asking the window for its focus widget, not the application, keeps that check
// independent of which window is active after the box closes.
TEST_P(NumEditRefusedText, IsAnsweredWithAMessageAndTheLastValueComesBack)
{
    const RefusedRow& row = GetParam();
    EditWindow<TJFloatEdit> w;
    w.edit->SetValue(1234.5);
    const QStringList texts = messagesOf([&] { w.typeAndLeave(QString::fromUtf8(row.typed)); }, 1);
    EXPECT_EQ(texts, QStringList{QString::fromUtf8(row.message)});
    EXPECT_EQ(w.edit->Value(), 1234.5);
    EXPECT_EQ(w.edit->text(), QStringLiteral("1,234.5"));
    // The focus went where the user sent it.
    EXPECT_EQ(w.window.focusWidget(), w.other);
}

// "1,5" is refused because a comma is valid only in front of a group of three digits, and "1e3"
// because exponents are not read. Empty text gets a message of its own.
INSTANTIATE_TEST_SUITE_P(Texts, NumEditRefusedText,
    ::testing::Values(
        RefusedRow{"abc", "\"abc\" is not a valid number."},
        RefusedRow{"1,5", "\"1,5\" is not a valid number."},
        RefusedRow{"1e3", "\"1e3\" is not a valid number."},
        RefusedRow{"", "Please enter a number."}));

TEST(NumEditFloatEdit, ReturnWithUnreadableTextShowsTheMessageAndKeepsTheFocus)
{
    EditWindow<TJFloatEdit> w;
    w.edit->SetValue(2);
    const QStringList texts = messagesOf([&] {
        w.type(QStringLiteral("x"));
        QTest::keyClick(w.edit, Qt::Key_Return);
    }, 1);
    EXPECT_EQ(texts, QStringList{QStringLiteral("\"x\" is not a valid number.")});
    EXPECT_EQ(w.edit->text(), QStringLiteral("2"));
}

// Switching to another window while typing is not leaving the edit.
TEST(NumEditFloatEdit, WindowDeactivationKeepsTheTypedText)
{
    EditWindow<TJFloatEdit> w;
    w.edit->SetValue(2);
    const QStringList texts = messagesOf([&] {
        w.type(QStringLiteral("abc"));
        // The event goes straight to the edit, so no second window is needed. The focus reason is
        // what sets it apart from leaving by Tab; "abc" would raise a message if it were treated
        // the same way.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(w.edit, &out);
    }, 0);
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(w.edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(w.edit->Value(), 2.0);
}

// Tabbing through the edit without typing shows no message, even where the
// shown text would not read back exactly.
TEST(NumEditFloatEdit, LeavingUntouchedChangesNothing)
{
    EditWindow<TJFloatEdit> w;
    // This format has no decimals, so the text for 2.75 does not carry the fraction. If the edit
    // read its own text back on leaving, the .75 would be lost.
    w.edit->SetDisplayFormat(QStringLiteral("0"));
    w.edit->SetValue(2.75);
    const QStringList texts = messagesOf([&] {
        w.edit->setFocus(Qt::TabFocusReason);
        w.other->setFocus(Qt::TabFocusReason);
    }, 0);
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(w.edit->Value(), 2.75);
}

// Text put into an edit that holds 5, and what CurrentValue then answers.
struct CurrentRow {
    const char* text;
    double current;
};

class NumEditCurrentValue : public ::testing::TestWithParam<CurrentRow> {};

// setText changes the text without a focus change, so nothing has been taken yet. CurrentValue
// looks at the pending text, and the check on Value() makes sure that this reading does not store
// it.
TEST_P(NumEditCurrentValue, ReadsPlainDecimalsElseTheLastValue)
{
    const CurrentRow& row = GetParam();
    TJFloatEdit edit;
    edit.SetValue(5);
    edit.setText(QString::fromUtf8(row.text));
    EXPECT_EQ(edit.CurrentValue(), row.current) << '"' << row.text << '"';
    EXPECT_EQ(edit.Value(), 5.0);
}

// The reading is stricter than on leaving the edit: "1,234.5" is accepted there but gives the last
// value, 5, here. The result is not rounded either, as 1.2345 keeps its four decimals. Unreadable
// and empty texts also fall back to 5.
INSTANTIATE_TEST_SUITE_P(Texts, NumEditCurrentValue,
    ::testing::Values(
        CurrentRow{"7", 7},
        CurrentRow{"1.2345", 1.2345},
        CurrentRow{"-0.5", -0.5},
        CurrentRow{"1234.5", 1234.5},
        CurrentRow{"1,234.5", 5},
        CurrentRow{"", 5},
        CurrentRow{"abc", 5},
        CurrentRow{"1.5x", 5}));

// A grouped text is not read as a plain decimal, yet here it is the display of the held value, so
// the answer is that value.
TEST(NumEditCurrentValue, GroupedDisplayOfTheLastValueGivesThatValue)
{
    TJFloatEdit edit;
    edit.SetValue(1234.5);
    ASSERT_EQ(edit.text(), QStringLiteral("1,234.5"));
    EXPECT_EQ(edit.CurrentValue(), 1234.5);
}

TEST(NumEditFloatEdit, NumbersDoNotFollowTheLocale)
{
    // The default locale is shared by the whole process and is put back at the end. The checks in
    // between are non-fatal, so a failure does not skip that step.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        EditWindow<TJFloatEdit> w;
        // Sets the widget's own locale as well, so neither source of German number rules may
        // influence the edit.
        w.edit->setLocale(QLocale(QLocale::German, QLocale::Germany));
        w.edit->SetValue(1234.56);
        EXPECT_EQ(w.edit->text(), QStringLiteral("1,234.56"));

        // "2,5" means 2.5 in German; here it is no number and is refused,
        // never read as 25.
        const QStringList texts = messagesOf([&] { w.typeAndLeave(QStringLiteral("2,5")); }, 1);
        EXPECT_EQ(texts.size(), 1);
        EXPECT_EQ(w.edit->Value(), 1234.56);

        w.typeAndLeave(QStringLiteral("2.5"));
        EXPECT_EQ(w.edit->Value(), 2.5);
        w.edit->setText(QStringLiteral("3.25"));
        EXPECT_EQ(w.edit->CurrentValue(), 3.25);
    }
    QLocale::setDefault(previous);
}

// Gives each test a new window whose edit accepts only values that still fit a 64-bit integer
// after being multiplied by 10000, and starts it at 5.
class NumEditQuantityGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const numedit::ValueRange r = numedit::rangeForScaledInt64(10000);
        w.edit->SetAcceptedRange(r.min, r.max);
        w.edit->SetValue(5);
    }
    EditWindow<TJFloatEdit> w;
};

// The limit is 2^63 / 10000, about 922337203685477.58. Doubles of this size lie 0.125 apart, so
// that text is held as ...477.625, and times 10000 it rounds to 2^63, one more than the largest
// int64. The highest accepted value is therefore ...477.5. On the negative side the same step
// gives exactly -2^63, which fits, and is shown as ...477.6.
TEST_F(NumEditQuantityGuard, TypedValuesBeyondInt64TimesTenThousandAreRefused)
{
    for (const char* typed : {"922,337,203,685,478", "922337203685477.58", "-922337203685478",
             "99999999999999999999999999"}) {
        const QStringList texts = messagesOf([&] { w.typeAndLeave(QString::fromLatin1(typed)); }, 1);
        // Stops at the first text that is not refused, because the following rounds rely on the
        // edit still holding 5.
        ASSERT_EQ(texts.size(), 1) << typed;
        EXPECT_EQ(w.edit->Value(), 5.0) << typed;
        EXPECT_EQ(w.edit->text(), QStringLiteral("5")) << typed;
    }
    const QStringList texts = messagesOf([&] { w.typeAndLeave(QStringLiteral("922337203685478")); }, 1);
    EXPECT_EQ(texts.value(0),
        QStringLiteral("\"922337203685478\" is out of range. Enter a number from "
                       "-922,337,203,685,477.6 to 922,337,203,685,477.5."));
}

TEST_F(NumEditQuantityGuard, ValuesAtTheLimitsAreTakenAndScaleWithoutOverflow)
{
    for (const char* typed : {"922,337,203,685,477.5", "-922,337,203,685,477.6"}) {
        w.typeAndLeave(QString::fromLatin1(typed));
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(typed));
        const double scaled = std::nearbyint(w.edit->Value() * 10000);
        // The bounds are uneven on purpose: -2^63 is a valid int64, while 2^63 is not.
        EXPECT_TRUE(scaled < 0x1p63 && scaled >= -0x1p63) << typed;
    }
}

// The editor reads the text on confirmation without the focus leaving first.
TEST_F(NumEditQuantityGuard, CurrentValueRefusesTextBeyondTheRange)
{
    // Twenty nines are a finite double beyond the range; 400 nines exceed double itself, which
    // ends near 1.8e308. Both must end in one message and the last value.
    for (const QString& text : {QStringLiteral("99999999999999999999"), QString(400, QLatin1Char('9'))}) {
        w.edit->setText(text);
        // Starts at 0 so that the 5 checked below can only have come from CurrentValue.
        double current = 0;
        const QStringList texts = messagesOf([&] { current = w.edit->CurrentValue(); }, 1);
        EXPECT_EQ(texts.size(), 1);
        EXPECT_EQ(current, 5.0);
        EXPECT_EQ(w.edit->text(), QStringLiteral("5"));
    }
}

// No range is set here, so double's own limit is what refuses the text, and the wording differs
// from the out-of-range message.
TEST(NumEditFloatEdit, NumbersBeyondDoubleAreRefusedWithoutARange)
{
    EditWindow<TJFloatEdit> w;
    w.edit->SetValue(1);
    const QString huge(400, QLatin1Char('9'));
    const QStringList texts = messagesOf([&] { w.typeAndLeave(huge); }, 1);
    EXPECT_EQ(texts, QStringList{QStringLiteral("\"%1\" is too large a number.").arg(huge)});
    EXPECT_EQ(w.edit->Value(), 1.0);
}

// The dialogs place the edit; the label stands to its left, outside it.
TEST(NumEditLabeledEdit, LabelStandsLeftOfTheEditAndFollowsIt)
{
    QWidget parent;
    parent.resize(400, 200);
    auto* edit = new TJLabeledFloatEdit(&parent);
    edit->setObjectName(QStringLiteral("JLabeledFloatEdit1"));
    edit->setGeometry(96, 71, 64, 23);
    edit->SetLabelCaption(QStringLiteral("Wide Bar Ratio"));
    parent.show();

    QLabel* label = edit->EditLabel();
    ASSERT_NE(label, nullptr);
    // The label is a sibling of the edit, not its child. Qt therefore does not move, hide, disable
    // or delete it along with the edit; the edit has to do so itself, and the rest of this test
    // goes through those cases.
    EXPECT_EQ(label->parentWidget(), &parent);
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(label->text(), QStringLiteral("Wide Bar Ratio"));
    EXPECT_EQ(label->objectName(), QStringLiteral("JLabeledFloatEdit1_Label"));
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Wide Bar Ratio"));
    EXPECT_TRUE(label->isVisible());
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. With the edit at 96
    // and a spacing of 6, the label ends where x = 90 begins.
    EXPECT_EQ(label->geometry().right() + 1 + edit->LabelSpacing(), 96);
    EXPECT_EQ(edit->LabelSpacing(), 6);
    EXPECT_NEAR(label->geometry().center().y(), edit->geometry().center().y(), 1);
    EXPECT_GT(label->width(), 0);

    edit->move(200, 100);
    EXPECT_EQ(label->geometry().right() + 1 + 6, 200);
    // Changing the spacing must move the label at once, without the edit being moved.
    edit->SetLabelSpacing(10);
    EXPECT_EQ(label->geometry().right() + 1 + 10, 200);

    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    edit->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    edit->hide();
    EXPECT_FALSE(label->isVisible());
    edit->show();
    EXPECT_TRUE(label->isVisible());

    QWidget other;
    edit->setParent(&other);
    EXPECT_EQ(label->parentWidget(), &other);

    // The plain pointer would dangle after the delete. QPointer turns null when the label is
    // destroyed, which proves that the edit took it along.
    QPointer<QLabel> watch(label);
    delete edit;
    EXPECT_TRUE(watch.isNull());
}

// Designer forms set the edits' own settings by property name.
TEST(NumEditLabeledEdit, SettingsAreProperties)
{
    // setProperty also accepts unknown names and stores them as dynamic properties without effect,
    // so the results are read through the edit's text and getters.
    QWidget parent;
    auto* ratio = new TJLabeledFloatEdit(&parent);
    ratio->setProperty("Decimals", 1);
    ratio->setProperty("DisplayFormat", QStringLiteral("#,0.0"));
    ratio->setProperty("Value", 3.0);
    ratio->setProperty("LabelCaption", QStringLiteral("Wide Bar Ratio"));
    EXPECT_EQ(ratio->text(), QStringLiteral("3.0"));
    EXPECT_EQ(ratio->Decimals(), 1);
    EXPECT_EQ(ratio->EditLabel()->text(), QStringLiteral("Wide Bar Ratio"));
    // A tie at one decimal, rounded to the even digit: 2.2, not 2.3.
    ratio->SetValue(2.25);
    EXPECT_EQ(ratio->Value(), 2.2);

    auto* size = new TJLabeledIntegerEdit(&parent);
    size->setProperty("Value", 11);
    size->setProperty("LabelCaption", QStringLiteral("Font Size"));
    EXPECT_EQ(size->Value(), 11);
    EXPECT_EQ(size->text(), QStringLiteral("11"));
    EXPECT_EQ(size->DisplayFormat(), QStringLiteral("0"));
    EXPECT_EQ(size->EditLabel()->buddy(), size);
}

// One typed text for an edit that holds 11. Refused rows repeat 11 as the value, since the old
// number has to come back.
struct IntegerRow {
    const char* typed;
    int value;           // after leaving the edit
    const char* message; // empty when taken
};

class NumEditIntegerEdit : public ::testing::TestWithParam<IntegerRow> {};

TEST_P(NumEditIntegerEdit, TakesWholeNumbersOnly)
{
    const IntegerRow& row = GetParam();
    EditWindow<TJLabeledIntegerEdit> w;
    w.edit->SetValue(11);
    // An empty message marks a row that is taken, and this decides whether messagesOf waits for
    // one box or for none.
    const bool refused = *row.message != '\0';
    const QStringList texts = messagesOf([&] { w.typeAndLeave(QString::fromUtf8(row.typed)); }, refused ? 1 : 0);
    EXPECT_EQ(texts, refused ? QStringList{QString::fromUtf8(row.message)} : QStringList{});
    EXPECT_EQ(w.edit->Value(), row.value);
    EXPECT_EQ(w.edit->text(), QString::number(row.value));
}

// "8.0" counts as whole because its fraction is zero. "1,000" is refused here although the float
// edit reads grouped input. 2147483647 is the largest int, and one more is answered with the
// range.
INSTANTIATE_TEST_SUITE_P(Texts, NumEditIntegerEdit,
    ::testing::Values(
        IntegerRow{"14", 14, ""},
        IntegerRow{"-3", -3, ""},
        IntegerRow{"8.0", 8, ""},
        IntegerRow{"2147483647", 2147483647, ""},
        IntegerRow{"2.5", 11, "\"2.5\" is not a whole number."},
        IntegerRow{"1,000", 11, "\"1,000\" is not a valid number."},
        IntegerRow{"big", 11, "\"big\" is not a valid number."},
        IntegerRow{"2147483648", 11,
            "\"2147483648\" is out of range. Enter a number from -2147483648 to 2147483647."}));

TEST(NumEditIntegerEdit, AcceptedRangeNarrowsTypedValues)
{
    EditWindow<TJLabeledIntegerEdit> w;
    // The bounds are passed in reverse. The message below names them as 1 to 100, so the edit puts
    // them in order, and the typed 100 shows that the limit itself is accepted.
    w.edit->SetAcceptedRange(100, 1);
    w.edit->SetValue(11);
    const QStringList texts = messagesOf([&] { w.typeAndLeave(QStringLiteral("0")); }, 1);
    EXPECT_EQ(texts, QStringList{QStringLiteral("\"0\" is out of range. Enter a number from 1 to 100.")});
    w.typeAndLeave(QStringLiteral("100"));
    EXPECT_EQ(w.edit->Value(), 100);
}

} // namespace
