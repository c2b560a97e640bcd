#include "CrudFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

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

Answers::Answers()
{
    FWatchdog.setInterval(10000);
    QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window was left open: " << modal->windowTitle().toStdString();
            Seen << QStringLiteral("left open");
            modal->close();
        }
    });
}

Answers::~Answers()
{
    EXPECT_TRUE(finished()) << "steps done: " << FAnswer.stepsDone();
}

Answers& Answers::message()
{
    FAnswer.then([this](QWidget* modal) {
        Seen << QStringLiteral("message: ") + ModalAnswer::messageText(modal);
        answer::acceptMessage()(modal);
    });
    return *this;
}

Answers& Answers::dialog(DialogStep step)
{
    FAnswer.then([this, step](QWidget* modal) {
        auto* dialog = qobject_cast<TStock_CRUD*>(modal);
        Seen << (dialog ? QStringLiteral("dialog: ") + dialog->windowTitle()
                        : QStringLiteral("not the editor: ") + ModalAnswer::messageText(modal));
        if (dialog)
            step(*dialog);
        else
            modal->close();
    });
    return *this;
}

void Answers::start()
{
    FAnswer.start();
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

void TypeInto(QWidget* edit, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}
