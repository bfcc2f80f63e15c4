/*
 * Encodes bytes as padded base64 and decodes them back. A reverse table, built at compile time
 * from the alphabet, maps each character to its 6-bit value.
 */
#include "editor/Base64.h"

#include <array>

namespace editor {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet, '=' included, maps to -1, which the decoder treats as the end
// of its input.
constexpr std::array<std::int8_t, 256> MakeReverse() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kReverse = MakeReverse();

}  // namespace

std::string Base64Encode(const void* data, std::size_t n) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::string out;
  out.reserve(Base64EncodedLength(n));
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One leftover byte gives two characters and "==", two leftover bytes give three characters and
  // "=".
  if (n - i == 1) {
    const std::uint32_t v = in[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (n - i == 2) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::size_t Base64DecodeInto(std::string_view text, std::uint8_t* out, std::size_t outSize) {
  std::size_t written = 0;
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (char c : text) {
    const int v = kReverse[static_cast<unsigned char>(c)];
    if (v < 0 || written == outSize) break;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    bitCount += 6;
    // A byte is emitted once eight bits have gathered: for "TWE=", T (19) and W (22) give 77, then
    // E (4) gives 97, and '=' stops the loop.
    if (bitCount >= 8) {
      bitCount -= 8;
      out[written++] = static_cast<std::uint8_t>(bits >> bitCount);
      bits &= (1u << bitCount) - 1;
    }
  }
  return written;
}

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
  // Four characters carry three bytes, so "TWE=" gets a vector of three bytes whose last stays
  // zero.
  std::vector<std::uint8_t> out(3 * text.size() / 4, 0);
  Base64DecodeInto(text, out.data(), out.size());
  return out;
}

}  // namespace editor
