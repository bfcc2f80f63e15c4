// Brenvale-editor: the editor's web view, in a process of its own beside Brenvale.so.
#include "EditorApp.h"

int main(int argc, char** argv) { return webview::RunEditorApp(argc, argv); }
