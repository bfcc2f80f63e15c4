#include "Brenvale.h"

// The plug-in's side of the web editor.

void Brenvale::LoadEditorPage() {}

void Brenvale::OnParentWindowResize(int, int) {}

void Brenvale::OnUIOpen() {}

void Brenvale::OnUIClose() {}

void Brenvale::OnParamChangeUI(int, EParamSource) {}

bool Brenvale::OnMessage(int, int, int, const void*) { return true; }

void Brenvale::OnIdle() {}
