#pragma once

#include <string>

namespace brenvale {

// Writes contents to a temporary file beside path and renames it over path, so a crash or a full
// disk leaves either the old file or the new one. On failure the old file stays, the temporary
// file is removed, the result is false, and errno holds the reason of the step that failed.
bool WriteFileAtomically(const std::string& path, const std::string& contents);

}  // namespace brenvale
