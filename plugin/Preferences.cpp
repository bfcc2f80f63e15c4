#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Brenvale.h"
#include "AtomicFile.h"
#include "FileSystem.h"

namespace {

constexpr const char* kPreferencesFile = "/preferences.json";
// The plug-in writes at most 20 bytes ({"dark":-2147483648}); this leaves room for any hand edit,
// and a larger file isn't ours to spend time and memory on when a host creates an instance.
constexpr size_t kMaxPreferencesBytes = 64 * 1024;

// The colour mode as a whole number, fractions cut towards zero; 0 when it isn't a number (true
// and false count as 1 and 0) or lies outside the int range.
int ColourMode(const nlohmann::json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return d > double(INT_MIN) - 1.0 && d < double(INT_MAX) + 1.0 ? int(d) : 0;
    }
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        return u <= std::uint64_t(INT_MAX) ? int(u) : 0;
    }
    if (value.is_number_integer()) {
        const std::int64_t i = value.get<std::int64_t>();
        return i >= INT_MIN && i <= INT_MAX ? int(i) : 0;
    }
    return value.is_boolean() && value.get<bool>() ? 1 : 0;
}

}  // namespace

SPlugPref Brenvale::LoadPreferences() {
    SPlugPref result;
    std::string folder;
    if (!brenvale::SettingsFolder(folder)) return result;
    brenvale::EnsureSettingsFolder(folder);
    std::string text;
    // A file that can't be read, isn't a regular file or is too large reads as empty.
    brenvale::ReadWholeFile(folder + kPreferencesFile, kMaxPreferencesBytes, text);
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        result.dark = ColourMode(doc["dark"]);  // non-const: a null document becomes an object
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
