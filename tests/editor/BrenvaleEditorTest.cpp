// Brenvale's editor side through a recording web view: the opening, host changes, recalls by name
// and the colour mode.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EditorFixture.h"
#include "brenvale_editor_page.h"

namespace {
// The exact description text expected for parameter 3; its length is asserted so the encoded form
// can be compared whole.
const char kReverbLengthDescription[] =
    R"({"id":3, "name":"Reverb Length", "type":"float", "min":500.000000, "max":10000.000000, )"
    R"("default":1000.000000, "step":1.000000, "rate":"control","displayType":0,"label":"ms"})";
// The Audio Unit (Cocoa) form loads the page once more after attaching the editor's view.
#if defined(BRENVALE_FORMAT_AU)
constexpr size_t kLoadsPerOpening = 2;
#else
constexpr size_t kLoadsPerOpening = 1;
#endif
}

TEST_F(EditorFixture, OpeningLoadsThePageThenDescriptionsValuesInfoAndList) {
    // Open returns the scripts in the order sent: 13 parameter descriptions, 13 values, then the
    // information and the user preset list.
    const auto scripts = Open();
    // The stored page, decoded whole, then scrolling switched off, before any script.
    ASSERT_EQ(view->pages.size(), kLoadsPerOpening);
    EXPECT_EQ(view->pages[0].size(), brenvale_page::kPageSize);
    EXPECT_EQ(view->pages[0].rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"", 0), 0u);
    EXPECT_EQ(view->calls.at(0), "LoadHTML");
    EXPECT_EQ(view->calls.at(1), "EnableScroll(false)");
    // With two loads per opening, the second load carries the same page as the first.
    EXPECT_EQ(view->pages.back(), view->pages[0]);

    // 13 descriptions, 13 values, then the information and the preset list.
    ASSERT_EQ(scripts.size(), 13u + 13u + 2u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(scripts[i].rfind("SCMFD(" + std::to_string(i) + ", -1, ", 0), 0u) << i;
    ASSERT_EQ(sizeof kReverbLengthDescription - 1, 173u);
    EXPECT_EQ(scripts[3], "SCMFD(3, -1, 233, \"" + editor::Base64Encode(kReverbLengthDescription) + "\")");
    // scripts[0] describes parameter 0, Bypass: a bool with an empty label.
    const std::string bypass = Payload(scripts[0]);
    EXPECT_NE(bypass.find(R"("type":"bool", )"), std::string::npos) << bypass;
    EXPECT_NE(bypass.find(R"("label":""})"), std::string::npos) << bypass;
    // Values go out with six decimals, as %f would print them.
    EXPECT_EQ(scripts[13], "SPVFD(0, 0.000000)");
    for (int i = 0; i < 13; ++i) EXPECT_EQ(scripts[13 + i].rfind("SPVFD(" + std::to_string(i) + ", ", 0), 0u);

    const std::string info = SamfdPayload(scripts[26], -2);
    const auto doc = nlohmann::json::parse(info);
    // Re-dumping the parsed text reproduces it only if it was compact with keys sorted, since
    // nlohmann::json's default object keeps keys in order.
    EXPECT_EQ(doc.dump(), info);  // compact, members in key order
    EXPECT_EQ(info.find("{\"buildDate\":\"" + std::string(__DATE__) + "\",\"copyright\":\""), 0u);
    EXPECT_EQ(doc["dark"], 0);
    ASSERT_EQ(doc["factoryPresets"].size(), 25u);
    EXPECT_EQ(doc["factoryPresets"][0], "Empty");
    EXPECT_EQ(doc["factoryPresets"][24], "FX - Cheap and springy");
    EXPECT_NE(info.find(R"("height":600,"manufacturer":"Tallmor","name":"Brenvale","trackname":"",)"
                        R"("version":"1.0.0","width":800})"),
              std::string::npos);
    // "W10=" is "[]" encoded, an empty list.
    EXPECT_EQ(scripts[27], "SAMFD(200, 5, \"W10=\")");  // no user presets yet
    EXPECT_TRUE(std::filesystem::is_directory(Settings()));
}

TEST_F(EditorFixture, InformationCarriesTheStoredColourModeAndFixedSize) {
    std::filesystem::create_directories(Settings());
    // Written before Make, so the new plug-in reads dark 2 from the file.
    std::ofstream(Settings() / "preferences.json") << R"({"dark":2})";
    Make();
    plug->OnParentWindowResize(1000, 750);
    const auto scripts = Open();
    // Only loads and scripts reach the view: two calls per load and one per script.
    EXPECT_EQ(view->calls.size(), 2u * kLoadsPerOpening + scripts.size());
    const auto doc = nlohmann::json::parse(SamfdPayload(scripts.at(26), -2));
    EXPECT_EQ(doc["dark"], 2);
    // The information keeps the fixed 800 × 600 while the editor itself takes the parent's size.
    EXPECT_EQ(doc["width"], 800);
    EXPECT_EQ(doc["height"], 600);
    EXPECT_EQ(plug->GetEditorWidth(), 1000);
}

TEST_F(EditorFixture, HostChangesReachThePageAtTheNextTick) {
    Open();
    view->scripts.clear();
    // Neither setting the value nor sending it scripts the page. The idle tick flushes both in the
    // order sent, with 5250 normalized over 500…10000 to (5250 − 500) / 9500 = 0.5.
    plug->GetParam(3)->Set(5250.0);
    plug->SendParameterValueFromAPI(3, 5250.0);
    plug->SendParameterValueFromAPI(0, 1.0);
    EXPECT_TRUE(view->scripts.empty());
    plug->OnIdleTick();
    EXPECT_EQ(view->scripts, (std::vector<std::string>{"SPVFD(3, 0.500000)", "SPVFD(0, 1.000000)"}));
}

TEST_F(EditorFixture, ResizeFollowsTheParentWindow) {
    Open();
    plug->OnParentWindowResize(1000, 750);
    // Resize is forwarded to the view as bounds from the origin.
    EXPECT_EQ(view->calls.back(), "SetBounds(0,0,1000,750)");
    EXPECT_EQ(plug->GetEditorWidth(), 1000);
    EXPECT_EQ(plug->GetEditorHeight(), 750);
}

TEST_F(EditorFixture, RecallByName) {
    Open();
    plug->GetParam(10)->Set(20.0);  // Quality
    // The name arrives with a trailing NUL, as a padded decode leaves it, and still recalls preset
    // 0.
    Request(100, std::string("Empty\0", 6));
    // Quality returns from 20 to the preset's 100.
    EXPECT_EQ(plug->GetParam(10)->Value(), 100.0);
    // A recall resends all 13 values.
    EXPECT_EQ(view->scripts.size(), 13u);
    EXPECT_EQ(plug->GetCurrentPresetIdx(), 0);

    Request(100, "Hall - Small hall");
    EXPECT_EQ(view->scripts.size(), 13u);
    EXPECT_STREQ(plug->GetPresetName(plug->GetCurrentPresetIdx()), "Hall - Small hall");

    // Unknown and empty names recall nothing and send nothing.
    for (const char* unknown : {"No such preset", ""}) {
        Request(100, unknown);
        EXPECT_TRUE(view->scripts.empty()) << unknown;
    }
}

TEST_F(EditorFixture, ColourModeRequestStoresAndWrites) {
    Open();
    const struct {
        const char* payload;
        int dark;
        const char* file;
    } cases[] = {{R"({"dark":"2"})", 2, R"({"dark":2})"}, {R"({"dark":"7"})", 7, R"({"dark":7})"},
                 {R"({"dark":" -1x"})", -1, R"({"dark":-1})"}, {R"({"dark":"x"})", 0, R"({"dark":0})"}};
    // The value comes as a string. Its leading number counts, with blanks skipped and trailing
    // text ignored; no number gives 0, and an out-of-range 7 is still stored.
    for (const auto& c : cases) {
        Request(999, c.payload);
        EXPECT_EQ(plug->prefs.dark, c.dark) << c.payload;
        // The file is rewritten compact, with the value as an integer.
        EXPECT_EQ(ReadBytes(Settings() / "preferences.json"), c.file) << c.payload;
        EXPECT_TRUE(view->scripts.empty());
    }
}

// Payloads the page never sends change nothing and write nothing.
TEST_F(EditorFixture, MalformedColourModeRequestChangesNothing) {
    Open();
    plug->prefs.dark = 1;
    // Only a string "dark" inside a well-formed object is accepted. A number, null, missing key,
    // non-object, trailing text or empty payload leaves dark at 1 and creates no file.
    for (const char* payload : {R"({"dark":2})", R"({"dark":null})", R"({})", R"(["2"])", R"("2")", "not json",
                                R"({"dark":"2"} trailing)", ""}) {
        Request(999, payload);
        EXPECT_EQ(plug->prefs.dark, 1) << payload;
        EXPECT_FALSE(std::filesystem::exists(Settings() / "preferences.json")) << payload;
    }
}

// The page's first picture and the web view's own before it take the stored colour mode, at every
// opening: from the preferences file, and from the page's request as soon as it is stored.
TEST_F(EditorFixture, ThePageAndTheWebViewStartInTheStoredColourMode) {
    using Scheme = IWebView::Background::Scheme;
    const struct {
        int dark;
        const char* element;
        Scheme scheme;
    } cases[] = {{0, R"(<meta name="ui-mode" content="0">)", Scheme::System},
                 {1, R"(<meta name="ui-mode" content="1">)", Scheme::Light},
                 {2, R"(<meta name="ui-mode" content="2">)", Scheme::Dark},
                 {7, R"(<meta name="ui-mode" content="-">)", Scheme::Light},
                 {-1, R"(<meta name="ui-mode" content="-">)", Scheme::Light}};
    std::filesystem::create_directories(Settings());
    // Values other than 0, 1 and 2 give the "-" mode and the light web view scheme.
    for (const auto& c : cases) {
        // Each case rewrites the file and makes a fresh plug-in, so the stored mode is read anew.
        std::ofstream(Settings() / "preferences.json") << R"({"dark":)" << c.dark << "}";
        Make();
        Open();
        EXPECT_NE(view->pages.back().find(c.element), std::string::npos) << c.dark;
        EXPECT_EQ(view->pages.back().size(), brenvale_page::kPageSize);
        EXPECT_EQ(plug->GetWebViewBackground().scheme, c.scheme) << c.dark;
        // The two background colours are fixed whatever the mode.
        EXPECT_EQ(plug->GetWebViewBackground().light, 0xffffffu);
        EXPECT_EQ(plug->GetWebViewBackground().dark, 0x212529u);
    }
    // The request alone switches the web view to dark, and the next opening's page carries mode 2
    // without remaking the plug-in.
    Request(999, R"({"dark":"2"})");
    EXPECT_EQ(plug->GetWebViewBackground().scheme, Scheme::Dark);
    plug->CloseWindow();
    Open();
    EXPECT_NE(view->pages.back().find(R"(<meta name="ui-mode" content="2">)"), std::string::npos);
}
