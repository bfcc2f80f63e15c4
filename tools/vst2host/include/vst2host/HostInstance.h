#pragma once
// One plug-in instance as a host sees it: created through an entry point, driven through
// the dispatcher, answered through the host callback (whose traffic is recorded here).
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vst2/EffectRecord.h"

namespace vst2host {

struct HostEvents {
    std::vector<std::pair<int, float>> automations;  // audioMasterAutomate: index, value
    std::vector<int> beginEdits;
    std::vector<int> endEdits;
    int ioChanged = 0;
    int updateDisplay = 0;
    int sizeWindow = 0;
    int latencyAtIoChange = -1;  // initialDelay read when the last IOChanged arrived
};

class HostInstance {
public:
    // Calls the entry point; throws std::runtime_error when it gives no valid record.
    explicit HostInstance(vst2::EntryProc entry, double sampleRate = 44100.0, int blockSize = 512);
    ~HostInstance();  // sends effClose unless Close() ran
    HostInstance(const HostInstance&) = delete;
    HostInstance& operator=(const HostInstance&) = delete;

    vst2::AEffect* Effect() const { return effect; }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.f);
    // A text request: hands a zeroed buffer of bufferSize bytes and returns what came back.
    std::string Text(int32_t opcode, int32_t index = 0, size_t bufferSize = 256);
    void Close();

    // What the host answers when the plug-in asks.
    double sampleRate;
    int blockSize;

    HostEvents Events() const;
    void ClearEvents();

private:
    static intptr_t Callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt);
    intptr_t OnCallback(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    vst2::AEffect* effect = nullptr;
    mutable std::mutex eventsMutex;
    HostEvents events;
};

}  // namespace vst2host
