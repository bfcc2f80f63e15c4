#include "MakePlug.h"

#include <new>

#include "Brenvale.h"

namespace iplug {

std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}

Brenvale* MakePlug(void* memory) {
    InstanceInfo info;
    info.cocoaViewFactoryClassName = "Brenvale_View";  // the editor's view factory class
    // A throwing constructor frees what new allocated; caller memory stays the caller's.
    return memory ? new (memory) Brenvale(info) : new Brenvale(info);
}

Brenvale* MakePlug(const InstanceInfo& info) {
    std::lock_guard<std::mutex> lock(CreationLock());
    return new Brenvale(info);
}

}  // namespace iplug
