#pragma once
// Whole-file reading and writing for the program's own files.
//
// LoadWholeFile reads a regular file (links followed) of bounded size and
// never blocks: a FIFO, a device or a folder is refused before it is opened.
// SaveWholeFile replaces a file so that it holds either all of the new bytes
// or its old ones: the bytes go to a temporary file beside the target, which
// is flushed, checked and synced before it is renamed over the target, whose
// mode it takes. A file the user may not write to is refused, though its
// folder would allow the rename. A link is written through (its target is
// replaced, the link stays). Where the folder does not let a temporary file be
// made but the file itself is writable, the file is written in place, with its
// new size reserved first so that a full disk is found before any old byte is
// overwritten.
// CreateWholeFile makes a new file the same way but never replaces anything:
// the finished temporary file is linked into place, which fails when any
// entry (a file, a folder, a link, even a dangling one) has the name by then.
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

struct TFileStatus {
    int Errno = 0;      // errno of the step that failed; 0 when done
    std::string Reason; // for the user, e.g. "No space left on device"
    bool Ok() const { return Errno == 0; }
    bool Missing() const; // no such file (a dangling link included)
};

// What a file that is not a regular one is, for messages: "a FIFO", "a folder" ...
const char* FileKindOf(mode_t mode);

// Opens a regular file for reading without ever waiting for a writer: the
// name is checked before the open and the open file again (the name may have
// changed in between). On success fd is open and st describes it; a file that
// is not regular is refused with EINVAL and its mode in st.
TFileStatus OpenRegularFile(const std::string& fileName, int& fd, struct stat& st);

// Fills data with the whole file. A file larger than maxBytes, or one that is
// not a regular file, is refused without reading it.
TFileStatus LoadWholeFile(const std::string& fileName, std::size_t maxBytes, std::string& data);

// Replaces the file's bytes with data, or leaves them as they were and says why.
TFileStatus SaveWholeFile(const std::string& fileName, std::string_view data);

// Creates the file with data, or leaves the name as it was and says why.
TFileStatus CreateWholeFile(const std::string& fileName, std::string_view data);
