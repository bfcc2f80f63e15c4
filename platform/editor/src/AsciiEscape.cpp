#include "editor/AsciiEscape.h"

#include "editor/Utf8.h"

#include <cstdio>
#include <stdexcept>

namespace editor {
namespace {

[[noreturn]] void NotUtf8(std::size_t at) {
  throw std::invalid_argument("not UTF-8 text at byte " + std::to_string(at));
}

// The code point of the multi-byte sequence starting at text[i]; i moves past it.
char32_t DecodeAt(const std::string& text, std::size_t& i) {
  char32_t cp;
  if (!DecodeUtf8At(text, i, cp)) NotUtf8(i);
  return cp;
}

std::string Hex(char32_t value, const char* format) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
  return buffer;
}

template <typename Escape>
std::string EscapeWith(const std::string& text, Escape escape) {
  std::size_t i = 0;
  std::string out;
  out.reserve(text.size());
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i++];
    } else {
      out += escape(DecodeAt(text, i));
    }
  }
  return out;
}

}  // namespace

// The blank ends the escape (and is consumed with it), so a following hex digit or blank stays text.
std::string EscapeNonAsciiCss(const std::string& utf8) {
  return EscapeWith(utf8, [](char32_t cp) { return Hex(cp, "\\%x "); });
}

std::string EscapeNonAsciiScript(const std::string& utf8) {
  return EscapeWith(utf8, [](char32_t cp) {
    if (cp < 0x10000) return Hex(cp, "\\u%04x");
    const char32_t v = cp - 0x10000;
    return Hex(0xD800 + (v >> 10), "\\u%04x") + Hex(0xDC00 + (v & 0x3FF), "\\u%04x");
  });
}

std::string EscapeNonAsciiHtml(const std::string& utf8) {
  return EscapeWith(utf8, [](char32_t cp) { return Hex(cp, "&#x%x;"); });
}

}  // namespace editor
