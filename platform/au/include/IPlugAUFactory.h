#pragma once
// The plug-in interface record of an Audio Component: eight words (the interface a host reads,
// then construct and destruct, then two empty words), directly followed by the plug-in object.
// One record serves one instance.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "IPlugAU.h"
#include "au/Types.h"

struct AUPlugInRecord {
    au::PlugInInterface plugInInterface;  // words 1 to 4
    IPlugAU* (*construct)(void* memory, au::ComponentInstance instance);
    void (*destruct)(void* memory);
    void* unused[2];
};
static_assert(sizeof(AUPlugInRecord) == 8 * sizeof(void*), "the header is eight words");

class IPlugAUFactoryBase {
public:
    static constexpr std::size_t kHeaderSize = sizeof(AUPlugInRecord);

    // The method function for a selector, or null.
    static au::MethodFunction Lookup(int16_t selector);
    // The object behind a record's header.
    static IPlugAU* PlugOf(void* record) {
        return reinterpret_cast<IPlugAU*>(static_cast<unsigned char*>(record) + kHeaderSize);
    }
    static void* Storage(void* record) { return static_cast<unsigned char*>(record) + kHeaderSize; }
};

template <class Plug>
class IPlugAUFactory : public IPlugAUFactoryBase {
public:
    static_assert(alignof(Plug) <= alignof(std::max_align_t), "the object must fit malloc's alignment");

    // A new record (the description is not read); null when memory runs out.
    static au::PlugInInterface* Factory(const au::ComponentDescription* /*description*/) {
        void* block = std::malloc(kHeaderSize + sizeof(Plug));
        if (!block) return nullptr;
        auto* record = static_cast<AUPlugInRecord*>(block);
        record->plugInInterface = {Open, Close, Lookup, nullptr};
        record->construct = Construct;
        record->destruct = Destruct;
        record->unused[0] = record->unused[1] = nullptr;
        return &record->plugInInterface;
    }

    // A construction that fails answers an error and clears the destruct word, so that the
    // host's close only frees the record.
    static au::OSStatus Open(void* self, au::ComponentInstance instance) {
        auto* record = static_cast<AUPlugInRecord*>(self);
        try {
            IPlugAU* plug = record->construct(Storage(self), instance);
            plug->SetComponentInstance(instance);
            plug->PruneUninitializedPresets();
            return au::kNoErr;
        } catch (const std::bad_alloc&) {
            record->destruct = nullptr;
            return au::kMemFullErr;
        } catch (...) {
            record->destruct = nullptr;
            return au::kErrFailedInitialization;
        }
    }

    static au::OSStatus Close(void* self) {
        auto* record = static_cast<AUPlugInRecord*>(self);
        if (record->destruct) record->destruct(Storage(self));
        std::free(self);
        return au::kNoErr;
    }

    static IPlugAU* Construct(void* memory, au::ComponentInstance) { return iplug::MakeIPlugAU(memory); }

    static void Destruct(void* memory) { static_cast<Plug*>(memory)->~Plug(); }
};
