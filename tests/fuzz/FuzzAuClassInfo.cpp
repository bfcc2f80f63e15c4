// The Audio Unit class info through the property call, as a host restores a session. First byte:
// how the rest arrives (see Spoil); mostly as the "data" entry of the instance's own class info.
// An accepted dictionary is read back and restored into a second instance, which must give the same
// preset name and state, and both render a slice; a refused one must leave the instance as it was.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AUTest.h"
#include "FuzzSupport.h"

extern "C" au::PlugInInterface* Brenvale_Factory(const au::ComponentDescription*);

namespace {

using Bytes = std::vector<std::uint8_t>;
using Dict = std::unique_ptr<au::Dictionary, auhost::Unit::ReleaseObject>;

struct Instance {
    Instance() : slices(2, 64) {
        fuzz::SettingsFolder();
        unit = std::make_unique<auhost::Unit>(&Brenvale_Factory);
        slices.Prepare(*unit, 44100.0);
        for (size_t i = 0; i < slices.in.size(); ++i) slices.in[i] = 0.5f * std::sin(0.1f * float(i));
        fuzz::Check(unit->Initialize() == au::kNoErr, "the unit does not initialise");
    }
    void Render() {
        fuzz::Check(slices.Render(*unit, 64) == au::kNoErr, "a slice does not render");
        for (const auto& channel : slices.out)
            for (float v : channel) fuzz::Check(std::isfinite(v), "non-finite output");
    }
    std::unique_ptr<auhost::Unit> unit;
    autest::Slices slices;
};

std::string Name(const au::Dictionary& info) {
    const au::String* name = info.FindString("name");
    return name ? name->Text() : std::string();
}

// The bytes as the state (most inputs), as the preset name beside the current state, or in a
// dictionary a host or a damaged file could pass: the data of the wrong kind or missing, another
// subtype, no version.
void Spoil(au::Dictionary& info, std::uint8_t how, const Bytes& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    switch (how % 10) {
        case 5: info.Set("name", new au::String(text)); break;
        case 6: info.Set("data", new au::String(text)); break;
        case 7: info.Remove("data"); break;
        case 8: {
            std::uint32_t subtype = 0;
            for (size_t i = 0; i < bytes.size() && i < 4; ++i) subtype = subtype << 8 | bytes[i];
            info.Set("subtype", new au::Number(subtype));
            break;
        }
        case 9:
            info.Remove("version");
            info.Set("data", new au::Data(bytes.data(), bytes.size()));
            break;
        default: info.Set("data", new au::Data(bytes.data(), bytes.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const auto instance = std::make_unique<Instance>();
    auhost::Unit& unit = *instance->unit;
    const Bytes input(data + 1, data + size);
    const Bytes before = unit.State();
    Dict info = unit.ClassInfo();
    const std::string nameBefore = Name(*info);
    Spoil(*info, data[0], input);
    if (unit.SetClassInfo(info.get()) != au::kNoErr) {
        fuzz::Check(unit.State() == before, "a refused class info changed the state");
        fuzz::Check(Name(*unit.ClassInfo()) == nameBefore, "a refused class info changed the preset");
        return 0;
    }
    instance->Render();
    const Dict written = unit.ClassInfo();
    static const auto other = std::make_unique<Instance>();
    fuzz::Check(other->unit->SetClassInfo(written.get()) == au::kNoErr, "a class info the plug-in wrote is refused");
    fuzz::Check(other->unit->State() == unit.State(), "a state does not survive a round trip");
    fuzz::Check(Name(*other->unit->ClassInfo()) == Name(*written), "a preset name does not survive a round trip");
    other->Render();
    return 0;
}
