// The editor's view as a Cocoa host takes it: a container view holding the web view.
#import <AppKit/AppKit.h>

#include "IPlugAU.h"

void* IPlugAU::OpenWindow(void* parent) {
    CloseWindow();
    NSView* container = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, GetEditorWidth(), GetEditorHeight())];
    WebViewEditorDelegate::OpenWindow(container);  // closes what is open first, through CloseWindow
    mEditorView = container;
    if (parent) [static_cast<NSView*>(parent) addSubview:container];
    // Once attached, the page is loaded again: the web view may only now be able to show it.
    if (GetEditorInitFunc()) GetEditorInitFunc()();
    return container;
}

void IPlugAU::CloseWindow() {
    WebViewEditorDelegate::CloseWindow();
    if (!mEditorView) return;
    NSView* container = static_cast<NSView*>(mEditorView);
    mEditorView = nullptr;
    [container removeFromSuperview];
    [container release];
}
