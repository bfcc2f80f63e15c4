#pragma once
// UTF-8 decoding as a decoder must: overlong forms, surrogates, values beyond U+10FFFF and stray or
// missing continuation bytes are refused.
#include <cstddef>
#include <string>

namespace editor {

// The code point of the sequence starting at text[i] into cp, and i moved past it; false (i and cp
// unchanged) when no valid sequence starts there.
bool DecodeUtf8At(const std::string& text, std::size_t& i, char32_t& cp);

// Whether the whole text is UTF-8.
bool IsUtf8(const std::string& text);

}  // namespace editor
