#pragma once
// A fresh temporary folder that is the process's working directory for the
// lifetime of the object; the previous working directory comes back after.
#include <QString>
#include <QTemporaryDir>
#include <string>

class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    QString path() const { return m_dir.path(); }
    std::string file(const std::string& name) const;

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

// Runs a shell command and answers its standard output; the exit status is
// stored in *status when given.
std::string runCommand(const std::string& command, int* status = nullptr);
