// Program and bank chunks through the VST2 dispatcher's set-chunk path, as a host restores a
// session. First byte: bit 0 set for a bank. An accepted chunk is read back and restored into a
// second instance, which must answer the same chunk (a bank: from its second round trip on), and
// both render a block; a refused one must
// leave the instance exactly as it was. (The second instance lives as long as the first: a new one
// per input would cost most of the run's time.)
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "VSTEntry.h"
#include "vst2/EffectOpcodes.h"
#include "vst2host/HostInstance.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<vst2host::HostInstance> Prepared() {
    fuzz::SettingsFolder();
    auto host = std::make_unique<vst2host::HostInstance>(&brenvale::CreateVSTInstance);
    host->Dispatch(vst2::effOpen);
    host->Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.f);
    host->Dispatch(vst2::effSetBlockSize, 0, 64);
    host->Dispatch(vst2::effMainsChanged, 0, 1);
    return host;
}

Bytes GetChunk(vst2host::HostInstance& h, bool bank) {
    void* data = nullptr;
    const intptr_t size = h.Dispatch(vst2::effGetChunk, bank ? 0 : 1, 0, &data);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

intptr_t SetChunk(vst2host::HostInstance& h, Bytes bytes, bool bank) {
    return h.Dispatch(vst2::effSetChunk, bank ? 0 : 1, intptr_t(bytes.size()), bytes.empty() ? nullptr : bytes.data());
}

void Render(vst2host::HostInstance& h) {
    std::vector<float> in(64), outL(64, 0.f), outR(64, 0.f);
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * std::sin(0.1f * float(i));
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    h.Effect()->processReplacing(h.Effect(), ins, outs, 64);
    for (float v : outL) fuzz::Check(std::isfinite(v), "non-finite output");
    for (float v : outR) fuzz::Check(std::isfinite(v), "non-finite output");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::unique_ptr<vst2host::HostInstance> host = Prepared();
    const bool bank = data[0] & 1;
    const Bytes input(data + 1, data + size);
    const Bytes program = GetChunk(*host, false);
    const Bytes banked = bank ? GetChunk(*host, true) : Bytes();
    if (SetChunk(*host, input, bank) != 1) {
        fuzz::Check(GetChunk(*host, false) == program, "a refused chunk changed the program");
        if (bank) fuzz::Check(GetChunk(*host, true) == banked, "a refused bank changed the programs");
        return 0;
    }
    Render(*host);
    Bytes written = GetChunk(*host, bank);
    fuzz::Check(!written.empty(), "no chunk after a restore");
    static const std::unique_ptr<vst2host::HostInstance> other = Prepared();
    fuzz::Check(SetChunk(*other, written, bank) == 1, "a chunk the plug-in wrote is refused");
    Bytes back = GetChunk(*other, bank);
    if (bank) {
        // A restored bank holds every slot as a state text, while the one written may still hold
        // factory slots in their raw form: from the second generation on it must stay the same.
        fuzz::Check(SetChunk(*other, back, bank) == 1, "a bank the plug-in wrote is refused");
        written.swap(back);
        back = GetChunk(*other, bank);
    }
    fuzz::Check(back == written, "a chunk does not survive a round trip");
    Render(*other);
    return 0;
}
