#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "FileSystem.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace brenvale {

namespace {

long ProcessId() {
#if defined(_WIN32)
    return long(_getpid());
#else
    return long(getpid());
#endif
}

bool SyncToDisk(std::FILE* file) {
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// A new file with a short name in the target's folder, so that the rename stays within one file
// system and a target whose name is as long as the file system allows still gets one. The name is
// unique per process and call (instances don't share a lock, so two may save at once), and the
// creation is exclusive, so a file left by a process that died is never written into.
std::FILE* CreateTemporaryBeside(const std::string& path, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    const std::string prefix = FolderOf(path) + "." + std::to_string(ProcessId()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix + std::to_string(counter++) + ".tmp";
        if (std::FILE* file = CreateNewFile(temp)) return file;
        if (errno != EEXIST) break;
    }
    return nullptr;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents) {
    RemoveStaleTemporaryFiles(FolderOf(path));
    std::string temp;
    std::FILE* file = CreateTemporaryBeside(path, temp);
    if (!file) return false;
    int error = 0;  // the first failing step's reason: the later ones only follow from it
    const auto step = [&error](bool done) {
        if (!done && error == 0) error = errno != 0 ? errno : EIO;
        return done;
    };
    errno = 0;
    bool ok = step(std::fwrite(contents.data(), 1, contents.size(), file) == contents.size());
    ok = step(std::fflush(file) == 0) && ok;
    ok = step(SyncToDisk(file)) && ok;
    ok = step(std::fclose(file) == 0) && ok;

    ok = ok && step(RenameOver(temp, path));
    if (!ok) {
        RemoveFile(temp);
        errno = error;
    }
    return ok;
}

}  // namespace brenvale
