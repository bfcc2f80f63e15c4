#include "FileSystem.h"
#include "INIPath.h"
#include "Preferences.h"
#include "config.h"

namespace brenvale {

bool SettingsFolder(std::string& path) { return INIPath(path, kPluginName); }

void EnsureSettingsFolder(const std::string& path) {
    if (PathExists(path)) return;  // whatever is there stays untouched
    CreateFolders(path);  // a new user may lack its parents too; a failure shows later as a missing file
}

}  // namespace brenvale
