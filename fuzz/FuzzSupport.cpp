/*
 * Reports failed checks and holds the scratch files of the fuzz targets. A failed check or write
 * prints its reason to stderr and aborts, so neither returns to the caller.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

void FuzzFail(const char* what, const char* file, int line, const std::string& detail)
{
    std::fprintf(stderr, "\nproperty failed: %s\n  at %s:%d\n  %s\n", what, file, line, detail.c_str());
    std::abort();
}

std::string FuzzPath(const char* name)
{
    // Built on the first call and then kept, so later names land in the same folder; the process
    // id in it keeps parallel runs apart.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        const char* base = tmp && *tmp ? tmp : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string dir = std::string(base) + "/stock-fuzz-" + std::to_string(::getpid());
        ::mkdir(dir.c_str(), 0700);
        return dir;
    }();
    return folder + '/' + name;
}

void FuzzWriteFile(const std::string& path, std::string_view bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

std::string Escaped(std::string_view bytes)
{
    std::string out;
    for (const unsigned char c : bytes) {
        // The backslash is escaped too: a typed \x41 shows as \x5cx41 and can't pass for the
        // escape of one byte.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}
