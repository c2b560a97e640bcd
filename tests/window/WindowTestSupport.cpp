/*
 * Fills a store with test items, then drives and reads the main window as a user would. Seeding
 * goes through a data manager of its own that is gone when SeedStore returns, so it belongs before
 * the window is created. The row helpers walk the tree in its current order and turn nodes into
 * record IDs, while header clicks are sent as real mouse events. Message boxes are logged and
 * answered from a timer, because a modal box holds up the test code that opened it.
 */
#include "WindowTestSupport.h"

#include "uData.h"
#include "ustock_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTreeView>
#include <gtest/gtest.h>

// Derives the other texts from the serial, so "S1" also gives "MAT-S1" and "DOP S1".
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
    // An item with an ID asks the store to keep it; with 0 the store picks the next one. Add
    // answers 0 on failure.
    for (TOrmStock item : items)
        ASSERT_NE(store.FClient->Orm().Add(item, true, item.ID != 0), 0) << item.SerialNo;
}

TOrmStock MakeItem(const ItemSpec& spec)
{
    TOrmStock item;
    item.ID = spec.id;
    item.SerialNo = spec.serial;
    item.MaterialNo = spec.material;
    item.SetTechnology(spec.technology);
    item.SetModule(spec.module);
    // An empty text leaves the field as TOrmStock initialises it.
    if (!spec.localDescr.empty())
        item.LocalDescr = spec.localDescr;
    item.DOPDescr = spec.dop;
    item.Notes = spec.notes;
    item.IsActive = spec.active;
    item.Quantity = spec.quantity;
    return item;
}

void SeedItems(const std::vector<ItemSpec>& items)
{
    std::vector<TOrmStock> records;
    for (const ItemSpec& spec : items)
        records.push_back(MakeItem(spec));
    SeedStore(records);
}

// Includes filtered rows, and gives -1 for a row without a record.
std::vector<TID> RowIDs(TStock_MAIN& w)
{
    std::vector<TID> ids;
    for (PVirtualNode n = w.ui.LVST->GetFirst(); n; n = w.ui.LVST->GetNext(n))
        ids.push_back(w.GetRecord(n) ? w.GetRecord(n)->ID : -1);
    return ids;
}

std::vector<TID> VisibleRowIDs(TStock_MAIN& w)
{
    std::vector<TID> ids;
    for (PVirtualNode n = w.ui.LVST->GetFirst(); n; n = w.ui.LVST->GetNext(n)) {
        if (!w.ui.LVST->IsFiltered(n))
            ids.push_back(w.GetRecord(n) ? w.GetRecord(n)->ID : -1);
    }
    return ids;
}

std::vector<TID> SelectedRowIDs(TStock_MAIN& w)
{
    std::vector<TID> ids;
    for (PVirtualNode n = w.ui.LVST->GetFirstSelected(); n; n = w.ui.LVST->GetNextSelected(n))
        ids.push_back(w.GetRecord(n) ? w.GetRecord(n)->ID : -1);
    return ids;
}

// Returns null when the index is past the last row.
PVirtualNode RowAt(TStock_MAIN& w, int index)
{
    PVirtualNode n = w.ui.LVST->GetFirst();
    for (int i = 0; i < index && n; ++i)
        n = w.ui.LVST->GetNext(n);
    return n;
}

PVirtualNode RowOf(TStock_MAIN& w, TID id)
{
    for (PVirtualNode n = w.ui.LVST->GetFirst(); n; n = w.ui.LVST->GetNext(n))
        if (w.GetRecord(n) && w.GetRecord(n)->ID == id)
            return n;
    ADD_FAILURE() << "no row for " << id;
    return nullptr;
}

void ClickHeader(TStock_MAIN& w, int column, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QHeaderView* header = w.ui.LVST->view()->header();
    QWidget* target = header->viewport();
    // Sections are looked up by logical index, so a moved column is still found. A negative column
    // aims 20 pixels past the last section.
    const QPoint pos = column < 0
        ? QPoint(header->length() + 20, header->height() / 2)
        : QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    ASSERT_LT(pos.x(), target->width()) << "column " << column << " is not on the screen";
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On release the button is no longer among those held down, as Qt reports it for a real
        // mouse.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, held, modifiers);
        QApplication::sendEvent(target, &event);
    }
}

std::vector<int> HeaderImages(TStock_MAIN& w)
{
    std::vector<int> images;
    auto& columns = w.ui.LVST->Header().Columns();
    for (int i = 0; i < columns.Count(); ++i)
        images.push_back(columns[i].ImageIndex());
    return images;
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
    // The same box is seen on many polls but logged once.
    if (!box || box == FLast || !box->isVisible())
        return;
    FLast = box;
    Texts << box->text();
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown = shown || (qobject_cast<TStock_MAIN*>(w) && w->isVisible());
    // Added once per box, so its entries line up with those of Texts.
    MainWindowShown << shown;
    QPointer<QMessageBox> guard(box);
    // Answers only after Poll has returned. The box may be gone by then, hence the guard. Without
    // an Answer the default button is clicked, or else the first one.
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
