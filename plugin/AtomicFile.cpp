#include "AtomicFile.h"

#include <atomic>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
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

// Replaces an existing file in one step.
bool RenameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents) {
    // Unique per process and call: instances don't share a lock, so two may save at once.
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        path + "." + std::to_string(ProcessId()) + "." + std::to_string(counter++) + ".tmp";

    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    ok = std::fflush(file) == 0 && ok;
    ok = SyncToDisk(file) && ok;
    ok = std::fclose(file) == 0 && ok;

    ok = ok && RenameOver(temp, path);
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace brenvale
