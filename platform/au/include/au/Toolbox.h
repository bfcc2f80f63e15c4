#pragma once
// The system functions an Audio Unit component calls in its host's process. The host provides
// them (the audio toolbox and Component Manager on macOS, the test host here); the component
// imports them weakly and treats a missing one as an error.
#include "au/Types.h"

extern "C" {

// Reads a property of a unit through the host's dispatch to its component.
__attribute__((weak)) au::OSStatus AudioUnitGetProperty(au::ComponentInstance unit, au::PropertyID id,
                                                        au::Scope scope, au::Element element,
                                                        void* outData, uint32_t* ioDataSize);

// Tells every event listener of the host of an event; the unit names itself in the event. A
// parameter value event carries no value: listeners read it from the unit.
__attribute__((weak)) au::OSStatus AUEventListenerNotify(void* sendingListener, void* sendingObject,
                                                         const au::Event* event);

// Component Manager: the value handed back to the entry function with every later call.
__attribute__((weak)) void SetComponentInstanceStorage(au::ComponentInstance instance, void* storage);

}
