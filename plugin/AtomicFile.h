#pragma once

#include <string>

namespace brenvale {

// Writes contents to a temporary file beside path and renames it over path, so a crash or a full
// disk leaves either the old file or the new one. On failure the old file stays, the temporary
// file is removed, the result is false, and errno holds the reason of the step that failed.
bool WriteFileAtomically(const std::string& path, const std::string& contents);

// Removes the temporary files that writers which no longer run (killed while saving) left in
// folder, given with its trailing separator as FolderOf gives it. Only names of exactly the form
// ".<pid>.<n>.tmp" whose process is gone; a live process's file and every other entry stay.
void RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace brenvale
