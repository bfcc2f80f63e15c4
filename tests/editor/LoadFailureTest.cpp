// A user preset load that changes nothing answers with the reason, in words for the Load dialog;
// the list holds only the entries a load can open, judged without reading them. The case of a file
// without read permission runs in a child that is not root (root reads anything).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "BoundedChild.h"
#include "EditorFixture.h"

namespace {

constexpr std::size_t kPresetCap = 1024 * 1024;  // the largest preset file that is read
constexpr int kSkipped = 77;

struct Snapshot {
    std::vector<double> values;
    std::string name;
    IByteChunk stored;
    bool operator==(const Snapshot& o) const { return values == o.values && name == o.name && stored.IsEqual(o.stored); }
};

Snapshot Take(Brenvale& plug) {
    const int idx = plug.GetCurrentPresetIdx();
    return {plug.CurrentValues(), plug.GetPresetName(idx), plug.GetPreset(idx)->chunk};
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class LoadFailure : public EditorFixture {
protected:
    // Saves "Good" with Reverb Length 7777 ms, then sets it to 600 ms; returns the file's bytes.
    std::string SaveGood() {
        plug->GetParam(kReverbLength)->Set(7777.0);
        Request(102, "Good");
        plug->GetParam(kReverbLength)->Set(600.0);
        return ReadBytes(Settings() / "Good.fxp");
    }
    // The reason a load of the name was answered with, when that was the one answer and nothing
    // moved; otherwise what went wrong.
    std::string FailedLoad(const std::string& name) {
        const Snapshot before = Take(*plug);
        Request(101, name);
        if (!(Take(*plug) == before)) return "<something changed>";
        if (view->scripts.size() != 1) return "<" + std::to_string(view->scripts.size()) + " answers>";
        return SamfdPayload(view->scripts[0], 203);
    }
};

// The folder of the report: beside a good preset, entries that no load can open, or that hold no
// preset. Those a load can't open are left out of the list without being read; choosing any entry
// (a page's list may be older than the folder) that fails answers why, and changes nothing.
TEST_F(LoadFailure, EntriesThatCantLoadAreUnlistedOrToldWhy) {
    Open();
    const std::string good = SaveGood();
    std::string junk(600, '\0');
    std::mt19937 random(27);
    for (char& c : junk) c = char(random());

    const auto put = [&](const char* file, const std::string& bytes) {
        std::ofstream(Settings() / file, std::ios::binary) << bytes;
    };
    std::filesystem::create_directory(Settings() / "X.fxp");
    put("Empty.fxp", "");
    ASSERT_EQ(mkfifo((Settings() / "Fifo.fxp").c_str(), 0600), 0);
    std::filesystem::create_symlink("Nowhere.fxp", Settings() / "Gone.fxp");
    put("Big.fxp", good);
    std::filesystem::resize_file(Settings() / "Big.fxp", kPresetCap + 1);
    put("Junk.fxp", junk);
    put("Cut.fxp", good.substr(0, good.size() - 1));
    std::filesystem::create_symlink("Good.fxp", Settings() / "Linked.fxp");

    plug->LoadPresets();
    EXPECT_EQ(Sorted(plug->userPresets), (std::vector<std::string>{"Cut", "Empty", "Good", "Junk", "Linked"}));

    const std::pair<const char*, const char*> cases[] = {
        {"X", "Not loaded: it is a folder, not a file."},
        {"Empty", "Not loaded: the file is empty."},
        {"Fifo", "Not loaded: it is a device or a pipe, not a file."},
        {"Gone", "Not loaded: the file is no longer there."},
        {"Missing", "Not loaded: the file is no longer there."},
        {"Big", "Not loaded: the file is too large to be a preset."},
        {"Junk", "Not loaded: the file is not a preset of this plug-in, or is damaged."},
        {"Cut", "Not loaded: the file is not a preset of this plug-in, or is damaged."},
        {"", "Not loaded: there is no preset of that name."},
        {"../Good", "Not loaded: there is no preset of that name."},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        // In a child bounded in time: a FIFO opened for reading would block for ever.
        const std::string answer = [&, name = name] {
            int fds[2];
            if (pipe(fds) != 0) return std::string("<no pipe>");
            const int result = bounded::RunInChild([&] {
                const std::string out = FailedLoad(name);
                return write(fds[1], out.data(), out.size()) == ssize_t(out.size()) ? 0 : 1;
            }, 10);
            close(fds[1]);
            std::string out;
            char buffer[4096];
            for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
            close(fds[0]);
            return result == 0 ? out : "<child ended with " + std::to_string(result) + ">";
        }();
        EXPECT_EQ(answer, reason);
    }

    // A listed file that loads is answered with the values, then the list.
    Request(101, "Linked");
    EXPECT_EQ(plug->GetParam(kReverbLength)->Value(), 7777.0);
    ASSERT_EQ(view->scripts.size(), 14u);
    EXPECT_EQ(view->scripts.back().rfind("SAMFD(200, ", 0), 0u);
}

// A file this user may not read is left out of the list and, chosen all the same, answered with the
// reason. Root reads anything, so the child gives up root first.
TEST_F(LoadFailure, FileWithoutReadPermission) {
    Open();
    SaveGood();
    std::ofstream(Settings() / "Locked.fxp", std::ios::binary) << ReadBytes(Settings() / "Good.fxp");
    std::filesystem::permissions(Settings() / "Locked.fxp", std::filesystem::perms::none);
    const int result = bounded::RunInChild([&] {
        if (geteuid() == 0) {
            // The way down to the settings folder must stay open to the user the child becomes.
            for (std::filesystem::path p = Settings(); p.string().size() >= Root().size(); p = p.parent_path())
                std::filesystem::permissions(p, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
            if (setgid(65534) != 0 || setuid(65534) != 0) return kSkipped;
        }
        plug->LoadPresets();
        if (plug->userPresets != std::vector<std::string>{"Good"}) return 1;
        return FailedLoad("Locked") == "Not loaded: no permission to read the file." ? 0 : 2;
    });
    if (result == kSkipped) GTEST_SKIP() << "the test could not give up root";
    EXPECT_EQ(result, 0) << "1: listed wrongly, 2: wrong answer";
}
