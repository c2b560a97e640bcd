#include "IniFiles.h"

#include "WholeFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// Far beyond any settings file; a larger one (or an endless one) is refused
// rather than read into memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool SameText(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The section name when the line is a section header, else false.
bool SectionOf(const std::string& line, std::string* name)
{
    const std::string t = Trim(line);
    // The length test comes first because front() and back() need a non-empty text; "[]" passes
    // and gives an empty name.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    *name = Trim(t.substr(1, t.size() - 2));
    return true;
}

bool IsComment(const std::string& t)
{
    return t.empty() || t.front() == ';' || t.front() == '#';
}

// Splits "Key=Value"; false for lines without an equals sign.
bool KeyValueOf(const std::string& line, std::string* key, std::string* value)
{
    const std::string t = Trim(line);
    if (IsComment(t))
        return false;
    // The first equals sign splits the line, so "Path=a=b" gives the key "Path" and the value
    // "a=b".
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    if (value)
        *value = Trim(t.substr(eq + 1));
    return true;
}

} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName))
{
    std::string data;
    const TFileStatus status = LoadWholeFile(FFileName, kMaxFileBytes, data);
    if (status.Missing())
        return;
    if (!status.Ok())
        throw EIniFileError("Unable to read \"" + FFileName + "\": " + status.Reason);
    // Lines end at LF; every CR before it belongs to the line end. Taking all
    // of them (not one) means that a line reads the same before and after a
    // save, which writes LF alone.
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        const size_t next = end == std::string::npos ? data.size() : end + 1;
        if (end == std::string::npos)
            end = data.size();
        while (end > start && data[end - 1] == '\r')
            --end;
        FLines.emplace_back(data, start, end - start);
        start = next;
    }
}

int TIniFile::FindKey(const std::string& section, const std::string& key) const
{
    // Lines before the first header belong to no section. Each header sets the flag anew, so a
    // section that appears twice is searched in both places and the first match wins.
    bool inSection = false;
    std::string name;
    std::string lineKey;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (SectionOf(FLines[i], &name))
            inSection = SameText(name, section);
        else if (inSection && KeyValueOf(FLines[i], &lineKey, nullptr) && SameText(lineKey, key))
            return int(i);
    }
    return -1;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const int i = FindKey(section, key);
    // The default stands in for a missing key, not for an empty value: "Key=" gives the empty
    // text.
    if (i < 0)
        return def;
    std::string k;
    std::string value;
    KeyValueOf(FLines[size_t(i)], &k, &value);
    return value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const std::string text = ReadString(section, key, std::string());
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars reads a '-' but no '+': skip a '+' only before a digit, so
    // that "+-5" is no number.
    if (last - first > 1 && first[0] == '+' && first[1] >= '0' && first[1] <= '9')
        ++first;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last)
        return def;
    return value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = key + '=' + value;
    const int found = FindKey(section, key);
    if (found >= 0) {
        // An identical line saves a rewrite of the file. The whole line is compared, so "Key = 5"
        // is still replaced by "Key=5".
        if (FLines[size_t(found)] == line)
            return;
        FLines[size_t(found)] = line;
    } else {
        // Append after the section's last non-empty line, or add the section at the end.
        int sectionStart = -1;
        int insertAt = -1;
        std::string name;
        for (size_t i = 0; i < FLines.size(); ++i) {
            if (SectionOf(FLines[i], &name)) {
                if (sectionStart >= 0)
                    break;
                if (SameText(name, section))
                    sectionStart = insertAt = int(i);
            } else if (sectionStart >= 0 && !Trim(FLines[i]).empty()) {
                // Trailing blank lines stay below the new key: with "[A]", "x=1", "", "[B]"
                // insertAt ends at 1 and the line goes in at index 2.
                insertAt = int(i);
            }
        }
        if (sectionStart >= 0) {
            FLines.insert(FLines.begin() + insertAt + 1, line);
        } else {
            if (!FLines.empty() && !Trim(FLines.back()).empty())
                FLines.emplace_back();
            FLines.push_back('[' + section + ']');
            FLines.push_back(line);
        }
    }
    UpdateFile();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::UpdateFile() const
{
    std::string data;
    for (const std::string& line : FLines) {
        data += line;
        data += '\n';
    }
    const TFileStatus status = SaveWholeFile(FFileName, data);
    if (!status.Ok())
        throw EIniFileError("Unable to write \"" + FFileName + "\": " + status.Reason);
}
