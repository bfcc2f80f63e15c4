#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "BoundedChild.h"
#include "Brenvale.h"
#include "TempSettings.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

using PreferencesTest = TempSettings;

TEST_F(PreferencesTest, ConstructionCreatesTheFolderButNoFile) {
    ASSERT_FALSE(fs::exists(SettingsDir()));
    Brenvale plug{InstanceInfo()};
    EXPECT_TRUE(fs::is_directory(SettingsDir()));
    EXPECT_TRUE(FolderEntries(SettingsDir()).empty());
    EXPECT_EQ(plug.prefs.dark, 0);
    EXPECT_TRUE(plug.userPresets.empty());
}

TEST_F(PreferencesTest, FileContentsGiveTheColourMode) {
    const std::pair<std::string, int> cases[] = {
        {R"({"dark":1})", 1},
        {"{\"dark\":2}\n", 2},
        {R"({"dark":2.9})", 2},
        {R"({"dark":-0.5})", 0},
        {R"({"dark":true})", 1},
        {R"({"dark":7})", 7},
        // Outside the int range: unreadable, not a converted garbage value.
        {R"({"dark":1e10})", 0},
        {R"({"dark":-3e9})", 0},
        {R"({"dark":4294967297})", 0},
        {R"({"dark":-4294967297})", 0},
        {R"({"dark":18446744073709551615})", 0},
        {R"({"dark":2147483647.5})", 2147483647},
        {R"({"dark":-2147483648})", -2147483648},
        {R"({"dark":1,"other":5})", 1},
        {"\xEF\xBB\xBF \r\n{ \"dark\" :\n 1 }\n\t", 1},
        {R"({"dark":"2"})", 0},
        {"{}", 0},
        {"null", 0},
        {"[2]", 0},
        {"2", 0},
        {R"({"dark":2}x)", 0},
        {"// comment\n{\"dark\":2}", 0},
        {"", 0},
    };
    fs::create_directories(SettingsDir());
    for (const auto& [text, dark] : cases) {
        WriteFile(PrefsFile(), text);
        Brenvale plug{InstanceInfo()};
        EXPECT_EQ(plug.prefs.dark, dark) << text;
        EXPECT_EQ(ReadFile(PrefsFile()), text);  // reading never rewrites
    }
    fs::remove(PrefsFile());
    EXPECT_EQ(Brenvale{InstanceInfo()}.prefs.dark, 0);
}

// A FIFO in the file's place blocked instance creation for ever (a host scanning plug-ins hung),
// a link to /dev/zero was read without end, and a 200 MB file cost seconds and hundreds of MB:
// only a regular file of at most 64 KiB is read (a link to one is followed); anything else reads
// as no file, and stays as it was. Each instance is made in a child process, bounded in time and
// memory, so that a reader that blocks or runs away fails the test.
TEST_F(PreferencesTest, OnlyARegularFileWithinTheCapIsRead) {
    constexpr std::size_t kCap = 64 * 1024;
    fs::create_directories(SettingsDir());
    const std::string padded = std::string(R"({"dark":2})") + std::string(kCap - 10, ' ');
    const std::string linked = Root() + "/elsewhere.json";
    WriteFile(linked, R"({"dark":1})");
    struct Case {
        const char* what;
        std::function<void()> make;
        int dark;
    };
    const Case cases[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(PrefsFile().c_str(), 0600), 0); }, 0},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", PrefsFile()); }, 0},
        {"one byte over the cap", [&] { WriteFile(PrefsFile(), padded + " "); }, 0},
        {"exactly the cap", [&] { WriteFile(PrefsFile(), padded); }, 2},
        {"link to a regular file", [&] { fs::create_symlink(linked, PrefsFile()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(PrefsFile());
        c.make();
        const fs::file_type type = fs::symlink_status(PrefsFile()).type();
        const int result = bounded::RunInChild([&] { return Brenvale{InstanceInfo()}.prefs.dark == c.dark ? 0 : 1; });
        EXPECT_EQ(result, 0) << "-1: blocked, -2: killed (out of memory), 1: another colour mode";
        EXPECT_EQ(fs::symlink_status(PrefsFile()).type(), type);
    }
}

TEST_F(PreferencesTest, SavingWritesOnlyTheCompactMember) {
    Brenvale plug{InstanceInfo()};
    WriteFile(PrefsFile(), R"({"dark":1,"other":5})");
    const std::pair<int, const char*> cases[] = {
        {0, R"({"dark":0})"}, {1, R"({"dark":1})"}, {2, R"({"dark":2})"}, {-1, R"({"dark":-1})"}};
    for (auto [dark, text] : cases) {
        plug.SavePreferences(SPlugPref{dark});
        EXPECT_EQ(ReadFile(PrefsFile()), text);
        EXPECT_EQ(FolderEntries(SettingsDir()), std::vector<std::string>{"preferences.json"});
        EXPECT_EQ(Brenvale{InstanceInfo()}.prefs.dark, dark);
    }
}

TEST_F(PreferencesTest, SaveReplacesTheFileInsteadOfRewritingIt) {
    Brenvale plug{InstanceInfo()};
    WriteFile(PrefsFile(), R"({"dark":1})");
    fs::create_hard_link(PrefsFile(), Root() + "/old");  // still names the old file afterwards
    plug.SavePreferences(SPlugPref{2});
    EXPECT_EQ(ReadFile(PrefsFile()), R"({"dark":2})");
    EXPECT_EQ(ReadFile(Root() + "/old"), R"({"dark":1})");
}

TEST_F(PreferencesTest, FailedSaveKeepsTheOldEntryAndLeavesNoTemporaryFile) {
    Brenvale plug{InstanceInfo()};
    WriteFile(PrefsFile(), R"({"dark":1})");
    {  // a full disk: no file may grow beyond 4 bytes
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = 4;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tiny);
        plug.SavePreferences(SPlugPref{2});
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(ReadFile(PrefsFile()), R"({"dark":1})");
    EXPECT_EQ(FolderEntries(SettingsDir()), std::vector<std::string>{"preferences.json"});

    fs::remove(PrefsFile());
    fs::create_directory(PrefsFile());  // nothing can be renamed over a folder
    WriteFile(PrefsFile() + "/keep", "x");
    plug.SavePreferences(SPlugPref{2});
    EXPECT_TRUE(fs::is_directory(PrefsFile()));
    EXPECT_EQ(ReadFile(PrefsFile() + "/keep"), "x");
    EXPECT_EQ(FolderEntries(SettingsDir()), std::vector<std::string>{"preferences.json"});

    fs::remove_all(SettingsDir());  // deleted while the instance runs: nothing written
    plug.SavePreferences(SPlugPref{1});
    EXPECT_FALSE(fs::exists(SettingsDir()));
}

}  // namespace
