/*
 * Reads and writes whole files as raw bytes, with no translation of line breaks; a write replaces
 * the old content and fails the test if the file cannot be opened.
 */
#include "TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

std::string ReadTextFile(const std::string& name)
{
    QFile f(QString::fromStdString(name));
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

void WriteTextFile(const std::string& name, const std::string& text)
{
    QFile f(QString::fromStdString(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}
