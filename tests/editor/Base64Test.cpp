/*
 * Tests the editor's Base64 helpers. Base64Encode is checked against standard vectors and all byte
 * values. Base64Decode sizes its output from the text length, so padding appears as trailing zero
 * bytes. Base64DecodeInto stops at the first character outside the alphabet or at the given
 * capacity.
 */
#include "editor/Base64.h"

#include <gtest/gtest.h>

#include <numeric>

using editor::Base64Decode;
using editor::Base64DecodeInto;
using editor::Base64Encode;

TEST(Base64, EncodesAndDecodesStandardVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"[]", "W10="},
      {"\xfb\xff\xbf", "+/+/"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64Encode(bytes), text) << bytes;
    const auto decoded = Base64Decode(text);
    // Only the leading bytes.size() bytes are compared, since decoding may leave padding zeros
    // after them.
    ASSERT_GE(decoded.size(), bytes.size());
    EXPECT_EQ(std::string(decoded.begin(), decoded.begin() + bytes.size()), bytes);
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all(256, '\0');
  std::iota(all.begin(), all.end(), 0);
  // 254, 255 and 256 bytes leave 2, 0 and 1 bytes over a multiple of 3, covering both padded ends
  // and the unpadded one.
  for (std::size_t n : {254u, 255u, 256u}) {
    const auto decoded = Base64Decode(Base64Encode(all.data(), n));
    EXPECT_EQ(std::string(decoded.begin(), decoded.begin() + n), all.substr(0, n));
  }
}

// The receiving buffer is 3 * L / 4 bytes: padding shows as trailing zero bytes.
TEST(Base64, DecodeSizesPaddingAsZeroBytes) {
  const struct {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"RW1wdHk=", std::string("Empty\0", 6)},                     // one "=": one zero byte follows
      {"Zg==", std::string("f\0\0", 3)},                            // "==": two
      {"eyJkYXJrIjoiMiJ9", "{\"dark\":\"2\"}"},                     // no padding: exactly the payload
      {"", ""},
  };
  // Example: "RW1wdHk=" has 8 characters, giving 6 bytes, which are the 5 payload bytes plus the
  // zero standing for "=".
  for (const auto& c : cases) {
    const auto decoded = Base64Decode(c.text);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.bytes) << c.text;
  }
}

TEST(Base64, DecodeStopsAtForeignCharacterOrFullBuffer) {
  std::uint8_t out[8] = {};
  // The four characters before "*" give 3 bytes; the return value counts bytes written.
  EXPECT_EQ(Base64DecodeInto("Zm9v*YmFy", out, sizeof out), 3u);  // stops at "*"
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "foo");
  std::uint8_t small[4] = {9, 9, 9, 9};
  // Capacity 2 stops decoding mid-group, and small[2] still holding 9 shows nothing was written
  // past it.
  EXPECT_EQ(Base64DecodeInto("Zm9vYmFy", small, 2), 2u);  // buffer limit respected
  EXPECT_EQ(small[2], 9);
}
