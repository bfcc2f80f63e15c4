/*
 * Turns each web-view backend call into one event on the shared BridgeChannel, with the call's
 * arguments as JSON members. The view holds only a reference to the channel, so the channel must
 * outlive it. Nothing the browser does reaches the view through these methods.
 */
#include "PipeWebView.h"

PipeWebView::PipeWebView(BridgeChannel& channel, int width, int height) : mChannel(channel) {
    mChannel.Emit({{"event", "create"}, {"width", width}, {"height", height}});
}

void PipeWebView::LoadHTML(const std::string& html) { mChannel.Emit({{"event", "load"}, {"html", html}}); }

void PipeWebView::EvaluateJavaScript(const std::string& script) {
    mChannel.Emit({{"event", "eval"}, {"script", script}});
}

void PipeWebView::EnableScroll(bool scroll) { mChannel.Emit({{"event", "scroll"}, {"enabled", scroll}}); }

void PipeWebView::SetBounds(int x, int y, int width, int height) {
    mChannel.Emit({{"event", "bounds"}, {"x", x}, {"y", y}, {"width", width}, {"height", height}});
}
