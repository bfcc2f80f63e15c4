#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <direct.h>
#endif

#include "INIPath.h"
#include "Preferences.h"
#include "config.h"

namespace brenvale {

bool SettingsFolder(std::string& path) { return INIPath(path, kPluginName); }

void EnsureSettingsFolder(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return;  // whatever is there stays untouched
    // Only the last level; a failure shows later as a missing file.
#if defined(_WIN32)
    _mkdir(path.c_str());
#else
    mkdir(path.c_str(), 0777);
#endif
}

}  // namespace brenvale
