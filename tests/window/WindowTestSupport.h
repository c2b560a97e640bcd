#pragma once
// Shared pieces of the main window's tests: a store seeded in the working
// folder, and a logger that answers every message box as it comes up.
#include "TestFiles.h"
#include "VirtualStringTree.h"
#include "ustock_model.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QMessageBox;
class TStock_MAIN;

// A stock item for the tests; id 0 lets the store choose one.
TOrmStock MakeItem(TID id, const std::string& serial, bool active, const std::string& module = "M",
                   TCurrency quantity = 0, const std::string& notes = "");

// A stock item with every field the sort, filter and CSV tests look at, set
// by name: ItemSpec().Serial("S1").Module("X1").
struct ItemSpec {
    TID id = 0; // 0 lets the store choose
    std::string serial;
    std::string technology = "T";
    std::string module = "M";
    std::string dop;
    std::string notes;
    bool active = true;
    TCurrency quantity = 0;
    std::string material;
    std::string localDescr; // when not empty, in place of the one the setters build

    ItemSpec& Id(TID v) { id = v; return *this; }
    ItemSpec& Serial(std::string v) { serial = std::move(v); return *this; }
    ItemSpec& Technology(std::string v) { technology = std::move(v); return *this; }
    ItemSpec& Module(std::string v) { module = std::move(v); return *this; }
    ItemSpec& Dop(std::string v) { dop = std::move(v); return *this; }
    ItemSpec& Notes(std::string v) { notes = std::move(v); return *this; }
    ItemSpec& Active(bool v) { active = v; return *this; }
    ItemSpec& Quantity(TCurrency v) { quantity = v; return *this; }
    ItemSpec& Material(std::string v) { material = std::move(v); return *this; }
    ItemSpec& LocalDescr(std::string v) { localDescr = std::move(v); return *this; }
};
TOrmStock MakeItem(const ItemSpec& spec);
void SeedItems(const std::vector<ItemSpec>& items);

// The IDs of the rows in the list's order, hidden rows included; -1 for a row
// without a record.
std::vector<TID> RowIDs(TStock_MAIN& w);
// The IDs of the rows the list shows, in its order.
std::vector<TID> VisibleRowIDs(TStock_MAIN& w);
// The IDs of the selected rows in the list's order, hidden rows included.
std::vector<TID> SelectedRowIDs(TStock_MAIN& w);
// The row at that place in the list's order, or nullptr.
PVirtualNode RowAt(TStock_MAIN& w, int index);
// The row of the item with that ID; a test failure and nullptr when none.
PVirtualNode RowOf(TStock_MAIN& w, TID id);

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

// A mouse click on the header of the main window's list, as the user makes
// it: on the middle of the column of that index, or beside every column for
// -1 (the columns must leave room there).
void ClickHeader(TStock_MAIN& w, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton);
// The header image of every column, by index.
std::vector<int> HeaderImages(TStock_MAIN& w);
