#pragma once

#include <cstddef>

// Counts global operator new calls made by the calling thread while a scope is open; linking
// this library replaces the global allocation functions of the test executable.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t Count() const;

private:
    std::size_t start;
};
