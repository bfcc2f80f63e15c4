#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Brenvale.h"

// The state is a length-prefixed compact JSON text naming every parameter. Chunks that hold no
// such text (the factory presets' raw doubles) are read as raw values.

namespace {

using nlohmann::json;

}  // namespace

bool Brenvale::ApplyJsonState(const std::string& text, std::vector<double>& values) const {
    try {
        // Non-const access throughout: missing members read as null, and a wrong kind of value
        // raises the library's type error.
        json state = json::parse(text);
        json& params = state["params"];
        for (size_t k = 0; k < params.size(); ++k) {
            for (int i = 0; i < kNumParams; ++i) {
                json& element = params[k];
                const std::string name = element["name"].get<std::string>();
                if (name != GetParam(i)->GetName()) continue;
                const json& value = element["value"];
                if (!value.is_number()) return false;  // the library would turn true into 1.0
                values[size_t(i)] = GetParam(i)->Constrain(value.get<double>());
            }
        }
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

bool Brenvale::SerializeState(IByteChunk& chunk) const {
    json params = json::array();
    for (int i = 0; i < NParams(); ++i)
        params[size_t(i)] = {{"name", GetParam(i)->GetName()}, {"value", double(GetParam(i)->Value())}};
    json state;
    state["version"] = brenvale::kVersionText;
    state["params"] = params;
    chunk.PutStr(state.dump().c_str());
    return chunk.Size() > 0;
}

int Brenvale::ReadState(const IByteChunk& chunk, int startPos, std::vector<double>& values) const {
    // The raw form starts with Bypass, 0.0 or 1.0, whose low four bytes are zero: a length field
    // of one or more announces a text, and a text that fails in any way is a corrupt state, never
    // doubles. Below zero it announces nothing this plug-in writes.
    int32_t n = 0;
    const int pos = chunk.Get(&n, startPos);
    if (pos < 0 || n < 0) return -1;
    if (n == 0) return ReadParams(chunk, startPos, values);
    if (int64_t(pos) + n > int64_t(chunk.Size())) return -1;
    const char* bytes = reinterpret_cast<const char*>(chunk.GetData()) + pos;
    const std::string text(bytes, strnlen(bytes, size_t(n)));
    return ApplyJsonState(text, values) ? pos + n : -1;
}

int Brenvale::ParamsInState(const IByteChunk& chunk, int startPos) const {
    // No value that the reader gives is NaN (it skips a stored NaN and clamps the rest), so every
    // entry still NaN afterwards is a parameter that the state doesn't set.
    std::vector<double> values(size_t(NParams()), std::numeric_limits<double>::quiet_NaN());
    if (ReadState(chunk, startPos, values) < 0) return -1;
    return int(std::count_if(values.begin(), values.end(), [](double v) { return !std::isnan(v); }));
}
