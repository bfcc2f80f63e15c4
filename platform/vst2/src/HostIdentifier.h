#pragma once
// The framework's number for a host, derived from the name the host gives itself.

namespace vst2wrap {

constexpr int kHostUnknown = 0;
constexpr int kHostLogic = 21;

int LookUpHost(const char* hostName);

}  // namespace vst2wrap
