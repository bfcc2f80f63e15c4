#include "AtomicFile.h"

#include <atomic>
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

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents) {
    // Unique per process and call: instances don't share a lock, so two may save at once.
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        path + "." + std::to_string(ProcessId()) + "." + std::to_string(counter++) + ".tmp";

    std::FILE* file = OpenFile(temp, "wb");
    if (!file) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    ok = std::fflush(file) == 0 && ok;
    ok = SyncToDisk(file) && ok;
    ok = std::fclose(file) == 0 && ok;

    ok = ok && RenameOver(temp, path);
    if (!ok) RemoveFile(temp);
    return ok;
}

}  // namespace brenvale
