#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Every test gets its own HOME and XDG_DATA_HOME in a fresh temporary folder, so constructing the
// plug-in (which creates the settings folder) never touches the real user folders.
class TempSettings : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& Root() const { return mRoot; }
    std::string SettingsDir() const { return mRoot + "/data/Brenvale"; }
    std::string PrefsFile() const { return SettingsDir() + "/preferences.json"; }

private:
    std::string mRoot;
    std::optional<std::string> mOldHome, mOldXdg;
};
