#include "WebViewEditorDelegate.h"

WebViewEditorDelegate::WebViewEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

WebViewEditorDelegate::~WebViewEditorDelegate() = default;
