#include "Brenvale.h"

Brenvale::Brenvale(const InstanceInfo& info) : BrenvaleBase(info, brenvale::MakeConfig()) {
    InitParams();
    SetEditorInitFunc([this] { LoadEditorPage(); });
    prefs = LoadPreferences();
    SetEditorBackground();
    const Config& config = GetConfig();
    SetWebViewSizeRange({config.plugMinWidth, config.plugMinHeight, config.plugMaxWidth, config.plugMaxHeight});
    PrepareStorage();
    MakeDefaultPreset(nullptr, 1);
    MakeFactoryPresets();
    // Not every host passes the parameters through the mapping before its first block; without
    // this the engine would start with no feedback gain or diffusion of the parameters' making.
    for (int i = 0; i < kNumParams; ++i) OnParamChange(i, kReset, -1);
}

Brenvale::~Brenvale() {
    for (std::vector<double>& buffer : dryBuffers) std::vector<double>().swap(buffer);
}
