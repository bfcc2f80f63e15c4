#pragma once
// Standard base64 (A-Z, a-z, 0-9, "+", "/", "=" padding, no line breaks), as the editor page and the
// plug-in exchange payloads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// Length of the padded base64 text for n bytes: 4 * ceil(n / 3).
constexpr std::size_t Base64EncodedLength(std::size_t n) { return 4 * ((n + 2) / 3); }

// Padded base64 text of the n bytes at data.
std::string Base64Encode(const void* data, std::size_t n);
inline std::string Base64Encode(std::string_view bytes) { return Base64Encode(bytes.data(), bytes.size()); }

// Decodes text into out, stopping at the first character outside the alphabet ("=" included) or once
// outSize bytes are written; a trailing partial group yields its complete bytes. Returns the bytes written.
std::size_t Base64DecodeInto(std::string_view text, std::uint8_t* out, std::size_t outSize);

// The same decoding into a vector sized 3 * len / 4 (so padding shows as trailing zero bytes).
std::vector<std::uint8_t> Base64Decode(std::string_view text);

}  // namespace editor
