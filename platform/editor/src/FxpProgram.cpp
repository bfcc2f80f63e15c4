/*
 * Writes and reads VST 2 fxp program files. The builder lays out the 60-byte header and an opaque
 * chunk. The parser checks the magic, version and plug-in ID, then returns either the chunk bytes
 * or the float parameter list.
 */
#include "editor/FxpProgram.h"

#include <algorithm>
#include <cstring>

namespace editor {
namespace {

// Most significant byte first: 0x01020304 is stored as 01 02 03 04.
void PutBE(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::uint32_t GetBE(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Compares only the four tag characters, not the literal's terminating zero.
bool IsTag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

std::vector<std::uint8_t> BuildFxpChunkProgram(std::int32_t pluginID, std::int32_t pluginVersion,
                                               std::int32_t numParams, const std::string& programName,
                                               const std::uint8_t* chunk, std::size_t chunkSize) {
  std::vector<std::uint8_t> out(kFxpHeaderSize + chunkSize, 0);
  std::uint8_t* p = out.data();
  std::memcpy(p, "CcnK", 4);
  // Counts every byte from offset 8 on: the 52 remaining header bytes plus the chunk.
  PutBE(p + 4, static_cast<std::uint32_t>(52 + chunkSize));
  std::memcpy(p + 8, "FPCh", 4);
  PutBE(p + 12, 1);
  PutBE(p + 16, static_cast<std::uint32_t>(pluginID));
  PutBE(p + 20, static_cast<std::uint32_t>(pluginVersion));
  PutBE(p + 24, static_cast<std::uint32_t>(numParams));
  // At most 27 name bytes are copied into the zero-filled vector, so the 28-byte field always ends
  // with a zero byte.
  std::memcpy(p + 28, programName.data(), std::min(programName.size(), kFxpNameField - 1));  // zero-filled rest
  PutBE(p + 56, static_cast<std::uint32_t>(chunkSize));
  if (chunkSize) std::memcpy(p + kFxpHeaderSize, chunk, chunkSize);
  return out;
}

std::optional<FxpProgram> ParseFxpProgram(const std::uint8_t* data, std::size_t size, std::int32_t pluginID,
                                          int numParams) {
  if (!data || size < kFxpHeaderSize) return std::nullopt;
  if (!IsTag(data, "CcnK") || GetBE(data + 12) != 1 || GetBE(data + 16) != static_cast<std::uint32_t>(pluginID))
    return std::nullopt;
  FxpProgram program;
  const auto* name = data + 28;
  // strnlen stops after 28 bytes, so a name field without a zero byte still stays inside the
  // header.
  program.programName.assign(reinterpret_cast<const char*>(name),
                             strnlen(reinterpret_cast<const char*>(name), kFxpNameField));
  if (IsTag(data + 8, "FPCh")) {
    program.form = FxpProgram::Form::kChunk;
    program.chunk.assign(data + kFxpHeaderSize, data + size);
    return program;
  }
  if (IsTag(data + 8, "FxCk")) {
    constexpr std::size_t kValues = 56;  // the values follow the name field
    // Two parameters need at least 56 + 8 = 64 bytes; a negative count is refused.
    if (numParams < 0 || size < kValues + 4 * std::size_t(numParams)) return std::nullopt;
    program.form = FxpProgram::Form::kParams;
    for (int i = 0; i < numParams; ++i) {
      const std::uint32_t bits = GetBE(data + kValues + 4 * std::size_t(i));
      float value;
      // Copies the bits rather than converting the value, so the big-endian word is read as a
      // float.
      std::memcpy(&value, &bits, sizeof value);
      program.params.push_back(value);
    }
    return program;
  }
  return std::nullopt;
}

}  // namespace editor
