// What the system provides to components in a host's process, for components this host opens.
#include "au/Toolbox.h"

#include "auhost/Unit.h"

// Answers a component's request for a property of an instance this host opened. For a factory
// record it looks up the component's own GetProperty method. Otherwise it builds a Component
// Manager block with the same layout as Unit::CallEntry.
extern "C" au::OSStatus AudioUnitGetProperty(au::ComponentInstance unit, au::PropertyID id, au::Scope scope,
                                             au::Element element, void* outData, uint32_t* ioDataSize) {
    if (!unit) return au::kParamErr;
    if (unit->plugIn) {
        auto method = reinterpret_cast<au::GetPropertyProc>(unit->plugIn->lookup(au::kSelectGetProperty));
        return method ? method(unit->plugIn, id, scope, element, outData, ioDataSize) : au::kBadComponentSelector;
    }
    if (!unit->entry) return au::kParamErr;
    // The block has two longs of header and padding, five arguments and the instance. The
    // arguments go in reverse order, so id lands in params[4] and ioDataSize in params[0]. The
    // instance follows the arguments at params[5].
    long block[2 + 5 + 1] = {};
    auto* params = reinterpret_cast<au::ComponentParameters*>(block);
    params->paramSize = 5 * sizeof(long);
    params->what = au::kSelectGetProperty;
    params->params[4] = long(id);
    params->params[3] = long(scope);
    params->params[2] = long(element);
    params->params[1] = reinterpret_cast<long>(outData);
    params->params[0] = reinterpret_cast<long>(ioDataSize);
    params->params[5] = reinterpret_cast<long>(unit);
    return unit->entry(params, unit->storage);
}

// The entry's open selector calls this to store its instance in the record. Unit::OpenWithEntry
// checks storage afterwards and treats a null one as a failed open.
extern "C" void SetComponentInstanceStorage(au::ComponentInstance instance, void* storage) {
    if (instance) instance->storage = storage;
}

// The event type decides which union arm names the unit. The event is then passed to that record's
// listener. Events for a unit with no listener are dropped, and the call still returns kNoErr.
extern "C" au::OSStatus AUEventListenerNotify(void*, void*, const au::Event* event) {
    if (!event) return au::kParamErr;
    const au::ComponentInstance unit = event->eventType == au::kEventPropertyChange
                                           ? event->argument.property.audioUnit
                                           : event->argument.parameter.audioUnit;
    if (unit && unit->eventListener) unit->eventListener(*event);
    return au::kNoErr;
}
