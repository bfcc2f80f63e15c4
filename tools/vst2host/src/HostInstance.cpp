/*
 * Owns one plug-in instance created from its entry point and answers the plug-in's calls back to
 * the host. A process-wide registry maps each effect record to its instance so the static Callback
 * can route calls, with a per-thread pointer covering calls made inside the entry point before the
 * record is returned. Callback records automation, edit gestures and display, size and I/O notices
 * into events under a mutex, from which Events copies and ClearEvents resets. Close sends effClose
 * once and unregisters, and Dispatch after it throws.
 */
#include "vst2host/HostInstance.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "vst2/EffectOpcodes.h"
#include "vst2/HostOpcodes.h"

namespace vst2host {
namespace {

// Callbacks find their instance by record; during the entry point call the record is not
// known yet, so the instance being created is kept per thread.
std::mutex registryMutex;
std::map<const vst2::AEffect*, HostInstance*> registry;
// Set only for the duration of the entry point call, on the creating thread.
thread_local HostInstance* creating = nullptr;

// An unknown or null record falls back to the instance being created on this thread, which is null
// outside creation.
HostInstance* Lookup(const vst2::AEffect* effect) {
    if (effect) {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto it = registry.find(effect);
        if (it != registry.end()) return it->second;
    }
    return creating;
}

void CopyText(void* ptr, const char* text, size_t size) {
    if (!ptr) return;
    // size must be at least 1; with size 64 a 70-character text keeps 63 characters and the
    // terminator.
    const size_t n = std::min(std::strlen(text), size - 1);  // cut to fit, always terminated
    std::memcpy(ptr, text, n);
    static_cast<char*>(ptr)[n] = '\0';
}

}  // namespace

HostInstance::HostInstance(vst2::EntryProc entry, double rate, int block)
    : sampleRate(rate), blockSize(block) {
    if (!entry) throw std::runtime_error("no entry point");
    // Must be set before the entry point runs, since the plug-in may call back from inside it; it
    // is cleared on both the normal and the throwing path.
    creating = this;
    vst2::AEffect* created = nullptr;
    try {
        created = entry(&HostInstance::Callback);
    } catch (...) {
        creating = nullptr;
        throw;
    }
    creating = nullptr;
    if (!created) throw std::runtime_error("the entry point returned no effect record");
    // Only a record with the expected magic is kept and registered.
    if (created->magic != vst2::kEffectMagic)
        throw std::runtime_error("the effect record has the wrong magic number");
    effect = created;
    std::lock_guard<std::mutex> lock(registryMutex);
    registry[effect] = this;
}

HostInstance::~HostInstance() { Close(); }

// Nulling effect makes a second Close a no-op, so the destructor after an explicit Close sends
// effClose only once.
void HostInstance::Close() {
    if (!effect) return;
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.f);
    std::lock_guard<std::mutex> lock(registryMutex);
    registry.erase(effect);
    effect = nullptr;
}

intptr_t HostInstance::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) {
    if (!effect) throw std::logic_error("instance already closed");
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string HostInstance::Text(int32_t opcode, int32_t index, size_t bufferSize) {
    // One spare byte and a forced terminator keep the result bounded even if the plug-in fills the
    // whole buffer.
    std::vector<char> buffer(bufferSize + 1, '\0');
    Dispatch(opcode, index, 0, buffer.data(), 0.f);
    buffer[bufferSize] = '\0';
    return std::string(buffer.data());
}

HostEvents HostInstance::Events() const {
    std::lock_guard<std::mutex> lock(eventsMutex);
    return events;
}

void HostInstance::ClearEvents() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    events = HostEvents{};
}

intptr_t HostInstance::Callback(vst2::AEffect* effect, int32_t opcode, int32_t index,
                                intptr_t value, void* ptr, float opt) {
    // Answered before the lookup, so it works even when no instance can be found.
    if (opcode == vst2::audioMasterVersion) return vst2::kVstVersion;
    HostInstance* host = Lookup(effect);
    if (!host) return 0;
    // During creation the instance learns its record from the first call that passes one.
    if (!host->effect && effect) host->effect = effect;  // a call made during creation
    return host->OnCallback(opcode, index, value, ptr, opt);
}

intptr_t HostInstance::OnCallback(int32_t opcode, int32_t index, intptr_t /*value*/, void* ptr,
                                  float opt) {
    switch (opcode) {
        case vst2::audioMasterAutomate: {
            std::lock_guard<std::mutex> lock(eventsMutex);
            events.automations.emplace_back(index, opt);
            return 0;
        }
        case vst2::audioMasterBeginEdit: {
            std::lock_guard<std::mutex> lock(eventsMutex);
            events.beginEdits.push_back(index);
            return 1;
        }
        case vst2::audioMasterEndEdit: {
            std::lock_guard<std::mutex> lock(eventsMutex);
            events.endEdits.push_back(index);
            return 1;
        }
        case vst2::audioMasterIOChanged: {
            std::lock_guard<std::mutex> lock(eventsMutex);
            ++events.ioChanged;
            // The latency is sampled at the moment of the notice.
            if (effect) events.latencyAtIoChange = effect->initialDelay;
            return 1;
        }
        case vst2::audioMasterUpdateDisplay: {
            std::lock_guard<std::mutex> lock(eventsMutex);
            ++events.updateDisplay;
            return 1;
        }
        case vst2::audioMasterSizeWindow: {
            std::lock_guard<std::mutex> lock(eventsMutex);
            ++events.sizeWindow;
            return 1;
        }
        case vst2::audioMasterCurrentId:
            return effect ? effect->uniqueID : 0;
        case vst2::audioMasterGetSampleRate:
            return static_cast<intptr_t>(sampleRate);
        case vst2::audioMasterGetBlockSize:
            return blockSize;
        case vst2::audioMasterGetVendorString:
            CopyText(ptr, "Brenvale tools", 64);
            return 1;
        case vst2::audioMasterGetProductString:
            CopyText(ptr, "vst2host", 64);
            return 1;
        case vst2::audioMasterGetVendorVersion:
            return 1;
        case vst2::audioMasterGetAutomationState:
            return 1;  // automation off
        case vst2::audioMasterCanDo:
            return 0;
        default:
            return 0;
    }
}

}  // namespace vst2host
