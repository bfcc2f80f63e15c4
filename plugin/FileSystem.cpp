#include "FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

namespace brenvale {

namespace {

#if defined(_WIN32)
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// The path without its last level; empty for a root ("/", "C:") or a single level.
std::string ParentOf(const std::string& path) {
    const size_t end = path.find_last_not_of(kSeparators);
    if (end == std::string::npos) return {};
    const size_t separator = path.find_last_of(kSeparators, end);
    if (separator == std::string::npos) return {};
    const size_t parentEnd = path.find_last_not_of(kSeparators, separator);
    if (parentEnd == std::string::npos) return {};
    std::string parent = path.substr(0, parentEnd + 1);
    return parent.back() == ':' ? std::string() : parent;
}

// False (errno EFBIG) when the file holds more than maxBytes: it may have grown since its size was
// checked.
bool ReadAll(std::FILE* file, size_t maxBytes, std::string& contents) {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (n > maxBytes - contents.size()) {
            errno = EFBIG;
            return false;
        }
        contents.append(buffer, n);
    }
    if (!std::ferror(file)) return true;
    if (errno == 0) errno = EIO;
    return false;
}

// Whether an entry of this kind and size can be read whole; errno says why not.
bool IsRegularWithin(bool folder, bool regular, std::uint64_t size, size_t maxBytes) {
    errno = folder ? EISDIR : !regular ? ENODEV : size > maxBytes ? EFBIG : 0;
    return errno == 0;
}

}  // namespace

#if defined(_WIN32)

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string WideToUtf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string utf8(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), n, nullptr, nullptr);
    utf8.resize(size_t(n - 1));
    return utf8;
}

bool PathExists(const std::string& path) {
    struct _stat64 status {};
    const std::wstring wide = Utf8ToWide(path);
    return !wide.empty() && _wstat64(wide.c_str(), &status) == 0;
}

bool CreateFolder(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    return !wide.empty() && _wmkdir(wide.c_str()) == 0;
}

bool IsReadableFile(const std::string& path, size_t maxBytes) {
    const std::wstring wide = Utf8ToWide(path);
    struct _stat64 status {};
    if (wide.empty() || _wstat64(wide.c_str(), &status) != 0) {
        if (wide.empty()) errno = ENOENT;
        return false;
    }
    const unsigned kind = status.st_mode & _S_IFMT;
    return IsRegularWithin(kind == _S_IFDIR, kind == _S_IFREG, std::uint64_t(status.st_size), maxBytes) &&
           _waccess(wide.c_str(), 4) == 0;
}

namespace {

// Closes fd and returns null, keeping the errno that made the caller give up.
std::FILE* GiveUp(int fd, int error) {
    _close(fd);
    errno = error;
    return nullptr;
}

// Windows has no FIFO in a folder, but a device name ("NUL.fxp", "CON.fxp") opens a device.
std::FILE* OpenRegularFile(const std::string& path, size_t maxBytes) {
    const std::wstring wide = Utf8ToWide(path);
    if (wide.empty()) return nullptr;
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return nullptr;
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0) return GiveUp(fd, errno);
    const unsigned kind = status.st_mode & _S_IFMT;
    if (!IsRegularWithin(kind == _S_IFDIR, kind == _S_IFREG, std::uint64_t(status.st_size), maxBytes))
        return GiveUp(fd, errno);
    std::FILE* file = _fdopen(fd, "rb");
    return file ? file : GiveUp(fd, errno);
}

}  // namespace

std::FILE* CreateNewFile(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    if (wide.empty()) return nullptr;
    const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) _close(fd);
    return file;
}

namespace {

// The system's reason for a failed call as errno, as the C library's calls give theirs.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return ENOENT;
        default: return EINVAL;
    }
}

}  // namespace

bool RenameOver(const std::string& from, const std::string& to) {
    const std::wstring wideFrom = Utf8ToWide(from), wideTo = Utf8ToWide(to);
    if (wideFrom.empty() || wideTo.empty()) {
        errno = EINVAL;
        return false;
    }
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = ErrnoOf(GetLastError());
    return false;
}

bool RemoveFile(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    return !wide.empty() && DeleteFileW(wide.c_str());
}

bool ListFolder(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    const std::wstring wide = Utf8ToWide(path);
    if (wide.empty() || wide.size() > MAX_PATH) return false;
    wchar_t full[MAX_PATH + 1] = {};
    const DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return false;
    std::wstring pattern(full, length);
    const wchar_t last = pattern.back();
    if (last != L'\\' && last != L'/' && last != L':') pattern += L'\\';
    pattern += L'*';

    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        // A name that can't be converted falls back to its short form, then to "?": neither ends
        // in the lower-case ".fxp" that the preset list looks for.
        std::string name = WideToUtf8(entry.cFileName);
        if (name.empty()) name = WideToUtf8(entry.cAlternateFileName);
        names.push_back(name.empty() ? "?" : name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return true;
}

#else

bool PathExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

bool CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool IsReadableFile(const std::string& path, size_t maxBytes) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    return IsRegularWithin(S_ISDIR(status.st_mode), S_ISREG(status.st_mode), std::uint64_t(status.st_size), maxBytes) &&
           access(path.c_str(), R_OK) == 0;
}

namespace {

// Closes fd and returns null, keeping the errno that made the caller give up.
std::FILE* GiveUp(int fd, int error) {
    close(fd);
    errno = error;
    return nullptr;
}

// Opening doesn't block (a FIFO without a writer would hold the caller there forever); the type is
// checked on what was opened, so a link swapped in between can't slip a device past the check.
std::FILE* OpenRegularFile(const std::string& path, size_t maxBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (fstat(fd, &status) != 0) return GiveUp(fd, errno);
    if (!IsRegularWithin(S_ISDIR(status.st_mode), S_ISREG(status.st_mode), std::uint64_t(status.st_size), maxBytes))
        return GiveUp(fd, errno);
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return GiveUp(fd, errno);
    std::FILE* file = fdopen(fd, "rb");
    return file ? file : GiveUp(fd, errno);
}

}  // namespace

std::FILE* CreateNewFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) close(fd);
    return file;
}

bool RenameOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool ListFolder(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    return true;
}

#endif

bool CreateFolders(const std::string& path) {
    const std::string parent = ParentOf(path);
    if (!parent.empty() && !PathExists(parent)) CreateFolders(parent);
    return CreateFolder(path);
}

std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of(kSeparators);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& contents) {
    contents.clear();
    // The status first: on Windows a folder can't even be opened, which would read as no permission.
    if (!IsReadableFile(path, maxBytes)) return false;
    std::FILE* file = OpenRegularFile(path, maxBytes);
    if (!file) return false;
    errno = 0;
    const bool ok = ReadAll(file, maxBytes, contents);
    const int error = errno;
    std::fclose(file);
    if (!ok) contents.clear();
    errno = error;
    return ok;
}

}  // namespace brenvale
