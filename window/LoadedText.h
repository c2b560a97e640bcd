#pragma once
// Texts read back from the editor's controls. What the user left as loaded
// keeps its stored bytes, which need not be UTF-8 and, in the notes, may
// break lines with CR LF, CR or LF; what the user typed is stored as UTF-8.
#include <QString>
#include <string>

// A one-line text as stored and as its control showed it right after loading.
class TLoadedText {
public:
    TLoadedText() = default;
    TLoadedText(std::string bytes, QString shown) : FBytes(std::move(bytes)), FShown(std::move(shown)) {}

    // The stored bytes when the control still shows what it showed, else the
    // control's text as UTF-8.
    std::string Keep(const QString& current) const;

private:
    std::string FBytes;
    QString FShown;
};

// The notes after editing. `loaded` is what was stored, `shown` what the
// memo showed right after loading (each line break as one LF), `current`
// what it shows now (each line break as one LF). Lines are aligned by a
// longest common subsequence; within each changed stretch the common start
// and end keep their loaded bytes too. So every line break that the user
// neither typed nor deleted keeps its loaded bytes, and each typed one is LF.
std::string MergeNotes(const std::string& loaded, const QString& shown, const QString& current);
