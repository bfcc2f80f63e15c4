// Temporary files that writers killed while saving left in the settings folder: the next write
// into the folder removes those of processes that no longer run, and nothing else.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "EditorFixture.h"

namespace {

std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended (and been reaped).
pid_t EndedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Each writer is killed midway through writing its temporary file (the file size limit's signal,
// as a SIGKILL during a save would): one file is left each time, and the next writer's save
// removes the one before.
TEST_F(EditorFixture, TemporaryFilesOfKilledWritersAreRemovedByTheNextSave) {
    Make();
    const std::string path = (Settings() / "Killed.fxp").string();
    for (int i = 0; i < 3; ++i) {
        std::fflush(nullptr);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 100;
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &limit);
            plug->SavePresetAsFXP(path.c_str());
            _exit(0);  // not reached: the file's 101st byte ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        const std::vector<std::string> left = FolderEntries(Settings());
        ASSERT_EQ(left.size(), 1u);
        const std::string prefix = "." + std::to_string(writer) + ".";
        EXPECT_TRUE(left[0].rfind(prefix, 0) == 0 && left[0].size() > prefix.size() + 4 &&
                    left[0].compare(left[0].size() - 4, 4, ".tmp") == 0)
            << left[0];
    }
    ASSERT_TRUE(plug->SavePresetAsFXP(path.c_str()));
    EXPECT_EQ(FolderEntries(Settings()), std::vector<std::string>{"Killed.fxp"});
}

// Only names of exactly the form ".<pid>.<n>.tmp" (plain decimal numbers) whose process has ended
// are removed, by a preset save and by a preferences save alike; a live process's file (another
// instance's save in progress, here or in another process), other names, and a folder stay.
TEST_F(EditorFixture, OnlyTemporaryFilesOfEndedProcessesAreRemoved) {
    const std::string ended = std::to_string(EndedProcess());
    const std::vector<std::string> removed{"." + ended + ".0.tmp", "." + ended + ".17.tmp"};
    std::vector<std::string> kept{
        "." + std::to_string(getpid()) + ".5.tmp",  "." + std::to_string(getppid()) + ".3.tmp",
        "." + ended + ".1.tmp.bak",                 "." + ended + ".tmp",
        ended + ".1.tmp",                           "." + ended + ".1.TMP",
        ".0" + ended + ".1.tmp",                    "." + ended + ".01.tmp",
        "." + ended + ".x.tmp",                     ".+" + ended + ".1.tmp",
        "." + ended + ".1.2.tmp",                   "." + ended + "..tmp",
        ".0.1.tmp",                                 ".4294967297.1.tmp",
    };
    const std::string folder = "." + ended + ".2.tmp";
    Make();
    const auto plant = [&] {
        for (const std::string& name : removed) std::ofstream(Settings() / name) << "left";
        for (const std::string& name : kept) std::ofstream(Settings() / name) << "kept";
        std::filesystem::create_directories(Settings() / folder);
    };
    plant();
    kept.push_back(folder);
    ASSERT_TRUE(plug->SavePresetAsFXP((Settings() / "After.fxp").string().c_str()));
    kept.push_back("After.fxp");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FolderEntries(Settings()), kept);

    plant();
    plug->SavePreferences(SPlugPref{1});
    kept.push_back("preferences.json");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FolderEntries(Settings()), kept);
}

}  // namespace
