#pragma once
// The main window's CSV files: the export of chosen items to a new file and
// the import of new items from one, without the file dialogs.
#include <QString>
#include <vector>

class IRestOrm;
class TCSVDataset;
class TOrmStock;

// Sets the file and the options of both the export and the import; the rest
// keeps the dataset's defaults.
void PrepareCSV(TCSVDataset& csv, const QString& fileName);

// Writes the records, in this order, to a new file: refused with a message
// when an entry of that name exists, and never over one that appears while
// it runs. The dataset's errors pass to the caller.
void ExportStockCSV(const QString& fileName, const std::vector<const TOrmStock*>& records);

// Adds one new item per data row of the file, all in one transaction: a row
// the store refuses shows "Error 200 - Record not added" and the others are
// stored; a store that cannot be written ends the import with one message and
// nothing of the file stored. A file the dataset refuses raises before any add.
void ImportStockCSV(const QString& fileName, IRestOrm& orm);
