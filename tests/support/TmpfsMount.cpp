/*
 * Owns one tmpfs mount: both constructors set FPath and then go through Mount, whose result in
 * FMounted decides whether the destructor detaches anything. A failed mount throws nothing and
 * leaves its reason in FError.
 */
#include "TmpfsMount.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr off_t kPage = 4096;

} // namespace

bool TmpfsMount::Possible()
{
    return ::geteuid() == 0;
}

TmpfsMount::TmpfsMount(const std::string& options) : FOwnFolder(std::make_unique<QTemporaryDir>())
{
    FPath = FOwnFolder->path().toStdString();
    Mount(options);
}

TmpfsMount::TmpfsMount(const std::string& folder, const std::string& options) : FPath(folder)
{
    QDir().mkpath(QString::fromStdString(folder));
    Mount(options);
}

TmpfsMount::~TmpfsMount()
{
    if (FMounted)
        ::umount2(FPath.c_str(), MNT_DETACH);
}

void TmpfsMount::Mount(const std::string& options)
{
    FMounted = ::mount("tmpfs", FPath.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!FMounted)
        FError = std::strerror(errno);
}

bool TmpfsMount::RemountReadOnly()
{
    return ::mount("tmpfs", FPath.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void TmpfsMount::Fill(off_t room)
{
    const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string chunk(size_t(kPage), 'f');
    // Writes until the file system refuses more, then cuts the file's tail off. With 65536 bytes
    // written and a room of 8192, the file ends at 57344 bytes.
    off_t size = 0;
    for (ssize_t n = 0; (n = ::write(fd, chunk.data(), chunk.size())) > 0;)
        size += n;
    // errno still belongs to the write that ended the loop, so no other call may come between.
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_GT(size, room);
    ASSERT_EQ(::ftruncate(fd, size - room), 0);
    ::close(fd);
}
