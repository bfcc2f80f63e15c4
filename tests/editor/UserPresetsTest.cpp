// User presets: the folder listing, the saved file's bytes, loading, refused names, atomic saving.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "EditorFixture.h"

namespace {

// Reads four bytes at the offset as one big-endian unsigned number, highest byte first, as the
// program file's header fields are stored.
std::uint32_t BE(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint8_t(b[at + 3]);
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The entries are sorted because directory_iterator gives no fixed order, and the comparisons
// below need one.
std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return Sorted(names);
}

}  // namespace

// Only a name ending in exactly ".fxp" lists, with one suffix stripped: "d.fxp.fxp" lists as
// "d.fxp", while "b.FXP" and "c.fxp.bak" do not list. The files hold no preset, so listing reads
// names only.
TEST_F(EditorFixture, ListingKeepsNamesEndingInLowerCaseFxp) {
    Make();
    for (const char* file : {"a.fxp", "b.FXP", "c.fxp.bak", "d.fxp.fxp", "x.y.fxp", "e.txt", "fxp", ".fxp",
                             "Vocal take 2.1.fxp"})
        std::ofstream(Settings() / file) << "not a preset";
    std::filesystem::create_directory(Settings() / "g.fxp");  // no file: left out
    plug->LoadPresets();
    const std::vector<std::string> expected{"Vocal take 2.1", "a", "d.fxp", "x.y"};  // ".fxp": a blank name
    EXPECT_EQ(Sorted(plug->userPresets), expected);
    plug->LoadPresets();  // rebuilt, not appended
    EXPECT_EQ(Sorted(plug->userPresets), expected);
}

// The first listing runs on the folder Make leaves empty. The second runs after the folder is
// removed, and it must neither fail nor list anything.
TEST_F(EditorFixture, ListingOfAnEmptyOrMissingFolderIsEmpty) {
    Make();
    plug->LoadPresets();
    EXPECT_TRUE(plug->userPresets.empty());
    std::filesystem::remove_all(Settings());
    plug->LoadPresets();  // creates the folder again
    EXPECT_TRUE(plug->userPresets.empty());
    EXPECT_TRUE(std::filesystem::is_directory(Settings()));
}

// A saved file is a 60-byte opaque-chunk program header, the chunk's 8-byte header, and then the
// serialized state. For a 500-byte state that is 568 bytes in all.
TEST_F(EditorFixture, SavedPresetFileBytes) {
    Open();
    Request(100, "Room - Large room (Yellow transparent kit)");
    Request(102, "My plate");
    ASSERT_EQ(view->scripts.size(), 1u);
    EXPECT_EQ(SamfdPayload(view->scripts[0], 200), R"(["My plate"])");

    const std::string file = ReadBytes(Settings() / "My plate.fxp");
    IByteChunk state;
    plug->SerializeState(state);
    const std::string stateBytes(reinterpret_cast<const char*>(state.GetData()), size_t(state.Size()));
    ASSERT_EQ(file.size(), 60u + 8u + stateBytes.size());
    EXPECT_EQ(file.substr(0, 4), "CcnK");
    // The size field counts everything after its own 8 bytes: the header's other 52, the chunk
    // header, and the state.
    EXPECT_EQ(BE(file, 4), 52u + 8u + stateBytes.size());
    EXPECT_EQ(file.substr(8, 4), "FPCh");
    EXPECT_EQ(BE(file, 12), 1u);
    EXPECT_EQ(file.substr(16, 4), "ZIva");
    EXPECT_EQ(BE(file, 20), 10000u);
    EXPECT_EQ(BE(file, 24), 13u);
    // The program name field is 28 bytes: the current preset's name cut to 27 bytes and a
    // terminating zero. The name is the preset recalled above, not the saved file's name.
    EXPECT_EQ(file.substr(28, 28), std::string("Room - Large room (Yellow t") + '\0');
    EXPECT_EQ(BE(file, 56), 8u + stateBytes.size());
    // The chunk header is the two 32-bit words that the chunk builders elsewhere write, stored
    // little-endian unlike the header fields.
    EXPECT_EQ(file.substr(60, 8), std::string("\x74\x66\x66\x70\x00\x00\x01\x00", 8));
    EXPECT_EQ(file.substr(68), stateBytes);

    // Saving under an existing name replaces the file rather than adding a second one.
    Request(102, "My plate");  // saved again: replaced, listed once
    EXPECT_EQ(SamfdPayload(view->scripts.at(0), 200), R"(["My plate"])");
    EXPECT_EQ(FolderEntries(Settings()), (std::vector<std::string>{"My plate.fxp"}));
}

// A load restores the saved values and gives the current preset the program name stored in the
// file.
TEST_F(EditorFixture, LoadRestoresValuesAndRenamesTheCurrentPreset) {
    Open();
    Request(100, "Hall - Small hall");
    plug->GetParam(3)->Set(7777.0);
    Request(102, "Mine");
    plug->GetParam(3)->Set(600.0);
    plug->GetParam(10)->Set(10.0);

    // A fresh instance: its current preset is "Empty" until the load renames it.
    plug.reset();
    Open();
    Request(101, "Mine");
    EXPECT_EQ(plug->GetParam(3)->Value(), 7777.0);
    // Thirteen scripts, one per parameter in index order, come before the list message. So script
    // 3 is parameter 3's normalized value, formatted by std::to_string.
    ASSERT_EQ(view->scripts.size(), 14u);  // every value, then the list
    EXPECT_EQ(SamfdPayload(view->scripts[13], 200), R"(["Mine"])");
    EXPECT_EQ(view->scripts[3], "SPVFD(3, " + std::string(std::to_string(plug->GetParam(3)->GetNormalized())) + ")");
    EXPECT_EQ(plug->GetCurrentPresetIdx(), 0);
    EXPECT_STREQ(plug->GetPresetName(0), "Hall - Small hall");
    // The renamed preset holds the loaded state: recalling it by name gives the loaded values.
    plug->GetParam(3)->Set(500.0);
    Request(100, "Hall - Small hall");
    EXPECT_EQ(plug->GetParam(3)->Value(), 7777.0);
}

// The header is built by hand: "FxCk", version 1, the plug-in id, 13 parameters, and "List" padded
// to 28 bytes. The size field is left zero.
TEST_F(EditorFixture, LoadReadsParameterListFiles) {
    Open();
    std::string file = std::string("CcnK") + std::string(4, '\0') + "FxCk" + std::string("\0\0\0\1", 4) + "ZIva" +
                       std::string("\0\0\0\1", 4) + std::string("\0\0\0\x0d", 4);
    std::string name("List", 4);
    name.resize(28, '\0');
    file += name;
    // Each value is a normalized float written high byte first. Parameter 3 at 0.5 must load as
    // 5250, and parameter 0 at 1.0 as 1.
    for (int i = 0; i < 13; ++i) {
        const float v = i == 3 ? 0.5f : (i == 0 ? 1.0f : 0.0f);
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int s = 24; s >= 0; s -= 8) file += char(bits >> s);
    }
    std::ofstream(Settings() / "list.fxp", std::ios::binary) << file;
    Request(101, "list");
    EXPECT_EQ(plug->GetParam(3)->Value(), 5250.0);
    EXPECT_EQ(plug->GetParam(0)->Value(), 1.0);
    EXPECT_STREQ(plug->GetPresetName(0), "List");
    EXPECT_EQ(view->scripts.size(), 14u);

    // The 56-byte header plus 44 bytes holds 11 floats of the 13 that are declared, so the load is
    // refused as damaged.
    std::ofstream(Settings() / "short.fxp", std::ios::binary) << file.substr(0, 100);  // 11 values only
    Request(101, "short");
    ASSERT_EQ(view->scripts.size(), 1u);
    EXPECT_EQ(SamfdPayload(view->scripts[0], 203), "Not loaded: the file is not a preset of this plug-in, or is damaged.");
}

TEST_F(EditorFixture, ForeignOrMissingFilesChangeNothing) {
    Open();
    Request(102, "Good");
    std::string foreign = ReadBytes(Settings() / "Good.fxp");
    // Offset 16 holds the plug-in id. Replacing it makes an otherwise valid file belong to another
    // plug-in.
    foreign.replace(16, 4, "Abcd");
    std::ofstream(Settings() / "Foreign.fxp", std::ios::binary) << foreign;
    plug->GetParam(3)->Set(600.0);
    const std::pair<const char*, const char*> cases[] = {
        {"Foreign", "Not loaded: the file is not a preset of this plug-in, or is damaged."},
        {"Missing", "Not loaded: the file is no longer there."}};
    for (const auto& [name, reason] : cases) {
        Request(101, name);
        EXPECT_EQ(plug->GetParam(3)->Value(), 600.0) << name;
        ASSERT_EQ(view->scripts.size(), 1u) << name;  // the reason alone
        EXPECT_EQ(SamfdPayload(view->scripts[0], 203), reason);
        EXPECT_STREQ(plug->GetPresetName(0), "Empty");
    }
}

// A file cut short, or a folder where the file should be: the load reports failure, nothing
// changes, the page is told why, and nothing escapes the page's request.
TEST_F(EditorFixture, DamagedOrUnreadableFilesChangeNothing) {
    Open();
    Request(102, "Good");
    const std::string good = ReadBytes(Settings() / "Good.fxp");
    std::ofstream(Settings() / "Cut.fxp", std::ios::binary) << good.substr(0, good.size() - 1);
    std::ofstream(Settings() / "Cut more.fxp", std::ios::binary) << good.substr(0, good.size() - 200);
    std::filesystem::create_directory(Settings() / "Folder.fxp");
    plug->GetParam(3)->Set(600.0);
    plug->GetParam(0)->Set(0.0);
    const IByteChunk stored = plug->GetPreset(0)->chunk;
    for (const char* name : {"Cut", "Cut more", "Folder"}) {
        SCOPED_TRACE(name);
        const std::string path = (Settings() / (std::string(name) + ".fxp")).string();
        EXPECT_FALSE(plug->LoadPresetFromFXP(path.c_str()));
        EXPECT_NO_THROW(Request(101, name));
        EXPECT_EQ(plug->GetParam(3)->Value(), 600.0);
        EXPECT_EQ(plug->GetParam(0)->Value(), 0.0);
        ASSERT_EQ(view->scripts.size(), 1u);
        EXPECT_EQ(view->scripts[0].rfind("SAMFD(203, ", 0), 0u);
        EXPECT_STREQ(plug->GetPresetName(0), "Empty");
        EXPECT_TRUE(plug->GetPreset(0)->chunk.IsEqual(stored));
    }
    // A later good load still succeeds, so the failed loads left the loader able to work.
    EXPECT_TRUE(plug->LoadPresetFromFXP((Settings() / "Good.fxp").string().c_str()));
}

// Names with letters outside ASCII are saved under exactly that name, listed and loaded.
TEST_F(EditorFixture, NamesOutsideAsciiRoundTrip) {
    Open();
    plug->GetParam(3)->Set(4321.0);
    Request(102, "Caf\xC3\xA9 \xE2\x82\xAC");  // "Café €"
    EXPECT_EQ(SamfdPayload(view->scripts.at(0), 200), "[\"Caf\xC3\xA9 \xE2\x82\xAC\"]");
    EXPECT_TRUE(std::filesystem::exists(Settings() / "Caf\xC3\xA9 \xE2\x82\xAC.fxp"));
    plug->GetParam(3)->Set(600.0);
    Request(101, "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(plug->GetParam(3)->Value(), 4321.0);
}

// Names with a separator, a parent reference or a trailing ".." are refused by both save (tag 202)
// and load (tag 203). The folder must hold only what was there before.
TEST_F(EditorFixture, RefusedNamesWriteNothing) {
    Open();
    std::filesystem::create_directories(Settings() / "a");
    std::ofstream(Settings() / "x.fxp") << "x";
    for (const char* name : {"../x", "a/b", "a\\b", "..", "x.."}) {
        Request(102, name);
        ASSERT_EQ(view->scripts.size(), 1u) << name;  // why, and no list
        EXPECT_EQ(view->scripts[0].rfind("SAMFD(202, ", 0), 0u) << name;
        Request(101, name);
        ASSERT_EQ(view->scripts.size(), 1u) << name;
        EXPECT_EQ(SamfdPayload(view->scripts[0], 203), "Not loaded: there is no preset of that name.") << name;
    }
    EXPECT_EQ(FolderEntries(Settings()), (std::vector<std::string>{"a", "x.fxp"}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Root()) / "data" / "x.fxp"));
}

// Every name whose file name the file system takes is saved, listed and loaded, up to a file name
// of the longest length with a letter of two, three or four bytes at its end; longer names are
// refused by the file system, leave nothing behind, and the page is told.
TEST_F(EditorFixture, LongestNamesTheFileSystemTakes) {
    Open();
    // The limit is in bytes, so the multi-byte tails below test that names are measured in bytes,
    // not letters.
    const long limit = pathconf(Settings().c_str(), _PC_NAME_MAX);  // in bytes
    if (limit < 64 || limit > 1024) GTEST_SKIP() << "file names up to " << limit << " bytes";
    // The lengthWithFxp argument counts the whole file name, ".fxp" included. With a limit of 255,
    // the names run from 240 to 255 bytes, and each tail ends exactly at 255.
    const auto name = [&](long lengthWithFxp, const std::string& tail) {
        return std::string(size_t(lengthWithFxp - 4) - tail.size(), 'a') + tail;
    };
    std::string euros;
    // This fills three-byte euros up to 2 bytes short of the longest name, pads with 'b', and ends
    // in the two-byte letter. For a limit of 255 that is 83 euros (249 bytes), no 'b', then é,
    // giving 251 bytes.
    for (long i = 0; i + 3 <= limit - 4 - 2; i += 3) euros += "\xE2\x82\xAC";
    euros += std::string(size_t(limit - 4) - euros.size() - 2, 'b') + "\xC3\xA9";
    std::vector<std::string> saved;
    for (long n = limit - 15; n <= limit; ++n) saved.push_back(name(n, ""));
    for (const char* tail : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"}) saved.push_back(name(limit, tail));
    saved.push_back(euros);

    double value = 500.0;
    for (const std::string& preset : saved) {
        SCOPED_TRACE(std::to_string(preset.size()) + " bytes, ending in " + preset.substr(preset.size() - 4));
        // Each save gets its own value, 600, 700 and up, so the load must bring back this file's
        // value and not an earlier one.
        plug->GetParam(3)->Set(value += 100.0);
        Request(102, preset);
        ASSERT_EQ(view->scripts.size(), 1u);
        const auto list = nlohmann::json::parse(SamfdPayload(view->scripts[0], 200));
        EXPECT_EQ(std::count(list.begin(), list.end(), preset), 1);
        EXPECT_TRUE(std::filesystem::is_regular_file(Settings() / (preset + ".fxp")));
        plug->GetParam(3)->Set(600.0);
        Request(101, preset);
        EXPECT_EQ(plug->GetParam(3)->Value(), value);
    }
    std::vector<std::string> files;
    for (const std::string& preset : saved) files.push_back(preset + ".fxp");
    EXPECT_EQ(FolderEntries(Settings()), Sorted(files));  // no temporary file left

    // One byte over the limit, with and without a two-byte ending, and 40 bytes over. Each must be
    // refused with a reason, and no file or temporary file may stay.
    for (const std::string& preset : {name(limit + 1, ""), name(limit + 1, "\xC3\xA9"), name(limit + 40, "")}) {
        SCOPED_TRACE(std::to_string(preset.size()) + " bytes");
        Request(102, preset);
        ASSERT_EQ(view->scripts.size(), 1u);
        EXPECT_EQ(SamfdPayload(view->scripts[0], 202), "Not saved: the name is too long.");
    }
    EXPECT_EQ(FolderEntries(Settings()), Sorted(files));
}

// Two instances (each with its own lock) saving the same name at once: every save succeeds, a
// reader meanwhile finds one whole file or the other, and no temporary file is left.
TEST_F(EditorFixture, TwoInstancesSavingOneNameAtOnce) {
    // The two saves are compared first so that each instance writes different bytes. Otherwise a
    // mix of the two could not be told from a whole file.
    Make();
    Brenvale other{InstanceInfo{}};
    plug->GetParam(3)->Set(1111.0);
    other.GetParam(3)->Set(2222.0);
    const std::string path = (Settings() / "Shared.fxp").string();
    ASSERT_TRUE(plug->SavePresetAsFXP(path.c_str()));
    const std::string first = ReadBytes(path);
    ASSERT_TRUE(other.SavePresetAsFXP(path.c_str()));
    const std::string second = ReadBytes(path);
    ASSERT_NE(first, second);

    // The reader polls until both writers finish. A torn read is any content that is neither
    // instance's whole file.
    std::atomic<int> writing{2}, failed{0}, torn{0};
    const auto saveOften = [&](Brenvale& p) {
        for (int i = 0; i < 40; ++i) failed += !p.SavePresetAsFXP(path.c_str());
        --writing;
    };
    std::thread a(saveOften, std::ref(*plug)), b(saveOften, std::ref(other));
    while (writing > 0) {
        const std::string now = ReadBytes(path);
        torn += now != first && now != second;
    }
    a.join();
    b.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(FolderEntries(Settings()), (std::vector<std::string>{"Shared.fxp"}));
}
