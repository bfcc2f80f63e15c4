#include <fstream>

#include <nlohmann/json.hpp>

#include "Brenvale.h"
#include "AtomicFile.h"

namespace {

constexpr const char* kPreferencesFile = "/preferences.json";

}  // namespace

SPlugPref Brenvale::LoadPreferences() {
    SPlugPref result;
    std::string folder;
    if (!brenvale::SettingsFolder(folder)) return result;
    brenvale::EnsureSettingsFolder(folder);
    std::ifstream file(folder + kPreferencesFile);  // a file that didn't open reads as empty
    try {
        nlohmann::json doc = nlohmann::json::parse(file);
        result.dark = doc["dark"].get<int>();  // non-const: a null document becomes an object
    } catch (const nlohmann::json::exception&) {
        result.dark = 0;
    }
    return result;
}

void Brenvale::SavePreferences(SPlugPref newPrefs) {
    nlohmann::json doc;
    doc["dark"] = newPrefs.dark;
    std::string folder;
    if (!brenvale::SettingsFolder(folder)) return;
    const std::string text = doc.dump();
    std::lock_guard<std::mutex> lock(fileMutex);
    brenvale::WriteFileAtomically(folder + kPreferencesFile, text);
}
