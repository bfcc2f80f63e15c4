#pragma once

#include <string>

// Why a user preset was not loaded, in words for the editor's Load dialog.

namespace brenvale {

// From the errno of the read that failed: gone, a folder, a device or pipe, too large, no
// permission; any other reason in general words.
std::string LoadFailureText(int error);

// The file was read but holds nothing, or no program of this plug-in (another plug-in's, damaged,
// cut short).
std::string EmptyFileText();
std::string NotAPresetText();

// A program of this plug-in that sets none of its parameters.
std::string SetsNothingText();

// A name that no preset file can bear (see IsAcceptedPresetName).
std::string NoSuchPresetText();

// The system names no folder for the settings (no home folder).
std::string NoFolderToLoadFromText();

}  // namespace brenvale
