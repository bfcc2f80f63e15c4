// Writes the seed inputs of every fuzz target from what the plug-in itself writes: its
// preferences.json, user preset files, the page's messages and the state as each format's build
// hands it to a host (VST2 program and bank chunks, the AAX chunk, the Audio Unit class info). Usage: fuzz_make_seeds <folder>; makes <folder>/<target>/.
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
#if defined(BRENVALE_FORMAT_AAX)
#include "EffectDescription.h"
#include "aaxhost/EffectInstance.h"
#endif
#if defined(BRENVALE_FORMAT_AU)
#include "auhost/Unit.h"
// Component factory of the Audio Unit build; auhost::Unit creates its instance through it.
extern "C" au::PlugInInterface* Brenvale_Factory(const au::ComponentDescription*);
#endif

namespace {

namespace fs = std::filesystem;

// Goes through fuzz::WriteFile, so a failed write aborts the generator.
void Write(const fs::path& file, const std::string& bytes) {
    fuzz::WriteFile(file.string(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A missing file reads as an empty string.
std::string Read(const std::string& path) {
    const auto bytes = fuzz::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Each seed is a copy of the file the plug-in itself wrote for that dark value, so seeds are in
// the plug-in's own format.
void PreferenceSeeds(Brenvale& plug, const fs::path& dir) {
    for (int dark : {0, 1, 2, 7}) {
        plug.SavePreferences(SPlugPref{dark});
        Write(dir / ("dark-" + std::to_string(dark) + ".json"), Read(fuzz::SettingsFolder() + "/preferences.json"));
    }
}

// Parameter 4 takes a normalized value from the preset number's last digit: preset 17 gives 0.7,
// 24 gives 0.4 and 0 gives 0.0. The files go straight into the seed folder, not the settings
// folder.
void UserPresetSeeds(Brenvale& plug, const fs::path& dir) {
    for (int preset : {0, 3, 8, 17, 24}) {
        plug.RestorePreset(preset);
        plug.GetParam(4)->SetNormalized(0.1 * (preset % 10));
        plug.SavePresetAsFXP((dir / ("preset-" + std::to_string(preset) + ".fxp")).c_str());
    }
}

// Builds the same JSON form that FuzzPageMessage.cpp builds from its raw inputs, with the payload
// Base64-encoded.
std::string Samfui(int tag, const std::string& payload) {
    return R"({"msg":"SAMFUI","msgTag":)" + std::to_string(tag) + R"(,"ctrlTag":-1,"data":")" +
           editor::Base64Encode(payload) + "\"}";
}

// Three messages per parameter, then one MIDI message and tagged SAMFUI messages, written as
// message-0, message-1 and so on in push order.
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
    // "seed" is the name of the user preset that FuzzPageMessage.cpp saves when it starts.
    messages.push_back(Samfui(101, "seed"));
    messages.push_back(Samfui(102, "My preset"));
    messages.push_back(Samfui(999, R"({"dark":"2"})"));
    // The raw form: 0x01, tag index, payload (see FuzzPageMessage.cpp).
    const std::vector<std::string> payloads = {plug.GetPresetName(8), "seed", "Saved", R"({"dark":"1"})", "[]", "", "x"};
    // t becomes the second byte; the fuzz target reduces it modulo its tag table, so t = 0..6
    // selects that table's first seven tags. char(0) is a real zero byte here because it is
    // appended as a char.
    for (size_t t = 0; t < payloads.size(); ++t) messages.push_back(std::string("\x01", 1) + char(t) + payloads[t]);
    for (size_t i = 0; i < messages.size(); ++i) Write(dir / ("message-" + std::to_string(i)), messages[i]);
}

#if defined(BRENVALE_FORMAT_VST2)
// Gives an empty string when the size is not positive or no data pointer comes back. Index 0 asks
// for the bank and 1 for the program, as in FuzzVst2Chunk.cpp.
std::string Chunk(vst2host::HostInstance& h, bool bank) {
    void* data = nullptr;
    const intptr_t size = h.Dispatch(vst2::effGetChunk, bank ? 0 : 1, 0, &data);
    return std::string(static_cast<const char*>(data), size_t(size > 0 && data ? size : 0));
}

// The first byte marks the kind for FuzzVst2Chunk.cpp: 0x01 for a bank, zero for a program. A zero
// byte needs std::string(1, '\0') because a "\0" literal would append as an empty C string.
void ChunkSeeds(const fs::path& dir) {
    vst2host::HostInstance host(&brenvale::CreateVSTInstance);
    host.Dispatch(vst2::effOpen);
    Write(dir / "bank-factory", "\x01" + Chunk(host, true));
    for (int program : {0, 2, 9, 15, 24}) {
        host.Dispatch(vst2::effSetProgram, 0, program);
        Write(dir / ("program-" + std::to_string(program)), std::string(1, '\0') + Chunk(host, false));
    }
    // Runs after the last program switch, so this edits program 24: parameter 3 and the name
    // change, then both the program and the bank are saved.
    host.Effect()->setParameter(host.Effect(), 3, 0.3f);
    char name[] = "Edited";
    host.Dispatch(vst2::effSetProgramName, 0, 0, name);
    Write(dir / "program-edited", std::string(1, '\0') + Chunk(host, false));
    Write(dir / "bank-edited", "\x01" + Chunk(host, true));
}
#endif

#if defined(BRENVALE_FORMAT_AAX)
// Uses the first described effect in its 2-in, 2-out variant at 44.1 kHz.
void AaxChunkSeeds(const fs::path& dir) {
    aaxhost::RecordingCollection collection;
    fuzz::Check(brenvale::GetEffectDescriptions(&collection) == AAX_SUCCESS, "no effect description");
    const auto& effect = *collection.effects.at(0).second;
    aaxhost::EffectInstance instance(effect, *effect.Variant(2, 2), 44100.0);
    auto save = [&](const std::string& name) {
        const auto chunk = instance.GetChunk();
        Write(dir / name, std::string(chunk.begin(), chunk.end()));
    };
    save("default");
    // i takes the values 0, 3, 6, 9 and 12, so the values set are 0.0, 0.3, 0.6, 0.9 and 0.2.
    for (int i = 0; i < 13; i += 3) {
        instance.SetParam(i, 0.1 * (i % 10));
        save("edited-" + std::to_string(i));
    }
}
#endif

#if defined(BRENVALE_FORMAT_AU)
// First byte: how the target passes the rest (see FuzzAuClassInfo.cpp); 0 is the "data" entry.
void AuClassInfoSeeds(const fs::path& dir) {
    auhost::Unit unit(&Brenvale_Factory);
    auto save = [&](const std::string& name, char how, const std::string& payload) {
        Write(dir / name, std::string(1, how) + payload);
    };
    auto state = [&] {
        const auto bytes = unit.State();
        return std::string(bytes.begin(), bytes.end());
    };
    save("default", 0, state());
    for (int preset : {2, 9, 24}) {
        unit.Set(au::kPropPresentPreset, au::Preset{preset, nullptr});
        save("preset-" + std::to_string(preset), 0, state());
    }
    unit.SetParameter(3, 0.3f);
    save("edited", 0, state());
    // The payload is the name of factory preset 4, passed with first byte 5 rather than as state
    // data.
    save("name", 5, unit.FactoryPresets().at(4));
    save("data-as-text", 6, state());
    save("no-data", 7, "");
    save("no-version", 9, state());
}
#endif

}  // namespace

// Exit code 2 on a wrong argument count, before anything is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path root(argv[1]);
    // Every target folder is created even when a format is not built, so each target finds its
    // folder.
    for (const char* target : {"preferences", "user_preset", "page_message", "vst2_chunk", "aax_chunk", "au_class_info"})
        fs::create_directories(root / target);
    // One open-editor instance serves all three plug-in seed kinds, in this order.
    auto plug = fuzz::MakeOpenEditor();
    PreferenceSeeds(*plug, root / "preferences");
    UserPresetSeeds(*plug, root / "user_preset");
    PageMessageSeeds(*plug, root / "page_message");
#if defined(BRENVALE_FORMAT_VST2)
    ChunkSeeds(root / "vst2_chunk");
#endif
#if defined(BRENVALE_FORMAT_AAX)
    AaxChunkSeeds(root / "aax_chunk");
#endif
#if defined(BRENVALE_FORMAT_AU)
    AuClassInfoSeeds(root / "au_class_info");
#endif
    return 0;
}
