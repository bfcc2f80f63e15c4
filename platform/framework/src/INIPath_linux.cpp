/*
 * Picks the per-user data folder for a plug-in on Linux. It uses XDG_DATA_HOME when that is an
 * absolute path, and otherwise the home folder's .local/share. It returns false only when no home
 * folder can be found.
 */
#include "INIPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// HOME, or the password database's home folder when HOME is unset or empty.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit, and a 16384-byte buffer is used then.
    std::vector<char> buf(size_t(size > 0 ? size : 16384));
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

bool INIPath(std::string& path, const char* pluginName) {
    path.clear();
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        path = std::string(xdg) + "/" + pluginName;
        return true;
    }
    const std::string home = HomeFolder();
    if (home.empty()) return false;
    path = home + "/.local/share/" + pluginName;
    return true;
}
