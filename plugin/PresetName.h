#pragma once

#include <string>

// Which names a user preset may bear: the name is joined to the settings folder as
// folder + "/" + name + ".fxp", and sent to the page as JSON text.

namespace brenvale {

// False for a name that could leave the settings folder: one holding "/", "\" or "..".
bool IsAcceptedPresetName(const std::string& name);

// Whether the bytes are UTF-8 text: no stray or missing continuation bytes, overlong forms,
// surrogates or values past U+10FFFF.
bool IsUtf8(const std::string& text);

}  // namespace brenvale
