// A save that writes no file answers with the reason, in words for the Save dialog, and no list;
// the preset that was there stays. Cases that need a read-only or full file system run in a child
// process with a small file system of its own, and are skipped where the system allows none; the
// case of a folder without write permission runs in a child that is not root.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>

#include "EditorFixture.h"
#include "SaveFailure.h"

namespace {

constexpr int kSkipped = 77;

bool WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return bool(out);
}

// Gives the process a mount namespace of its own, as root or through a user namespace.
bool OwnMounts() {
    if (geteuid() == 0) return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteAll("/proc/self/setgroups", "deny") &&
           WriteAll("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteAll("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

class SaveFailure : public EditorFixture {
protected:
    // The one script a save request answered with.
    std::string Answer() {
        EXPECT_EQ(view->scripts.size(), 1u);
        return view->scripts.empty() ? std::string() : view->scripts[0];
    }

    // Runs body in a child process whose settings folder is a 64 KB file system of its own, and
    // returns what body returned. Sets skipped where no such file system can be made.
    std::string InSmallFileSystem(const std::function<std::string()>& body) {
        return InChild([&] {
            if (!OwnMounts() || mount("tmpfs", Settings().c_str(), "tmpfs", 0, "size=64k") != 0) _exit(kSkipped);
            return body();
        });
    }

    // Runs body in a child process and returns what it returned; a child that exits with
    // kSkipped sets skipped.
    std::string InChild(const std::function<std::string()>& body) {
        int fds[2];
        if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const std::string out = body();
            const bool written = write(fds[1], out.data(), out.size()) == ssize_t(out.size());
            _exit(written ? 0 : 1);
        }
        close(fds[1]);
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped) skipped = true;
        else EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        return out;
    }

    // The issue's scenario: "Keep" saved, the file system broken, "Keep" saved again with new
    // values, then loaded. Returns the second save's answer and, on the next line, Reverb Length.
    std::string SaveTwiceAndLoad(const std::function<bool()>& breakFileSystem) {
        plug->GetParam(3)->Set(2222.0);
        Request(102, "Keep");
        if (!breakFileSystem()) _exit(kSkipped);
        plug->GetParam(3)->Set(7777.0);
        Request(102, "Keep");
        const std::string answer = view->scripts.size() == 1 ? view->scripts[0] : "no single answer";
        Request(101, "Keep");
        return answer + "\n" + std::to_string(plug->GetParam(3)->Value());
    }

    bool skipped = false;
};

TEST(SaveFailureText, PlainWordsForEachReason) {
    const std::pair<int, const char*> cases[] = {
        {EROFS, "Not saved: the presets folder is read-only."},
        {ENOSPC, "Not saved: the disk is full."},
        {EDQUOT, "Not saved: the disk is full."},
        {ENAMETOOLONG, "Not saved: the name is too long."},
        {EACCES, "Not saved: no permission to write to the presets folder."},
        {EPERM, "Not saved: no permission to write to the presets folder."},
        {EISDIR, "Not saved: a folder of that name is in the way."},
        {EIO, "Not saved: the file could not be written."},
        {0, "Not saved: the file could not be written."},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(brenvale::SaveFailureText(error), text) << error;
}

// Failures that any user, root included, meets: a name longer than the file system takes, a folder
// where the file would go, a file size limit that stops the write midway.
TEST_F(SaveFailure, AnswersWithTheReasonAndKeepsTheOldFile) {
    Open();
    Request(102, "Keep");
    const std::string before = ReadBytes(Settings() / "Keep.fxp");
    ASSERT_EQ(SamfdPayload(Answer(), 200), R"(["Keep"])");
    std::filesystem::create_directory(Settings() / "Taken.fxp");
    const long limit = pathconf(Settings().c_str(), _PC_NAME_MAX);
    plug->GetParam(3)->Set(9999.0);

    const struct {
        std::string name, reason;
        bool limitSize;
    } cases[] = {
        {std::string(size_t(limit - 3), 'n'), "Not saved: the name is too long.", false},
        {"Taken", "Not saved: a folder of that name is in the way.", false},
        {"Keep", "Not saved: the file could not be written.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        tight.rlim_cur = 100;  // the file system refuses bytes past 100 in any file
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limitSize) {
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
        }
        Request(102, c.name);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(SamfdPayload(Answer(), 202), c.reason);
    }
    EXPECT_EQ(ReadBytes(Settings() / "Keep.fxp"), before);
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(Settings())) entries.push_back(e.path().filename());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Keep.fxp", "Taken.fxp"}));  // no temporary file left
}

// The name check's refusals are told too, and write nothing; a load of such a name is told that no
// preset bears it.
TEST_F(SaveFailure, RefusedNamesAreToldWhy) {
    Open();
    const std::string outside = "Not saved: a name can't contain /, \\ or two dots in a row.";
    const std::string blank = "Not saved: a name can't be empty or only spaces.";
    const std::pair<const char*, const std::string&> cases[] = {
        {"Wait...", outside}, {"Take 2..3", outside}, {"..", outside}, {"a/b", outside}, {"a\\b", outside},
        {"../x", outside}, {"", blank}, {"   ", blank}, {"\t \xC2\xA0\xE3\x80\x80", blank},  // tab, no-break and ideographic space
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        Request(102, name);
        EXPECT_EQ(SamfdPayload(Answer(), 202), reason);
        Request(101, name);
        EXPECT_EQ(SamfdPayload(Answer(), 203), "Not loaded: there is no preset of that name.");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Settings()), {}), 0);
}


// A read-only settings folder: the user is told, and a load gives the values saved before.
TEST_F(SaveFailure, ReadOnlyFolder) {
    Open();
    const std::string out = InSmallFileSystem([&] {
        return SaveTwiceAndLoad([&] {
            return mount("tmpfs", Settings().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        });
    });
    if (skipped) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    EXPECT_EQ(SamfdPayload(out.substr(0, out.find('\n')), 202), "Not saved: the presets folder is read-only.");
    EXPECT_EQ(out.substr(out.find('\n') + 1), "2222.000000");
}

// A full file system: the user is told, and a load gives the values saved before.
TEST_F(SaveFailure, FullFileSystem) {
    Open();
    const std::string out = InSmallFileSystem([&] {
        return SaveTwiceAndLoad([&] {
            std::ofstream fill(Settings() / "fill", std::ios::binary);
            const std::string block(4096, 'f');
            while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
            }
            return true;
        });
    });
    if (skipped) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    EXPECT_EQ(SamfdPayload(out.substr(0, out.find('\n')), 202), "Not saved: the disk is full.");
    EXPECT_EQ(out.substr(out.find('\n') + 1), "2222.000000");
}

// A folder the user may not write to. Root may write anywhere, so the child gives up root first.
TEST_F(SaveFailure, NoPermission) {
    Open();
    const std::string out = InChild([&] {
        std::filesystem::permissions(Settings(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kSkipped);
        Request(102, "Keep");
        return view->scripts.size() == 1 ? view->scripts[0] : "no single answer";
    });
    std::filesystem::permissions(Settings(), std::filesystem::perms::owner_all);
    if (skipped) GTEST_SKIP() << "the test could not give up root";
    EXPECT_EQ(SamfdPayload(out, 202), "Not saved: no permission to write to the presets folder.");
    EXPECT_FALSE(std::filesystem::exists(Settings() / "Keep.fxp"));
}
