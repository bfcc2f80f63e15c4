// Usage: settings_check
// Saves the current state as the user preset "Café € 音", checks that the listing holds it, loads
// it back over a changed value, stores colour mode 2 and reads it back in a second instance. Prints
// the settings folder; exits with 1 on the first failure.
#include <cstdio>
#include <string>

#include "Brenvale.h"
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

    Request(plug, kPreferences, R"({"dark":"2"})");
    if (Brenvale{InstanceInfo()}.prefs.dark != 2) return Fail("the colour mode was not stored");
    std::printf("preset saved, listed and loaded; colour mode stored\n");
    return 0;
}
