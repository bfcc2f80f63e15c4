#pragma once

#include <string>

// What the plug-in remembers between uses: the editor's colour mode.
struct SPlugPref {
    int dark = 0;  // 0 automatic, 1 light, 2 dark; other values are carried unchanged
};

namespace brenvale {

// The settings folder path (no trailing separator); false when the system names no user folder.
bool SettingsFolder(std::string& path);
// Creates the settings folder, with every missing parent, when asking for its status fails.
void EnsureSettingsFolder(const std::string& path);

}  // namespace brenvale
