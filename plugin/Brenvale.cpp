#include "Brenvale.h"

Brenvale::Brenvale(const InstanceInfo& info) : BrenvaleBase(info, brenvale::MakeConfig()) {
    InitParams();
    SetEditorInitFunc([this] { LoadEditorPage(); });
    prefs = LoadPreferences();
    for (std::vector<double>& buffer : dryBuffers) buffer.assign(size_t(cachedBlockSize), 0.0);
    MakeDefaultPreset(nullptr, 1);
    MakeFactoryPresets();
}

Brenvale::~Brenvale() {
    for (std::vector<double>& buffer : dryBuffers) std::vector<double>().swap(buffer);
}
