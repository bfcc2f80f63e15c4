#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The user preset list as the page receives it: compact JSON arrays of names, each short enough to
// travel as one script, which the page joins in order into the whole list.

namespace brenvale {

// At least one batch ("[]" for no names). Each batch is at most maxBytes long, except one that holds
// a single name too long for that; no name is split.
std::vector<std::string> PresetListBatches(const std::vector<std::string>& names, std::size_t maxBytes);

}  // namespace brenvale
