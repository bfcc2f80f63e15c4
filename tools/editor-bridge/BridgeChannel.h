#pragma once
// The bridge's line protocol with the browser test: one compact JSON object per line, events out on
// standard output (any thread may write), commands in on standard input.
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

class BridgeChannel {
public:
    // Writes one event line; lines from different threads never interleave.
    void Emit(const nlohmann::json& event);

    // Reads the next command; false at the end of the input. A line that is not a JSON object is
    // reported as an "error" event and skipped.
    bool Next(nlohmann::json& command);

private:
    std::mutex mOut;
};
