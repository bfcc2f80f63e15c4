/*
 * Replaces a file's contents by writing them to a new temporary file beside it, forcing that file
 * to disk and then renaming it over the target. The target therefore holds either the old contents
 * or the whole new contents.
 */
#include "ReplaceFile.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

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

bool ReplaceFile(const std::string& path, const std::string& contents) {
    // Unique per process and call: instances don't share a lock, so two may save at once.
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        path + "." + std::to_string(ProcessId()) + "." + std::to_string(counter++) + ".tmp";

    // The x mode fails rather than open a temporary file that already exists.
    std::FILE* file = std::fopen(temp.c_str(), "wbx");
    if (!file) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Each call comes before "&& ok", so flush, sync and close still run after an earlier failure,
    // and the file is always closed.
    ok = std::fflush(file) == 0 && ok;
    ok = SyncToDisk(file) && ok;
    ok = std::fclose(file) == 0 && ok;

    std::error_code error;
    if (ok) {
        std::filesystem::rename(temp, path, error);
        ok = !error;
    }
    // The temporary file is removed after any failure that follows its creation; an error from
    // removing it is ignored.
    if (!ok) std::filesystem::remove(temp, error);
    return ok;
}

}  // namespace brenvale
