/*
 * Moves the whole process into a temporary folder and back, and runs shell commands, which inherit
 * that folder.
 */
#include "TempWorkDir.h"

#include <QDir>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

TempWorkDir::TempWorkDir() : m_previous(QDir::currentPath())
{
    EXPECT_TRUE(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
}

TempWorkDir::~TempWorkDir()
{
    // Leaves the folder before m_dir, destroyed after this body, removes it.
    QDir::setCurrent(m_previous);
}

std::string TempWorkDir::file(const std::string& name) const
{
    return (m_dir.path() + QLatin1Char('/')).toStdString() + name;
}

std::string runCommand(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    const int rc = pclose(pipe);
    // pclose gives a wait status, not an exit code; a command ended by a signal yields -1.
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}
