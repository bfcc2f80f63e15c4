// Writes the seed inputs of every fuzz target from what the plug-in itself writes: its
// preferences.json, user preset files, the page's messages and (VST2 builds) program and bank
// chunks. Usage: fuzz_make_seeds <folder>; makes <folder>/<target>/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "editor/Base64.h"

#if defined(BRENVALE_FORMAT_VST2)
#include "VSTEntry.h"
#include "vst2/EffectOpcodes.h"
#include "vst2host/HostInstance.h"
#endif

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
    fuzz::WriteFile(file.string(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Read(const std::string& path) {
    const auto bytes = fuzz::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void PreferenceSeeds(Brenvale& plug, const fs::path& dir) {
    for (int dark : {0, 1, 2, 7}) {
        plug.SavePreferences(SPlugPref{dark});
        Write(dir / ("dark-" + std::to_string(dark) + ".json"), Read(fuzz::SettingsFolder() + "/preferences.json"));
    }
}

void UserPresetSeeds(Brenvale& plug, const fs::path& dir) {
    for (int preset : {0, 3, 8, 17, 24}) {
        plug.RestorePreset(preset);
        plug.GetParam(4)->SetNormalized(0.1 * (preset % 10));
        plug.SavePresetAsFXP((dir / ("preset-" + std::to_string(preset) + ".fxp")).c_str());
    }
}

std::string Samfui(int tag, const std::string& payload) {
    return R"({"msg":"SAMFUI","msgTag":)" + std::to_string(tag) + R"(,"ctrlTag":-1,"data":")" +
           editor::Base64Encode(payload) + "\"}";
}

void PageMessageSeeds(Brenvale& plug, const fs::path& dir) {
    std::vector<std::string> messages;
    for (int i = 0; i < plug.NParams(); ++i) {
        const std::string idx = std::to_string(i);
        messages.push_back(R"({"msg":"BPCFUI","paramIdx":)" + idx + "}");
        messages.push_back(R"({"msg":"SPVFUI","paramIdx":)" + idx + R"(,"value":0.25})");
        messages.push_back(R"({"msg":"EPCFUI","paramIdx":)" + idx + "}");
    }
    messages.push_back(R"({"msg":"SMMFUI","statusByte":144,"dataByte1":60,"dataByte2":100})");
    messages.push_back(Samfui(100, plug.GetPresetName(5)));
    messages.push_back(Samfui(100, "Empty"));
    messages.push_back(Samfui(101, "seed"));
    messages.push_back(Samfui(102, "My preset"));
    messages.push_back(Samfui(999, R"({"dark":"2"})"));
    // The raw form: 0x01, tag index, payload (see FuzzPageMessage.cpp).
    const std::vector<std::string> payloads = {plug.GetPresetName(8), "seed", "Saved", R"({"dark":"1"})", "[]", "", "x"};
    for (size_t t = 0; t < payloads.size(); ++t) messages.push_back(std::string("\x01", 1) + char(t) + payloads[t]);
    for (size_t i = 0; i < messages.size(); ++i) Write(dir / ("message-" + std::to_string(i)), messages[i]);
}

#if defined(BRENVALE_FORMAT_VST2)
std::string Chunk(vst2host::HostInstance& h, bool bank) {
    void* data = nullptr;
    const intptr_t size = h.Dispatch(vst2::effGetChunk, bank ? 0 : 1, 0, &data);
    return std::string(static_cast<const char*>(data), size_t(size > 0 && data ? size : 0));
}

void ChunkSeeds(const fs::path& dir) {
    vst2host::HostInstance host(&brenvale::CreateVSTInstance);
    host.Dispatch(vst2::effOpen);
    Write(dir / "bank-factory", "\x01" + Chunk(host, true));
    for (int program : {0, 2, 9, 15, 24}) {
        host.Dispatch(vst2::effSetProgram, 0, program);
        Write(dir / ("program-" + std::to_string(program)), std::string(1, '\0') + Chunk(host, false));
    }
    host.Effect()->setParameter(host.Effect(), 3, 0.3f);
    char name[] = "Edited";
    host.Dispatch(vst2::effSetProgramName, 0, 0, name);
    Write(dir / "program-edited", std::string(1, '\0') + Chunk(host, false));
    Write(dir / "bank-edited", "\x01" + Chunk(host, true));
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path root(argv[1]);
    for (const char* target : {"preferences", "user_preset", "page_message", "vst2_chunk"})
        fs::create_directories(root / target);
    auto plug = fuzz::MakeOpenEditor();
    PreferenceSeeds(*plug, root / "preferences");
    UserPresetSeeds(*plug, root / "user_preset");
    PageMessageSeeds(*plug, root / "page_message");
#if defined(BRENVALE_FORMAT_VST2)
    ChunkSeeds(root / "vst2_chunk");
#endif
    return 0;
}
