#pragma once
// No exception may reach the host: each entry turns one into a status.
#include <new>

#include "au/Types.h"

namespace au {

template <typename Fn>
OSStatus Guarded(Fn&& fn) noexcept {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    } catch (...) {
        return kErrCannotDoInCurrentContext;
    }
}

}  // namespace au
