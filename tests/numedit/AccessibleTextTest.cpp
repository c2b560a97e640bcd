// Numbers put into the edits without key presses, the way a screen reader or
// another assistive tool does: through the accessibility interface. The edit
// takes whatever text it shows when asked for its value.
#include "JFloatEdit.h"
#include "JLabeledFloatEdit.h"
#include "JLabeledIntegerEdit.h"
#include "NumberFormat.h"

#include "EditWindow.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>

namespace {

enum class Path { SetValueText, ReplaceText, InsertText };

// Puts `text` in place of the edit's text through its accessible object.
void SetThroughAccessibility(QWidget* edit, Path path, const QString& text)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(a, nullptr);
    QAccessibleEditableTextInterface* editable = a->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    const int length = a->textInterface()->characterCount();
    switch (path) {
    case Path::SetValueText:
        a->setText(QAccessible::Value, text);
        break;
    case Path::ReplaceText:
        editable->replaceText(0, length, text);
        break;
    case Path::InsertText:
        editable->deleteText(0, length);
        editable->insertText(0, text);
        break;
    }
}

struct AccessibleCase {
    const char* name;
    Path path;
    QString text;
    double value; // what the edit then holds
};

void PrintTo(const AccessibleCase& c, std::ostream* os)
{
    *os << c.name;
}

const AccessibleCase kCases[] = {
    {"SetValueText", Path::SetValueText, QStringLiteral("14"), 14},
    {"ReplaceText", Path::ReplaceText, QStringLiteral("7"), 7},
    {"InsertText", Path::InsertText, QStringLiteral("23"), 23},
};

class AccessibleText : public ::testing::TestWithParam<AccessibleCase> {};

INSTANTIATE_TEST_SUITE_P(Paths, AccessibleText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The font size's edit in the label dialogs.
TEST_P(AccessibleText, TheIntegerEditTakesItWhenAskedAndWhenLeft)
{
    EditWindow<TJLabeledIntegerEdit> w;
    TJLabeledIntegerEdit* edit = w.edit;
    edit->SetValue(11);
    edit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(edit->hasFocus());

    SetThroughAccessibility(edit, GetParam().path, GetParam().text);
    EXPECT_EQ(edit->text(), GetParam().text);
    EXPECT_TRUE(edit->AcceptText());
    EXPECT_EQ(edit->Value(), GetParam().value);

    edit->SetValue(11);
    SetThroughAccessibility(edit, GetParam().path, GetParam().text);
    w.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->Value(), GetParam().value);
}

// The ratio's edit in the label dialogs holds one decimal.
TEST_P(AccessibleText, TheFloatEditTakesItRoundedToItsDecimals)
{
    TJLabeledFloatEdit edit;
    edit.SetDecimals(1);
    edit.SetDisplayFormat(QStringLiteral("#,0.0"));
    edit.SetValue(3);
    SetThroughAccessibility(&edit, GetParam().path, GetParam().text + QStringLiteral(".46"));
    EXPECT_TRUE(edit.AcceptText());
    EXPECT_DOUBLE_EQ(edit.Value(), GetParam().value + 0.5);
    EXPECT_EQ(edit.text(), QString::number(GetParam().value + 0.5, 'f', 1));
}

// The stock editor's quantity: four decimals, stored scaled by 10 000.
TEST_P(AccessibleText, TheQuantityEditTakesIt)
{
    TJFloatEdit edit;
    edit.SetDecimals(4);
    const numedit::ValueRange range = numedit::rangeForScaledInt64(10000);
    edit.SetAcceptedRange(range.min, range.max);
    edit.SetValue(1);
    SetThroughAccessibility(&edit, GetParam().path, GetParam().text + QStringLiteral(".25"));
    EXPECT_DOUBLE_EQ(edit.CurrentValue(), GetParam().value + 0.25);
    EXPECT_TRUE(edit.AcceptText());
    EXPECT_DOUBLE_EQ(edit.Value(), GetParam().value + 0.25);
}

// Text that is no number is refused whatever put it there, and text that
// still shows the value is no change.
TEST(AccessibleTextChecks, RefusedTextAndTheShownValue)
{
    TJLabeledIntegerEdit edit;
    edit.SetValue(11);
    SetThroughAccessibility(&edit, Path::SetValueText, QStringLiteral("11"));
    EXPECT_TRUE(edit.AcceptText());
    EXPECT_EQ(edit.Value(), 11);

    SetThroughAccessibility(&edit, Path::SetValueText, QStringLiteral("abc"));
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    EXPECT_FALSE(edit.AcceptText());
    EXPECT_EQ(edit.Value(), 11);
    EXPECT_EQ(edit.text(), QStringLiteral("11"));
}

} // namespace
