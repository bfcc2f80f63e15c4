#include "IWebView.h"

IWebView::~IWebView() = default;

void IWebView::LoadHTML(const char* html) {
    if (mBackend) mBackend->LoadHTML(html);
}

void IWebView::EvaluateJavaScript(const char* script) {
    if (!mBackend) return;
    std::string text(script);
    if (text.size() > kMaxScriptLength) text.resize(kMaxScriptLength);
    mBackend->EvaluateJavaScript(text);
}

void IWebView::EnableScroll(bool scroll) {
    if (mBackend) mBackend->EnableScroll(scroll);
}

void IWebView::CreateWebView(void* parent, int width, int height) {
    mBackend.reset();
    if (mFactory) mBackend = mFactory(*this, parent, width, height);
    // What the new web view reported while it was made (that it is ready) is delivered now: the page
    // starts on its way without waiting for the first tick.
    if (mBackend) mBackend->Pump();
}

void IWebView::DestroyWebView() { mBackend.reset(); }

void IWebView::SetWebViewBounds(int x, int y, int width, int height) {
    if (mBackend) mBackend->SetBounds(x, y, width, height);
}

void IWebView::PumpWebView() {
    if (mBackend) mBackend->Pump();
}
