// The CSV reader with the import's options and columns: a file it accepts
// gives the same rows once it is written out again and read back.
#include "CSVDataset.h"
#include "FuzzSupport.h"

#include <vector>

namespace {

// The columns the import reads, of the export's text size.
const char* const kColumns[] = {"Serial Number", "Mat Number", "Technology", "Module", "DOP Description"};

void Prepare(TCSVDataset& csv, const std::string& path)
{
    csv.SetFileName(path);
    csv.CSVOptions().FirstLineAsFieldNames = true;
    csv.CSVOptions().Delimiter = ';';
}

using Rows = std::vector<std::vector<std::string>>;

// The import's reading; false when the dataset refuses the file as the
// import would see it refused.
bool ReadRows(const std::string& path, Rows& rows)
{
    TCSVDataset csv;
    Prepare(csv, path);
    try {
        csv.Open();
        for (const char* name : kColumns)
            csv.FieldByName(name);
    } catch (const ECSVDatasetError&) {
        return false;
    }
    for (csv.First(); !csv.Eof(); csv.Next()) {
        std::vector<std::string> row;
        for (const char* name : kColumns)
            row.push_back(csv.FieldByName(name).AsString());
        rows.push_back(std::move(row));
    }
    return true;
}

std::string Show(const Rows& rows)
{
    std::string out;
    for (const auto& row : rows) {
        out += "\n   ";
        for (const auto& cell : row)
            out += " [" + Escaped(cell) + "]";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size > 8192)
        return -1;
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const std::string in = FuzzPath("in.csv");
    FuzzWriteFile(in, data);
    Rows rows;
    if (!ReadRows(in, rows))
        return 0;

    const std::string out = FuzzPath("out.csv");
    std::remove(out.c_str());
    {
        TCSVDataset csv;
        Prepare(csv, out);
        for (const char* name : kColumns)
            csv.FieldDefs().Add(name, ftString, 255);
        csv.CreateDataset();
        for (const auto& row : rows) {
            csv.Append();
            for (size_t i = 0; i < row.size(); ++i)
                csv.FieldByName(kColumns[i]).SetAsString(row[i]);
            csv.Post();
        }
        csv.Close();
    }
    Rows again;
    FUZZ_CHECK(ReadRows(out, again), "the written file is refused; read from " + Escaped(data) + ":" + Show(rows));
    FUZZ_CHECK(again == rows, "read from " + Escaped(data) + ":" + Show(rows) + "\n  read back:" + Show(again));
    return 0;
}
