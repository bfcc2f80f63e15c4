#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Brenvale.h"
#include "AtomicFile.h"
#include "FileSystem.h"
#include "LoadFailure.h"
#include "PresetName.h"
#include "editor/FxpProgram.h"
#include "editor/Utf8.h"

// User presets: the list of the settings folder's ".fxp" files, and reading and writing one file.

namespace {

// The framework's chunk header in front of a state in a program chunk (little-endian on disk).
constexpr std::int32_t kStateHeaderMagic = 0x70666674;
constexpr std::int32_t kStateHeaderVersion = 0x00010000;
// A file this system writes is 567 bytes at the defaults and never more than 820: the 60-byte
// header, the 8-byte chunk header and a state of at most 752 bytes (were every value written with
// 17 digits and an exponent).
constexpr size_t kMaxPresetFileBytes = 1024 * 1024;

bool HasFxpSuffix(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".fxp") == 0;
}

}  // namespace

void Brenvale::LoadPresets() {
    std::string folder;
    const bool haveFolder = brenvale::SettingsFolder(folder);
    if (haveFolder) brenvale::EnsureSettingsFolder(folder);
    userPresets.clear();
    if (!haveFolder) return;
    std::vector<std::string> names;
    if (!brenvale::ListFolder(folder, names)) return;
    // In the listing's order, only entries a load could open: a name that a load would refuse, or
    // that the page can't send back byte for byte (not UTF-8), and an entry the read would refuse by
    // its status (not a regular file, too large, unreadable) are left out. Contents are not read:
    // the list is made on the user-interface thread, and a folder may hold thousands.
    for (const std::string& name : names) {
        if (!HasFxpSuffix(name)) continue;
        std::string preset = name.substr(0, name.size() - 4);
        if (brenvale::IsAcceptedPresetName(preset) && editor::IsUtf8(preset) &&
            brenvale::IsReadableFile(folder + "/" + name, kMaxPresetFileBytes))
            userPresets.push_back(std::move(preset));
    }
}

bool Brenvale::SavePresetAsFXP(const char* path) {
    IByteChunk chunk;
    chunk.Put(&kStateHeaderMagic);
    chunk.Put(&kStateHeaderVersion);
    SerializeState(chunk);
    const std::vector<std::uint8_t> file =
        editor::BuildFxpChunkProgram(GetUniqueID(), GetPluginVersion(true), NParams(),
                                     GetPresetName(GetCurrentPresetIdx()), chunk.GetData(), size_t(chunk.Size()));
    // Through a temporary file renamed over the target: a failed write keeps the preset that was there.
    return brenvale::WriteFileAtomically(path, std::string(file.begin(), file.end()));
}

bool Brenvale::LoadPresetFromFXP(const char* path, std::string* why) {
    const auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    std::string bytes;
    // A folder, a FIFO, a device, a file far larger than any preset, an I/O error: nothing changes.
    if (!brenvale::ReadWholeFile(path, kMaxPresetFileBytes, bytes)) return fail(brenvale::LoadFailureText(errno));
    if (bytes.empty()) return fail(brenvale::EmptyFileText());
    const auto program = editor::ParseFxpProgram(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 bytes.size(), GetUniqueID(), NParams());
    if (!program) return fail(brenvale::NotAPresetText());

    if (program->form == editor::FxpProgram::Form::kChunk) {
        IByteChunk chunk;
        chunk.PutBytes(program->chunk.data(), int(program->chunk.size()));
        std::int32_t magic = 0;
        const int start = chunk.Get(&magic, 0) > 0 && magic == kStateHeaderMagic ? 8 : 0;
        // Unreadable, or naming no parameter: a load that would change nothing yet rename the
        // current preset and tell the host fails instead.
        const int params = ParamsInState(chunk, start);
        if (params < 0) return fail(brenvale::NotAPresetText());
        if (params == 0) return fail(brenvale::SetsNothingText());
        UnserializeState(chunk, start);
    } else {
        const std::vector<float>& values = program->params;
        if (std::none_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }))
            return fail(brenvale::SetsNothingText());
        for (int i = 0; i < NParams(); ++i) {
            // A value that isn't a number would reach the engine as one: that parameter stays.
            if (std::isfinite(program->params[size_t(i)]))
                GetParam(i)->SetNormalized(double(program->params[size_t(i)]));
        }
    }
    if (GetPreset(GetCurrentPresetIdx()))
        ModifyCurrentPreset(program->programName.empty() ? nullptr : program->programName.c_str());
    RestorePreset(GetCurrentPresetIdx());
    InformHostOfPresetChange();
    return true;
}
