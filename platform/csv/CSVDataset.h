#pragma once
// TCSVDataset: a table of rows held in memory and kept in one CSV file.
//
// Writing: set FileName, FieldDefs and CSVOptions, CreateDataset (the file is
// not read), then Append / set fields / Post per row; Close writes the whole
// file at once through a temporary file that is renamed into place.
// Reading: set FileName and CSVOptions, Open (the whole file is read and
// parsed; with FirstLineAsFieldNames the header row gives text columns of
// DefaultFieldLength bytes), then First / Next until Eof, reading fields by
// name (names match without regard to ASCII case).
// Only a regular file (links followed) of at most MaxFileSize bytes is read;
// the rows are held compactly, each cell's bytes in one shared buffer.
// A dataset released while open writes nothing. Every failure raises
// ECSVDatasetError with a message meant for the user.
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ECSVDatasetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TFieldType { ftInteger, ftString };

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftString;
    int Size = 0; // bytes of a text column; 0 takes the dataset's DefaultFieldLength
};

class TFieldDefs {
public:
    // Raises "Field needs a name" for an empty name and "Duplicate name ..."
    // when the name is already defined (ASCII letters of any case).
    void Add(const std::string& name, TFieldType dataType, int size = 0);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TFieldDef& operator[](int index) const { return FItems.at(static_cast<size_t>(index)); }
    // Position of the name, or -1.
    int IndexOf(const std::string& name) const;

private:
    std::vector<TFieldDef> FItems;
};

struct TCSVOptions {
    bool FirstLineAsFieldNames = false;
    char Delimiter = ',';
    char QuoteChar = '"';
    std::string LineEnding = "\n";     // written after every row
    bool IgnoreOuterWhitespace = false; // reading: drop blanks and tabs around unquoted text
    bool QuoteOuterWhitespace = true;   // writing: quote values that begin or end with one
    int DefaultFieldLength = 255;
};

class TCSVDataset;

// A column of an open dataset; reads and writes the value of the current row.
class TField {
public:
    const std::string& FieldName() const { return FDef.Name; }
    TFieldType DataType() const { return FDef.DataType; }
    // Bytes a text column holds; 0 for an integer column.
    int Size() const { return FDef.Size; }

    // A text longer than a text column's size is cut to that many bytes (an
    // incomplete UTF-8 character at the cut goes too).
    std::string AsString() const;
    void SetAsString(const std::string& value);
    // An empty value reads as 0; text that is no 32-bit integer raises.
    int32_t AsInteger() const;
    void SetAsInteger(int32_t value);

private:
    friend class TCSVDataset;
    TField(TCSVDataset& dataset, int index, TFieldDef def) : FDataset(&dataset), FIndex(index), FDef(std::move(def)) {}
    TCSVDataset* FDataset;
    int FIndex;
    TFieldDef FDef; // as defined when the dataset was opened
};

class TCSVDataset {
public:
    // The largest file Open reads: 512 MiB. Its rows then take about as much
    // memory again, well inside a desktop's memory.
    static constexpr int64_t MaxFileSize = int64_t(512) << 20;

    TCSVDataset() = default;
    ~TCSVDataset() = default;
    TCSVDataset(const TCSVDataset&) = delete;
    TCSVDataset& operator=(const TCSVDataset&) = delete;

    const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string fileName) { FFileName = std::move(fileName); }
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    const TFieldDefs& FieldDefs() const { return FFieldDefs; }
    TCSVOptions& CSVOptions() { return FOptions; }
    const TCSVOptions& CSVOptions() const { return FOptions; }

    // Opens empty with the columns of FieldDefs; the file is not touched.
    void CreateDataset();
    // Reads and parses the whole file. With FirstLineAsFieldNames the header
    // row replaces FieldDefs. Nothing changes when it fails.
    void Open();
    // Posts a pending row and, when rows were added or the dataset was
    // created empty, writes the file whole. A file that cannot be written
    // leaves no file behind and the dataset open.
    void Close();
    bool Active() const { return FState != State::Inactive; }

    // Starts a new row at the end; its fields can be set until Post.
    void Append();
    void Post();

    void First();
    void Next();
    // True past the last row, and on a dataset without rows or not open.
    // (Not "EOF": <cstdio> takes that name as a macro.)
    bool Eof() const;
    int RecordCount() const { return static_cast<int>(FRows.Count()); }

    // Raises "Field not found : ..." when no column has that name.
    TField& FieldByName(const std::string& name);

private:
    friend class TField;
    enum class State { Inactive, Browse, Insert };

    void CheckActive() const;
    void CheckBrowseMode();
    void OpenFields();
    std::string_view Value(int field) const;
    void SetValue(int field, std::string value);
    std::string Encode() const;

public:
    // The rows: the decoded bytes of all cells one after another in one
    // buffer; of each cell only where it ends (from its row's start), of each
    // row where its bytes and its cells begin. Missing cells at the end of a
    // short row are simply not there. (Public for the file reader only.)
    struct TRows {
        struct Start {
            uint64_t Text;
            uint64_t FirstCell;
        };
        std::string Text;
        std::deque<uint32_t> CellEnds;
        std::deque<Start> Starts;

        size_t Count() const { return Starts.size(); }
        size_t CellCount(size_t row) const;
        std::string_view Cell(size_t row, size_t cell) const;
        void BeginRow();
        // Closes the cell whose bytes were appended to Text since the last one.
        void EndCell();
        void DropLastRow();
    };

private:
    std::string FFileName;
    TFieldDefs FFieldDefs;
    TCSVOptions FOptions;

    State FState = State::Inactive;
    bool FModified = false;
    std::vector<TField> FFields;
    TRows FRows;
    std::vector<std::string> FInsertBuffer;
    size_t FRecNo = 0;
};
