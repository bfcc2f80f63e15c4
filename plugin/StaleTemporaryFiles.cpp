#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "FileSystem.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#endif

// The temporary files of WriteFileAtomically are named ".<pid>.<n>.tmp"; a process killed while
// saving leaves its file behind, and nothing else would ever remove it.

namespace brenvale {

namespace {

// Decimal digits as to_string writes them: no sign, no leading zero, at most ten digits.
bool IsPlainNumber(const std::string& text) {
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in a name of exactly the form ".<pid>.<n>.tmp"; 0 for any other name.
long TemporaryFileOwner(const std::string& name) {
    const std::string suffix = ".tmp";
    if (name.size() < 1 + 3 + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string numbers = name.substr(1, name.size() - 1 - suffix.size());
    const size_t dot = numbers.find('.');
    if (dot == std::string::npos) return 0;
    const std::string pid = numbers.substr(0, dot);
    if (!IsPlainNumber(pid) || !IsPlainNumber(numbers.substr(dot + 1))) return 0;
    unsigned long long value = 0;
    for (const char c : pid) value = value * 10 + unsigned(c - '0');
    return value <= unsigned(INT_MAX) ? long(value) : 0;
}

// True unless the system says that no process of that id exists: one that runs under another
// user, or that can't be asked about, keeps its file.
bool ProcessMayRun(long pid) {
#if defined(_WIN32)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return !ended;
#else
    return kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#endif
}

}  // namespace

void RemoveStaleTemporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty() || !ListFolder(folder, names)) return;
    for (const std::string& name : names) {
        const long owner = TemporaryFileOwner(name);
        if (owner > 0 && !ProcessMayRun(owner)) RemoveFile(folder + name);
    }
}

}  // namespace brenvale
