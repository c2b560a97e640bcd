/*
 * Answers modal windows from a timer and prepares the store and main window for the label tests.
 * The timer fires inside the event loop of the modal window, so a step can run while the test
 * itself is still waiting in Execute. Seed and DeleteItem each use a short-lived TDataMan, and the
 * tests call them before OpenMainWindow.
 */
#include "LabelTestSupport.h"

#include "uData.h"
#include "ustock_main.h"
#include "ustock_model.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

ModalScript::ModalScript(std::vector<Step> steps) : FSteps(std::move(steps))
{
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
}

// FLast keeps a window from being answered twice in a row. Once another window has been answered
// in between, it counts as new, as a dialog does after its message box.
void ModalScript::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == FLast || !modal->isVisible()) {
        FCandidate = nullptr;
        return;
    }
    // A window counts once it is still the active modal one at the next poll:
    // a dialog shows through for a moment while the window above it closes.
    if (modal != FCandidate) {
        FCandidate = modal;
        return;
    }
    FCandidate = nullptr;
    FLast = modal;
    auto* box = qobject_cast<QMessageBox*>(modal);
    Seen << (box ? QStringLiteral("message: ") + box->text() : modal->objectName());
    Step step = FNext < FSteps.size() ? FSteps[FNext++] : Step([](QWidget* w) { w->close(); });
    QPointer<QWidget> guard(modal);
    // Act once the modal loop runs, never inside show().
    QTimer::singleShot(0, modal, [step, guard] {
        if (guard)
            step(guard);
    });
}

void ClickButton(QWidget* window, const QString& accessibleName)
{
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == accessibleName) {
            button->click();
            return;
        }
    }
    // The window is closed after the failure, since its modal loop would otherwise keep the test
    // waiting.
    ADD_FAILURE() << "no button " << accessibleName.toStdString() << " in " << window->objectName().toStdString();
    window->close();
}

void LabelPrinting::TearDown()
{
    FWindow.reset();
}

std::vector<TID> LabelPrinting::Seed(const std::vector<SeedItem>& items)
{
    std::vector<TID> ids;
    TDataMan store;
    for (const SeedItem& item : items) {
        TOrmStock rec;
        rec.ID = item.ID;
        rec.SerialNo = item.SerialNo;
        rec.MaterialNo = "MAT-" + item.SerialNo;
        rec.SetTechnology("Tech");
        rec.SetModule("Mod " + item.SerialNo);
        rec.IsActive = item.Active;
        // The last argument makes the store take the given ID instead of choosing one.
        ids.push_back(store.FClient->Orm().Add(rec, true, item.ID != 0));
        EXPECT_NE(ids.back(), 0) << item.SerialNo;
    }
    return ids;
}

void LabelPrinting::DeleteItem(TID id)
{
    TDataMan store;
    EXPECT_TRUE(store.FClient->Orm().Delete(TOrmStock::OrmClass(), id));
}

TStock_MAIN& LabelPrinting::OpenMainWindow()
{
    FWindow = std::make_unique<TStock_MAIN>();
    Stock_MAIN = FWindow.get();
    return *FWindow;
}

TfrxReport& LabelPrinting::Report()
{
    return *FWindow->frxReport;
}
