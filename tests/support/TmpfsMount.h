#pragma once
// A small tmpfs mounted for the lifetime of the object and detached after;
// only root may mount.
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <sys/types.h>

class TmpfsMount {
public:
    static bool Possible();
    // On a new temporary folder of its own, with the options of mount -o ("size=256k").
    explicit TmpfsMount(const std::string& options);
    // On that folder, made when missing.
    TmpfsMount(const std::string& folder, const std::string& options);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return FMounted; }
    // Why the mount failed ("Operation not permitted"); empty when it is mounted.
    const std::string& Error() const { return FError; }
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + '/' + name; }

    // False when the file system could not be made read-only.
    bool RemountReadOnly();
    // Fills the file system with the file "filler", then frees `room` bytes
    // (whole pages) again.
    void Fill(off_t room);

private:
    void Mount(const std::string& options);

    std::unique_ptr<QTemporaryDir> FOwnFolder;
    std::string FPath;
    std::string FError;
    bool FMounted = false;
};
