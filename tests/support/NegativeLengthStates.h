#pragma once
// Bare states (no VST2 header) whose length field is below zero, as damaged or foreign data hands
// them over, and the raw form they are not: every format must refuse the first whole and take the
// second.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace statetest {

// Thirteen values in the raw form's order, none of them a default: Bypass on, Oversampling "2X".
inline const double kRawValues[13] = {1.0, 1.0, 12.0, 7000.0, 80.0, 300.0, 2000.0, 10.0, 8.0, 2.0, 40.0, 200.0, 9000.0};

inline void Append(std::vector<uint8_t>& bytes, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// The raw form: thirteen little-endian doubles; Bypass 1.0 puts four zero bytes first.
inline std::vector<uint8_t> RawState() {
    std::vector<uint8_t> bytes;
    for (double v : kRawValues) Append(bytes, &v, sizeof v);
    return bytes;
}

inline std::vector<uint8_t> WithLength(int32_t length, const std::vector<uint8_t>& rest) {
    std::vector<uint8_t> bytes(sizeof length + rest.size());
    std::memcpy(bytes.data(), &length, sizeof length);
    std::copy(rest.begin(), rest.end(), bytes.begin() + sizeof length);
    return bytes;
}

struct NamedState {
    std::string what;
    std::vector<uint8_t> bytes;
};

inline std::vector<NamedState> NegativeLengthStates() {
    const std::string text = R"({"params":[{"name":"Bypass","value":1.0},{"name":"Oversampling","value":1.0},)"
                             R"({"name":"Dry / Wet","value":12.0}]})";
    const std::vector<uint8_t> textBytes(text.begin(), text.end());
    std::vector<uint8_t> random(499);
    uint32_t seed = 12345;
    for (uint8_t& b : random) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    random[3] |= 0x80;  // the length field's sign bit
    return {
        {"-1, then thirteen raw values", WithLength(-1, RawState())},
        {"499 random bytes", random},
        {"minus the text's length, then the text", WithLength(-int32_t(text.size()), textBytes)},
        {"INT_MIN, then a text", WithLength(INT32_MIN, textBytes)},
    };
}

}  // namespace statetest
