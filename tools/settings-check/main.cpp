// Usage: settings_check
// Saves the current state as the user preset "Café € 音", checks that the listing holds it, loads
// it back over a changed value, checks that a folder and a file over the size cap are left out of
// the listing and that a load of the folder tells why, stores colour mode 2 and reads it back in a
// second instance. Prints the settings folder; exits with 1 on the first failure.
#include <cstdio>
#include <string>
#include <vector>

#include "Brenvale.h"
#include "FileSystem.h"
#include "Preferences.h"

namespace {

// The page's tags for a user preset load and save and a colour-mode change.
constexpr int kLoadUserPreset = 101, kSaveUserPreset = 102, kPreferences = 999;
// UTF-8, with letters from outside every single-byte code page.
constexpr const char* kName = "Caf\xC3\xA9 \xE2\x82\xAC \xE9\x9F\xB3";

bool Request(Brenvale& plug, int tag, const std::string& payload) {
    return plug.OnMessage(tag, -1, int(payload.size()), payload.data());
}

int Fail(const char* what) {
    std::fprintf(stderr, "settings_check: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    const std::string name = kName;
    std::string folder;
    if (!brenvale::SettingsFolder(folder)) return Fail("no settings folder");
    std::printf("settings folder: %s\n", folder.c_str());

    Brenvale plug{InstanceInfo()};
    plug.GetParam(kReverbLength)->Set(4321.0);
    Request(plug, kSaveUserPreset, name);
    plug.LoadPresets();
    bool listed = false;
    for (const std::string& entry : plug.userPresets) listed = listed || entry == name;
    if (!listed) return Fail("the saved preset is not listed under its name");

    plug.GetParam(kReverbLength)->Set(600.0);
    Request(plug, kLoadUserPreset, name);
    if (plug.GetParam(kReverbLength)->Value() != 4321.0) return Fail("the saved preset did not load");

    // What no load can open is left out, judged by status alone (a folder can't even be opened here).
    if (!brenvale::CreateFolder(folder + "/Dir.fxp")) return Fail("could not make a folder");
    std::FILE* big = brenvale::CreateNewFile(folder + "/Big.fxp");
    if (!big || std::fseek(big, 1024 * 1024, SEEK_SET) != 0 || std::fputc(0, big) == EOF || std::fclose(big) != 0)
        return Fail("could not write a file over the cap");
    plug.LoadPresets();
    if (plug.userPresets != std::vector<std::string>{name}) {
        for (const std::string& entry : plug.userPresets) std::fprintf(stderr, "listed: %s\n", entry.c_str());
        return Fail("a folder or a file over the cap is listed");
    }
    std::string why;
    if (plug.LoadPresetFromFXP((folder + "/Dir.fxp").c_str(), &why) || why != "Not loaded: it is a folder, not a file.")
        return Fail("a load of a folder does not tell why");
    if (plug.LoadPresetFromFXP((folder + "/Big.fxp").c_str(), &why) ||
        why != "Not loaded: the file is too large to be a preset.")
        return Fail("a load of a file over the cap does not tell why");

    Request(plug, kPreferences, R"({"dark":"2"})");
    if (Brenvale{InstanceInfo()}.prefs.dark != 2) return Fail("the colour mode was not stored");
    std::printf("preset saved, listed and loaded; a folder and a file over the cap unlisted, their loads told why; "
                "colour mode stored\n");
    return 0;
}
