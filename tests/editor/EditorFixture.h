#pragma once
// A Brenvale instance with its own settings folder (HOME and XDG_DATA_HOME in a fresh temporary
// folder) and a recording web view, opened and loaded as a host would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Brenvale.h"
#include "RecordingWebView.h"
#include "TempDir.h"
#include "editor/Base64.h"

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Save("HOME", mOldHome);
        Save("XDG_DATA_HOME", mOldXdg);
        setenv("HOME", mDir.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (mDir.Path() / "data").c_str(), 1);
        std::filesystem::create_directories(mDir.Path() / "data");
    }
    void TearDown() override {
        plug.reset();
        Restore("HOME", mOldHome);
        Restore("XDG_DATA_HOME", mOldXdg);
    }

    std::filesystem::path Settings() const { return mDir.Path() / "data" / "Brenvale"; }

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
    TempDir mDir;

private:
    static void Save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) setenv(name, slot->c_str(), 1);
        else unsetenv(name);
    }
    std::optional<std::string> mOldHome, mOldXdg;
};
