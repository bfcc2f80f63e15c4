#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace TallmorDSPLib {
namespace {  // every instruction set's file gets its own copy

// Two lines per vector. The operations the line kernel needs, named after what they compute.
struct Sse2Ops {
    static constexpr int W = 2;
    using D = __m128d;
    using M = __m128d;
    using I = __m128i;  // two lanes used
    using U = __m128i;

    static D Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, D v) { _mm_storeu_pd(p, v); }
    static D Set(double v) { return _mm_set1_pd(v); }
    static D Add(D a, D b) { return _mm_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm_mul_pd(a, b); }
    static D Div(D a, D b) { return _mm_div_pd(a, b); }
    static D Min(D a, D b) { return _mm_min_pd(a, b); }  // a < b ? a : b
    static D Max(D a, D b) { return _mm_max_pd(a, b); }  // a > b ? a : b
    // Flips only the sign bit, so zero becomes negative zero.
    static D Neg(D a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
    static M Gt(D a, D b) { return _mm_cmpgt_pd(a, b); }
    static M Lt(D a, D b) { return _mm_cmplt_pd(a, b); }
    static M Eq(D a, D b) { return _mm_cmpeq_pd(a, b); }
    static M Or(M a, M b) { return _mm_or_pd(a, b); }
    // Lanes whose mask is all ones take a; the others take b.
    static D Select(M m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }

    // Moves only 64 bits, the two int32 lanes in use.
    static I LoadI(const std::int32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
    static void StoreI(std::int32_t* p, I v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
    static I SetI(std::int32_t v) { return _mm_set1_epi32(v); }
    static I AddI(I a, I b) { return _mm_add_epi32(a, b); }
    static I SubI(I a, I b) { return _mm_sub_epi32(a, b); }
    static I AndI(I a, I b) { return _mm_and_si128(a, b); }
    static I Trunc(D a) { return _mm_cvttpd_epi32(a); }
    static D ToDouble(I a) { return _mm_cvtepi32_pd(a); }
    static D Gather(const double* base, I idx) {
        std::int32_t i[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(i), idx);
        // _mm_set_pd takes the high lane first, so lane 0 reads base[i[0]].
        return _mm_set_pd(base[i[1]], base[i[0]]);
    }
    static void Scatter(double* base, I idx, D v) {
        std::int32_t i[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(i), idx);
        _mm_storel_pd(base + i[0], v);
        // When both indices are equal, lane 1 is stored last and wins.
        _mm_storeh_pd(base + i[1], v);
    }

    static U LoadU(const std::uint64_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void StoreU(std::uint64_t* p, U v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static U XorShift(U s) {
        s = _mm_xor_si128(s, _mm_slli_epi64(s, 13));
        s = _mm_xor_si128(s, _mm_srli_epi64(s, 7));
        // Works on each 64-bit lane separately; a zero state stays zero.
        return _mm_xor_si128(s, _mm_slli_epi64(s, 17));
    }
    // The draw 1..100 of each state as a double: its integer is placed in the mantissa of 2^52.
    static D Draw(U s) {
        // The state's high 32 bits times 100, shifted down 32, give 0..99. For example, 2^31 gives
        // 50, and adding 1 makes 51.
        const U r = _mm_add_epi64(_mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(s, 32), _mm_set1_epi64x(100)), 32),
                                  _mm_set1_epi64x(1));
        const D biased = _mm_castsi128_pd(_mm_or_si128(r, _mm_set1_epi64x(0x4330000000000000ll)));
        return _mm_sub_pd(biased, _mm_set1_pd(4503599627370496.0));
    }
};

}  // namespace
}  // namespace TallmorDSPLib
