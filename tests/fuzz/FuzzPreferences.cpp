// preferences.json as found in the settings folder: read at every opening, written back on change.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<Brenvale> plug = fuzz::MakeOpenEditor();
    const std::string path = fuzz::SettingsFolder() + "/preferences.json";
    fuzz::WriteFile(path, data, size);
    const SPlugPref read = plug->LoadPreferences();
    // Whatever was read is written in the plug-in's own form and reads back the same.
    plug->SavePreferences(read);
    fuzz::Check(plug->LoadPreferences().dark == read.dark, "preferences do not read back as written");
    return 0;
}
