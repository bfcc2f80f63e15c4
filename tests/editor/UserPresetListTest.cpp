// The user preset list: only names a load can open, and a list of any length reaching the page
// whole, in scripts the web view takes uncut.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "EditorFixture.h"
#include "PresetListBatches.h"
#include "editor/Utf8.h"
#include "PresetName.h"

namespace {

// The names the page ends with: the batches (tag 201) joined, then the list message (tag 200).
std::vector<std::string> JoinedList(const std::vector<std::string>& scripts, std::size_t& batches) {
    std::vector<std::string> names;
    batches = 0;
    for (const std::string& script : scripts) {
        const bool isBatch = script.rfind("SAMFD(201, ", 0) == 0;
        if (!isBatch && script.rfind("SAMFD(200, ", 0) != 0) continue;
        EXPECT_LT(script.size(), IWebView::kMaxScriptLength);
        const auto open = script.find('"'), close = script.rfind('"');
        const auto bytes = editor::Base64Decode(script.substr(open + 1, close - open - 1));
        const auto batch = nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
        for (const auto& name : batch) names.push_back(name.get<std::string>());
        ++batches;
        if (!isBatch) break;
    }
    return names;
}

}  // namespace

TEST(PresetName, Utf8) {
    const std::pair<std::string, bool> cases[] = {
        {"", true}, {"Hall", true}, {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", true},
        {"\xEF\xBF\xBD", true},           // U+FFFD itself
        {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
        {"\xFF", false}, {"a\x80", false}, {"\xC3", false}, {"\xE2\x82", false},
        {"\xC0\xAF", false},              // overlong "/"
        {"\xE0\x80\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", false},      // past U+10FFFF
        {"\xC3\xA9\xA9", false},
    };
    for (const auto& [text, utf8] : cases) EXPECT_EQ(editor::IsUtf8(text), utf8) << nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

TEST(PresetListBatches, JoinedInOrderEachWithinTheLimit) {
    EXPECT_EQ(brenvale::PresetListBatches({}, 10), (std::vector<std::string>{"[]"}));
    EXPECT_EQ(brenvale::PresetListBatches({"a", "b"}, 100), (std::vector<std::string>{R"(["a","b"])"}));
    // Exactly at the limit, one byte over it, and a name longer than the limit on its own.
    EXPECT_EQ(brenvale::PresetListBatches({"a", "b"}, 9), (std::vector<std::string>{R"(["a","b"])"}));
    EXPECT_EQ(brenvale::PresetListBatches({"a", "b"}, 8), (std::vector<std::string>{R"(["a"])", R"(["b"])"}));
    EXPECT_EQ(brenvale::PresetListBatches({"a", "long name", "b"}, 8),
              (std::vector<std::string>{R"(["a"])", R"(["long name"])", R"(["b"])"}));
    EXPECT_EQ(brenvale::PresetListBatches({"\"q\""}, 100), (std::vector<std::string>{R"(["\"q\""])"}));
}

// Names that a load would refuse (blank ones too) or could not be sent back byte for byte are left
// out; every listed name loads.
TEST_F(EditorFixture, ListsOnlyNamesALoadCanOpen) {
    Open();
    Request(102, "Good");
    const std::string good = ReadBytes(Settings() / "Good.fxp");
    for (const char* name : {"Hall..big", "a\\b", "..", "x..", "\xFF bad", "Caf\xC3", "\xED\xA0\x80",
                             "Caf\xC3\xA9 \xF0\x9D\x84\x9E", "Take 2.3", ".hidden", "", "   ", "\xE3\x80\x80", " x "})
        std::ofstream(Settings() / (std::string(name) + ".fxp"), std::ios::binary) << good;
    plug->LoadPresets();
    std::vector<std::string> listed = plug->userPresets;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{" x ", ".hidden", "Caf\xC3\xA9 \xF0\x9D\x84\x9E", "Good", "Take 2.3"}));
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        Request(101, name);
        EXPECT_EQ(view->scripts.size(), 14u);  // every value, as a load sends them, then the list
    }
}

// Far more names than one script holds: the page gets them all, in list order, in scripts the
// web view takes whole; the last is the list message as ever.
TEST_F(EditorFixture, LongListReachesThePageWhole) {
    Make();
    const auto nameOf = [](int i) {
        std::string name = "Preset " + std::to_string(i) + " ";
        return name + std::string(64 - name.size(), 'x');
    };
    for (int i = 0; i < 12000; ++i) std::ofstream(Settings() / (nameOf(i) + ".fxp"));
    const std::vector<std::string> scripts = Open();
    std::size_t batches = 0;
    const std::vector<std::string> names = JoinedList(scripts, batches);
    EXPECT_EQ(names, plug->userPresets);
    EXPECT_EQ(names.size(), 12000u);
    EXPECT_GT(batches, 1u);
    EXPECT_EQ(scripts.back().rfind("SAMFD(200, ", 0), 0u);

    Request(102, nameOf(12000));  // a save answers with the whole list the same way
    EXPECT_EQ(JoinedList(view->scripts, batches).size(), 12001u);
    EXPECT_EQ(view->scripts.back().rfind("SAMFD(200, ", 0), 0u);
}
