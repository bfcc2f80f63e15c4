// User preset loads that must change nothing: files that aren't regular (a FIFO, a link to a
// device) and files far larger than any preset.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "BoundedChild.h"
#include "EditorFixture.h"

namespace {

constexpr std::size_t kPresetCap = 1024 * 1024;  // the largest preset file that is read

struct Snapshot {
    std::vector<double> values;
    int preset = -1;
    std::string name;
    IByteChunk stored;
    bool operator==(const Snapshot& o) const {
        return values == o.values && preset == o.preset && name == o.name && stored.IsEqual(o.stored);
    }
};

Snapshot Take(Brenvale& plug) {
    const int idx = plug.GetCurrentPresetIdx();
    return {plug.CurrentValues(), idx, plug.GetPresetName(idx), plug.GetPreset(idx)->chunk};
}

// A FIFO (which blocked the page's thread in open) and a link to /dev/zero (read without end) are
// refused without reading; so is a regular file larger than the cap, however well it starts. A
// link to a preset file, and a file of exactly the cap, load. Each case runs in a child process,
// bounded in time and memory, so that a reader that blocks or runs away fails the test.
TEST_F(EditorFixture, OnlyRegularFilesWithinTheCapLoad) {
    Open();
    plug->GetParam(kReverbLength)->Set(7777.0);
    Request(102, "Good");
    plug->GetParam(kReverbLength)->Set(600.0);
    const std::string good = ReadBytes(Settings() / "Good.fxp");

    ASSERT_EQ(mkfifo((Settings() / "Pipe.fxp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", Settings() / "Zero.fxp");
    std::filesystem::create_symlink("Good.fxp", Settings() / "Linked.fxp");
    for (const auto& [file, size] : {std::pair{"Largest.fxp", kPresetCap}, std::pair{"Huge.fxp", kPresetCap + 1}}) {
        std::ofstream(Settings() / file, std::ios::binary) << good;
        std::filesystem::resize_file(Settings() / file, size);  // zeros after the state, which reads alone
    }
    const std::pair<const char*, bool> cases[] = {
        {"Pipe", false}, {"Zero", false}, {"Huge", false}, {"Linked", true}, {"Largest", true}};
    for (const auto& [name, loads] : cases) {
        SCOPED_TRACE(name);
        const Snapshot before = Take(*plug);
        const int result = bounded::RunInChild([&, name = name, loads = loads] {
            Request(101, name);
            const bool sent = !view->scripts.empty();
            const bool changed = !(Take(*plug) == before);
            const bool loaded = plug->LoadPresetFromFXP((Settings() / (std::string(name) + ".fxp")).string().c_str());
            if (loaded != loads || sent != loads || changed != loads) return 1;
            return loads && plug->GetParam(kReverbLength)->Value() != 7777.0 ? 2 : 0;
        });
        EXPECT_EQ(result, 0) << "-1: blocked, -2: killed (out of memory), 1: wrong outcome, 2: wrong value";
    }
    EXPECT_EQ(std::filesystem::status(Settings() / "Pipe.fxp").type(), std::filesystem::file_type::fifo);
}

}  // namespace
