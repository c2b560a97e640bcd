#pragma once
// The main window: the stock list, its column order in "config.ini", the
// actions with the tool bar and the menus.
#include "Orm.h"
#include "VirtualStringTree.h"
#include "ui_stock_main.h"

#include <QList>
#include <QIcon>
#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

class QFileDialog;
class QMenu;
class TDataMan;
class TfrxReport;
class TOrmStock;
class TSortList;
class TSortObj;

class TStock_MAIN : public QMainWindow {
    Q_OBJECT
public:
    explicit TStock_MAIN(QWidget* parent = nullptr);
    ~TStock_MAIN() override;

    // The components of the window's layout.
    Ui::Stock_MAIN ui;
    QMenu* PopupMenu1 = nullptr;
    // 0 an upward triangle (ascending key), 1 a downward one (descending key).
    QList<QIcon> VST_Header_Images;
    // The file dialogs of the CSV export and import, made when first needed.
    QFileDialog* SaveDialog = nullptr;
    QFileDialog* OpenDialog = nullptr;
    // The report the label actions build their pages into.
    std::unique_ptr<TfrxReport> frxReport;

    void FormCreate();
    void FormClose();
    void FormDestroy();

    void LoadData();
    void AddNode(TOrmStock* rec);
    // Inline: every comparison of a sort asks for two records.
    TOrmStock* GetRecord(PVirtualNode node) const { return static_cast<TOrmStock*>(ui.LVST->GetNodeData(node)); }
    // The ID of the first selected row in the list's order, hidden rows
    // included; 0 when none is selected.
    TID GetSelectedID() const;
    // The IDs of all selected rows in the list's order, hidden rows included,
    // in decimal joined by commas; empty when none is selected.
    QString GetSelectedIDs() const;
    void LoadColumnOrder();
    void SaveColumnOrder();

    // The status bar's one simple text.
    QString StatusText() const;
    void SetStatusText(const QString& text);

    void LVSTGetText(TVirtualStringTree* Sender, PVirtualNode Node, int Column, TVSTTextType TextType,
                     QString& CellText);
    void LVSTCompareNodes(TVirtualStringTree* Sender, PVirtualNode Node1, PVirtualNode Node2, int Column,
                          int& Result);
    void LVSTHeaderClick(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo);
    void LVSTNodeDblClick(TVirtualStringTree* Sender, PVirtualNode Node);

    // The find panel: showing and hiding it empties the filter text first.
    void ShowFindPanel();
    void HideFindPanel();
    void spbtn_FindCloseClick();
    void btn_ClearClick();
    // Filters the rows by the edit's text and puts the count into the status bar.
    void edt_FilterChange();
    // Hides every row whose record's search text does not hold the filter
    // (bytes, case-sensitive); an empty filter shows every row.
    void ApplyFilter(const std::string& filter);

    // Writes the selected rows, in the list's order, to a new CSV file.
    void ExportCSV();
    // Adds one item per data row of a CSV file.
    void ImportCSV();

    // The notes with every line break (CR LF, CR or LF) replaced by ", ".
    static std::string FormatNotes(const std::string& notes);

    // The comparison of two records for one sort key, as the compare event makes it.
    static int32_t CompareByKey(const TSortObj& key, const TOrmStock& A, const TOrmStock& B);

    // None: the tool bar is the only way to Refresh, so it offers no menu that hides it.
    QMenu* createPopupMenu() override;

public slots:
    void act_AddExecute();
    void act_EditExecute();
    void act_DeleteExecute();
    void act_ToggleActiveExecute();
    void act_FindExecute();
    void act_ExitExecute();
    void act_RefreshExecute();
    void act_PrintBarCodes12mmExecute();
    void act_ImportCSVExecute();
    void act_ExportCSVExecute();
    void act_ShowInactiveExecute();
    void act_PrintBarCodes9mmExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SetupColumns();
    void SetupActions();

    std::unique_ptr<TDataMan> FDataMan;
    std::unique_ptr<TSortList> FSortList;
    std::unique_ptr<TObjectList<TOrmStock>> FRecords;
};

// The main window, set when the application creates it.
extern TStock_MAIN* Stock_MAIN;
