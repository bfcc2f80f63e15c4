// A user preset file (.fxp) loaded from the settings folder, as the editor's preset menu does.
#include <cmath>

#include "FuzzSupport.h"

namespace {

// Snapshots every parameter in index order, so two snapshots compare with == element by element.
std::vector<double> Values(Brenvale& plug) {
    std::vector<double> values;
    for (int i = 0; i < plug.NParams(); ++i) values.push_back(plug.GetParam(i)->Value());
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<Brenvale> plug = fuzz::MakeOpenEditor();
    const std::string path = fuzz::SettingsFolder() + "/fuzzed.fxp";
    fuzz::WriteFile(path, data, size);
    // Values and preset name are taken before the load, so a refused file can be shown to leave
    // both untouched.
    const std::vector<double> before = Values(*plug);
    const std::string name = plug->GetPresetName(plug->GetCurrentPresetIdx());
    // A false return counts as a refusal, and a refusal must not change anything.
    if (!plug->LoadPresetFromFXP(path.c_str())) {
        fuzz::Check(Values(*plug) == before, "a refused preset file changed values");
        fuzz::Check(name == plug->GetPresetName(plug->GetCurrentPresetIdx()),
                    "a refused preset file renamed the current preset");
        return 0;
    }
    // Accepted files are checked for finite values and finite audio output before the round trip.
    for (double v : Values(*plug)) fuzz::Check(std::isfinite(v), "a preset file set a non-finite value");
    fuzz::RenderAndCheck(*plug);
    // What was loaded saves and loads back to the same values.
    const std::string again = fuzz::SettingsFolder() + "/again.fxp";
    // A second file in the same folder, overwritten on each input.
    fuzz::Check(plug->SavePresetAsFXP(again.c_str()), "saving a loaded preset failed");
    // Values are taken after the save, so the reload must reproduce exactly what the first load
    // produced.
    const std::vector<double> loaded = Values(*plug);
    fuzz::Check(plug->LoadPresetFromFXP(again.c_str()), "a saved preset does not load");
    fuzz::Check(Values(*plug) == loaded, "a saved preset loads to other values");
    return 0;
}
