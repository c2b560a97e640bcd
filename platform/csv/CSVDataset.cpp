#include "CSVDataset.h"

#include "WholeFiles.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <sys/stat.h>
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

// Gives the size in force: a text column declared with 0 takes DefaultFieldLength, and an integer
// column has 0.
int EffectiveSize(const TFieldDef& def, const TCSVOptions& options)
{
    if (def.DataType != ftString)
        return 0;
    return def.Size > 0 ? def.Size : options.DefaultFieldLength;
}

bool ParseInt32(std::string_view text, int32_t* value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, *value);
    return !text.empty() && ec == std::errc() && end == last;
}

// One cell as written: line breaks become LF, and the value is quoted when it
// holds a delimiter, a quote or a line break, or begins or ends with a blank.
void AppendCell(std::string& out, std::string_view value, const TCSVOptions& options)
{
    bool quote = false;
    for (const char c : value)
        if (c == options.Delimiter || c == options.QuoteChar || c == CR || c == LF) {
            quote = true;
            break;
        }
    if (!quote && options.QuoteOuterWhitespace && !value.empty())
        quote = IsBlank(value.front()) || IsBlank(value.back());
    if (!quote) {
        out += value;
        return;
    }
    out += options.QuoteChar;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == CR) {
            out += LF;
            if (i + 1 < value.size() && value[i + 1] == LF)
                ++i;
            continue;
        }
        if (c == options.QuoteChar)
            out += c;
        out += c;
    }
    out += options.QuoteChar;
}

// The bytes of a file to read, a buffer at a time. Only a regular file is
// opened, checked before the open and again on the open file (the name may
// have changed in between), and never waiting for a writer: a FIFO, a
// device or a file that is too large is refused before anything is read.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : FPath(path)
    {
        struct stat st {};
        if (const TFileStatus opened = OpenRegularFile(path, FFd, st); !opened.Ok()) {
            if (opened.Errno == EINVAL && S_ISDIR(st.st_mode))
                RaiseFileError("Unable to open file", path, EISDIR);
            if (opened.Errno == EINVAL && st.st_mode != 0 && !S_ISREG(st.st_mode))
                Raise("Unable to open file \"" + path + "\": Is " + FileKindOf(st.st_mode) + ", not a regular file");
            RaiseFileError("Unable to open file", path, opened.Errno);
        }
        try {
            CheckSize(static_cast<uint64_t>(st.st_size));
        } catch (...) {
            ::close(FFd);
            throw;
        }
        FSize = static_cast<uint64_t>(st.st_size);
    }
    ~FileBytes() { ::close(FFd); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    uint64_t Size() const { return FSize; }
    const char* Begin() const { return FBuffer.get() + FPos; }
    const char* End() const { return FBuffer.get() + FLength; }
    bool AtEnd()
    {
        return FPos == FLength && !Fill();
    }
    // The next byte; AtEnd must be false.
    char Peek() const { return FBuffer[FPos]; }
    void Skip(size_t count = 1) { FPos += count; }

private:
    void CheckSize(uint64_t size) const
    {
        if (size > static_cast<uint64_t>(TCSVDataset::MaxFileSize))
            Raise("Unable to open file \"" + FPath + "\": It has " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(TCSVDataset::MaxFileSize >> 20) + " MiB a CSV file may have");
    }
    bool Fill()
    {
        FPos = FLength = 0;
        for (;;) {
            const ssize_t got = ::read(FFd, FBuffer.get(), kBufferSize);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                RaiseFileError("Unable to open file", FPath, errno);
            FLength = static_cast<size_t>(got);
            FRead += FLength;
            // A file that grows while it is read is held to the same limit.
            CheckSize(FRead);
            return FLength > 0;
        }
    }

    std::string FPath;
    int FFd = -1;
    uint64_t FSize = 0;
    uint64_t FRead = 0;
    static constexpr size_t kBufferSize = 65536;
    std::unique_ptr<char[]> FBuffer = std::make_unique<char[]>(kBufferSize);
    size_t FPos = 0;
    size_t FLength = 0;
};

// The length of s cut to at most limit bytes (0: no limit) so that no UTF-8
// character is split: one that the cut would split is dropped whole.
size_t CutLength(std::string_view s, size_t limit)
{
    if (limit == 0 || s.size() <= limit)
        return s.size();
    size_t cut = limit;
    if (IsContinuationByte(s[cut])) {
        size_t start = cut;
        while (start > 0 && cut - start < 3 && IsContinuationByte(s[start - 1]))
            --start;
        if (start > 0) {
            const size_t lead = start - 1;
            const size_t length = SequenceLength(s[lead]);
            if (length > 0 && lead + length > cut)
                cut = lead;
        }
    }
    return cut;
}

// Reads the file's bytes as rows of cells straight into the rows. Quoted parts
// may stand anywhere in a cell; a line break inside one becomes LF, two quotes
// stand for one, and the end of the file closes one left open.
class RowReader {
public:
    RowReader(FileBytes& in, const TCSVOptions& options, TCSVDataset::TRows& rows)
        : FIn(in), FOptions(options), FRows(rows)
    {
        for (char c : {options.Delimiter, options.QuoteChar, CR, LF})
            FSpecial[static_cast<unsigned char>(c)] = true;
    }

    // Reads the next row, each cell cut to its column's size in limits (0 or
    // beyond the end: no cut); false at the end of the file. A row with more
    // cells than maxCells raises.
    bool ReadRow(const std::vector<size_t>& limits, size_t maxCells)
    {
        if (FIn.AtEnd())
            return false;
        FRows.BeginRow();
        if (AtLineBreak()) {
            // An empty line: no cells at all when it is the first line, else
            // one empty cell.
            if (!FFirst)
                FRows.EndCell();
            FFirst = false;
            SkipLineBreak();
            return true;
        }
        FFirst = false;
        for (size_t cell = 0;; ++cell) {
            if (cell >= maxCells)
                Raise("List index (" + std::to_string(maxCells) + ") out of bounds");
            ReadCell(cell < limits.size() ? limits[cell] : 0);
            if (!FIn.AtEnd() && FIn.Peek() == FOptions.Delimiter) {
                FIn.Skip();
                continue;
            }
            if (AtLineBreak())
                SkipLineBreak();
            return true;
        }
    }

private:
    bool AtLineBreak() { return !FIn.AtEnd() && (FIn.Peek() == CR || FIn.Peek() == LF); }

    void SkipLineBreak()
    {
        const bool cr = FIn.Peek() == CR;
        FIn.Skip();
        if (cr && !FIn.AtEnd() && FIn.Peek() == LF)
            FIn.Skip();
    }

    // Bytes of the value: beyond limit + 1 they are only counted, since the
    // value is cut to limit later and the byte after the cut tells whether
    // the cut splits a character.
    void Append(const char* p, size_t n, bool quoted)
    {
        const size_t room = FLimit == 0 ? n : std::min(n, FLimit + 1 - std::min(FLength, FLimit + 1));
        FRows.Text.append(p, room);
        if (room < n && !FDroppedSignificant) {
            // Whether the bytes left out would have kept trailing blanks.
            for (size_t i = room; i < n && !FDroppedSignificant; ++i)
                FDroppedSignificant = quoted || !IsBlank(p[i]);
        }
        FLength += n;
    }

    void ReadCell(size_t limit)
    {
        FLimit = limit;
        FLength = 0;
        FDroppedSignificant = false;
        const size_t start = FRows.Text.size();
        size_t quotedUpTo = 0; // blanks before this length came from quotes
        if (FOptions.IgnoreOuterWhitespace)
            while (!FIn.AtEnd() && IsBlank(FIn.Peek()))
                FIn.Skip();
        while (!FIn.AtEnd()) {
            const char* p = FIn.Begin();
            const char* q = p;
            const char* e = FIn.End();
            while (q < e && !FSpecial[static_cast<unsigned char>(*q)])
                ++q;
            Append(p, static_cast<size_t>(q - p), false);
            FIn.Skip(static_cast<size_t>(q - p));
            if (q == e)
                continue;
            if (*q != FOptions.QuoteChar)
                break;
            FIn.Skip();
            ReadQuotedPart();
            quotedUpTo = FRows.Text.size() - start;
        }
        if (FOptions.IgnoreOuterWhitespace && !FDroppedSignificant)
            while (FRows.Text.size() - start > quotedUpTo && IsBlank(FRows.Text.back()))
                FRows.Text.pop_back();
        FRows.Text.resize(start + CutLength(std::string_view(FRows.Text).substr(start), FLimit));
        FRows.EndCell();
    }

    // From just after an opening quote up to and past its closing quote.
    void ReadQuotedPart()
    {
        while (!FIn.AtEnd()) {
            const char* p = FIn.Begin();
            const char* q = p;
            const char* e = FIn.End();
            while (q < e && *q != FOptions.QuoteChar && *q != CR)
                ++q;
            Append(p, static_cast<size_t>(q - p), true);
            FIn.Skip(static_cast<size_t>(q - p));
            if (q == e)
                continue;
            FIn.Skip();
            if (*q == CR) {
                const char lf = LF;
                Append(&lf, 1, true);
                if (!FIn.AtEnd() && FIn.Peek() == LF)
                    FIn.Skip();
                continue;
            }
            // A quote: doubled it stands for itself, else it closes the part.
            if (FIn.AtEnd() || FIn.Peek() != FOptions.QuoteChar)
                return;
            Append(&FOptions.QuoteChar, 1, true);
            FIn.Skip();
        }
    }

    FileBytes& FIn;
    const TCSVOptions& FOptions;
    TCSVDataset::TRows& FRows;
    bool FSpecial[256] = {};
    bool FFirst = true;
    size_t FLimit = 0;
    size_t FLength = 0;
    bool FDroppedSignificant = false;
};

// The target is either the whole new file or not there at all, and nothing
// at the name is ever replaced.
void WriteWholeFile(const std::string& path, const std::string& data)
{
    if (const TFileStatus created = CreateWholeFile(path, data); !created.Ok())
        RaiseFileError("Unable to create file", path, created.Errno);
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
    return std::string(FDataset->Value(FIndex));
}

void TField::SetAsString(const std::string& value)
{
    if (DataType() == ftInteger) {
        int32_t number = 0;
        if (!value.empty() && !ParseInt32(value, &number))
            Raise("\"" + value + "\" is not a valid integer value");
        FDataset->SetValue(FIndex, value);
    } else {
        FDataset->SetValue(FIndex, value.substr(0, CutLength(value, static_cast<size_t>(Size()))));
    }
}

int32_t TField::AsInteger() const
{
    const std::string_view text = FDataset->Value(FIndex);
    int32_t number = 0;
    if (!text.empty() && !ParseInt32(text, &number))
        Raise("\"" + std::string(text) + "\" is not a valid integer value");
    return number;
}

void TField::SetAsInteger(int32_t value)
{
    FDataset->SetValue(FIndex, std::to_string(value));
}

// --------------------------------------------------------------------- TRows

size_t TCSVDataset::TRows::CellCount(size_t row) const
{
    const uint64_t end = row + 1 < Starts.size() ? Starts[row + 1].FirstCell : CellEnds.size();
    return static_cast<size_t>(end - Starts[row].FirstCell);
}

std::string_view TCSVDataset::TRows::Cell(size_t row, size_t cell) const
{
    if (cell >= CellCount(row))
        return {};
    const Start& start = Starts[row];
    const size_t first = static_cast<size_t>(start.FirstCell);
    const uint32_t begin = cell == 0 ? 0 : CellEnds[first + cell - 1];
    return std::string_view(Text).substr(static_cast<size_t>(start.Text) + begin, CellEnds[first + cell] - begin);
}

void TCSVDataset::TRows::BeginRow()
{
    Starts.push_back(Start{Text.size(), CellEnds.size()});
}

void TCSVDataset::TRows::EndCell()
{
    const uint64_t length = Text.size() - Starts.back().Text;
    if (length > UINT32_MAX)
        Raise("A row of more than 4 GiB cannot be held");
    CellEnds.push_back(static_cast<uint32_t>(length));
}

void TCSVDataset::TRows::DropLastRow()
{
    const Start start = Starts.back();
    Starts.pop_back();
    Text.resize(static_cast<size_t>(start.Text));
    CellEnds.resize(static_cast<size_t>(start.FirstCell));
}

// --------------------------------------------------------------- TCSVDataset

void TCSVDataset::CreateDataset()
{
    if (Active())
        Raise("The dataset is already open");
    if (FFieldDefs.Count() == 0)
        Raise(kMissingDataset);
    FRows = TRows();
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
    FileBytes in(FFileName);
    // Build into locals so that a refused file leaves the dataset as it was.
    TRows rows;
    // The decoded cells never take more bytes than the file.
    rows.Text.reserve(static_cast<size_t>(in.Size()));
    RowReader reader(in, FOptions, rows);
    TFieldDefs defs = FFieldDefs;
    if (FOptions.FirstLineAsFieldNames) {
        if (!reader.ReadRow({}, SIZE_MAX) || rows.CellCount(0) == 0)
            Raise(kMissingDataset);
        defs.Clear();
        for (size_t c = 0; c < rows.CellCount(0); ++c)
            defs.Add(std::string(rows.Cell(0, c)), ftString, FOptions.DefaultFieldLength);
        rows.DropLastRow();
    } else if (defs.Count() == 0) {
        Raise(kMissingDataset);
    }

    std::vector<size_t> limits;
    for (int c = 0; c < defs.Count(); ++c)
        limits.push_back(static_cast<size_t>(EffectiveSize(defs[c], FOptions)));
    while (reader.ReadRow(limits, limits.size())) {
    }

    FFieldDefs = std::move(defs);
    FRows = std::move(rows);
    OpenFields();
    FState = State::Browse;
    FModified = false;
    FRecNo = 0;
}

void TCSVDataset::Close()
{
    if (!Active())
        return;
    CheckBrowseMode();
    if (FModified)
        WriteWholeFile(FFileName, Encode());
    FState = State::Inactive;
    FModified = false;
    FFields.clear();
    FRows = TRows();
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
    FRows.BeginRow();
    for (const std::string& value : FInsertBuffer) {
        FRows.Text += value;
        FRows.EndCell();
    }
    FInsertBuffer.clear();
    FRecNo = FRows.Count() - 1;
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
    CheckBrowseMode();
    if (FRecNo < FRows.Count())
        ++FRecNo;
}

bool TCSVDataset::Eof() const
{
    switch (FState) {
    case State::Inactive:
        return true;
    case State::Insert:
        return false;
    case State::Browse:
        break;
    }
    return FRecNo >= FRows.Count();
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

std::string_view TCSVDataset::Value(int field) const
{
    const auto i = static_cast<size_t>(field);
    if (FState == State::Insert)
        return FInsertBuffer.at(i);
    if (i >= FFields.size())
        throw std::out_of_range("field index out of range");
    if (FState == State::Browse && FRecNo < FRows.Count())
        return FRows.Cell(FRecNo, i);
    return {};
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
    // Room for every cell and delimiter as it stands, before any quoting.
    out.reserve(FRows.Text.size() + FRows.CellEnds.size() + FRows.Count() * FOptions.LineEnding.size() + 4096);
    const auto appendRow = [&](auto cellOf) {
        for (size_t i = 0; i < FFields.size(); ++i) {
            if (i > 0)
                out += FOptions.Delimiter;
            AppendCell(out, cellOf(i), FOptions);
        }
        out += FOptions.LineEnding;
    };
    if (FOptions.FirstLineAsFieldNames)
        appendRow([&](size_t i) { return std::string_view(FFields[i].FieldName()); });
    for (size_t r = 0; r < FRows.Count(); ++r)
        appendRow([&](size_t i) { return FRows.Cell(r, i); });
    return out;
}
