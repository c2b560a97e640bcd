// The editor dialog's layout: places, captions, tab order and focus.
#include "ustock_crud.h"

#include "JFloatEdit.h"
#include "LabeledEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

namespace {

// An editor's object name and its expected geometry in dialog coordinates.
struct Place {
    const char* name;
    QRect rect;
};

// Walks up from the focus widget to the editor that holds it (a combo box
// holds its line edit).
QWidget* EditorOf(QWidget* w, TStock_CRUD& dialog)
{
    // Stops at the direct child of the dialog. A null widget, the dialog itself or a widget
    // outside it climbs to the top and gives null.
    while (w && w->parentWidget() != &dialog)
        w = w->parentWidget();
    return w;
}

} // namespace

TEST(EditorLayout, EditorsAndButtonsStandWhereTheLayoutPutsThem)
{
    TStock_CRUD dialog;
    EXPECT_EQ(dialog.size(), QSize(374, 491));
    // Equal minimum and maximum sizes mean the user can't resize the dialog, so the fixed places
    // below hold.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    const std::vector<Place> places = {
        {"lbledt_SerialNo", QRect(101, 24, 131, 23)},   {"lbledt_MaterialNo", QRect(101, 64, 230, 23)},
        {"mmo_Notes", QRect(101, 272, 230, 90)},        {"chbx_IsActive", QRect(63, 376, 51, 19)},
        {"cbobx_Technology", QRect(101, 104, 191, 23)}, {"cbobx_Module", QRect(101, 144, 192, 23)},
        {"lbledt_DOPDescr", QRect(101, 184, 230, 23)},  {"jfedt_Quantity", QRect(101, 224, 80, 23)},
        {"sbtn_Ok", QRect(64, 432, 103, 28)},           {"sbtn_Cancel", QRect(208, 432, 103, 28)},
    };
    for (const Place& p : places) {
        // Looked up by object name, so renaming a widget breaks this test as much as moving it
        // does.
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(w, nullptr) << p.name;
        if (qobject_cast<QCheckBox*>(w)) {
            // A caption wider than the layout's font needs grows to the left.
            EXPECT_EQ(w->geometry().right(), p.rect.right()) << p.name;
            EXPECT_EQ(w->geometry().top(), p.rect.top()) << p.name;
            EXPECT_LE(w->geometry().left(), p.rect.left()) << p.name;
        } else {
            EXPECT_EQ(w->geometry(), p.rect) << p.name;
        }
    }
    EXPECT_EQ(dialog.ui.chbx_IsActive->text(), "Active");
    EXPECT_EQ(dialog.ui.chbx_IsActive->layoutDirection(), Qt::RightToLeft); // the caption left of the box
    EXPECT_EQ(dialog.ui.sbtn_Ok->text(), "Ok");
    EXPECT_EQ(dialog.ui.sbtn_Cancel->text(), "Cancel");
    for (QToolButton* b : {dialog.ui.sbtn_Ok, dialog.ui.sbtn_Cancel}) {
        // Without focus on click, the editor being typed in keeps the focus when Ok is pressed,
        // and Tab passes over both buttons.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b->accessibleName(), b->text());
    }
}

TEST(EditorLayout, EveryEditorHasItsCaptionBesideIt)
{
    TStock_CRUD dialog;
    struct Caption {
        QWidget* editor;
        const char* text;
        int top;   // of the label; -1 centred on the edit
        int right; // the label's right edge
    };
    // The edits start at x = 101, so a right edge of 90 leaves ten free pixels (91 to 100); the
    // Notes label ends one pixel further right.
    const std::vector<Caption> captions = {
        {dialog.ui.lbledt_SerialNo, "Serial No", -1, 90},      {dialog.ui.lbledt_MaterialNo, "Material No", -1, 90},
        {dialog.ui.lbledt_DOPDescr, "DOP Description", -1, 90}, {dialog.ui.cbobx_Technology, "Technology", 104, 90},
        {dialog.ui.cbobx_Module, "Module", 147, 90},           {dialog.ui.jfedt_Quantity, "Quantity", 227, 90},
        {dialog.ui.mmo_Notes, "Notes", 275, 91},
    };
    for (const Caption& c : captions) {
        QLabel* label = nullptr;
        // The label is found through its buddy link, which also proves that the caption belongs to
        // this editor and not merely that it stands nearby.
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->buddy() == c.editor)
                label = l;
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->geometry().right(), c.right) << c.text;
        // A long caption grows to the left; it must not run out of the dialog.
        EXPECT_GE(label->x(), 0) << c.text;
        if (c.top >= 0) {
            EXPECT_EQ(label->y(), c.top) << c.text;
            EXPECT_EQ(label->height(), 15) << c.text;
            EXPECT_TRUE(label->alignment() & Qt::AlignRight) << c.text;
        } else {
            // One pixel of play, because QRect::center() works in whole pixels and label and edit
            // may differ in height. An edit at y 24 with height 23 has its centre at (24 + 46) / 2
            // = 35.
            EXPECT_NEAR(label->geometry().center().y(), c.editor->geometry().center().y(), 1) << c.text;
        }
        EXPECT_EQ(c.editor->accessibleName(), c.text);
    }
}

TEST(EditorLayout, TheComboBoxesTakeFreeTextAndTheQuantityShowsItsFormat)
{
    TStock_CRUD dialog;
    for (QComboBox* combo : {dialog.ui.cbobx_Technology, dialog.ui.cbobx_Module}) {
        EXPECT_TRUE(combo->isEditable());
        // Without a completer, typed text is not extended to a list entry.
        EXPECT_EQ(combo->completer(), nullptr);
    }
    EXPECT_EQ(dialog.ui.jfedt_Quantity->DisplayFormat(), "#,##0.##");
    EXPECT_EQ(dialog.ui.jfedt_Quantity->Decimals(), 2);
    // Rounded to the two decimals, 1234.567 becomes 1234.57, and the format adds the group comma.
    dialog.ui.jfedt_Quantity->SetValue(1234.567);
    EXPECT_EQ(dialog.ui.jfedt_Quantity->text(), "1,234.57");
    EXPECT_TRUE(dialog.ui.mmo_Notes->tabChangesFocus());
}

TEST(EditorLayout, TabWalksTheEditorsWithNotesAndActiveThirdAndFourth)
{
    TStock_CRUD dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // QApplication::focusWidget() is null until a window of the application is active, and the key
    // clicks below need a target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.ui.lbledt_SerialNo->setFocus();
    const std::vector<QWidget*> expected = {
        dialog.ui.lbledt_SerialNo, dialog.ui.lbledt_MaterialNo, dialog.ui.mmo_Notes,       dialog.ui.chbx_IsActive,
        dialog.ui.cbobx_Technology, dialog.ui.cbobx_Module,     dialog.ui.lbledt_DOPDescr, dialog.ui.jfedt_Quantity,
        dialog.ui.lbledt_SerialNo};
    // The walk begins with the start editor and then presses Tab eight times, so the ninth entry
    // shows that the order wraps from the quantity back to the serial number.
    std::vector<QWidget*> walked = {EditorOf(QApplication::focusWidget(), dialog)};
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(EditorOf(QApplication::focusWidget(), dialog));
    }
    EXPECT_EQ(walked, expected);
}
