#include "INIPath.h"

#import <Foundation/Foundation.h>

bool INIPath(std::string& path, const char* pluginName) {
    path.clear();
    @autoreleasepool {
        NSArray* folders = NSSearchPathForDirectoriesInDomains(NSApplicationSupportDirectory,
                                                               NSUserDomainMask, YES);
        NSString* first = [folders firstObject];
        if (!first) return false;
        path = std::string([first UTF8String]) + "/" + pluginName;
    }
    return true;
}
