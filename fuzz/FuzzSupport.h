#pragma once
// Shared by the fuzz targets: a property check that stops the run (libFuzzer
// then keeps the input as a crash and prints it), and files for the targets
// whose code under test reads and writes real files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

[[noreturn]] void FuzzFail(const char* what, const char* file, int line, const std::string& detail);

#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            FuzzFail(#cond, __FILE__, __LINE__, (detail));                                         \
    } while (0)

// A file of that name in a folder of this process's own, under $TMPDIR, else
// in memory where the machine has /dev/shm.
std::string FuzzPath(const char* name);
void FuzzWriteFile(const std::string& path, std::string_view bytes);

// Text with its unprintable bytes escaped, for the messages of failed checks.
std::string Escaped(std::string_view bytes);
