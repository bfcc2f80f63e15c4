/*
 * Builds the Save dialog's failure messages, each after the shared "Not saved: " prefix.
 * SaveFailureText maps the errno of a failed write. The rest cover a refused name, a blank name
 * and a missing settings folder.
 */
#include "SaveFailure.h"

#include <cerrno>

namespace brenvale {

namespace {

// Short enough for one or two lines of the Save dialog at its smallest.
std::string NotSaved(const char* reason) { return std::string("Not saved: ") + reason; }

}  // namespace

std::string SaveFailureText(int error) {
    switch (error) {
        case EROFS:
            return NotSaved("the presets folder is read-only.");
        case ENOSPC:
#if defined(EDQUOT)
        case EDQUOT:
#endif
            return NotSaved("the disk is full.");
        case ENAMETOOLONG:
            return NotSaved("the name is too long.");
        case EACCES:
        case EPERM:
            return NotSaved("no permission to write to the presets folder.");
        case EISDIR:
            return NotSaved("a folder of that name is in the way.");
        // Any other errno gets the general wording.
        default:
            return NotSaved("the file could not be written.");
    }
}

std::string RefusedNameText() { return NotSaved("a name can't contain /, \\ or two dots in a row."); }

std::string BlankNameText() { return NotSaved("a name can't be empty or only spaces."); }

std::string NoSettingsFolderText() { return NotSaved("there is no folder for settings."); }

}  // namespace brenvale
