#pragma once

#include <string>

// Why a user preset was not saved, in words for the editor's Save dialog.

namespace brenvale {

// From the errno of the write that failed: read-only, disk full, name too long, no permission,
// a folder in the way; any other reason in general words.
std::string SaveFailureText(int error);

// A name that could leave the settings folder ("/", "\" or "..").
std::string RefusedNameText();

// An empty name, or one of white space alone.
std::string BlankNameText();

// The system names no folder for the settings (no home folder).
std::string NoSettingsFolderText();

}  // namespace brenvale
