#pragma once

#include <string>

// Which names a user preset may bear: the name is joined to the settings folder as
// folder + "/" + name + ".fxp", and sent to the page as JSON text.

namespace brenvale {

// False for a name that could leave the settings folder: one holding "/", "\" or "..".
bool IsAcceptedPresetName(const std::string& name);

}  // namespace brenvale
