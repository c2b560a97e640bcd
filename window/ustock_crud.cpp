/*
 * Runs the add, edit, delete and toggle commands on one stock item, each a static call that
 * answers a modal result. The first three build a dialog with Create, put a new or stored item in
 * FRecord, show it through LoadControls and ShowModal, and touch the store again only after mrOk.
 * Add and Edit also fill the drop-downs beforehand and let SaveControls carry the controls back
 * into FRecord. The FLoaded texts link loading with saving: they hold what was stored beside what
 * was shown. Store access goes through RequireDataMan, which throws while no database is open.
 */
#include "ustock_crud.h"

#include "Forms.h"
#include "LoadedText.h"
#include "NumberFormat.h"
#include "TStrings.h"
#include "uData.h"
#include "ustock_model.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

// Quantities are stored as whole ten-thousandths: 1.5 is held as 15000.
constexpr double QuantityScale = 10000.0;

IRestOrm& Orm()
{
    return RequireDataMan().FClient->Orm();
}

// The drop-down entries in their sorted order, letter case ignored; equal
// entries keep the order in which they came.
void SetSortedItems(QComboBox* combo, const TStrings& items)
{
    QStringList texts;
    texts.reserve(items.Count());
    for (const std::string& item : items.Items())
        texts << QString::fromStdString(item);
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // Filling an emptied box can select its first entry and so change the text shown, which is why
    // LoadLookups has to run before LoadControls.
    combo->clear();
    combo->addItems(texts);
}

// The layout's captions fit its font; with a wider one they grow to the left,
// their right edges staying beside their controls.
void FitToTheLeft(QWidget* caption)
{
    const int wanted = caption->sizeHint().width();
    if (wanted <= caption->width())
        return;
    const QRect r = caption->geometry();
    // QRect::right() is left + width - 1, hence the + 1. A caption at left 10, 50 wide, that wants
    // 70 would start at 60 - 70 = -10; it is held at 0 and gets 60, so the right edge still stays
    // at 60.
    caption->setGeometry(std::max(0, r.right() + 1 - wanted), r.top(), std::min(wanted, r.right() + 1), r.height());
}

// Shows the stored text; answers it with what the control made of it.
TLoadedText SetComboText(QComboBox* combo, const std::string& text)
{
    // Deselects first, so that no list entry stays current behind a text that is set freely.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString::fromStdString(text));
    return {text, combo->currentText()};
}

TLoadedText SetEditText(QLineEdit* edit, const std::string& text)
{
    edit->setText(QString::fromStdString(text));
    return {text, edit->text()};
}

// The memo's text with each line break, typed with or without Shift, as one LF.
QString MemoText(const QPlainTextEdit* memo)
{
    // Raw text keeps non-breaking spaces, which toPlainText would turn into plain ones, but it
    // leaves Qt's own separators for the loop to convert.
    QString text = memo->document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

// value x 10 000 in double, rounded to the nearest, ties to even. Typed values
// are kept in range by the edit; a value loaded at the very limit can round
// past it at two decimals, and is held at the limit.
TCurrency ScaledQuantity(double value)
{
    const double scaled = std::nearbyint(value * QuantityScale);
    // 2^63 is exact in double while the largest 64-bit integer is not, so the upper test is >= and
    // the lower one <: -2^63 itself still fits. Casting a value outside these bounds would be
    // undefined.
    constexpr double Limit = 0x1p63;
    if (scaled >= Limit)
        return std::numeric_limits<TCurrency>::max();
    if (scaled < -Limit)
        return std::numeric_limits<TCurrency>::min();
    return static_cast<TCurrency>(scaled);
}

} // namespace

TDataMan& RequireDataMan()
{
    if (!DataMan || !DataMan->FClient)
        throw std::logic_error("The stock database is not open");
    return *DataMan;
}

std::string BoolToYN(bool value)
{
    return value ? "Y" : "N";
}

TStock_CRUD::TStock_CRUD(QWidget* owner) : QDialog(owner)
{
    ui.setupUi(this);
    setFixedSize(374, 491);
    for (QWidget* caption : std::initializer_list<QWidget*>{ui.Label6, ui.Label8, ui.Label10, ui.Label11, ui.chbx_IsActive})
        FitToTheLeft(caption);

    for (QComboBox* combo : {ui.cbobx_Technology, ui.cbobx_Module}) {
        // Typed text is taken as typed: no completion from the stored values.
        combo->setCompleter(nullptr);
        // A line edit stops at 32767 characters by default, which would cut a longer stored text
        // on loading.
        combo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    }
    const numedit::ValueRange range = numedit::rangeForScaledInt64(QuantityScale);
    ui.jfedt_Quantity->SetAcceptedRange(range.min, range.max);

    connect(ui.sbtn_Ok, &QToolButton::clicked, this, [this] { sbtn_OkClick(); });
    connect(ui.sbtn_Cancel, &QToolButton::clicked, this, [this] { sbtn_CancelClick(); });
}

TStock_CRUD::~TStock_CRUD()
{
    FormDestroy();
}

TModalResult TStock_CRUD::ShowModal()
{
    // Create gives the dialog no owner, so the screen is taken from the window active before the
    // dialog opens, or is the primary one when no window is active.
    const QWidget* active = QApplication::activeWindow();
    if (QScreen* s = active ? active->screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    // Has no effect in Delete, where this field is already disabled.
    ui.lbledt_SerialNo->setFocus();
    return exec();
}

void TStock_CRUD::sbtn_OkClick()
{
    done(mrOk);
}

void TStock_CRUD::sbtn_CancelClick()
{
    done(mrCancel);
}

// QDialog's own version would end with 0; going through mrCancel gives callers the same answer as
// the Cancel button.
void TStock_CRUD::reject()
{
    done(mrCancel);
}

void TStock_CRUD::FormDestroy()
{
    FRecord.reset();
}

std::unique_ptr<TStock_CRUD> TStock_CRUD::Create(const QString& title, const QString& okCaption)
{
    auto dialog = std::make_unique<TStock_CRUD>();
    dialog->setWindowTitle(title);
    dialog->ui.sbtn_Ok->setText(okCaption);
    dialog->ui.sbtn_Ok->setAccessibleName(okCaption);
    return dialog;
}

// The constructor reads the row, and an ID still 0 afterwards means none was found. FRecord is
// replaced even then, so callers must stop on false.
bool TStock_CRUD::LoadRecord(TID ID)
{
    FRecord = std::make_unique<TOrmStock>(Orm(), ID);
    return FRecord->ID != 0;
}

// A failed lookup only shows a message and the dialog still opens, since both boxes also accept
// typed text.
void TStock_CRUD::LoadLookups()
{
    TStrings items;
    if (!RequireDataMan().GetDistinctValues(&TOrmStock::OrmClass(), "Technology", &items))
        ShowMessage("Error loading category 1 lookup");
    SetSortedItems(ui.cbobx_Technology, items);
    if (!RequireDataMan().GetDistinctValues(&TOrmStock::OrmClass(), "Module", &items))
        ShowMessage("Error loading category 2 lookup");
    SetSortedItems(ui.cbobx_Module, items);
}

// Needs FRecord set. An ID of 0 marks a new item, shown with empty texts, active checked and
// quantity 1, which SaveControls turns into 10000.
void TStock_CRUD::LoadControls()
{
    // Rows written by other tools may carry negative IDs; they are stored items too.
    const bool stored = FRecord->ID != 0;
    const TOrmStock empty;
    const TOrmStock& rec = stored ? *FRecord : empty;
    FLoadedSerialNo = SetEditText(ui.lbledt_SerialNo, rec.SerialNo);
    FLoadedMaterialNo = SetEditText(ui.lbledt_MaterialNo, rec.MaterialNo);
    FLoadedTechnology = SetComboText(ui.cbobx_Technology, rec.Technology());
    FLoadedModule = SetComboText(ui.cbobx_Module, rec.Module());
    FLoadedDOPDescr = SetEditText(ui.lbledt_DOPDescr, rec.DOPDescr);
    FLoadedNotes = rec.Notes;
    ui.mmo_Notes->setPlainText(QString::fromStdString(FLoadedNotes));
    // Read back from the memo rather than copied from the stored notes, because the memo
    // normalises line breaks: a stored CR LF comes back as one LF and must not look like an edit.
    FShownNotes = MemoText(ui.mmo_Notes);
    ui.chbx_IsActive->setChecked(stored ? rec.IsActive : true);
    ui.jfedt_Quantity->SetValue(stored ? double(rec.Quantity) / QuantityScale : 1.0);
}

// Fields without a control here, such as LocalDescr, keep the values FRecord already had.
void TStock_CRUD::SaveControls()
{
    TOrmStock& rec = *FRecord;
    // Texts the user left alone keep their stored bytes, UTF-8 or not.
    rec.SerialNo = FLoadedSerialNo.Keep(ui.lbledt_SerialNo->text());
    rec.MaterialNo = FLoadedMaterialNo.Keep(ui.lbledt_MaterialNo->text());
    rec.SetTechnology(FLoadedTechnology.Keep(ui.cbobx_Technology->currentText()));
    rec.SetModule(FLoadedModule.Keep(ui.cbobx_Module->currentText()));
    rec.DOPDescr = FLoadedDOPDescr.Keep(ui.lbledt_DOPDescr->text());
    rec.Notes = MergeNotes(FLoadedNotes, FShownNotes, MemoText(ui.mmo_Notes));
    rec.IsActive = ui.chbx_IsActive->isChecked();
    rec.Quantity = ScaledQuantity(ui.jfedt_Quantity->CurrentValue());
}

// The Ok and Cancel buttons stay enabled, so a deletion can still be confirmed. Disabled controls
// still accept values set by code, so LoadControls may follow.
void TStock_CRUD::DisableEditors()
{
    const std::initializer_list<QWidget*> editors = {
        ui.lbledt_SerialNo, ui.lbledt_MaterialNo, ui.lbledt_DOPDescr, ui.cbobx_Technology,
        ui.cbobx_Module,    ui.chbx_IsActive,     ui.mmo_Notes,       ui.jfedt_Quantity};
    for (QWidget* editor : editors)
        editor->setEnabled(false);
}

TModalResult TStock_CRUD::Add()
{
    const auto dialog = Create(QStringLiteral("New Stock"), QStringLiteral("Add"));
    dialog->FRecord = std::make_unique<TOrmStock>();
    dialog->LoadLookups();
    dialog->LoadControls();
    const TModalResult result = dialog->ShowModal();
    if (result == mrOk) {
        dialog->SaveControls();
        // Add answers the new ID, 0 on failure. The result stays mrOk even then, so the main
        // window reloads its list either way.
        if (Orm().Add(*dialog->FRecord, true, false, false) == 0)
            ShowMessage("Error 100 - Record not added - Aborting");
    }
    return result;
}

TModalResult TStock_CRUD::Edit(TID ID)
{
    // The main window passes 0 when no row is selected.
    if (ID == 0)
        return mrIgnore;
    const auto dialog = Create(QStringLiteral("Edit Stock"), QStringLiteral("Update"));
    if (!dialog->LoadRecord(ID)) {
        ShowMessage("Error 101 - Record not found - Aborting");
        return mrAbort;
    }
    dialog->LoadLookups();
    dialog->LoadControls();
    TModalResult result = dialog->ShowModal();
    if (result == mrOk) {
        dialog->SaveControls();
        if (!Orm().Update(*dialog->FRecord)) {
            // Turns the confirmed result into a failure, so the main window does not reload as it
            // would after mrOk.
            result = mrAbort;
            ShowMessage("Error 102 - Record not updated - Aborting");
        }
    }
    return result;
}

TModalResult TStock_CRUD::Delete(TID ID)
{
    if (ID == 0)
        return mrIgnore;
    const auto dialog = Create(QStringLiteral("Delete Stock"), QStringLiteral("Delete"));
    if (!dialog->LoadRecord(ID)) {
        ShowMessage("Error 103 - Record not found - Aborting");
        return mrAbort;
    }
    // The drop-down lists are not loaded, as nothing can be chosen; LoadControls sets the box
    // texts directly.
    dialog->DisableEditors();
    dialog->LoadControls();
    TModalResult result = dialog->ShowModal();
    // The && keeps the store untouched unless the user confirmed.
    if (result == mrOk && !Orm().Delete(TOrmStock::OrmClass(), dialog->FRecord->ID)) {
        result = mrAbort;
        ShowMessage("Error 104 - Record not updated - Aborting");
    }
    return result;
}

TModalResult TStock_CRUD::ToggleActive(TID ID)
{
    if (ID == 0)
        return mrIgnore;
    // The row is read afresh, so the flip starts from the stored state and not from what the list
    // shows, which may be older.
    auto rec = std::make_unique<TOrmStock>(Orm(), ID);
    if (rec->ID == 0) {
        rec.reset();
        ShowMessage("Error 105 - Record not found - Aborting");
        return mrAbort;
    }
    rec->IsActive = !rec->IsActive;
    // Names the one field to write, unlike Edit, which passes the whole record.
    if (Orm().Update(*rec, "IsActive"))
        return mrOk;
    ShowMessage("Error 106 - Record not updated - Aborting");
    return mrAbort;
}
