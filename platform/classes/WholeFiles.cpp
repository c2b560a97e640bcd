#include "WholeFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

TFileStatus Failed(int err)
{
    return TFileStatus{err, std::generic_category().message(err)};
}

// The words for a file that is not a regular one; EINVAL stands in for them
// as the status's errno.
TFileStatus NotRegular(mode_t mode)
{
    return TFileStatus{EINVAL, std::string("it is ") + FileKindOf(mode) + ", not a regular file"};
}

class Fd {
public:
    explicit Fd(int fd) : FFd(fd) {}
    ~Fd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return FFd; }
    // Hands the descriptor over without closing it.
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    // Closes now and answers the errno of a failed close, else 0.
    int Close()
    {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int FFd;
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that writing to path reaches: links followed, a dangling link's
// target included, so that the link itself stays in place.
TFileStatus ResolveLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {};
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
        if (n < 0)
            return Failed(errno);
        if (n == static_cast<ssize_t>(sizeof buf))
            return Failed(ENAMETOOLONG);
        std::string next(buf, static_cast<size_t>(n));
        if (next.empty())
            return Failed(ENOENT);
        if (next.front() != '/' && target.find('/') != std::string::npos)
            next = FolderOf(target) + '/' + next;
        target = std::move(next);
    }
    return Failed(ELOOP);
}

int WriteAll(int fd, std::string_view data)
{
    off_t offset = 0;
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(n));
        offset += n;
    }
    return 0;
}

// A file system that cannot sync this kind of file has nothing to sync.
int Sync(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS)
        return 0;
    return errno;
}

// Syncs the written file unless a step before failed, then closes it; answers
// the first errno, or 0.
int FinishFile(Fd& fd, int err)
{
    if (err == 0)
        err = Sync(fd.get());
    const int closeErr = fd.Close();
    return err != 0 ? err : closeErr;
}

void SyncFolder(const std::string& folder)
{
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

TFileStatus WriteInPlace(const std::string& target, std::string_view data)
{
    Fd fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return Failed(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Failed(errno);
    if (!S_ISREG(st.st_mode))
        return NotRegular(st.st_mode);
    // Reserve the whole new size before the first byte changes; a file system
    // without fallocate gets the plain write.
    if (!data.empty() && ::fallocate(fd.get(), 0, 0, static_cast<off_t>(data.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return Failed(errno);
    int err = WriteAll(fd.get(), data);
    if (err == 0 && ::ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0)
        err = errno;
    err = FinishFile(fd, err);
    return err == 0 ? TFileStatus{} : Failed(err);
}

// Creates a new file beside target under a name of its own; -1 with errno set
// when none can be made.
int CreateTemporary(const std::string& target, std::string& name)
{
    const std::string prefix = FolderOf(target) + "/.~" + target.substr(target.rfind('/') + 1) + '.';
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x.tmp", static_cast<unsigned>(random()));
        name = prefix + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool TFileStatus::Missing() const
{
    return Errno == ENOENT;
}

const char* FileKindOf(mode_t mode)
{
    return S_ISDIR(mode)    ? "a folder"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "a special file";
}

TFileStatus OpenRegularFile(const std::string& fileName, int& fd, struct stat& st)
{
    fd = -1;
    st = {};
    if (::stat(fileName.c_str(), &st) != 0)
        return Failed(errno);
    if (!S_ISREG(st.st_mode))
        return NotRegular(st.st_mode);
    Fd opened(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (opened.get() < 0)
        return Failed(errno);
    if (::fstat(opened.get(), &st) != 0)
        return Failed(errno);
    if (!S_ISREG(st.st_mode))
        return NotRegular(st.st_mode);
    fd = opened.Release();
    return {};
}

TFileStatus LoadWholeFile(const std::string& fileName, std::size_t maxBytes, std::string& data)
{
    data.clear();
    struct stat st {};
    int opened = -1;
    if (TFileStatus s = OpenRegularFile(fileName, opened, st); !s.Ok())
        return s.Errno == ENOTDIR ? Failed(ENOENT) : s;
    const Fd fd(opened);
    const auto tooLarge = [&] {
        return TFileStatus{EFBIG, "it is larger than " + std::to_string(maxBytes) + " bytes"};
    };
    if (static_cast<std::size_t>(st.st_size) > maxBytes)
        return tooLarge();
    // The size may grow while it is read: stop one byte past the limit.
    std::string buffer(maxBytes + 1 < 65536 ? maxBytes + 1 : 65536, '\0');
    for (;;) {
        const size_t want = std::min(buffer.size(), maxBytes + 1 - data.size());
        const ssize_t n = ::read(fd.get(), buffer.data(), want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            data.clear();
            return Failed(err);
        }
        if (n == 0)
            break;
        data.append(buffer.data(), static_cast<size_t>(n));
        if (data.size() > maxBytes) {
            data.clear();
            return tooLarge();
        }
    }
    return {};
}

TFileStatus SaveWholeFile(const std::string& fileName, std::string_view data)
{
    std::string target;
    if (TFileStatus s = ResolveLinks(fileName, target); !s.Ok())
        return s;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return NotRegular(old.st_mode);
    // A file its owner made read-only stays as it is, though the rename
    // could replace it.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return Failed(errno);

    std::string temp;
    Fd fd(CreateTemporary(target, temp));
    if (fd.get() < 0) {
        const int err = errno;
        if (exists && (err == EACCES || err == EPERM || err == EROFS))
            return WriteInPlace(target, data);
        return Failed(err);
    }
    int err = 0;
    if (exists && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        err = errno;
    if (err == 0)
        err = WriteAll(fd.get(), data);
    err = FinishFile(fd, err);
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return Failed(err);
    }
    SyncFolder(FolderOf(target));
    return {};
}

TFileStatus CreateWholeFile(const std::string& fileName, std::string_view data)
{
    std::string temp;
    Fd fd(CreateTemporary(fileName, temp));
    if (fd.get() < 0)
        return Failed(errno);
    int err = FinishFile(fd, WriteAll(fd.get(), data));
    if (err == 0 && ::link(temp.c_str(), fileName.c_str()) != 0) {
        err = errno;
        // File systems without hard links may still rename without replacing.
        if ((err == EPERM || err == EOPNOTSUPP) &&
            ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, fileName.c_str(), RENAME_NOREPLACE) == 0)
            err = 0;
        else
            ::unlink(temp.c_str());
    } else {
        ::unlink(temp.c_str());
    }
    if (err != 0)
        return Failed(err);
    SyncFolder(FolderOf(fileName));
    return {};
}
