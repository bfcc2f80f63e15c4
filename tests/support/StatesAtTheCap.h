#pragma once
// States of an exact size around the most bytes a host may hand over as one state or bank. Each
// sets Quality beside a string that pads it, so that a state one byte over the cap differs from
// one at the cap only in its size: every format must restore the second and refuse the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NegativeLengthStates.h"

namespace statetest {

inline constexpr size_t kMaxStateBytes = 1024 * 1024;
inline constexpr size_t kCapCases[] = {kMaxStateBytes, kMaxStateBytes + 1};

// A bare state (its length field and text) of exactly `bytes` bytes, Quality at `quality` %.
inline std::vector<uint8_t> PaddedState(size_t bytes, int quality) {
    const std::string head = R"({"params":[{"name":"Quality","value":)" + std::to_string(quality) + R"(}],"padding":")";
    const std::string tail = "\"}";
    const std::string text = head + std::string(bytes - sizeof(int32_t) - head.size() - tail.size(), ' ') + tail;
    return WithLength(int32_t(text.size()), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace statetest
