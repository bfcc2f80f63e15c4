// A new user account whose data folders don't exist yet: the editor's save and colour mode must
// reach the disk all the same.
#include <gtest/gtest.h>

#include <cstdlib>

#include "EditorFixture.h"

namespace {

struct Account {
    const char* what;
    const char* dataHome;  // under the test's root, nullptr for unset (HOME/.local/share)
    const char* folder;    // the settings folder that results, under the test's root
};

void PrintTo(const Account& a, std::ostream* os) { *os << a.what; }

class NewUser : public EditorFixture, public ::testing::WithParamInterface<Account> {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        setenv("HOME", (Root() + "/home").c_str(), 1);  // exists, but holds no .local
        if (GetParam().dataHome)
            setenv("XDG_DATA_HOME", (Root() + GetParam().dataHome).c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    std::string Folder() const { return Root() + GetParam().folder; }
};

TEST_P(NewUser, SaveWritesThePresetAndTheColourModeIsRemembered) {
    Open();
    plug->GetParam(3)->Set(4321.0);
    Request(999, R"({"dark":"2"})");
    Request(102, "My plate");
    ASSERT_EQ(view->scripts.size(), 1u);
    EXPECT_EQ(SamfdPayload(view->scripts[0], 200), R"(["My plate"])");
    EXPECT_GT(ReadBytes(Folder() + "/My plate.fxp").size(), 60u);
    EXPECT_EQ(ReadBytes(Folder() + "/preferences.json"), R"({"dark":2})");

    plug.reset();
    Open();
    EXPECT_EQ(plug->prefs.dark, 2);
    plug->GetParam(3)->Set(600.0);
    Request(101, "My plate");
    EXPECT_EQ(plug->GetParam(3)->Value(), 4321.0);
}

INSTANTIATE_TEST_SUITE_P(Editor, NewUser,
                         ::testing::Values(Account{"HomeWithoutLocalShare", nullptr, "/home/.local/share/Brenvale"},
                                           Account{"DataHomeNotYetMade", "/new/deeper/data", "/new/deeper/data/Brenvale"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
