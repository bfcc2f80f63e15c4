#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Brenvale.h"
#include "ChangedParams.h"
#include "brenvale_editor_page.h"
#include "editor/Base64.h"

// User preset names, save and load failures and the list in batches.
#include "LoadFailure.h"
#include "PresetListBatches.h"
#include "PresetName.h"
#include "SaveFailure.h"

// The plug-in's side of the web editor: loading the page, filling it when it opens, and the page's
// requests (recall a preset by name, load and save user presets, store the colour mode).

namespace {

enum EMsgTags {
    kMsgTagPluginInfo = -2,
    kMsgTagLoadFactoryPreset = 100,
    kMsgTagLoadUserPreset = 101,
    kMsgTagSaveUserPreset = 102,
    kMsgTagUserPresetList = 200,
    // The page joins these batches in order, and a tag 200 after them ends the list: a long list
    // travels in scripts of a bounded length.
    kMsgTagUserPresetListBatch = 201,
    // A save that wrote nothing: the reason, as text for the Save dialog.
    kMsgTagSaveUserPresetFailed = 202,
    // A user preset load that changed nothing: the reason, as text for the Load dialog.
    kMsgTagLoadUserPresetFailed = 203,
    kMsgTagPreferences = 999,
};

// JSON bytes in one batch of the user preset list: its script, in base64, stays well below the
// web view's longest script.
constexpr std::size_t kPresetListBatchBytes = 256 * 1024;
static_assert(kPresetListBatchBytes / 3 * 4 + 64 < IWebView::kMaxScriptLength, "a batch must fit one script");

constexpr const char* kCopyright = "Copyright (C) 2026 Tallmor. All rights reserved.";

// The page's background in its light and dark colour scheme (its style sheet's body colours).
constexpr std::uint32_t kPageBackgroundLight = 0xffffff;
constexpr std::uint32_t kPageBackgroundDark = 0x212529;
// The element of the page that carries the colour mode it opens in; "-" leaves the page's own.
constexpr std::string_view kUIModeElement = "<meta name=\"ui-mode\" content=\"-\">";

// Compact JSON; bytes that aren't UTF-8 (a host's track name, a file name) become U+FFFD rather
// than making the writer throw.
std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A payload as text: its bytes up to the first zero byte, never past dataSize.
std::string PayloadText(int dataSize, const void* data) {
    if (dataSize <= 0 || !data) return {};
    const char* bytes = static_cast<const char*>(data);
    return std::string(bytes, strnlen(bytes, size_t(dataSize)));
}

// The leading decimal integer: blanks skipped, optional sign, digits; 0 without digits. Values
// beyond the int range saturate.
int LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX + 1LL);
    value = negative ? -value : std::min<long long>(value, INT_MAX);
    return int(value);
}

void SendText(Brenvale& plug, int msgTag, const std::string& text) {
    plug.SendArbitraryMsgFromDelegate(msgTag, int(text.size()), text.data());
}

void SendParameterValues(Brenvale& plug) {
    for (int i = 0; i < plug.NParams(); ++i)
        plug.SendParameterValueFromDelegate(i, plug.GetParam(i)->GetNormalized(), true);
}

// A list short enough for one script goes as one tag 200, as it always did.
void SendUserPresetList(Brenvale& plug) {
    const std::vector<std::string> batches = brenvale::PresetListBatches(plug.userPresets, kPresetListBatchBytes);
    for (std::size_t i = 0; i + 1 < batches.size(); ++i) SendText(plug, kMsgTagUserPresetListBatch, batches[i]);
    SendText(plug, kMsgTagUserPresetList, batches.back());
}

// The settings folder path of a user preset, or empty when the name is refused or no folder exists.
std::string UserPresetPath(const std::string& name) {
    std::string folder;
    if (!brenvale::IsAcceptedPresetName(name) || !brenvale::SettingsFolder(folder)) return {};
    return folder + "/" + name + ".fxp";
}

// Saves the current state under the name: empty when it did, else why not, for the user.
std::string SaveUserPreset(Brenvale& plug, const std::string& name) {
    if (brenvale::IsBlankPresetName(name)) return brenvale::BlankNameText();
    if (!brenvale::IsAcceptedPresetName(name)) return brenvale::RefusedNameText();
    const std::string path = UserPresetPath(name);
    if (path.empty()) return brenvale::NoSettingsFolderText();
    std::lock_guard<std::mutex> lock(plug.fileMutex);
    return plug.SavePresetAsFXP(path.c_str()) ? std::string() : brenvale::SaveFailureText(errno);
}

// Loads the user preset of that name: empty when it did, else why not, for the user. A recall the
// host did not ask for: it hears of each value that moved, as of an edit (a failed load moves none).
std::string LoadUserPreset(Brenvale& plug, const std::string& name) {
    if (!brenvale::IsAcceptedPresetName(name)) return brenvale::NoSuchPresetText();
    const std::string path = UserPresetPath(name);
    if (path.empty()) return brenvale::NoFolderToLoadFromText();
    const ChangedParams before(plug);
    std::string why;
    const bool loaded = plug.LoadPresetFromFXP(path.c_str(), &why);
    before.InformHost(plug);
    return loaded ? std::string() : why;
}

// The one answer to a load or save: the list, read afresh, when it worked; the reason when it didn't.
void AnswerUserPresetRequest(Brenvale& plug, int failureTag, const std::string& failure) {
    if (!failure.empty()) return SendText(plug, failureTag, failure);
    plug.LoadPresets();
    SendUserPresetList(plug);
}

}  // namespace

void Brenvale::LoadEditorPage() {
    // Decoded afresh at every opening; only the base64 text stays in memory.
    std::vector<char> page(brenvale_page::kPageSize + 1, '\0');
    editor::Base64DecodeInto({brenvale_page::kPageBase64, brenvale_page::kPageBase64Length},
                             reinterpret_cast<std::uint8_t*>(page.data()), page.size());
    // The page draws its first picture in the stored colour mode, long before the information
    // message could tell it.
    if (prefs.dark >= 0 && prefs.dark <= 2) {
        const std::string_view text(page.data(), brenvale_page::kPageSize);
        const std::size_t at = text.find(kUIModeElement);
        if (at != std::string_view::npos) page[at + kUIModeElement.size() - 3] = char('0' + prefs.dark);
    }
    LoadHTML(page.data());
    EnableScroll(false);
}

void Brenvale::SetEditorBackground() {
    Background background;
    background.light = kPageBackgroundLight;
    background.dark = kPageBackgroundDark;
    background.scheme = prefs.dark == 2   ? Background::Scheme::Dark
                        : prefs.dark == 0 ? Background::Scheme::System
                                          : Background::Scheme::Light;  // 1, and modes the page ignores
    SetWebViewBackground(background);
}

void Brenvale::OnParentWindowResize(int width, int height) { Resize(width, height); }

void Brenvale::OnUIOpen() {
    SendParameterValues(*this);

    nlohmann::json info;
    info["buildDate"] = __DATE__;
    info["copyright"] = kCopyright;
    info["dark"] = prefs.dark;
    nlohmann::json presets = nlohmann::json::array();
    for (int i = 0; i < NPresets(); ++i) presets.push_back(GetPresetName(i));
    info["factoryPresets"] = presets;
    info["height"] = brenvale::kEditorHeight;
    info["manufacturer"] = brenvale::kMfrName;
    info["name"] = brenvale::kPluginName;
    const char* track = GetTrackName();
    info["trackname"] = track ? track : "";
    info["version"] = brenvale::kVersionText;
    info["width"] = brenvale::kEditorWidth;
    SendText(*this, kMsgTagPluginInfo, Dump(info));

    LoadPresets();
    SendUserPresetList(*this);
}

void Brenvale::OnUIClose() {}

void Brenvale::OnParamChangeUI(int, EParamSource) {}

void Brenvale::OnIdle() {}

bool Brenvale::OnMessage(int msgTag, int, int dataSize, const void* data) {
    // The web view's callback is the host's frame: a request that fails (an unreadable file, no
    // memory) changes nothing and raises nothing.
    try {
        const std::string text = PayloadText(dataSize, data);
        switch (msgTag) {
            case kMsgTagLoadFactoryPreset: {
                // A recall the host did not ask for: it hears of each value it moved, as of an edit.
                const ChangedParams before(*this);
                if (text == "Empty") {
                    DefaultParamValues();
                    OnParamReset(kPresetRecall);
                    SendParameterValues(*this);
                } else {
                    RestorePreset(text.c_str());  // sends every value when it recalls one
                }
                before.InformHost(*this);
                break;
            }
            case kMsgTagLoadUserPreset:
                // After the values, when the preset loaded.
                AnswerUserPresetRequest(*this, kMsgTagLoadUserPresetFailed, LoadUserPreset(*this, text));
                break;
            case kMsgTagSaveUserPreset:
                AnswerUserPresetRequest(*this, kMsgTagSaveUserPresetFailed, SaveUserPreset(*this, text));
                break;
            case kMsgTagPreferences: {
                // Only the page's own form counts: an object whose "dark" is a string.
                const auto doc = nlohmann::json::parse(text, nullptr, false);
                if (!doc.is_object()) break;
                const auto dark = doc.find("dark");
                if (dark == doc.end() || !dark->is_string()) break;
                prefs.dark = LeadingInteger(dark->get<std::string>());
                SavePreferences(prefs);
                SetEditorBackground();
                break;
            }
            default:
                break;
        }
    } catch (...) {
    }
    return true;
}
