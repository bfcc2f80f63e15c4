/*
 * Builds the Load dialog's failure messages, each a reason after the shared "Not loaded: " prefix.
 * LoadFailureText turns the errno left by a failed read into words. The other functions cover a
 * file that was read but refused, a refused name, and a system with no settings folder.
 */
#include "LoadFailure.h"

#include <cerrno>

namespace brenvale {

namespace {

// Short enough for one or two lines of the Load dialog at its smallest.
std::string NotLoaded(const char* reason) { return std::string("Not loaded: ") + reason; }

}  // namespace

std::string LoadFailureText(int error) {
    switch (error) {
        case ENOENT:
            return NotLoaded("the file is no longer there.");
        case EISDIR:
            return NotLoaded("it is a folder, not a file.");
        case ENODEV:
            return NotLoaded("it is a device or a pipe, not a file.");
        case EFBIG:
            return NotLoaded("the file is too large to be a preset.");
        case EACCES:
        // EPERM gets the same wording as EACCES: either way the file may not be read.
        case EPERM:
            return NotLoaded("no permission to read the file.");
        // Any other errno, an I/O error among them, gets the general wording.
        default:
            return NotLoaded("the file could not be read.");
    }
}

std::string EmptyFileText() { return NotLoaded("the file is empty."); }

std::string NotAPresetText() { return NotLoaded("the file is not a preset of this plug-in, or is damaged."); }

std::string SetsNothingText() { return NotLoaded("the preset sets none of this plug-in's controls."); }

std::string NoSuchPresetText() { return NotLoaded("there is no preset of that name."); }

std::string NoFolderToLoadFromText() { return NotLoaded("there is no folder for settings."); }

}  // namespace brenvale
