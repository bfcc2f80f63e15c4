#pragma once
// The VST 2 program file (fxp): a 60-byte big-endian header, then either an opaque chunk ("FPCh")
// or a list of big-endian 32-bit float parameter values ("FxCk").
//
//   0 "CcnK" | 4 byte size (52 + chunk size) | 8 "FPCh" | 12 format version 1 | 16 plug-in ID
//   20 plug-in version | 24 number of parameters | 28 program name (28 bytes, zero-filled)
//   56 chunk size | 60 chunk   -- or, for "FxCk", the float values from offset 56
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor {

constexpr std::size_t kFxpHeaderSize = 60;
constexpr std::size_t kFxpNameField = 28;  // the name keeps at most 27 bytes and a zero byte

// The whole file of an opaque-chunk program.
std::vector<std::uint8_t> BuildFxpChunkProgram(std::int32_t pluginID, std::int32_t pluginVersion,
                                               std::int32_t numParams, const std::string& programName,
                                               const std::uint8_t* chunk, std::size_t chunkSize);

struct FxpProgram {
  enum class Form { kChunk, kParams };
  Form form = Form::kChunk;
  std::string programName;            // the name field up to its first zero byte
  std::vector<std::uint8_t> chunk;    // kChunk: every byte from offset 60 to the end of the file
  std::vector<float> params;          // kParams: the first numParams values
};

// Reads a program file of the plug-in pluginID. Empty when the file is shorter than its header, a
// magic, the format version or the plug-in ID is wrong, the format is neither "FPCh" nor "FxCk", or
// a parameter list is shorter than numParams values. Sizes and the version fields are not checked.
std::optional<FxpProgram> ParseFxpProgram(const std::uint8_t* data, std::size_t size, std::int32_t pluginID,
                                          int numParams);

}  // namespace editor
