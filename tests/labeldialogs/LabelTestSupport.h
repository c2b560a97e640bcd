#pragma once
// Shared pieces of the label printing tests: a store seeded in a fresh
// working folder, the real main window over it, and a script that answers the
// modal windows as they come up.
#include "Orm.h"
#include "TempWorkDir.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TStock_MAIN;

// Failure messages show texts as text.
void PrintTo(const QString& text, std::ostream* os);
class TfrxReport;

struct SeedItem {
    std::string SerialNo;
    bool Active = true;
    TID ID = 0; // 0: the store chooses
};

// Answers each modal window that comes up with the next step, in order, and
// records what it was: the object name of a window, "message: <text>" for a
// message box. A window that comes up after the last step is recorded and
// closed, so a test never hangs on it.
class ModalScript {
public:
    using Step = std::function<void(QWidget* modal)>;
    explicit ModalScript(std::vector<Step> steps = {});

    QStringList Seen;

private:
    void Poll();
    std::vector<Step> FSteps;
    size_t FNext = 0;
    QPointer<QWidget> FLast;
    QPointer<QWidget> FCandidate;
    QTimer FTimer;
};

// Clicks the child button of the window that bears the accessible name.
void ClickButton(QWidget* window, const QString& accessibleName);

class LabelPrinting : public ::testing::Test {
protected:
    void TearDown() override;

    // Adds the items to "stock.db" (closed again afterwards); answers their IDs.
    std::vector<TID> Seed(const std::vector<SeedItem>& items);
    void DeleteItem(TID id);
    // Creates the real main window over the store, as the program does.
    TStock_MAIN& OpenMainWindow();
    TfrxReport& Report();

    TempWorkDir FDir;
    std::unique_ptr<TStock_MAIN> FWindow;
};
