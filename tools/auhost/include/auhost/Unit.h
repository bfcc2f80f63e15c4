#pragma once
// One Audio Unit instance as a host sees it: opened through the component's factory record or its
// Component Manager entry, driven through the selectors, closed.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "au/PropertyList.h"
#include "au/Types.h"

// The host's record of an open instance; the AudioUnit handle a component sees.
struct au::ComponentInstanceRecord {
    au::PlugInInterface* plugIn = nullptr;      // factory path: the component's record
    au::ComponentEntryFunction entry = nullptr;  // Component Manager path
    void* storage = nullptr;                     // what the entry's open selector stored
    // The host's listener for the events the unit sends (AUEventListenerNotify); from any thread.
    std::function<void(const au::Event&)> eventListener;
};

namespace auhost {

// A loaded component binary (kept loaded for the life of the process: its classes stay registered).
class Component {
public:
    explicit Component(const std::string& binaryPath);  // throws std::runtime_error
    void* Symbol(const std::string& name) const;

private:
    void* handle = nullptr;
};

enum class OpenPath { kFactory, kEntry };

class Unit {
public:
    // Opens an instance; throws std::runtime_error with the status when that fails.
    Unit(const Component& component, OpenPath path, const std::string& factoryName = "Brenvale_Factory",
         const std::string& entryName = "Brenvale_Entry");
    // The same through the entry functions themselves (a component linked into the program).
    explicit Unit(au::FactoryFunction factory);
    explicit Unit(au::ComponentEntryFunction entry);
    ~Unit();  // closes
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    au::ComponentInstance Handle() { return &record; }
    au::PlugInInterface* PlugInRecord() const { return record.plugIn; }

    au::OSStatus Initialize();
    au::OSStatus Uninitialize();
    au::OSStatus Reset();
    au::OSStatus GetPropertyInfo(au::PropertyID id, au::Scope scope, au::Element element, uint32_t* size,
                                 bool* writable);
    au::OSStatus GetProperty(au::PropertyID id, au::Scope scope, au::Element element, void* data,
                             uint32_t* size);
    au::OSStatus SetProperty(au::PropertyID id, au::Scope scope, au::Element element, const void* data,
                             uint32_t size);
    au::OSStatus GetParameter(au::ParameterID id, float* value);
    au::OSStatus SetParameter(au::ParameterID id, float value);
    au::OSStatus Render(au::RenderActionFlags* flags, const au::TimeStamp* time, uint32_t bus, uint32_t frames,
                        au::AudioBufferList* data);
    au::OSStatus AddPropertyListener(au::PropertyID id, au::PropertyListenerProc proc, void* userData);
    au::OSStatus RemovePropertyListener(au::PropertyID id, au::PropertyListenerProc proc, void* userData);

    // Every parameter value event the unit sent, in order, with the value the unit gave when
    // asked as the event arrived (as a host's listener reads it).
    struct ParameterNotice {
        au::ParameterID id;
        float value;
        bool operator==(const ParameterNotice& o) const { return id == o.id && value == o.value; }
    };
    std::vector<ParameterNotice> ParameterNotices() const;
    void ClearParameterNotices();

    // Typed helpers (global scope unless given); each throws std::runtime_error on an error status.
    template <typename T>
    T Get(au::PropertyID id, au::Scope scope = au::kScopeGlobal, au::Element element = 0) {
        T value{};
        uint32_t size = sizeof(T);
        Check(GetProperty(id, scope, element, &value, &size), "get property " + std::to_string(id));
        return value;
    }
    template <typename T>
    void Set(au::PropertyID id, const T& value, au::Scope scope = au::kScopeGlobal, au::Element element = 0) {
        Check(SetProperty(id, scope, element, &value, sizeof(T)), "set property " + std::to_string(id));
    }
    static void Check(au::OSStatus status, const std::string& what);

    std::vector<std::string> ParameterNames();
    std::vector<std::string> FactoryPresets();
    // The class-info state, owned by the caller's pointer.
    struct ReleaseObject {
        void operator()(au::Object* o) const { au::Release(o); }
    };
    std::unique_ptr<au::Dictionary, ReleaseObject> ClassInfo();
    au::OSStatus SetClassInfo(au::Dictionary* dict);
    // The bare plug-in state inside the class info, and a class info built around one.
    std::vector<uint8_t> State();
    au::OSStatus RestoreState(const std::vector<uint8_t>& state);

private:
    template <typename Proc, typename... A>
    au::OSStatus Call(int16_t selector, A... args);
    au::OSStatus CallEntry(int16_t selector, std::initializer_list<long> args);

    void OpenWithFactory(au::FactoryFunction factory);
    void OpenWithEntry(au::ComponentEntryFunction entry);

    void OnEvent(const au::Event& event);

    au::ComponentInstanceRecord record;
    bool open = false;
    mutable std::mutex noticesMutex;
    std::vector<ParameterNotice> notices;
};

}  // namespace auhost
