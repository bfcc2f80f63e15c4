// How hosts reach the wrapper: the method functions that the record's lookup hands out, and the
// Component Manager dispatcher. Both turn every exception into a status.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "Guard.h"
#include "IPlugAU.h"
#include "IPlugAUFactory.h"
#include "au/Toolbox.h"

using au::Guarded;

namespace {

// Every method function receives the component's record as self; PlugOf turns it into the wrapper
// instance.
IPlugAU* Plug(void* self) { return IPlugAUFactoryBase::PlugOf(self); }

}  // namespace

au::OSStatus IPlugAU::AUMethodInitialize(void* self) {
    // Guarded turns std::bad_alloc into kMemFullErr and any other exception into
    // kErrCannotDoInCurrentContext.
    return Guarded([&] { return Plug(self)->DoInitialize(); });
}

au::OSStatus IPlugAU::AUMethodUninitialize(void* self) {
    return Guarded([&] { return Plug(self)->DoUninitialize(); });
}

au::OSStatus IPlugAU::AUMethodGetPropertyInfo(void* self, au::PropertyID id, au::Scope scope,
                                              au::Element element, uint32_t* outDataSize,
                                              uint8_t* outWritable) {
    return Guarded([&] { return Plug(self)->DoGetPropertyInfo(id, scope, element, outDataSize, outWritable); });
}

au::OSStatus IPlugAU::AUMethodGetProperty(void* self, au::PropertyID id, au::Scope scope, au::Element element,
                                          void* outData, uint32_t* ioDataSize) {
    return Guarded([&] { return Plug(self)->DoGetProperty(id, scope, element, outData, ioDataSize); });
}

au::OSStatus IPlugAU::AUMethodSetProperty(void* self, au::PropertyID id, au::Scope scope, au::Element element,
                                          const void* inData, uint32_t inDataSize) {
    return Guarded([&] { return Plug(self)->DoSetProperty(id, scope, element, inData, inDataSize); });
}

au::OSStatus IPlugAU::AUMethodGetParameter(void* self, au::ParameterID id, au::Scope scope,
                                           au::Element element, au::ParameterValue* outValue) {
    return Guarded([&] { return Plug(self)->DoGetParameter(id, scope, element, outValue); });
}

au::OSStatus IPlugAU::AUMethodSetParameter(void* self, au::ParameterID id, au::Scope scope,
                                           au::Element element, au::ParameterValue value, uint32_t) {
    // The buffer offset is dropped: the value takes effect at once.
    return Guarded([&] { return Plug(self)->DoSetParameter(id, scope, element, value); });
}

au::OSStatus IPlugAU::AUMethodReset(void* self, au::Scope, au::Element) {
    // Scope and element are ignored; the whole plug-in is reset.
    return Guarded([&] { return Plug(self)->DoReset(); });
}

au::OSStatus IPlugAU::AUMethodAddPropertyListener(void* self, au::PropertyID id, au::PropertyListenerProc proc,
                                                  void* userData) {
    return Guarded([&] { return Plug(self)->DoAddPropertyListener(id, proc, userData); });
}

au::OSStatus IPlugAU::AUMethodRemovePropertyListener(void* self, au::PropertyID id,
                                                     au::PropertyListenerProc proc) {
    // Without user data, every entry with this property and procedure is removed, whatever user
    // data it was added with.
    return Guarded([&] { return Plug(self)->DoRemovePropertyListener(id, proc, nullptr, true); });
}

au::OSStatus IPlugAU::AUMethodRemovePropertyListenerWithUserData(void* self, au::PropertyID id,
                                                                 au::PropertyListenerProc proc,
                                                                 void* userData) {
    // Here only entries whose user data also matches are removed.
    return Guarded([&] { return Plug(self)->DoRemovePropertyListener(id, proc, userData, false); });
}

au::OSStatus IPlugAU::AUMethodRender(void* self, au::RenderActionFlags* ioActionFlags,
                                     const au::TimeStamp* timeStamp, uint32_t outputBus, uint32_t nFrames,
                                     au::AudioBufferList* ioData) {
    return Guarded([&] { return Plug(self)->DoRender(ioActionFlags, timeStamp, outputBus, nFrames, ioData); });
}

au::OSStatus IPlugAU::AUMethodAddRenderNotify(void* self, au::RenderCallback proc, void* userData) {
    return Guarded([&] { return Plug(self)->DoAddRenderNotify(proc, userData); });
}

au::OSStatus IPlugAU::AUMethodRemoveRenderNotify(void* self, au::RenderCallback proc, void* userData) {
    return Guarded([&] { return Plug(self)->DoRemoveRenderNotify(proc, userData); });
}

au::OSStatus IPlugAU::AUMethodScheduleParameters(void* self, const au::ParameterEvent* events,
                                                 uint32_t nEvents) {
    return Guarded([&] { return Plug(self)->DoScheduleParameters(events, nEvents); });
}

// The Component Manager passes the call's arguments last one first, each widened to a long.
namespace {

class Args {
public:
    // The argument count comes from the block's byte size: a paramSize of 40 with an 8-byte long
    // gives 5 arguments, and the instance sits in the slot after them.
    explicit Args(const au::ComponentParameters* p)
        : mParams(p->params), mCount(p->paramSize / sizeof(long)) {}
    // More arguments than n still pass; the checks below guard only against too few.
    bool Has(size_t n) const { return mCount >= n; }
    // The instance that the block carries after the arguments.
    au::ComponentInstance Instance() const { return reinterpret_cast<au::ComponentInstance>(mParams[mCount]); }
    // The k-th argument (0: the first) of a call with n arguments.
    template <typename T>
    T Get(size_t n, size_t k) const {
        // Arguments are stored last first: for n = 5, k = 0 reads params[4] and k = 4 reads
        // params[0].
        const long raw = mParams[n - 1 - k];
        // Pointers come out by reinterpret_cast, integers by static_cast, which keeps only the low
        // bits when the target is narrower than long.
        if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(raw);
        else return static_cast<T>(raw);
    }

private:
    const long* mParams;
    size_t mCount;
};

bool Handles(long selector) {
    // CanDo answers yes for the four Component Manager selectors and for any selector Lookup has a
    // method for; the range check comes first so that a value such as 0x10001 is not narrowed to 1
    // and taken for Initialize.
    return selector == au::kComponentOpen || selector == au::kComponentClose ||
           selector == au::kComponentCanDo || selector == au::kComponentVersion ||
           (selector >= INT16_MIN && selector <= INT16_MAX &&
            IPlugAUFactoryBase::Lookup(static_cast<int16_t>(selector)) != nullptr);
}

}  // namespace

// Storage is the value handed to SetComponentInstanceStorage at Open and passed back with every
// later call.
au::OSStatus IPlugAU::IPlugAUEntry(au::ComponentParameters* params, void* storage) {
    return Guarded([&]() -> au::OSStatus {
        if (!params) return au::kParamErr;
        const Args a(params);
        const int16_t what = params->what;
        if (what == au::kComponentOpen) {
            // Without the storage setter there is nowhere to keep the instance, so Open fails
            // before creating one.
            if (!SetComponentInstanceStorage) return au::kErrFailedInitialization;
            const au::ComponentInstance instance = a.Instance();
            // The unique_ptr deletes the new instance if a step before the hand-over throws; after
            // release, the Component Manager's storage owns it until Close.
            std::unique_ptr<IPlugAU> plug(iplug::MakeIPlugAU(nullptr));
            plug->PruneUninitializedPresets();
            plug->SetComponentInstance(instance);
            SetComponentInstanceStorage(instance, plug.release());
            return au::kNoErr;
        }
        // CanDo and Version return plain values rather than statuses and need no instance; CanDo
        // reads its single argument, the selector asked about, and answers 1 or 0.
        if (what == au::kComponentCanDo) return a.Has(1) && Handles(a.Get<long>(1, 0)) ? 1 : 0;
        if (what == au::kComponentVersion) return 0x00010000;

        IPlugAU* plug = static_cast<IPlugAU*>(storage);
        // Every other call needs the instance stored at Open.
        if (!plug) return au::kParamErr;
        switch (what) {
            case au::kComponentClose:
                plug->CloseWindow();
                // After delete the storage points at freed memory, so no call with it may follow
                // Close.
                delete plug;
                return au::kNoErr;
            // These call the Do methods directly; the surrounding Guarded already catches their
            // exceptions.
            case au::kSelectInitialize: return plug->DoInitialize();
            case au::kSelectUninitialize: return plug->DoUninitialize();
            case au::kSelectGetPropertyInfo:
                // Fewer arguments than the call takes give kParamErr rather than reads past the
                // block.
                if (!a.Has(5)) return au::kParamErr;
                return plug->DoGetPropertyInfo(a.Get<au::PropertyID>(5, 0), a.Get<au::Scope>(5, 1),
                                               a.Get<au::Element>(5, 2), a.Get<uint32_t*>(5, 3),
                                               a.Get<uint8_t*>(5, 4));
            case au::kSelectGetProperty:
                if (!a.Has(5)) return au::kParamErr;
                return plug->DoGetProperty(a.Get<au::PropertyID>(5, 0), a.Get<au::Scope>(5, 1),
                                           a.Get<au::Element>(5, 2), a.Get<void*>(5, 3),
                                           a.Get<uint32_t*>(5, 4));
            case au::kSelectSetProperty:
                if (!a.Has(5)) return au::kParamErr;
                // The data size arrives in a long and is cut to uint32_t.
                return plug->DoSetProperty(a.Get<au::PropertyID>(5, 0), a.Get<au::Scope>(5, 1),
                                           a.Get<au::Element>(5, 2), a.Get<const void*>(5, 3),
                                           a.Get<uint32_t>(5, 4));
            case au::kSelectGetParameter:
                if (!a.Has(4)) return au::kParamErr;
                return plug->DoGetParameter(a.Get<au::ParameterID>(4, 0), a.Get<au::Scope>(4, 1),
                                            a.Get<au::Element>(4, 2), a.Get<au::ParameterValue*>(4, 3));
            case au::kSelectSetParameter: {
                if (!a.Has(5)) return au::kParamErr;
                // The value travels as the bits of a float in the long.
                const auto bits = a.Get<uint32_t>(5, 3);
                // Of the five arguments the fourth holds the value and the fifth, the buffer
                // offset, is unused; the cast to uint32_t keeps the low 32 bits, so the bits
                // 0x3F800000 become 1.0f.
                float value = 0;
                std::memcpy(&value, &bits, sizeof value);
                return plug->DoSetParameter(a.Get<au::ParameterID>(5, 0), a.Get<au::Scope>(5, 1),
                                            a.Get<au::Element>(5, 2), value);
            }
            // Reset's scope and element arguments are never read, so it needs no count check.
            case au::kSelectReset: return plug->DoReset();
            case au::kSelectAddPropertyListener:
                if (!a.Has(3)) return au::kParamErr;
                return plug->DoAddPropertyListener(a.Get<au::PropertyID>(3, 0),
                                                   a.Get<au::PropertyListenerProc>(3, 1), a.Get<void*>(3, 2));
            case au::kSelectRemovePropertyListener:
                if (!a.Has(2)) return au::kParamErr;
                // Like the method-function path, this removes the listener whatever its user data.
                return plug->DoRemovePropertyListener(a.Get<au::PropertyID>(2, 0),
                                                      a.Get<au::PropertyListenerProc>(2, 1), nullptr, true);
            case au::kSelectRemovePropertyListenerWithUserData:
                if (!a.Has(3)) return au::kParamErr;
                return plug->DoRemovePropertyListener(a.Get<au::PropertyID>(3, 0),
                                                      a.Get<au::PropertyListenerProc>(3, 1), a.Get<void*>(3, 2),
                                                      false);
            case au::kSelectRender:
                if (!a.Has(5)) return au::kParamErr;
                // Output bus and frame count are the third and fourth arguments, each cut from
                // long to uint32_t.
                return plug->DoRender(a.Get<au::RenderActionFlags*>(5, 0), a.Get<const au::TimeStamp*>(5, 1),
                                      a.Get<uint32_t>(5, 2), a.Get<uint32_t>(5, 3),
                                      a.Get<au::AudioBufferList*>(5, 4));
            case au::kSelectAddRenderNotify:
                if (!a.Has(2)) return au::kParamErr;
                // Render notifications take the procedure and its user data; removal needs both to
                // match.
                return plug->DoAddRenderNotify(a.Get<au::RenderCallback>(2, 0), a.Get<void*>(2, 1));
            case au::kSelectRemoveRenderNotify:
                if (!a.Has(2)) return au::kParamErr;
                return plug->DoRemoveRenderNotify(a.Get<au::RenderCallback>(2, 0), a.Get<void*>(2, 1));
            case au::kSelectScheduleParameters:
                // Event array first, then count; DoScheduleParameters accepts a null array only
                // with a zero count.
                if (!a.Has(2)) return au::kParamErr;
                return plug->DoScheduleParameters(a.Get<const au::ParameterEvent*>(2, 0), a.Get<uint32_t>(2, 1));
            // Selectors with no case, the MIDI selectors among them, give kBadComponentSelector.
            default: return au::kBadComponentSelector;
        }
    });
}
