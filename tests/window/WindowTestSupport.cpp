#include "WindowTestSupport.h"

#include "uData.h"
#include "ustock_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

TOrmStock MakeItem(TID id, const std::string& serial, bool active, const std::string& module, TCurrency quantity,
                   const std::string& notes)
{
    TOrmStock item;
    item.ID = id;
    item.SerialNo = serial;
    item.MaterialNo = "MAT-" + serial;
    item.SetTechnology("T");
    item.SetModule(module);
    item.DOPDescr = "DOP " + serial;
    item.Notes = notes;
    item.IsActive = active;
    item.Quantity = quantity;
    return item;
}

void SeedStore(const std::vector<TOrmStock>& items)
{
    TDataMan store;
    for (TOrmStock item : items)
        ASSERT_NE(store.FClient->Orm().Add(item, true, item.ID != 0), 0) << item.SerialNo;
}

DialogLog::DialogLog()
{
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
}

void DialogLog::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == FLast || !box->isVisible())
        return;
    FLast = box;
    Texts << box->text();
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown = shown || (qobject_cast<TStock_MAIN*>(w) && w->isVisible());
    MainWindowShown << shown;
    QPointer<QMessageBox> guard(box);
    QTimer::singleShot(0, box, [this, guard] {
        if (!guard)
            return;
        if (Answer) {
            Answer(guard);
        } else if (QAbstractButton* b = guard->defaultButton() ? guard->defaultButton() : guard->buttons().value(0)) {
            b->click();
        }
    });
}
