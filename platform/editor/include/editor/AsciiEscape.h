#pragma once
// Writes the characters above 0x7F of a page's parts (UTF-8 text) as escapes of the part's own
// language, so the inlined document is plain ASCII and still means the same: style sheets get CSS
// escapes ("\2014 "), scripts JavaScript escapes ("\u2014", a character beyond U+FFFF as its
// surrogate pair), markup numeric character references ("&#x2014;"). Text that is not UTF-8 throws
// std::invalid_argument naming the byte offset.
#include <string>

namespace editor {

std::string EscapeNonAsciiCss(const std::string& utf8);
std::string EscapeNonAsciiScript(const std::string& utf8);
std::string EscapeNonAsciiHtml(const std::string& utf8);

}  // namespace editor
