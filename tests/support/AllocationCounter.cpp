/*
 * Replaces the global new and delete with malloc and free, counting each new made on a thread
 * while any AllocationCounter lives there; a counter reports the thread's growth since it was
 * built, so nested counters overlap.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t allocations = 0;
thread_local int openCounters = 0;

void* Allocate(std::size_t size) {
    if (openCounters > 0) ++allocations;
    // Size 0 asks for one byte, so a null from malloc only ever means failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

AllocationCounter::AllocationCounter() : start(allocations) { ++openCounters; }
AllocationCounter::~AllocationCounter() { --openCounters; }
std::size_t AllocationCounter::Count() const { return allocations - start; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
