#pragma once
// TIniFile: the small INI-file class the window keeps its settings with.
// Sections "[Name]", lines "Key=Value"; names compare without regard to ASCII
// case. Every write goes to the file at once (written to a temporary file and
// renamed), so the file holds what was written once the object is released,
// and a write that fails leaves the file as it was. A link is read and written
// through. Lines the program does not touch (other sections, other keys,
// comments) stay; every line is written back with a plain LF.
#include <stdexcept>
#include <string>
#include <vector>

// Raised when the file cannot be read or written.
class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    // A missing file (a dangling link included) reads as empty; it is created
    // by the first write. Anything but a regular file of at most 1 MiB raises.
    explicit TIniFile(std::string fileName);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return FFileName; }

    // The decimal value of the key, or def when the key is missing or its value
    // is not a 32-bit integer.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    void WriteInteger(const std::string& section, const std::string& key, int value);

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    // Index of the line that holds the key in the section, or -1.
    int FindKey(const std::string& section, const std::string& key) const;
    void UpdateFile() const;

    std::string FFileName;
    std::vector<std::string> FLines;
};
