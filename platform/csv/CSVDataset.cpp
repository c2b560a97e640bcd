/*
 * Reads a CSV file into rows of text, lets the caller walk or extend them, and writes them back
 * whole. Open passes the file through RowReader, fits each row to the columns and only then
 * replaces the members; Close encodes the records and hands them to WriteWholeFile. In between, a
 * state of Inactive, Browse or Insert decides what Value and SetValue reach: the record at FRecNo
 * or the pending row in FInsertBuffer. Fields hold no values of their own but go back to the
 * dataset by column index.
 */
#include "CSVDataset.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

const char* const kMissingDataset = "Missing (compatible) underlying dataset, can not open";
const char* const kNotInInsertMode = "Dataset not in edit or insert mode";

[[noreturn]] void Raise(const std::string& message)
{
    throw ECSVDatasetError(message);
}

// Takes the error number as an argument, so errno is captured before building the message can
// change it.
[[noreturn]] void RaiseFileError(const char* what, const std::string& path, int err)
{
    Raise(std::string(what) + " \"" + path + "\": " + std::strerror(err));
}

// Folds only A to Z, so the result does not depend on the locale and the bytes of other UTF-8
// characters stay as they are.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes of the UTF-8 sequence that this byte starts; 0 when it starts none.
size_t SequenceLength(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xF0 && b < 0xF8)
        return 4;
    if (b >= 0xE0 && b < 0xF0)
        return 3;
    if (b >= 0xC0 && b < 0xE0)
        return 2;
    return 0;
}

// Keeps at most `limit` bytes; a UTF-8 character that the cut would split is
// dropped whole, so a cut text stays valid UTF-8.
void CutToBytes(std::string& s, int limit)
{
    // A limit of zero or less leaves the text uncut.
    if (limit <= 0 || s.size() <= static_cast<size_t>(limit))
        return;
    size_t cut = static_cast<size_t>(limit);
    // s[cut] is the first byte to go; if it continues a character, that character's first byte
    // must be found. With the bytes 61 C3 A9 and a limit of 2, s[2] is A9, the lead C3 at 1 has
    // length 2, 1 + 2 exceeds 2, and the cut moves to 1.
    if (IsContinuationByte(s[cut])) {
        size_t start = cut;
        while (start > 0 && cut - start < 3 && IsContinuationByte(s[start - 1]))
            --start;
        if (start > 0) {
            const size_t lead = start - 1;
            const size_t length = SequenceLength(s[lead]);
            // Without a lead byte whose sequence reaches past the cut, the text is not valid UTF-8
            // at this place and the plain byte limit stands.
            if (length > 0 && lead + length > cut)
                cut = lead;
        }
    }
    s.resize(cut);
}

// Gives the size in force: a text column declared with 0 takes DefaultFieldLength, and an integer
// column has 0.
int EffectiveSize(const TFieldDef& def, const TCSVOptions& options)
{
    if (def.DataType != ftString)
        return 0;
    return def.Size > 0 ? def.Size : options.DefaultFieldLength;
}

bool ParseInt32(const std::string& text, int32_t* value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, *value);
    // The whole text must be the number: "12x" stops before the end, "2147483648" is out of range,
    // and from_chars accepts neither a plus sign nor leading blanks.
    return !text.empty() && ec == std::errc() && end == last;
}

// One cell as written: line breaks become LF, and the value is quoted when it
// holds a delimiter, a quote or a line break, or begins or ends with a blank.
void AppendCell(std::string& out, const std::string& raw, const TCSVOptions& options)
{
    std::string value;
    value.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == CR) {
            value += LF;
            if (i + 1 < raw.size() && raw[i + 1] == LF)
                ++i;
        } else {
            value += raw[i];
        }
    }
    // The array has no terminating zero, so its size is passed to the search.
    const char special[] = {options.Delimiter, options.QuoteChar, CR, LF};
    bool quote = value.find_first_of(special, 0, sizeof special) != std::string::npos;
    if (!quote && options.QuoteOuterWhitespace && !value.empty())
        quote = IsBlank(value.front()) || IsBlank(value.back());
    if (!quote) {
        out += value;
        return;
    }
    out += options.QuoteChar;
    for (char c : value) {
        // A quote inside is doubled: with the default quote character a"b is written as "a""b",
        // and ReadQuotedPart turns the pair back into one.
        if (c == options.QuoteChar)
            out += c;
        out += c;
    }
    out += options.QuoteChar;
}

// Reads the bytes of the file as rows of cells. Quoted parts may stand
// anywhere in a cell; a line break inside one becomes LF, two quotes stand
// for one, and the end of the file closes one left open.
class RowReader {
public:
    // Keeps references, so both arguments must outlive the reader. The temporary string in Open
    // lasts long enough because ReadAll runs in the same full expression.
    RowReader(const std::string& data, const TCSVOptions& options) : FData(data), FOptions(options) {}

    std::vector<std::vector<std::string>> ReadAll()
    {
        std::vector<std::vector<std::string>> rows;
        // Each pass takes one row and the loop stops at the end of the data, so a line break after
        // the last row adds no further row.
        while (FPos < FData.size()) {
            std::vector<std::string> row;
            if (AtLineBreak()) {
                // An empty line: no cells at all when it is the first line,
                // else one empty cell.
                if (!rows.empty())
                    row.emplace_back();
                SkipLineBreak();
                rows.push_back(std::move(row));
                continue;
            }
            for (;;) {
                row.push_back(ReadCell());
                if (FPos < FData.size() && FData[FPos] == FOptions.Delimiter) {
                    // Another cell is read after a delimiter even at the end of the data, so "a,"
                    // gives two cells, the second one empty.
                    ++FPos;
                    continue;
                }
                if (AtLineBreak())
                    SkipLineBreak();
                break;
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    bool AtLineBreak() const { return FPos < FData.size() && (FData[FPos] == CR || FData[FPos] == LF); }

    // FPos must be at a CR or LF, which AtLineBreak checks first. CR LF counts as one break; taken
    // as two it would add an empty row.
    void SkipLineBreak()
    {
        if (FData[FPos] == CR && FPos + 1 < FData.size() && FData[FPos + 1] == LF)
            FPos += 2;
        else
            ++FPos;
    }

    // Stops at a delimiter or line break without consuming it, so ReadAll can tell whether another
    // cell follows.
    std::string ReadCell()
    {
        const size_t end = FData.size();
        std::string value;
        size_t quotedUpTo = 0; // blanks before this length came from quotes
        if (FOptions.IgnoreOuterWhitespace)
            while (FPos < end && IsBlank(FData[FPos]))
                ++FPos;
        while (FPos < end) {
            const char c = FData[FPos];
            if (c == FOptions.QuoteChar) {
                ++FPos;
                ReadQuotedPart(value);
                // Protects what has been read so far from the trimming below. A quoted "a "
                // followed by two plain blanks grows to 4 bytes with quotedUpTo at 2, so the
                // quoted blank stays.
                quotedUpTo = value.size();
                continue;
            }
            if (c == FOptions.Delimiter || c == CR || c == LF)
                break;
            value += c;
            ++FPos;
        }
        if (FOptions.IgnoreOuterWhitespace)
            while (value.size() > quotedUpTo && IsBlank(value.back()))
                value.pop_back();
        return value;
    }

    // From just after an opening quote up to and past its closing quote.
    void ReadQuotedPart(std::string& value)
    {
        const size_t end = FData.size();
        while (FPos < end) {
            const char c = FData[FPos];
            if (c == FOptions.QuoteChar) {
                if (FPos + 1 < end && FData[FPos + 1] == FOptions.QuoteChar) {
                    value += c;
                    FPos += 2;
                    continue;
                }
                ++FPos;
                return;
            }
            if (c == CR) {
                value += LF;
                ++FPos;
                if (FPos < end && FData[FPos] == LF)
                    ++FPos;
                continue;
            }
            value += c;
            ++FPos;
        }
    }

    const std::string& FData;
    const TCSVOptions& FOptions;
    size_t FPos = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string ReadWholeFile(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        RaiseFileError("Unable to open file", path, errno);
    std::string data;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        data.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    if (std::ferror(file.get()))
        RaiseFileError("Unable to open file", path, errno);
    return data;
}

// Writes a temporary file beside the target and renames it into place, so
// the target is either the whole new file or not there at all.
void WriteWholeFile(const std::string& path, const std::string& data)
{
    // The temporary file goes into the target's own folder because rename does not work across
    // file systems.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::random_device random;
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name already in use. Only that refusal leads to another random name; a
    // different error is raised at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".~csv%08x.tmp", static_cast<unsigned>(random()));
        temp = (folder / name).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            RaiseFileError("Unable to create file", path, errno);
    }
    if (fd < 0)
        RaiseFileError("Unable to create file", path, EEXIST);

    int err = 0;
    const char* p = data.data();
    size_t left = data.size();
    // write may take fewer bytes than asked, so the loop continues from where it stopped and
    // repeats a call interrupted by a signal.
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        p += written;
        left -= static_cast<size_t>(written);
    }
    // The data is flushed before the rename, so the final name is not given to contents still
    // waiting to be stored.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    // The descriptor is closed after a failure too. err keeps the first error, and the rename runs
    // only when it is still 0.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        RaiseFileError("Unable to create file", path, err);
    }
}

} // namespace

// ---------------------------------------------------------------- TFieldDefs

void TFieldDefs::Add(const std::string& name, TFieldType dataType, int size)
{
    if (name.empty())
        Raise("Field needs a name");
    if (IndexOf(name) >= 0)
        Raise("Duplicate name '" + name + "' in TFieldDefs");
    FItems.push_back(TFieldDef{name, dataType, size});
}

int TFieldDefs::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

// -------------------------------------------------------------------- TField

std::string TField::AsString() const
{
    return FDataset->Value(FIndex);
}

void TField::SetAsString(const std::string& value)
{
    std::string text = value;
    if (DataType() == ftInteger) {
        int32_t number = 0;
        // Empty text is allowed and stays an empty cell. Valid text is stored as given, so "007"
        // remains "007" while AsInteger reads 7.
        if (!text.empty() && !ParseInt32(text, &number))
            Raise("\"" + value + "\" is not a valid integer value");
    } else {
        CutToBytes(text, Size());
    }
    FDataset->SetValue(FIndex, std::move(text));
}

// Parses at every call, whatever the column's type, so text that Open let through unchecked raises
// here.
int32_t TField::AsInteger() const
{
    const std::string& text = FDataset->Value(FIndex);
    int32_t number = 0;
    if (!text.empty() && !ParseInt32(text, &number))
        Raise("\"" + text + "\" is not a valid integer value");
    return number;
}

void TField::SetAsInteger(int32_t value)
{
    FDataset->SetValue(FIndex, std::to_string(value));
}

// --------------------------------------------------------------- TCSVDataset

void TCSVDataset::CreateDataset()
{
    // Creating discards the records held, so an open dataset has to be closed first.
    if (Active())
        Raise("The dataset is already open");
    if (FFieldDefs.Count() == 0)
        Raise(kMissingDataset);
    FRecords.clear();
    OpenFields();
    FState = State::Browse;
    // A new dataset is written at Close even without rows: the header alone.
    FModified = true;
    FRecNo = 0;
}

void TCSVDataset::Open()
{
    if (Active())
        return;
    std::vector<std::vector<std::string>> rows = RowReader(ReadWholeFile(FFileName), FOptions).ReadAll();

    // Build into locals so that a refused file leaves the dataset as it was.
    TFieldDefs defs = FFieldDefs;
    size_t firstData = 0;
    if (FOptions.FirstLineAsFieldNames) {
        // An empty first line arrives as a row without cells, which would leave the dataset
        // without columns.
        if (rows.empty() || rows.front().empty())
            Raise(kMissingDataset);
        defs.Clear();
        for (const std::string& name : rows.front())
            defs.Add(name, ftString, FOptions.DefaultFieldLength);
        firstData = 1;
    } else if (defs.Count() == 0) {
        Raise(kMissingDataset);
    }

    const auto columns = static_cast<size_t>(defs.Count());
    std::vector<std::vector<std::string>> records;
    records.reserve(rows.size() - firstData);
    for (size_t r = firstData; r < rows.size(); ++r) {
        std::vector<std::string>& row = rows[r];
        // A row may be short but not long: with three columns a fourth cell raises "List index (3)
        // out of bounds", while resize fills missing cells with empty text.
        if (row.size() > columns)
            Raise("List index (" + std::to_string(columns) + ") out of bounds");
        row.resize(columns);
        for (size_t c = 0; c < columns; ++c)
            if (defs[static_cast<int>(c)].DataType == ftString)
                CutToBytes(row[c], EffectiveSize(defs[static_cast<int>(c)], FOptions));
        records.push_back(std::move(row));
    }

    // Everything that can refuse the file is done, so the members may now change. OpenFields
    // follows because it builds the fields from FFieldDefs.
    FFieldDefs = std::move(defs);
    FRecords = std::move(records);
    OpenFields();
    FState = State::Browse;
    FModified = false;
    FRecNo = 0;
}

void TCSVDataset::Close()
{
    if (!Active())
        return;
    // Posting a pending row also sets FModified, so the row is part of what is written below.
    CheckBrowseMode();
    // When writing raises, the lines below do not run: the rows and FModified stay, and Close can
    // be called again.
    if (FModified)
        WriteWholeFile(FFileName, Encode());
    FState = State::Inactive;
    FModified = false;
    FFields.clear();
    FRecords.clear();
    FInsertBuffer.clear();
    FRecNo = 0;
}

void TCSVDataset::Append()
{
    CheckActive();
    CheckBrowseMode();
    // Each column starts empty, so a field left unset is written as an empty cell.
    FInsertBuffer.assign(FFields.size(), std::string());
    FState = State::Insert;
}

void TCSVDataset::Post()
{
    CheckActive();
    if (FState != State::Insert)
        Raise(kNotInInsertMode);
    FRecords.push_back(std::move(FInsertBuffer));
    FInsertBuffer.clear();
    // The posted row becomes the current one, so its fields can still be read.
    FRecNo = FRecords.size() - 1;
    FState = State::Browse;
    FModified = true;
}

void TCSVDataset::First()
{
    CheckActive();
    CheckBrowseMode();
    FRecNo = 0;
}

void TCSVDataset::Next()
{
    CheckActive();
    // Next on a pending row posts it and then steps past it: with two records and a third pending,
    // Post sets FRecNo to 2, the step makes it 3, and Eof is true.
    CheckBrowseMode();
    if (FRecNo < FRecords.size())
        ++FRecNo;
}

bool TCSVDataset::Eof() const
{
    switch (FState) {
    case State::Inactive:
        return true;
    case State::Insert:
        // The row being entered is the current one although FRecords does not hold it yet.
        return false;
    case State::Browse:
        break;
    }
    return FRecNo >= FRecords.size();
}

// The reference points into FFields, which Close clears, so it must not be kept beyond that.
TField& TCSVDataset::FieldByName(const std::string& name)
{
    for (TField& field : FFields)
        if (SameText(field.FieldName(), name))
            return field;
    Raise("Field not found : \"" + name + "\"");
}

void TCSVDataset::CheckActive() const
{
    if (!Active())
        Raise("Operation cannot be performed on an inactive dataset");
}

// Callers run this before they move, append or close, so a pending row is posted, not lost.
void TCSVDataset::CheckBrowseMode()
{
    if (FState == State::Insert)
        Post();
}

// Each field gets its own copy of the definition with the size resolved, so later changes to
// FieldDefs or DefaultFieldLength do not affect the open columns.
void TCSVDataset::OpenFields()
{
    FFields.clear();
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        TFieldDef def = FFieldDefs[i];
        def.Size = EffectiveSize(def, FOptions);
        FFields.push_back(TField(*this, i, std::move(def)));
    }
}

const std::string& TCSVDataset::Value(int field) const
{
    // Lasts for the whole program, so the returned reference stays valid when there is no current
    // row.
    static const std::string empty;
    const auto i = static_cast<size_t>(field);
    if (FState == State::Insert)
        return FInsertBuffer.at(i);
    if (FState == State::Browse && FRecNo < FRecords.size())
        return FRecords[FRecNo].at(i);
    return empty;
}

void TCSVDataset::SetValue(int field, std::string value)
{
    // Only the pending row can be changed; posted records are read-only.
    if (FState != State::Insert)
        Raise(kNotInInsertMode);
    FInsertBuffer.at(static_cast<size_t>(field)) = std::move(value);
}

std::string TCSVDataset::Encode() const
{
    std::string out;
    // Header and records share this row writer and so get the same quoting, delimiter and line
    // ending.
    auto appendRow = [&](auto cellOf) {
        for (size_t i = 0; i < FFields.size(); ++i) {
            if (i > 0)
                out += FOptions.Delimiter;
            AppendCell(out, cellOf(i), FOptions);
        }
        out += FOptions.LineEnding;
    };
    if (FOptions.FirstLineAsFieldNames)
        appendRow([&](size_t i) -> const std::string& { return FFields[i].FieldName(); });
    // record[i] is in range because each record has one cell per field, given by Append or by the
    // resize in Open.
    for (const std::vector<std::string>& record : FRecords)
        appendRow([&](size_t i) -> const std::string& { return record[i]; });
    return out;
}
