#pragma once
// The editor program's own environment, set before GTK and WebKit read it (WebKit's processes
// inherit it): only what shortens the opening without changing the page. A variable the user has
// set is left as it is.
namespace webview {
void PrepareEditorEnvironment();
}
