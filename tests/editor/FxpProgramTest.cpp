/*
 * Checks the FXP program reader and writer: a chunk-form file is built, checked byte by byte and
 * read back. A parameter-list file is made by hand from a built file. Damaged magic, version or
 * ID, or a short header, is refused, while disagreeing size fields are still read.
 */
#include "editor/FxpProgram.h"

#include <gtest/gtest.h>

#include <cstring>

using editor::BuildFxpChunkProgram;
using editor::FxpProgram;
using editor::ParseFxpProgram;

namespace {
// Packs four characters with the first in the highest byte, so written big-endian the ID reads
// back as the text ZIva.
constexpr std::int32_t kID = ('Z' << 24) | ('I' << 16) | ('v' << 8) | 'a';

// Reads the big-endian 32-bit value starting at byte at; bytes at through at + 3 must lie inside
// b.
std::uint32_t BE(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}
}  // namespace

TEST(FxpProgram, WritesTheOpaqueChunkHeader) {
  const std::uint8_t chunk[] = {1, 2, 3, 4, 5};
  const auto file = BuildFxpChunkProgram(kID, 10000, 13, "Room - Large room (Yellow transparent kit)", chunk, 5);
  // The file is a 60-byte header plus five chunk bytes. The byte size at offset 4 counts what
  // follows its own field: 65 - 8 = 57. The name field holds 28 bytes, so the long name is cut to
  // 27 characters and a zero.
  ASSERT_EQ(file.size(), 65u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "CcnK");
  EXPECT_EQ(BE(file, 4), 57u);
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "FPCh");
  EXPECT_EQ(BE(file, 12), 1u);
  EXPECT_EQ(std::string(file.begin() + 16, file.begin() + 20), "ZIva");
  EXPECT_EQ(BE(file, 20), 10000u);
  EXPECT_EQ(BE(file, 24), 13u);
  EXPECT_EQ(std::string(file.begin() + 28, file.begin() + 56), std::string("Room - Large room (Yellow t") + '\0');
  EXPECT_EQ(BE(file, 56), 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 60, file.end()), std::vector<std::uint8_t>(chunk, chunk + 5));

  const auto back = ParseFxpProgram(file.data(), file.size(), kID, 13);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->form, FxpProgram::Form::kChunk);
  EXPECT_EQ(back->programName, "Room - Large room (Yellow t");
  EXPECT_EQ(back->chunk, std::vector<std::uint8_t>(chunk, chunk + 5));
}

TEST(FxpProgram, ReadsParameterListsBigEndian) {
  auto file = BuildFxpChunkProgram(kID, 1, 2, "P", nullptr, 0);
  // Turns the chunk form into the parameter form: FxCk replaces FPCh, and the file is cut where
  // the chunk size field would start. The values then follow as big-endian floats.
  std::memcpy(file.data() + 8, "FxCk", 4);
  file.resize(56);
  for (float v : {0.25f, 1.0f}) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int s = 24; s >= 0; s -= 8) file.push_back(std::uint8_t(bits >> s));
  }
  const auto p = ParseFxpProgram(file.data(), file.size(), kID, 2);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->form, FxpProgram::Form::kParams);
  EXPECT_EQ(p->params, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_FALSE(ParseFxpProgram(file.data(), file.size(), kID, 3));  // too short for three values
}

TEST(FxpProgram, RefusesForeignOrShortFiles) {
  const std::uint8_t chunk[] = {9};
  const auto good = BuildFxpChunkProgram(kID, 1, 13, "x", chunk, 1);
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t byte;
  } damage[] = {{"chunk magic", 0, 'X'}, {"format magic", 8, 'X'}, {"format version", 15, 2}, {"plug-in ID", 19, 'b'}};
  for (const auto& d : damage) {
    auto file = good;
    file[d.at] = d.byte;
    EXPECT_FALSE(ParseFxpProgram(file.data(), file.size(), kID, 13)) << d.what;
  }
  // With a one-byte chunk the file is 61 bytes, so 59 ends inside the chunk size field.
  EXPECT_FALSE(ParseFxpProgram(good.data(), 59, kID, 13));
  auto sizes = good;  // byte size, version and chunk size are not checked
  // Offsets 7, 23 and 59 are the low bytes of the byte size, the version at offset 20 and the
  // chunk size.
  sizes[7] = 0xff;
  sizes[23] = 7;
  sizes[59] = 0;
  EXPECT_TRUE(ParseFxpProgram(sizes.data(), sizes.size(), kID, 13));
}
