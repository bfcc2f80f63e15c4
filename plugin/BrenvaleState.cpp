#include <array>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "Brenvale.h"

// The state is a length-prefixed compact JSON text naming every parameter. Chunks that hold no
// such text (the factory presets' raw doubles) are read as raw values.

namespace {

using nlohmann::json;

// The length-prefixed text at startPos, cut at its first NUL; false when there is none.
bool ReadStateText(const IByteChunk& chunk, int startPos, std::string& text, int& length) {
    int32_t n = 0;
    const int pos = chunk.Get(&n, startPos);
    if (pos < 0 || n < 1 || int64_t(pos) + n > int64_t(chunk.Size())) return false;
    const char* bytes = reinterpret_cast<const char*>(chunk.GetData()) + pos;
    text.assign(bytes, strnlen(bytes, size_t(n)));
    length = n;
    return true;
}

bool StartsLikeJsonObject(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\n\r");
    return first != std::string::npos && text[first] == '{';
}

}  // namespace

bool Brenvale::ApplyJsonState(const std::string& text) {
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
                GetParam(i)->Set(value.get<double>());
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

int Brenvale::UnserializeState(const IByteChunk& chunk, int startPos) {
    std::string text;
    int length = 0;
    const bool hasText = ReadStateText(chunk, startPos, text, length);

    std::array<double, kNumParams> before{};
    for (int i = 0; i < kNumParams; ++i) before[size_t(i)] = GetParam(i)->Value();

    if (ApplyJsonState(text)) {
        OnParamReset(kPresetRecall);
        return startPos + 4 + length;
    }

    // A JSON state that fails to apply is corrupt: reading its text as raw doubles would set every
    // parameter to garbage, so the values from before the read come back instead.
    if (hasText && StartsLikeJsonObject(text)) {
        for (int i = 0; i < kNumParams; ++i) GetParam(i)->Set(before[size_t(i)]);
        OnParamReset(kPresetRecall);
        return -1;
    }
    return UnserializeParams(chunk, startPos);
}
