#pragma once
// Shared pieces of the main window's tests: a store seeded in the working
// folder, and a logger that answers every message box as it comes up.
#include "TestFiles.h"
#include "ustock_model.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QMessageBox;

// A stock item for the tests; id 0 lets the store choose one.
TOrmStock MakeItem(TID id, const std::string& serial, bool active, const std::string& module = "M",
                   TCurrency quantity = 0, const std::string& notes = "");

// Adds the items to "stock.db" in the working folder and closes it again.
void SeedStore(const std::vector<TOrmStock>& items);

// Answers every message box that comes up modally, by its default button or
// by Answer, and records its text and whether the main window was showing.
class DialogLog {
public:
    DialogLog();
    QStringList Texts;
    QList<bool> MainWindowShown;
    std::function<void(QMessageBox*)> Answer;

private:
    void Poll();
    QTimer FTimer;
    QPointer<QWidget> FLast;
};
