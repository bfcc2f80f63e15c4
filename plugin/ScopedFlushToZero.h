#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

// Flush-to-zero and denormals-are-zero for the scope of one audio block, restoring the caller's
// modes afterwards: decaying high-pass states would otherwise sink into the slow subnormal range.
class ScopedFlushToZero {
public:
#if defined(__SSE__) || defined(_M_X64)
    ScopedFlushToZero() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~ScopedFlushToZero() { _mm_setcsr(saved); }

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved;
#else
    ScopedFlushToZero() = default;
#endif
    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;
};
