/*
 * Gives the file tests exact file modes, folder listings, exception texts as strings, and calls
 * made without root's rights. AsNobody forks, drops its rights in the child only and sends the
 * answer back through a pipe, so the test process stays root. Callers ask NobodyUnavailable first
 * and skip when it gives a reason.
 */
#include "FileTestSupport.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

void PutFile(const std::string& path, const std::string& bytes, int mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    // The mode given to open is reduced by the umask and ignored for a file that exists; fchmod
    // sets it exactly.
    ASSERT_EQ(::fchmod(fd, mode_t(mode)), 0);
    ASSERT_EQ(::close(fd), 0);
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.insert(e->d_name);
        ::closedir(dir);
    }
    return names;
}

std::optional<std::string> NobodyUnavailable()
{
    if (::geteuid() != 0)
        return "dropping to an unprivileged user needs root (CI runs as root)";
    if (!::getpwnam("nobody"))
        return "this machine has no user \"nobody\"";
    return std::nullopt;
}

std::string AsNobody(const std::function<std::string()>& call)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return "<no user nobody>";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int fds[2];
    if (::pipe(fds) != 0)
        return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer;
        // Groups go first, because after setuid the process may no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            answer = "<cannot drop to nobody>";
        else
            answer = call();
        const ssize_t written = ::write(fds[1], answer.data(), answer.size());
        ::_exit(written == ssize_t(answer.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string answer;
    char buf[4096];
    ssize_t n = 0;
    // Reads to the end before waiting: an answer larger than the pipe would otherwise block the
    // child, and waitpid with it.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        answer.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;
    return answer;
}

std::string Outcome(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "done";
}
