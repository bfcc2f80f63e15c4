/*
 * Decides which preset names are accepted. Blank names are refused, as are names holding a slash,
 * a backslash or two consecutive dots. Blankness is judged code point by code point against the
 * page's white space.
 */
#include "PresetName.h"

#include <algorithm>
#include <iterator>

#include "editor/Utf8.h"

namespace brenvale {

namespace {

// White space and line ends as a page's String.prototype.trim() removes them.
constexpr char32_t kWhiteSpace[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x2001,
                                    0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                    0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};

}  // namespace

bool IsBlankPresetName(const std::string& name) {
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        // Bytes that aren't UTF-8 make the name non-blank, as does any code point outside the
        // list.
        if (!editor::DecodeUtf8At(name, i, cp) || std::find(std::begin(kWhiteSpace), std::end(kWhiteSpace), cp) ==
                                                      std::end(kWhiteSpace))
            return false;
    }
    // An empty name also reaches this line, since the loop never runs.
    return true;
}

bool IsAcceptedPresetName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && !IsBlankPresetName(name);
}

}  // namespace brenvale
