#pragma once
// The protocol an Audio Unit's Cocoa view factory adopts: the host creates the factory class by
// name from the component's bundle and asks it for the unit's editor view.
#import <AppKit/AppKit.h>

#include "au/Types.h"

@protocol AUCocoaUIBase
- (unsigned)interfaceVersion;
- (NSView*)uiViewForAudioUnit:(au::ComponentInstance)audioUnit withSize:(NSSize)preferredSize;
@end
