#pragma once
// A Brenvale instance with its own settings folder (TempSettings) and a recording web view, opened
// and loaded as a host would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Brenvale.h"
#include "RecordingWebView.h"
#include "TempDir.h"  // ReadBytes
#include "TempSettings.h"
#include "editor/Base64.h"

class EditorFixture : public TempSettings {
protected:
    void TearDown() override {
        plug.reset();
        TempSettings::TearDown();
    }

    std::filesystem::path Settings() const { return SettingsDir(); }

    Brenvale& Make() {
        plug = std::make_unique<Brenvale>(InstanceInfo{});
        UseRecordingWebViews(*plug, &view);
        return *plug;
    }
    // Opens the editor and completes the page load; returns the scripts sent meanwhile.
    std::vector<std::string> Open() {
        if (!plug) Make();
        plug->OpenWindow(nullptr);
        view->Ready();
        view->Loaded();
        return view->scripts;
    }
    // The page's request: an arbitrary message with the payload's bytes.
    void Request(int tag, const std::string& payload) {
        view->scripts.clear();
        view->Post(R"({"msg":"SAMFUI","msgTag":)" + std::to_string(tag) + R"(,"ctrlTag":-1,"data":")" +
                   editor::Base64Encode(payload) + "\"}");
    }

    // The base64 payload of a script call (its quoted last argument), decoded, up to the first zero byte.
    static std::string Payload(const std::string& script) {
        const auto open = script.find('"');
        if (open == std::string::npos || script.size() < open + 3) return "<no payload: " + script + ">";
        const auto bytes = editor::Base64Decode(script.substr(open + 1, script.size() - open - 3));
        std::string text(bytes.begin(), bytes.end());
        return text.substr(0, text.find('\0'));
    }
    // The payload of an SAMFD script with the given tag.
    static std::string SamfdPayload(const std::string& script, int tag) {
        const std::string head = "SAMFD(" + std::to_string(tag) + ", ";
        if (script.rfind(head, 0) != 0) return "<not SAMFD " + std::to_string(tag) + ": " + script + ">";
        return Payload(script);
    }

    std::unique_ptr<Brenvale> plug;
    RecordingWebView* view = nullptr;
};
