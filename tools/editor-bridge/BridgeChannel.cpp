/*
 * Writes events to standard output and reads commands from standard input, one JSON object per
 * line. A mutex keeps concurrent writers' lines whole.
 */
#include "BridgeChannel.h"

#include <cstdio>
#include <iostream>

void BridgeChannel::Emit(const nlohmann::json& event) {
    // Indent -1 keeps each event on one line. The replace handler substitutes invalid UTF-8
    // instead of throwing.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(mOut);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

bool BridgeChannel::Next(nlohmann::json& command) {
    std::string line;
    while (std::getline(std::cin, line)) {
        // With exceptions off, bad text yields a discarded value, which is_object rejects.
        command = nlohmann::json::parse(line, nullptr, false);
        if (command.is_object()) return true;
        Emit({{"event", "error"}, {"what", "not a JSON object: " + line.substr(0, 200)}});
    }
    return false;
}
