#pragma once

#include <cstdio>
#include <string>
#include <vector>

// File operations on UTF-8 paths. On Windows every one goes through the wide-character system
// calls, so a path with letters outside ASCII reaches the same file whatever the code page.

namespace brenvale {

bool PathExists(const std::string& path);
bool CreateFolder(const std::string& path);  // the last level only
// Creates every missing level, each with the default permissions of a new folder (0777 less the
// file-creation mask; default security on Windows); false when the last level could not be made.
bool CreateFolders(const std::string& path);
// The folder part of a path, up to and including its last separator; empty when there is none.
std::string FolderOf(const std::string& path);
// Creates a file for binary writing; fails (errno EEXIST) when an entry of that name exists.
std::FILE* CreateNewFile(const std::string& path);
// Whether ReadWholeFile could read the file, told by its status alone (it is neither opened nor
// read): a regular file (a link is followed to what it names) of at most maxBytes that this process
// may read. False with errno set as ReadWholeFile sets it.
bool IsReadableFile(const std::string& path, size_t maxBytes);
// The whole of a regular file of at most maxBytes (a link is followed to what it names). False, with
// contents empty and errno telling why, for anything else: ENOENT missing (a link to nothing too),
// EISDIR a folder, ENODEV a FIFO or a device (opened without blocking and never read), EFBIG larger
// than maxBytes, EACCES no permission, another value for an I/O error.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& contents);
bool RenameOver(const std::string& from, const std::string& to);  // replaces an existing target
bool RemoveFile(const std::string& path);  // never a folder
// The names of a folder's entries in the listing's order, "." and ".." included, as UTF-8.
bool ListFolder(const std::string& path, std::vector<std::string>& names);

#if defined(_WIN32)
// UTF-8 <-> UTF-16; empty when the text isn't valid in its encoding.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const wchar_t* text);
#endif

}  // namespace brenvale
