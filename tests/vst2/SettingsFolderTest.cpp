// The settings folder of a new user account, made by Brenvale.so when a host opens it: every
// missing level, with the permissions the user's file-creation mask gives; and a FIFO found there.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BoundedChild.h"
#include "BrenvaleBinary.h"
#include "TempSettings.h"

namespace {

struct NewUser {
    const char* what;
    const char* home;       // under the test's root; it exists
    const char* dataHome;   // under the test's root, nullptr for unset; none of it exists
    const char* folder;     // the settings folder, under the test's root
    std::vector<const char*> created;  // every level the plug-in must make, under the test's root
    mode_t mask;
    mode_t mode;  // of each created level
};

void PrintTo(const NewUser& c, std::ostream* os) { *os << c.what; }

class NewUserSettings : public TempSettings, public ::testing::WithParamInterface<NewUser> {};

int Mode(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? int(s.st_mode & 07777) : -1;
}

TEST_P(NewUserSettings, OpeningThePlugInMakesEveryMissingLevel) {
    const NewUser& c = GetParam();
    const std::string home = Root() + c.home;
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    if (c.dataHome)
        setenv("XDG_DATA_HOME", (Root() + c.dataHome).c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    const int homeMode = Mode(home);

    const mode_t oldMask = umask(c.mask);
    auto host = vst2test::Open();
    host.reset();
    umask(oldMask);

    EXPECT_TRUE(std::filesystem::is_directory(Root() + c.folder));
    for (const char* level : c.created) EXPECT_EQ(Mode(Root() + level), int(c.mode)) << level;
    EXPECT_EQ(Mode(home), homeMode);  // what was there stays as it was
}

// A host scanning plug-ins hung for ever in open when preferences.json was a FIFO; the plug-in
// must open, in a child process bounded in time, with the FIFO left as it was.
using SettingsFolder = TempSettings;

TEST_F(SettingsFolder, AFifoAsPreferencesDoesNotBlockOpening) {
    const std::string folder = Root() + "/data/Brenvale";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo((folder + "/preferences.json").c_str(), 0600), 0);
    EXPECT_EQ(bounded::RunInChild([] { return vst2test::Open() ? 0 : 1; }), 0) << "-1: blocked";
    EXPECT_EQ(std::filesystem::status(folder + "/preferences.json").type(), std::filesystem::file_type::fifo);
}

INSTANTIATE_TEST_SUITE_P(
    VST2Binary, NewUserSettings,
    ::testing::Values(
        NewUser{"home without .local", "/u", nullptr, "/u/.local/share/Brenvale",
                {"/u/.local", "/u/.local/share", "/u/.local/share/Brenvale"}, 022, 0755},
        NewUser{"home without .local, private mask", "/u", nullptr, "/u/.local/share/Brenvale",
                {"/u/.local", "/u/.local/share", "/u/.local/share/Brenvale"}, 077, 0700},
        NewUser{"data home three levels deep", "/u", "/x/y/data", "/x/y/data/Brenvale",
                {"/x", "/x/y", "/x/y/data", "/x/y/data/Brenvale"}, 022, 0755},
        NewUser{"data home with doubled and trailing slashes", "/u", "/x//data/", "/x/data/Brenvale",
                {"/x", "/x/data", "/x/data/Brenvale"}, 022, 0755}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
