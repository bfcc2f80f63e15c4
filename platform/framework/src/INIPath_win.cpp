/*
 * Builds the plug-in's folder under the user's local application data folder, converted from
 * UTF-16 to UTF-8.
 */
#include "INIPath.h"

#include <windows.h>
#include <shlobj.h>

bool INIPath(std::string& path, const char* pluginName) {
    path.clear();
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder))) return false;
    // The size counts the terminating zero, so 1 means an empty folder. The later resize drops
    // that zero.
    const int size = WideCharToMultiByte(CP_UTF8, 0, folder, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return false;
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(size_t(size - 1));
    path = utf8 + "\\" + pluginName;
    return true;
}
