/*
 * Drives one Audio Unit instance along one of two paths. A factory record is called through
 * methods looked up by selector. A Component Manager entry function is called through a parameter
 * block built by CallEntry. Each selector method picks its path by whether record.plugIn is set.
 * The record itself is the instance handle given to the component. Its eventListener, reached
 * through AUEventListenerNotify, sends parameter changes to OnEvent, which stores them under
 * noticesMutex for ParameterNotices to copy. The class-info helpers read the unit's state
 * dictionary and write it back.
 */
#include "auhost/Unit.h"

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace auhost {

Component::Component(const std::string& binaryPath) {
    // RTLD_NOW resolves every import at load, so a missing one fails here rather than mid-render.
    // RTLD_LOCAL keeps the binary's symbols out of the global namespace, so they are found only
    // through Symbol. The handle is never closed.
    handle = dlopen(binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("cannot load ") + binaryPath + ": " + dlerror());
}

// Returns null for an absent symbol, and both constructor paths check for that.
void* Component::Symbol(const std::string& name) const { return dlsym(handle, name.c_str()); }

// The message joins the operation and the numeric status, for example "render failed with status "
// followed by the code.
void Unit::Check(au::OSStatus status, const std::string& what) {
    if (status != au::kNoErr) throw std::runtime_error(what + " failed with status " + std::to_string(status));
}

Unit::Unit(const Component& component, OpenPath path, const std::string& factoryName,
           const std::string& entryName) {
    if (path == OpenPath::kFactory) {
        auto factory = reinterpret_cast<au::FactoryFunction>(component.Symbol(factoryName));
        if (!factory) throw std::runtime_error("no factory function " + factoryName);
        OpenWithFactory(factory);
    } else {
        auto entry = reinterpret_cast<au::ComponentEntryFunction>(component.Symbol(entryName));
        if (!entry) throw std::runtime_error("no entry function " + entryName);
        OpenWithEntry(entry);
    }
}

Unit::Unit(au::FactoryFunction factory) { OpenWithFactory(factory); }

Unit::Unit(au::ComponentEntryFunction entry) { OpenWithEntry(entry); }

void Unit::OpenWithFactory(au::FactoryFunction factory) {
    // The listener is set before open, so events sent during open already reach OnEvent. Capturing
    // this holds because Unit can be neither copied nor moved, since its copy constructor is
    // deleted and no move is declared.
    record.eventListener = [this](const au::Event& event) { OnEvent(event); };
    const au::ComponentDescription description{au::kTypeEffect, 0, 0, 0, 0};
    record.plugIn = factory(&description);
    if (!record.plugIn) throw std::runtime_error("the factory gave no record");
    const au::OSStatus status = record.plugIn->open(record.plugIn, &record);
    // A throw from the constructor means the destructor never runs, so the record is closed here
    // before Check throws. open also stays false.
    if (status != au::kNoErr) {
        record.plugIn->close(record.plugIn);
        Check(status, "open");
    }
    open = true;
}

void Unit::OpenWithEntry(au::ComponentEntryFunction entry) {
    record.eventListener = [this](const au::Event& event) { OnEvent(event); };
    record.entry = entry;
    // The open selector gets no arguments, only the record as the instance. The component is
    // expected to call SetComponentInstanceStorage during open.
    Check(CallEntry(au::kComponentOpen, {}), "open");
    if (!record.storage) throw std::runtime_error("open stored no instance");
    open = true;
}

// Only a fully opened instance is closed. The close goes through the same path that opened it.
Unit::~Unit() {
    if (!open) return;
    if (record.plugIn) record.plugIn->close(record.plugIn);
    else CallEntry(au::kComponentClose, {});
}

// The Component Manager's block: the arguments last one first, then the instance.
au::OSStatus Unit::CallEntry(int16_t selector, std::initializer_list<long> args) {
    // Example with five arguments a..e: storage has 2 + 5 + 1 = 8 longs and paramSize is 5 *
    // sizeof(long). The arguments are placed as params[4] = a down to params[0] = e, and params[5]
    // is &record.
    const size_t n = args.size();
    std::vector<long> storage(2 + n + 1);  // header (8 bytes) as one long, padding to the params
    auto* params = reinterpret_cast<au::ComponentParameters*>(storage.data());
    params->flags = 0;
    params->paramSize = static_cast<uint8_t>(n * sizeof(long));
    params->what = selector;
    size_t k = 0;
    for (long a : args) params->params[n - 1 - k++] = a;
    params->params[n] = reinterpret_cast<long>(&record);
    return record.entry(params, record.storage);
}

template <typename Proc, typename... A>
au::OSStatus Unit::Call(int16_t selector, A... args) {
    // On the factory path, a selector the component doesn't provide returns kBadComponentSelector,
    // not an exception. The entry path converts each argument to long by value. Methods that pass
    // pointers or floats therefore build their entry blocks themselves.
    if (record.plugIn) {
        auto method = reinterpret_cast<Proc>(record.plugIn->lookup(selector));
        if (!method) return au::kBadComponentSelector;
        return method(record.plugIn, args...);
    }
    return CallEntry(selector, {(long)(args)...});
}

namespace {
template <typename T>
long AsLong(T* p) { return reinterpret_cast<long>(p); }
}  // namespace

au::OSStatus Unit::Initialize() { return Call<au::InitializeProc>(au::kSelectInitialize); }
au::OSStatus Unit::Uninitialize() { return Call<au::UninitializeProc>(au::kSelectUninitialize); }

au::OSStatus Unit::Reset() {
    if (record.plugIn) return Call<au::ResetProc>(au::kSelectReset, au::Scope(au::kScopeGlobal), au::Element(0));
    return CallEntry(au::kSelectReset, {au::kScopeGlobal, 0});
}

au::OSStatus Unit::GetPropertyInfo(au::PropertyID id, au::Scope scope, au::Element element, uint32_t* size,
                                   bool* writable) {
    // The selector writes one byte, so the result is read through w. w starts at 0, so a failed
    // call reports "not writable", and a null writable is allowed.
    uint8_t w = 0;
    au::OSStatus status;
    if (record.plugIn) status = Call<au::GetPropertyInfoProc>(au::kSelectGetPropertyInfo, id, scope, element, size, &w);
    else status = CallEntry(au::kSelectGetPropertyInfo, {long(id), long(scope), long(element), AsLong(size), AsLong(&w)});
    if (writable) *writable = w != 0;
    return status;
}

au::OSStatus Unit::GetProperty(au::PropertyID id, au::Scope scope, au::Element element, void* data,
                               uint32_t* size) {
    if (record.plugIn) return Call<au::GetPropertyProc>(au::kSelectGetProperty, id, scope, element, data, size);
    return CallEntry(au::kSelectGetProperty, {long(id), long(scope), long(element), AsLong(data), AsLong(size)});
}

au::OSStatus Unit::SetProperty(au::PropertyID id, au::Scope scope, au::Element element, const void* data,
                               uint32_t size) {
    if (record.plugIn) return Call<au::SetPropertyProc>(au::kSelectSetProperty, id, scope, element, data, size);
    // size is passed by value here, unlike the pointer that GetProperty passes.
    return CallEntry(au::kSelectSetProperty, {long(id), long(scope), long(element), AsLong(data), long(size)});
}

au::OSStatus Unit::GetParameter(au::ParameterID id, float* value) {
    if (record.plugIn)
        return Call<au::GetParameterProc>(au::kSelectGetParameter, id, au::Scope(au::kScopeGlobal), au::Element(0), value);
    return CallEntry(au::kSelectGetParameter, {long(id), long(au::kScopeGlobal), 0, AsLong(value)});
}

au::OSStatus Unit::SetParameter(au::ParameterID id, float value) {
    if (record.plugIn)
        return Call<au::SetParameterProc>(au::kSelectSetParameter, id, au::Scope(au::kScopeGlobal), au::Element(0),
                                          value, uint32_t(0));
    // A float passed as long(value) would be cut to an integer; 0.5f would arrive as 0. The entry
    // block instead carries the float's 32 bits. The trailing 0 matches the uint32_t(0) on the
    // factory path.
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    __builtin_memcpy(&bits, &value, sizeof bits);
    return CallEntry(au::kSelectSetParameter, {long(id), long(au::kScopeGlobal), 0, long(bits), 0});
}

au::OSStatus Unit::Render(au::RenderActionFlags* flags, const au::TimeStamp* time, uint32_t bus, uint32_t frames,
                          au::AudioBufferList* data) {
    if (record.plugIn) return Call<au::RenderProc>(au::kSelectRender, flags, time, bus, frames, data);
    return CallEntry(au::kSelectRender, {AsLong(flags), AsLong(time), long(bus), long(frames), AsLong(data)});
}

au::OSStatus Unit::AddPropertyListener(au::PropertyID id, au::PropertyListenerProc proc, void* userData) {
    if (record.plugIn) return Call<au::AddPropertyListenerProc>(au::kSelectAddPropertyListener, id, proc, userData);
    return CallEntry(au::kSelectAddPropertyListener, {long(id), reinterpret_cast<long>(proc), AsLong(userData)});
}

au::OSStatus Unit::RemovePropertyListener(au::PropertyID id, au::PropertyListenerProc proc, void* userData) {
    if (record.plugIn)
        return Call<au::RemovePropertyListenerWithUserDataProc>(au::kSelectRemovePropertyListenerWithUserData, id,
                                                                proc, userData);
    return CallEntry(au::kSelectRemovePropertyListenerWithUserData,
                     {long(id), reinterpret_cast<long>(proc), AsLong(userData)});
}

// This may run on any thread the unit sends from. The value is read back from the unit as the
// event arrives, and NaN marks a failed read. The lock covers only the push, so GetParameter never
// runs under it.
void Unit::OnEvent(const au::Event& event) {
    if (event.eventType != au::kEventParameterValueChange) return;
    ParameterNotice notice{event.argument.parameter.parameterID, 0.f};
    if (GetParameter(notice.id, &notice.value) != au::kNoErr) notice.value = std::nanf("");
    std::lock_guard<std::mutex> lock(noticesMutex);
    notices.push_back(notice);
}

// Returns a copy taken under the lock, so callers can read it while events keep arriving.
std::vector<Unit::ParameterNotice> Unit::ParameterNotices() const {
    std::lock_guard<std::mutex> lock(noticesMutex);
    return notices;
}

void Unit::ClearParameterNotices() {
    std::lock_guard<std::mutex> lock(noticesMutex);
    notices.clear();
}

// First asks for the list's size, then fetches that many IDs. The names come back in the list's
// order. Each ID is used as the element when asking for its info.
std::vector<std::string> Unit::ParameterNames() {
    uint32_t size = 0;
    Check(GetPropertyInfo(au::kPropParameterList, au::kScopeGlobal, 0, &size, nullptr), "parameter list");
    std::vector<au::ParameterID> ids(size / sizeof(au::ParameterID));
    Check(GetProperty(au::kPropParameterList, au::kScopeGlobal, 0, ids.data(), &size), "parameter list");
    std::vector<std::string> names;
    for (au::ParameterID id : ids) {
        const auto info = Get<au::ParameterInfo>(au::kPropParameterInfo, au::kScopeGlobal, id);
        // The object name is preferred over the fixed-size name and is released only when the unit
        // sets the release flag.
        names.push_back(info.cfNameString ? info.cfNameString->Text() : info.name);
        if (info.flags & au::kParamFlagCFNameRelease) au::Release(info.cfNameString);
    }
    return names;
}

std::vector<std::string> Unit::FactoryPresets() {
    std::unique_ptr<au::Array, ReleaseObject> presets(Get<au::Array*>(au::kPropFactoryPresets));
    std::vector<std::string> names;
    // A null array gives an empty list. A preset entry that isn't a string gives an empty name, so
    // positions still match preset numbers.
    for (size_t i = 0; presets && i < presets->Count(); ++i) {
        const au::Object* o = presets->At(i);
        names.push_back(o->GetKind() == au::Object::Kind::kString ? static_cast<const au::String*>(o)->Text() : "");
    }
    return names;
}

std::unique_ptr<au::Dictionary, Unit::ReleaseObject> Unit::ClassInfo() {
    // The caller owns the dictionary and releases it through ReleaseObject. The pointer is null
    // when the unit returns none.
    return std::unique_ptr<au::Dictionary, ReleaseObject>(Get<au::Dictionary*>(au::kPropClassInfo));
}

au::OSStatus Unit::SetClassInfo(au::Dictionary* dict) {
    // The property's data is the dictionary pointer itself, so its address and the size of a
    // pointer are passed.
    return SetProperty(au::kPropClassInfo, au::kScopeGlobal, 0, &dict, sizeof dict);
}

std::vector<uint8_t> Unit::State() {
    const auto info = ClassInfo();
    // The bare state is the bytes under the "data" key. A missing dictionary or key throws rather
    // than returning empty.
    const au::Data* data = info ? info->FindData("data") : nullptr;
    if (!data) throw std::runtime_error("the class info holds no state");
    return data->Bytes();
}

au::OSStatus Unit::RestoreState(const std::vector<uint8_t>& state) {
    // Only "data" is replaced. The unit's other class-info keys go back to it as they were read.
    auto info = ClassInfo();  // the unit's own identity and preset name around the given state
    info->Set("data", new au::Data(state.data(), state.size()));
    return SetClassInfo(info.get());
}

}  // namespace auhost
