/*
 * Gives each test a fresh temporary root with home and data folders and points HOME and
 * XDG_DATA_HOME there. TearDown puts each variable back as it was, unset included, then deletes
 * the root.
 */
#include "TempSettings.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

}  // namespace

void TempSettings::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brenvale-XXXXXX").string();
    // mkdtemp fills in the X's in place; a failure stops SetUp before any variable changes.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mRoot = pattern;
    std::filesystem::create_directories(mRoot + "/home");
    std::filesystem::create_directories(mRoot + "/data");
    mOldHome = Get("HOME");
    mOldXdg = Get("XDG_DATA_HOME");
    setenv("HOME", (mRoot + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
}

void TempSettings::TearDown() {
    Restore("HOME", mOldHome);
    Restore("XDG_DATA_HOME", mOldXdg);
    std::error_code ignored;
    // Removal errors are swallowed so cleanup cannot fail the test.
    if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ignored);
}
