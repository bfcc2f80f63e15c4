// The AAX state chunk through the effect's CompareActiveChunk (which must answer and change
// nothing) and SetChunk, as a host compares and restores a session. A chunk compares equal exactly
// when restoring it would change nothing. An accepted chunk then compares equal, is read back and
// restored into a second instance, which must answer the same chunk, and both render a block; a
// refused one must leave the instance exactly as it was.
#include <cmath>
#include <memory>
#include <vector>

#include "EffectDescription.h"
#include "FuzzSupport.h"
#include "aaxhost/EffectInstance.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<aaxhost::EffectInstance> Prepared() {
    fuzz::SettingsFolder();
    static aaxhost::RecordingCollection collection;
    if (collection.effects.empty())
        fuzz::Check(brenvale::GetEffectDescriptions(&collection) == AAX_SUCCESS, "no effect description");
    const auto& effect = *collection.effects.at(0).second;
    return std::make_unique<aaxhost::EffectInstance>(effect, *effect.Variant(2, 2), 44100.0);
}

void Render(aaxhost::EffectInstance& instance) {
    std::vector<float> in(64), outL(64, 0.f), outR(64, 0.f);
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * std::sin(0.1f * float(i));
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    instance.Render(ins, outs, 64);
    for (float v : outL) fuzz::Check(std::isfinite(v), "non-finite output");
    for (float v : outR) fuzz::Check(std::isfinite(v), "non-finite output");
}

// Every parameter's normalized value, as the host reads them.
std::vector<double> Values(aaxhost::EffectInstance& instance) {
    int32_t count = 0;
    instance.Effect().GetNumberOfParameters(&count);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(instance.GetParam(i));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<aaxhost::EffectInstance> instance = Prepared();
    const Bytes input(data, data + size);
    const Bytes before = instance->GetChunk();
    const std::vector<double> valuesBefore = Values(*instance);
    bool equal = false;
    fuzz::Check(instance->CompareChunk(input, &equal) == AAX_SUCCESS, "a chunk could not be compared");
    fuzz::Check(instance->GetChunk() == before, "comparing a chunk changed the state");
    if (instance->SetChunk(input) != AAX_SUCCESS) {
        fuzz::Check(instance->GetChunk() == before, "a refused chunk changed the state");
        fuzz::Check(!equal, "a chunk that does not restore compared equal");
        return 0;
    }
    fuzz::Check(!equal || Values(*instance) == valuesBefore, "a chunk that compared equal changed a value");
    fuzz::Check(instance->CompareChunk(input, &equal) == AAX_SUCCESS && equal, "a restored chunk compares unequal");
    Render(*instance);
    const Bytes written = instance->GetChunk();
    fuzz::Check(!written.empty(), "no chunk after a restore");
    static const std::unique_ptr<aaxhost::EffectInstance> other = Prepared();
    fuzz::Check(other->SetChunk(written) == AAX_SUCCESS, "a chunk the plug-in wrote is refused");
    fuzz::Check(other->GetChunk() == written, "a chunk does not survive a round trip");
    fuzz::Check(other->CompareChunk(written, &equal) == AAX_SUCCESS && equal, "a chunk the plug-in wrote compares unequal");
    Render(*other);
    return 0;
}
