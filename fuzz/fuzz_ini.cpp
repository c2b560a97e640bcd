// The INI file: whatever bytes config.ini holds, saving the program's keys
// leaves every other key reading as before, the saved keys read back as
// written, and a second save changes nothing else either.
#include "FuzzSupport.h"
#include "IniFiles.h"

#include <set>
#include <utility>
#include <vector>

namespace {

// Carriage returns count as blanks, so names from CRLF lines come out without them; blanks inside
// a name stay.
std::string Strip(std::string s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return s.substr(i);
}

// Names that might be sections or keys, found without the reader's rules:
// whatever stands between brackets, whatever stands before an equals sign.
void Candidates(std::string_view data, std::set<std::string>& sections, std::set<std::string>& keys)
{
    size_t start = 0;
    // The caps include the names already in the sets and keep the probes to 12 * 24 = 288 pairs at
    // most. With <=, empty data still gives one empty line.
    while (start <= data.size() && sections.size() < 12 && keys.size() < 24) {
        size_t end = data.find('\n', start);
        if (end == std::string_view::npos)
            end = data.size();
        const std::string_view line = data.substr(start, end - start);
        if (const auto open = line.find('['); open != std::string_view::npos) {
            // The last bracket closes the name, so "[a]b]" gives "a]b"; a line such as "]a[" gives
            // none.
            const auto close = line.rfind(']');
            if (close != std::string_view::npos && close > open)
                sections.insert(Strip(std::string(line.substr(open + 1, close - open - 1))));
        }
        // Tested on section lines as well: "[a]=b" adds the section "a" and the key "[a]".
        if (const auto eq = line.find('='); eq != std::string_view::npos)
            keys.insert(Strip(std::string(line.substr(0, eq))));
        start = end + 1;
    }
}

// Tells whether a save overwrites this key, the section matched without regard to ASCII case. With
// keys at 3, "COLUMNORDER" and "2" is owned, "3" is not. The length test comes first because
// std::equal reads as many characters of the literal as the section has.
bool Owned(const std::string& section, const std::string& key, int keys)
{
    if (section.size() != 11 || !std::equal(section.begin(), section.end(), "columnorder", [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
        }))
        return false;
    return key.size() == 1 && key[0] >= '0' && key[0] < '0' + keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size > 4096)
        return -1;
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const std::string path = FuzzPath("config.ini");
    FuzzWriteFile(path, data);

    std::set<std::string> sections{"ColumnOrder"};
    // "9" is overwritten only when all ten keys are saved; otherwise it is a neighbour in the same
    // section that must keep its value.
    std::set<std::string> keys{"0", "9"};
    Candidates(data, sections, keys);
    std::vector<std::pair<std::string, std::string>> probes;
    for (const std::string& s : sections)
        for (const std::string& k : keys)
            probes.emplace_back(s, k);

    std::vector<std::string> before;
    {
        // Read before the first save. An absent key yields the marker text, so a key that appears
        // or disappears later shows up as a difference.
        const TIniFile ini(path);
        for (const auto& [s, k] : probes)
            before.push_back(ini.ReadString(s, k, "\x01missing"));
    }
    // From 1 to 10 keys: a first byte of 13 gives 4, keys "0" to "3".
    const int written = size > 0 ? 1 + bytes[0] % 10 : 10;
    // The first save writes 9, 8, 7 and the second 109, 108, 107, so a value left over from the
    // first can't pass for the second.
    for (int save = 0; save < 2; ++save) {
        {
            TIniFile ini(path);
            for (int i = 0; i < written; ++i)
                ini.WriteInteger("ColumnOrder", std::to_string(i), 100 * save + 9 - i);
        }
        // Opened after the writer's scope has ended, so the values come from the file. The default
        // of -1 is never written, as the smallest value is 0.
        const TIniFile again(path);
        for (int i = 0; i < written; ++i)
            FUZZ_CHECK(again.ReadInteger("ColumnOrder", std::to_string(i), -1) == 100 * save + 9 - i,
                       "key " + std::to_string(i) + " of " + Escaped(data));
        // Both saves are compared with the readings from before the first, at the same index, so
        // damage that only the second save does is caught too.
        for (size_t p = 0; p < probes.size(); ++p) {
            const auto& [s, k] = probes[p];
            if (Owned(s, k, written))
                continue;
            const std::string now = again.ReadString(s, k, "\x01missing");
            FUZZ_CHECK(now == before[p], "[" + Escaped(s) + "] " + Escaped(k) + " was \"" + Escaped(before[p]) +
                                             "\", after save " + std::to_string(save) + " \"" + Escaped(now) +
                                             "\" in " + Escaped(data));
        }
    }
    return 0;
}
