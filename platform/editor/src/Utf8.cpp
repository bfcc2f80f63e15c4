/*
 * Validates and decodes UTF-8 one code point at a time: DecodeUtf8At reads the sequence at i and
 * advances i past it only on success, and IsUtf8 walks a whole string through repeated calls,
 * stopping at the first bad sequence.
 */
#include "editor/Utf8.h"

namespace editor {

bool DecodeUtf8At(const std::string& text, std::size_t& i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (i >= text.size()) return false;
  const unsigned lead = byte(i);
  int extra;
  char32_t value;
  if (lead < 0x80) {
    extra = 0;
    value = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return false;
  }
  // Fewer than extra + 1 bytes left means a truncated sequence, e.g. a two-byte lead as the last
  // byte.
  if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const unsigned next = byte(i + k);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates and values past
  // 0x10FFFF.
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  i += extra + 1;
  cp = value;
  return true;
}

bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  char32_t cp;
  while (i < text.size())
    if (!DecodeUtf8At(text, i, cp)) return false;
  return true;
}

}  // namespace editor
