// The editor's Cocoa view factory: the class a host creates by the name the unit reports, and
// asks for the view of one unit.
#import <Foundation/Foundation.h>

#include "IPlugAU.h"
#include "au/CocoaUIBase.h"
#include "au/Toolbox.h"

@interface Brenvale_View : NSObject <AUCocoaUIBase> {
    // The unit's plug-in object (an IPlugAU), neither retained nor freed here. Held untyped: the
    // runtime's type encoding of the whole class would only add noise.
    void* mPlug;
}
- (id)init;
- (NSView*)uiViewForAudioUnit:(au::ComponentInstance)audioUnit withSize:(NSSize)preferredSize;
- (unsigned)interfaceVersion;
- (NSString*)description;
@end

@implementation Brenvale_View

- (id)init {
    mPlug = nullptr;
    self = [super init];
    return self;
}

// Errors come back as nil: no exception may reach the host (only C++ catch handles both kinds here).
- (NSView*)uiViewForAudioUnit:(au::ComponentInstance)audioUnit withSize:(NSSize)preferredSize {
    (void)preferredSize;
    try {
        if (!AudioUnitGetProperty) return nil;
        void* plug = nullptr;
        uint32_t size = sizeof(plug);
        if (AudioUnitGetProperty(audioUnit, au::kPropPlugInObject, au::kScopeGlobal, 0, &plug, &size) != au::kNoErr)
            return nil;
        mPlug = plug;
        IPlugAU* unit = static_cast<IPlugAU*>(plug);
        if (!unit || !unit->HasUI()) return nil;
        return static_cast<NSView*>(unit->OpenWindow(nullptr));
    } catch (...) {
        return nil;
    }
}

- (unsigned)interfaceVersion {
    return 0;
}

- (NSString*)description {
    return [NSString stringWithUTF8String:"Brenvale View"];
}

@end
