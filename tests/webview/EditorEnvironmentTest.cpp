// The editor program's environment for GTK and WebKit: what it sets for a faster opening, and what
// it leaves to the user.
#include "EditorEnvironment.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../editor/TempDir.h"

namespace {

std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Sets or unsets the variables for one test and puts them back after it.
class EditorEnvironmentTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) saved.push_back({name, Get(name)});
        for (const char* name : kNames) ::unsetenv(name);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    static constexpr const char* kNames[] = {"WEBKIT_DISABLE_DMABUF_RENDERER", "DBUS_SESSION_BUS_ADDRESS",
                                             "XDG_RUNTIME_DIR"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(EditorEnvironmentTest, TheDmaBufRendererIsOffUnlessTheUserSaidOtherwise) {
    webview::PrepareEditorEnvironment();
    EXPECT_EQ(Get("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");

    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "0", 1);
    webview::PrepareEditorEnvironment();
    EXPECT_EQ(Get("WEBKIT_DISABLE_DMABUF_RENDERER"), "0");
}

TEST_F(EditorEnvironmentTest, WithoutASessionBusNoneIsLookedFor) {
    webview::PrepareEditorEnvironment();
    const auto address = Get("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(address);
    // A Unix socket path that does not exist: connecting fails at once, nothing is started.
    ASSERT_EQ(address->rfind("unix:path=", 0), 0u) << *address;
    EXPECT_NE(::access(address->substr(10).c_str(), F_OK), 0);
}

TEST_F(EditorEnvironmentTest, ASessionBusIsKept) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
    webview::PrepareEditorEnvironment();
    EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");

    // The bus GIO finds by itself, in the runtime folder, when no address is given.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    TempDir runtime;
    const std::string path = (runtime.Path() / "bus").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    webview::PrepareEditorEnvironment();
    EXPECT_FALSE(Get("DBUS_SESSION_BUS_ADDRESS"));
    ::close(fd);
}

}  // namespace
