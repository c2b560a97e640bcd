#pragma once
// A fresh working folder with "stock.db", the store opened and closed by the
// test, the sqlite3 shell as the judge of the file, and the modal windows of
// an operation answered step by step.
#include "TempWorkDir.h"
#include "uData.h"
#include "ustock_crud.h"
#include "ustock_model.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A stock item for the tests; id 0 lets the store choose one.
TOrmStock Item(const std::string& serial, const std::string& technology = "T", const std::string& module = "M",
               bool active = true, TCurrency quantity = 10000, const std::string& notes = "");

// The bytes in upper-case hexadecimal, as the sqlite3 shell's hex() gives them.
std::string Hex(const std::string& bytes);

// The steps that answer the modal windows of one operation, in order. Message
// boxes are accepted and their texts recorded; every window seen is named in
// Seen ("message: <text>", "dialog: <title>", or "unexpected: ..." for one
// that no step was left for, which is closed). A window still open after a
// while is closed too, so that a missing step fails the test instead of
// hanging it. The polling stops with the object.

class Answers {
public:
    using DialogStep = std::function<void(TStock_CRUD& dialog)>;

    Answers();
    ~Answers();
    Answers& message();
    Answers& dialog(DialogStep step);
    void start();
    bool finished() const { return FNext >= FSteps.size(); }

    QStringList Seen;

private:
    void Poll();
    std::vector<std::function<void(QWidget*)>> FSteps;
    size_t FNext = 0;
    QPointer<QWidget> FLast;
    QTimer FPoll;
    QTimer FWatchdog;
};

class CrudFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void openStore();
    void closeStore();
    TID add(TOrmStock item, TID id = 0);

    // One statement through the sqlite3 shell, with the store closed; rows
    // by lines, columns by "|".
    std::string sql(const std::string& statement);
    // The texts of the row of that ID, columns by "|", NULL as "<null>".
    std::string row(TID id);

    std::unique_ptr<TempWorkDir> FDir;
    std::unique_ptr<TDataMan> FStore;
};

// The dialog's Ok and Cancel, as the user clicks them.
void ClickOk(TStock_CRUD& dialog);
void ClickCancel(TStock_CRUD& dialog);
// Replaces the text of a line edit as typed keys would, any characters.
void TypeInto(QWidget* edit, const QString& text);
