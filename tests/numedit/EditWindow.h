#pragma once
// The numeric edits' tests: a window that holds the edit under test.
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A window with the edit under test and a second edit to move the focus to.
template <typename Edit>
class EditWindow {
public:
    EditWindow()
    {
        window.resize(300, 120);
        edit = new Edit(&window);
        edit->setObjectName(QStringLiteral("edit"));
        edit->setGeometry(120, 10, 100, 23);
        other = new QLineEdit(&window);
        other->setGeometry(120, 50, 100, 23);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Replaces the edit's text as a user would and leaves the edit by Tab.
    void typeAndLeave(const QString& text)
    {
        type(text);
        other->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(edit->hasFocus());
    }

    void type(const QString& text)
    {
        // A message box that closed may have left the window inactive.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    QWidget window;
    Edit* edit = nullptr;
    QLineEdit* other = nullptr;
};
