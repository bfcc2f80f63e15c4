/*
 * Checks how INIPath chooses the settings folder on Linux: XDG_DATA_HOME joined with the given
 * name when that variable is absolute, otherwise HOME/.local/share/name. ScopedEnv sets or unsets
 * one variable for a scope and puts the earlier value back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "INIPath.h"

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is saved before any change; a null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // The variable is unset again if it did not exist before.
    ~ScopedEnv() {
        if (mOld) setenv(mName, mOld->c_str(), 1);
        else unsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* mName;
    std::optional<std::string> mOld;
};

#if defined(__linux__)
TEST(INIPath, LinuxUsesAnAbsoluteXdgDataHomeElseHomeLocalShare) {
    const struct {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/data/xdg/Brenvale"},
        {nullptr, "/home/u/.local/share/Brenvale"},
        {"", "/home/u/.local/share/Brenvale"},
        {"relative/xdg", "/home/u/.local/share/Brenvale"},
    };
    // HOME is fixed so the fallback path is known; each inner ScopedEnv is undone at the end of
    // its iteration, before this one.
    ScopedEnv home("HOME", "/home/u");
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // Starting from "stale" shows that the path is replaced, not appended to.
        std::string path = "stale";
        EXPECT_TRUE(INIPath(path, "Brenvale"));
        EXPECT_EQ(path, c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}
#endif

}  // namespace
