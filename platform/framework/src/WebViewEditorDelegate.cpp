/*
 * Connects the plug-in to its web-page editor. Outgoing values and messages become the script
 * calls SPVFD, SCMFD and SAMFD, and JSON messages from the page are dispatched by their "msg"
 * field. Parameter changes from host threads wait in a queue, and each idle tick first pumps the
 * web view and then sends them to the page. When the web view reports ready the page is loaded,
 * and once the page has loaded, each parameter's description goes out before OnUIOpen.
 */
#include "WebViewEditorDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NumberText.h"
#include "editor/Base64.h"

namespace {

// The length field the page receives beside a base64 payload: the text's length plus one.
int LengthField(int dataSize) {
    // For example, 10 bytes give 4 * 4 = 16 base64 characters plus one, so 17; 0 bytes give 1.
    return static_cast<int>(4 * ((static_cast<long long>(dataSize) + 2) / 3) + 1);  // no overflow near INT_MAX
}

std::string EncodePayload(int dataSize, const void* data) {
    // A size of zero or below, or null data, sends an empty payload.
    return dataSize > 0 && data ? editor::Base64Encode(data, std::size_t(dataSize)) : std::string();
}

bool IsValidIndex(const nlohmann::json& value, int nParams) {
    // The index is compared as a 64-bit value before get<int>, so a large number can't be narrowed
    // into range. Negative, fractional and non-number values are rejected.
    return value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() < nParams;
}

}  // namespace

struct WebViewEditorDelegate::View {
    void* parent = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};

WebViewEditorDelegate::WebViewEditorDelegate(int nParams)
    : IEditorDelegate(nParams), mHostChanges(std::make_unique<editor::HostChangeQueue>()) {}

WebViewEditorDelegate::~WebViewEditorDelegate() = default;

void* WebViewEditorDelegate::OpenWindow(void* parent) {
    // Reopening closes the old view first, so OnUIClose runs for it.
    CloseWindow();
    // Changes that waited while no editor was open would only repeat (or, after a full ring, undo)
    // what the opening sends anyway: a running timer would have emptied the queue meanwhile.
    DrainHostChanges(false);
    mView = std::make_unique<View>();
    mView->parent = parent;
    mView->width = GetEditorWidth();
    mView->height = GetEditorHeight();
    CreateWebView(parent, mView->width, mView->height);
    return mView.get();
}

void WebViewEditorDelegate::CloseWindow() {
    if (!mView) return;
    // OnUIClose runs while the web view still exists.
    OnUIClose();
    DestroyWebView();
    mView.reset();
}

void WebViewEditorDelegate::Resize(int width, int height) {
    if (mView) {
        mView->x = mView->y = 0;
        mView->width = width;
        mView->height = height;
    }
    // The web view bounds and the editor size change are passed on whether or not a view is open.
    SetWebViewBounds(0, 0, width, height);
    EditorResizeFromUI(width, height, true);
}

void WebViewEditorDelegate::OnIdleTick() {
    // Pumping first handles the web view's pending events in this tick; queued host changes
    // follow, then OnIdle.
    PumpWebView();
    DrainHostChanges(true);
    OnIdle();
}

void WebViewEditorDelegate::DrainHostChanges(bool send) {
    editor::ParamChange change;
    // Empties the whole queue. With send false, the changes are discarded.
    while (mHostChanges->Pop(change))
        if (send) SendParameterValueFromDelegate(change.paramIdx, change.value, false);
}

void WebViewEditorDelegate::SendParameterValueFromAPI(int paramIdx, double value) {
    mHostChanges->Push({paramIdx, value});
}

void WebViewEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
    if (!normalized) {
        // A raw value needs its parameter to normalize, so an unknown index is dropped here.
        if (paramIdx < 0 || paramIdx >= NParams()) return;
        value = GetParam(paramIdx)->ToNormalized(value);
    }
    // For example, index 3 and 0.5 give "SPVFD(3, 0.500000)", with a decimal point under any
    // locale.
    const std::string script = "SPVFD(" + std::to_string(paramIdx) + ", " + FormatFixed(value, 6) + ")";
    EvaluateJavaScript(script.c_str());
}

void WebViewEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) {
    const std::string script = "SCMFD(" + std::to_string(ctrlTag) + ", " + std::to_string(msgTag) + ", " +
                               std::to_string(LengthField(dataSize)) + ", \"" + EncodePayload(dataSize, data) +
                               "\")";
    EvaluateJavaScript(script.c_str());
}

void WebViewEditorDelegate::SendArbitraryMsgFromDelegate(int msgTag, int dataSize, const void* data) {
    const std::string script = "SAMFD(" + std::to_string(msgTag) + ", " +
                               std::to_string(static_cast<unsigned long>(LengthField(dataSize))) + ", \"" +
                               EncodePayload(dataSize, data) + "\")";
    EvaluateJavaScript(script.c_str());
}

// The three calls from the web view run in its callbacks, inside the host's frames: nothing may
// escape them, so a failure (no memory, an unreadable file) ends the one call.
void WebViewEditorDelegate::OnWebViewReady() {
    try {
        if (mEditorInitFunc) mEditorInitFunc();
    } catch (...) {
    }
}

void WebViewEditorDelegate::OnWebContentLoaded() {
    try {
        for (int i = 0; i < NParams(); ++i) {
            std::string json;
            GetParam(i)->GetJSON(json, i);
            // Each parameter's description goes to control tag i with message tag -1.
            SendControlMsgFromDelegate(i, -1, int(json.size()), json.data());
        }
        OnUIOpen();
    } catch (...) {
    }
}

void WebViewEditorDelegate::OnMessageFromWebView(const char* text) {
    try {
        HandleMessageFromWebView(text);
    } catch (...) {
    }
}

void WebViewEditorDelegate::HandleMessageFromWebView(const char* text) {
    // Exceptions are off for parsing: bad text yields a discarded value, which is not an object
    // and is ignored.
    const auto msg = nlohmann::json::parse(text ? text : "", nullptr, false);
    if (!msg.is_object()) return;
    const auto kind = msg.find("msg");
    if (kind == msg.end() || !kind->is_string()) return;
    const std::string& name = kind->get_ref<const std::string&>();
    // A missing key yields a shared null, which fails every type check below.
    const auto member = [&](const char* key) -> const nlohmann::json& {
        static const nlohmann::json kNull;
        const auto it = msg.find(key);
        return it == msg.end() ? kNull : *it;
    };

    if (name == "SPVFUI") {
        const auto& value = member("value");
        if (IsValidIndex(member("paramIdx"), NParams()) && value.is_number())
            SendParameterValueFromUI(member("paramIdx").get<int>(), value.get<double>());
    } else if (name == "BPCFUI" || name == "EPCFUI") {
        if (!IsValidIndex(member("paramIdx"), NParams())) return;
        const int idx = member("paramIdx").get<int>();
        name == "BPCFUI" ? BeginInformHostOfParamChangeFromUI(idx) : EndInformHostOfParamChangeFromUI(idx);
    } else if (name == "SAMFUI") {
        const auto& data = member("data");
        const auto& msgTag = member("msgTag");
        const auto& ctrlTag = member("ctrlTag");
        if (!data.is_string() || !msgTag.is_number_integer() || !ctrlTag.is_number_integer()) return;
        const std::string& text64 = data.get_ref<const std::string&>();
        // The buffer holds three bytes per four characters; for example, 16 characters give 12
        // bytes.
        std::vector<std::uint8_t> buffer(3 * text64.size() / 4, 0);
        editor::Base64DecodeInto(text64, buffer.data(), buffer.size());
        SendArbitraryMsgFromUI(msgTag.get<int>(), ctrlTag.get<int>(), int(buffer.size()),
                               buffer.empty() ? nullptr : buffer.data());
    } else if (name == "SMMFUI") {
        const auto& s = member("statusByte");
        const auto& d1 = member("dataByte1");
        const auto& d2 = member("dataByte2");
        if (s.is_number_integer() && d1.is_number_integer() && d2.is_number_integer())
            SendMidiMsgFromUI(0, s.get<int>() & 0xff, d1.get<int>() & 0xff, d2.get<int>() & 0xff);
    }
}
