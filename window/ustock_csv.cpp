#include "ustock_csv.h"

#include "CSVDataset.h"
#include "CSVNumbers.h"
#include "Forms.h"
#include "uData.h"
#include "ustock_crud.h"
#include "ustock_main.h"
#include "ustock_model.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Bytes of every text column of an exported file.
constexpr int CSVTextSize = 255;

// An entry of that name that is no folder, links followed.
bool FileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

// Shows the file dialog modally, made on first use (building one takes a
// while); answers the chosen file's full path, or an empty text when the user
// cancelled. The toolkit's defaults: no title, filter, default extension or
// starting folder, no question before overwriting, and a file to open need
// not exist. The toolkit's own dialog, the same on every desktop.
QString ChooseFile(QWidget* owner, QFileDialog*& dialog, QFileDialog::AcceptMode mode, const char* objectName)
{
    if (!dialog) {
        dialog = new QFileDialog(owner);
        dialog->setObjectName(QString::fromLatin1(objectName));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setAcceptMode(mode);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

void ShowStoreFailure(const QString& fileName, const IRestOrm& orm)
{
    ShowMessage(QStringLiteral("Import of \"%1\" stopped: the store cannot be written (%2). Nothing of the file "
                               "was stored.")
                    .arg(fileName, QString::fromStdString(orm.LastErrorMessage())));
}

} // namespace

void PrepareCSV(TCSVDataset& csv, const QString& fileName)
{
    csv.SetFileName(fileName.toStdString());
    csv.CSVOptions().FirstLineAsFieldNames = true;
    csv.CSVOptions().Delimiter = ';';
}

void ExportStockCSV(const QString& fileName, const std::vector<const TOrmStock*>& records)
{
    TCSVDataset csv;
    PrepareCSV(csv, fileName);
    csv.FieldDefs().Add("Label", ftInteger);
    for (const char* name : {"Serial Number", "Mat Number", "Technology", "Module", "Local Description",
                             "DOP Description", "Notes", "Quantity"})
        csv.FieldDefs().Add(name, ftString, CSVTextSize);
    // An export never writes over a file.
    if (FileExists(fileName)) {
        ShowMessage(QStringLiteral("\"%1\" already exists").arg(fileName));
        return;
    }
    csv.CreateDataset();
    TField& label = csv.FieldByName("Label");
    TField& serial = csv.FieldByName("Serial Number");
    TField& material = csv.FieldByName("Mat Number");
    TField& technology = csv.FieldByName("Technology");
    TField& module = csv.FieldByName("Module");
    TField& localDescr = csv.FieldByName("Local Description");
    TField& dop = csv.FieldByName("DOP Description");
    TField& notes = csv.FieldByName("Notes");
    TField& quantity = csv.FieldByName("Quantity");
    for (const TOrmStock* rec : records) {
        csv.Append();
        label.SetAsInteger(LowInt32(rec->ID));
        serial.SetAsString(rec->SerialNo);
        material.SetAsString(rec->MaterialNo);
        technology.SetAsString(rec->Technology());
        module.SetAsString(rec->Module());
        localDescr.SetAsString(rec->LocalDescr);
        dop.SetAsString(rec->DOPDescr);
        notes.SetAsString(rec->Notes);
        quantity.SetAsString(CurrencyToCSVText(rec->Quantity));
        csv.Post();
    }
    // The file is created here, whole; a dataset released without Close writes nothing.
    csv.Close();
}

void ImportStockCSV(const QString& fileName, IRestOrm& orm)
{
    TCSVDataset csv;
    PrepareCSV(csv, fileName);
    // A FIFO or a device passes; the dataset refuses it by name and kind
    // without waiting on it.
    if (!FileExists(fileName)) {
        ShowMessage(QStringLiteral("\"%1\" does not exist").arg(fileName));
        return;
    }
    // The whole file is read and checked before the first item is stored.
    csv.Open();
    csv.First();
    if (csv.Eof())
        return;
    // A missing column fails here, on the first data row, before any add.
    TField& serial = csv.FieldByName("Serial Number");
    TField& material = csv.FieldByName("Mat Number");
    TField& technology = csv.FieldByName("Technology");
    TField& module = csv.FieldByName("Module");
    TField& dop = csv.FieldByName("DOP Description");

    // One transaction: one disk sync for the whole file, and a program killed
    // halfway leaves the store as it was.
    if (!orm.TransactionBegin(TOrmStock::OrmClass())) {
        ShowStoreFailure(fileName, orm);
        return;
    }
    const auto rollBack = qScopeGuard([&] { orm.RollBack(); });
    for (; !csv.Eof(); csv.Next()) {
        TOrmStock rec;
        rec.SerialNo = serial.AsString();
        rec.MaterialNo = material.AsString();
        rec.SetTechnology(technology.AsString());
        rec.SetModule(module.AsString());
        rec.DOPDescr = dop.AsString();
        rec.IsActive = true;
        rec.PrintFlag = true;
        if (orm.Add(rec, true, false, false) != 0)
            continue;
        if (orm.StoreFailed()) {
            // Let go of the store before the message waits for the user.
            orm.RollBack();
            ShowStoreFailure(fileName, orm);
            return;
        }
        ShowMessage("Error 200 - Record not added");
    }
    if (!orm.Commit())
        ShowStoreFailure(fileName, orm);
}

void TStock_MAIN::ExportCSV()
{
    const QString fileName = ChooseFile(this, SaveDialog, QFileDialog::AcceptSave, "SaveDialog");
    if (fileName.isEmpty())
        return;
    std::vector<const TOrmStock*> records;
    TVirtualStringTree* list = ui.LVST;
    for (PVirtualNode node = list->GetFirstSelected(); node; node = list->GetNextSelected(node))
        if (const TOrmStock* rec = GetRecord(node))
            records.push_back(rec);
    ExportStockCSV(fileName, records);
}

void TStock_MAIN::ImportCSV()
{
    const QString fileName = ChooseFile(this, OpenDialog, QFileDialog::AcceptOpen, "OpenDialog");
    if (fileName.isEmpty())
        return;
    ImportStockCSV(fileName, RequireDataMan().FClient->Orm());
}
