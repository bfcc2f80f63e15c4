#pragma once

#include <string>

// Which names a user preset may bear: the name is joined to the settings folder as
// folder + "/" + name + ".fxp", and sent to the page as JSON text.

namespace brenvale {

// False for a name that could leave the settings folder (one holding "/", "\" or "..") and for a
// blank one.
bool IsAcceptedPresetName(const std::string& name);

// Empty, or nothing but white space (as the page's trim() counts it, in UTF-8): such a name would
// write a hidden ".fxp" or list as an entry with nothing to read.
bool IsBlankPresetName(const std::string& name);

}  // namespace brenvale
