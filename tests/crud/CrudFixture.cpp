/*
 * Answers the modal windows that a test opens and sets up the stock database behind them. Steps
 * are queued with message() and dialog() before start(); a timer then hands each new modal window
 * to the next step, and Seen logs what appeared. The fixture opens a store in a temporary
 * directory and publishes it through DataMan. To look at the stored rows with sql() or row(), a
 * test must call closeStore() first.
 */
#include "CrudFixture.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The setters also build LocalDescr: technology "CMOS" and module "Logic" give "CMOS: Logic". ID
// stays 0 and PrintFlag false.
TOrmStock Item(const std::string& serial, const std::string& technology, const std::string& module, bool active,
               TCurrency quantity, const std::string& notes)
{
    TOrmStock item;
    item.SerialNo = serial;
    item.MaterialNo = "MAT-" + serial;
    item.SetTechnology(technology);
    item.SetModule(module);
    item.DOPDescr = "DOP " + serial;
    item.Notes = notes;
    item.IsActive = active;
    item.Quantity = quantity;
    return item;
}

// Upper case, to match what SQLite's hex() returns in row(): "A\n" becomes "410A".
std::string Hex(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toHex().toUpper().toStdString();
}

namespace {

QString TextOf(QWidget* modal)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return box->text();
    return modal->windowTitle();
}

} // namespace

Answers::Answers()
{
    FPoll.setInterval(5);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FWatchdog.setInterval(10000);
    QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
        // Closing the window lets its blocked exec() return, so the test fails instead of hanging.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window was left open: " << TextOf(modal).toStdString();
            Seen << QStringLiteral("left open");
            modal->close();
        }
    });
}

Answers::~Answers()
{
    EXPECT_TRUE(finished()) << "steps done: " << FNext << " of " << FSteps.size();
}

void Answers::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == FLast)
        return;
    // Later ticks must not spend another step on the same window. Only the latest window is
    // remembered, so a dialog that becomes active again after a message above it takes a further
    // step.
    FLast = modal;
    if (FNext >= FSteps.size()) {
        Seen << QStringLiteral("unexpected: ") + TextOf(modal);
        QTimer::singleShot(0, modal, [modal] { modal->close(); });
        return;
    }
    // FNext moves on before the step runs, because a step may itself open a window, whose nested
    // event loop calls Poll again.
    auto step = FSteps[FNext++];
    // Act once the modal loop runs, never inside show().
    QTimer::singleShot(0, modal, [step, modal] { step(modal); });
}

Answers& Answers::message()
{
    FSteps.push_back([this](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        Seen << (box ? QStringLiteral("message: ") : QStringLiteral("not a message: ")) + TextOf(modal);
        QAbstractButton* button = box ? box->defaultButton() : nullptr;
        if (!button && box && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            modal->close();
    });
    return *this;
}

// A window of another kind still uses up the step, but is closed without running it.
Answers& Answers::dialog(DialogStep step)
{
    FSteps.push_back([this, step](QWidget* modal) {
        auto* dialog = qobject_cast<TStock_CRUD*>(modal);
        Seen << (dialog ? QStringLiteral("dialog: ") : QStringLiteral("not the editor: ")) + TextOf(modal);
        if (dialog)
            step(*dialog);
        else
            modal->close();
    });
    return *this;
}

void Answers::start()
{
    FPoll.start();
    FWatchdog.start();
}

void CrudFixture::SetUp()
{
    FDir = std::make_unique<TempWorkDir>();
    openStore();
}

void CrudFixture::TearDown()
{
    closeStore();
    FDir.reset();
}

void CrudFixture::openStore()
{
    FStore = std::make_unique<TDataMan>();
    DataMan = FStore.get();
}

void CrudFixture::closeStore()
{
    // Cleared first, so that the global never points to a freed store.
    DataMan = nullptr;
    FStore.reset();
}

TID CrudFixture::add(TOrmStock item, TID id)
{
    item.ID = id;
    const TID stored = FStore->FClient->Orm().Add(item, true, id != 0);
    EXPECT_NE(stored, 0) << item.SerialNo;
    return stored;
}

// The statement stands inside double quotes on the command line, so it must contain none itself.
// NULL prints as "<null>", which tells it from an empty text.
std::string CrudFixture::sql(const std::string& statement)
{
    EXPECT_EQ(FStore, nullptr) << "the store holds the file locked";
    int status = 0;
    std::string out = runCommand("sqlite3 -batch -cmd '.nullvalue <null>' stock.db \"" + statement + "\" 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Notes come in hex, so line breaks in them cannot split the row.
std::string CrudFixture::row(TID id)
{
    return sql("SELECT SerialNo, MaterialNo, Technology, Module, LocalDescr, DOPDescr, "
               "hex(Notes), IsActive, PrintFlag, Quantity FROM Stock WHERE ID = " +
               std::to_string(id));
}

void ClickOk(TStock_CRUD& dialog)
{
    dialog.ui.sbtn_Ok->click();
}

void ClickCancel(TStock_CRUD& dialog)
{
    dialog.ui.sbtn_Cancel->click();
}

// Replaces the content of a line edit; in other widgets nothing is selected first, so Delete acts
// at the cursor.
void TypeInto(QWidget* edit, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // QTest knows keys for ASCII only; the rest arrives as the text of a key press.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
