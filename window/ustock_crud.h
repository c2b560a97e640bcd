#pragma once
// The stock editor: the dialog that adds, changes and deletes one stock item,
// and the switch between active and inactive that needs no dialog.
#include "LoadedText.h"
#include "ModalResult.h"
#include "Orm.h"
#include "ui_ustock_crud.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

class TDataMan;
class TOrmStock;

// The data manager; raises when the store could not be opened at start, so
// that a command then fails with a message instead of crashing.
TDataMan& RequireDataMan();

// "Y" for true, "N" for false: the text of the list's Active column.
std::string BoolToYN(bool value);

class TStock_CRUD : public QDialog {
    Q_OBJECT
public:
    // Each operation answers 1 when confirmed (an add also when the store then
    // refused the item) or when the toggle was written, 2 when cancelled, 3
    // when the item was not found or could not be written, 5 for the ID 0.
    static TModalResult Add();
    static TModalResult Edit(TID ID);
    static TModalResult Delete(TID ID);
    static TModalResult ToggleActive(TID ID);

    explicit TStock_CRUD(QWidget* owner = nullptr);
    ~TStock_CRUD() override;

    // The components of the dialog's layout.
    Ui::Stock_CRUD ui;

    // Shows the dialog modally, centred on the screen; answers its modal result.
    TModalResult ShowModal();

    void sbtn_OkClick();
    void sbtn_CancelClick();
    void FormDestroy();

public slots:
    // Escape and the window frame's close button cancel.
    void reject() override;

private:
    void LoadLookups();
    void LoadControls();
    void SaveControls();
    void DisableEditors();
    // A dialog for one operation, with its title and its Ok button's caption.
    static std::unique_ptr<TStock_CRUD> Create(const QString& title, const QString& okCaption);
    // Loads FRecord by ID; false when no item has that ID.
    bool LoadRecord(TID ID);

    std::unique_ptr<TOrmStock> FRecord;
    // The texts as loaded, with what their controls showed then.
    TLoadedText FLoadedSerialNo;
    TLoadedText FLoadedMaterialNo;
    TLoadedText FLoadedTechnology;
    TLoadedText FLoadedModule;
    TLoadedText FLoadedDOPDescr;
    std::string FLoadedNotes;
    QString FShownNotes;
};
