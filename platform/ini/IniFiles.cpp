/*
 * Keeps an INI file in memory as a list of lines without their line ends. The constructor loads
 * the list once, reads scan it through FindKey, and a write that changes a line edits the list and
 * then saves the whole of it through UpdateFile. Lines are parsed anew on each scan, so there is
 * no table of keys to keep in step with the text, and comments, blank lines and order survive a
 * save.
 */
#include "IniFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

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
    QFile file(QString::fromStdString(FFileName));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError("Unable to read \"" + FFileName + "\": " + file.errorString().toStdString());
    const QByteArray data = file.readAll();
    std::string line;
    for (char c : data) {
        if (c == '\n') {
            // Windows line ends lose their "\r" here and are saved as "\n" alone.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            FLines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // A last line without a line end is kept; a file that ends in "\n" gets no extra empty line,
    // so repeated saves do not grow it.
    if (!line.empty())
        FLines.push_back(std::move(line));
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
    if (first != last && *first == '+')
        ++first;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed: "12px" gives def, as does "3000000000", which overflows 32
    // bits.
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
    QByteArray data;
    for (const std::string& line : FLines) {
        data.append(line.data(), qsizetype(line.size()));
        data.append('\n');
    }
    QSaveFile file(QString::fromStdString(FFileName));
    // The steps run in this order and stop at the first failure; until commit() succeeds the
    // existing file is untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EIniFileError("Unable to write \"" + FFileName + "\": " + file.errorString().toStdString());
}
