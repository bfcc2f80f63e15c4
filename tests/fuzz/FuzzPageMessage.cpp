// Messages from the editor page, as the web view hands them over. An input is either the message
// text itself, or (first byte 0x01) a tag chosen by the second byte and a payload of raw bytes,
// sent the way the page sends arbitrary messages, so every tag gets payloads the JSON layer
// would rarely produce.
#include <cmath>
#include <filesystem>

#include "FuzzSupport.h"
#include "editor/Base64.h"

namespace {

// The tags the plug-in answers, and neighbours it must ignore.
constexpr int kTags[] = {100, 101, 102, 999, 200, -2, 0, -1, 103, 1000};

void RemoveSavedPresets() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::SettingsFolder(), ignored))
        if (entry.path().filename() != "seed.fxp") std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<Brenvale> plug = [] {
        auto p = fuzz::MakeOpenEditor();
        // A user preset the page can ask for by name ("seed").
        p->SavePresetAsFXP((fuzz::SettingsFolder() + "/seed.fxp").c_str());
        return p;
    }();
    std::string message;
    if (size >= 2 && data[0] == 0x01) {
        const int tag = kTags[data[1] % (sizeof(kTags) / sizeof(kTags[0]))];
        const std::string payload(reinterpret_cast<const char*>(data + 2), size - 2);
        message = R"({"msg":"SAMFUI","msgTag":)" + std::to_string(tag) + R"(,"ctrlTag":-1,"data":")" +
                  editor::Base64Encode(payload) + "\"}";
    } else {
        message.assign(reinterpret_cast<const char*>(data), size);  // cut at a zero byte, as a C string is
    }
    plug->OnMessageFromWebView(message.c_str());
    for (int i = 0; i < plug->NParams(); ++i)
        fuzz::Check(std::isfinite(plug->GetParam(i)->Value()), "a page message set a non-finite value");
    fuzz::RenderAndCheck(*plug);
    plug->OnIdleTick();
    RemoveSavedPresets();  // presets saved by the message; keeps the folder listing short
    return 0;
}
