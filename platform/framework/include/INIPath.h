#pragma once

#include <string>

// The per-user settings folder of a product, without a trailing separator:
//   macOS:   <Application Support>/<pluginName>
//   Windows: <local application data>\<pluginName>
//   Linux:   $XDG_DATA_HOME/<pluginName>, or $HOME/.local/share/<pluginName> when XDG_DATA_HOME is
//            unset or not absolute.
// Returns false and leaves path empty when the system names no such folder.
bool INIPath(std::string& path, const char* pluginName);
