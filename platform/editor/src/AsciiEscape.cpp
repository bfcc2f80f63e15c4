#include "editor/AsciiEscape.h"

#include <cstdio>
#include <stdexcept>

namespace editor {
namespace {

[[noreturn]] void NotUtf8(std::size_t at) {
  throw std::invalid_argument("not UTF-8 text at byte " + std::to_string(at));
}

// The code point of the multi-byte sequence starting at text[i]; i moves past it. Overlong forms,
// surrogates and values beyond U+10FFFF are refused, as a decoder must.
char32_t DecodeAt(const std::string& text, std::size_t& i) {
  const std::size_t start = i;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  int extra;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    NotUtf8(start);
  }
  if (text.size() - i <= static_cast<std::size_t>(extra)) NotUtf8(start);
  for (int k = 1; k <= extra; ++k) {
    const unsigned next = byte(i + k);
    if ((next & 0xC0) != 0x80) NotUtf8(start);
    cp = (cp << 6) | (next & 0x3F);
  }
  static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) NotUtf8(start);
  i += extra + 1;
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
