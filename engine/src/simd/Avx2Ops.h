/*
 * Wraps AVX2 intrinsics in the operation set the line kernel is written over, four doubles per
 * vector: arithmetic, comparisons giving full-width lane masks, 32-bit index vectors for ring
 * positions, gathers and scattered stores, and a per-lane xorshift generator whose draw is
 * converted to double.
 */
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace TallmorDSPLib {
namespace {  // every instruction set's file gets its own copy

// Four lines per vector; see Sse2Ops.
struct Avx2Ops {
    static constexpr int W = 4;
    using D = __m256d;
    using M = __m256d;
    using I = __m128i;
    using U = __m256i;

    static D Load(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, D v) { _mm256_storeu_pd(p, v); }
    static D Set(double v) { return _mm256_set1_pd(v); }
    static D Add(D a, D b) { return _mm256_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D Div(D a, D b) { return _mm256_div_pd(a, b); }
    // Min and Max return the second operand when either is NaN, so argument order matters.
    static D Min(D a, D b) { return _mm256_min_pd(a, b); }
    static D Max(D a, D b) { return _mm256_max_pd(a, b); }
    // XOR with -0.0 flips only the sign bit.
    static D Neg(D a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
    // Ordered comparisons: a NaN lane compares false; each result lane is all ones or all zeros.
    static M Gt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static M Lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static M Eq(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static M Or(M a, M b) { return _mm256_or_pd(a, b); }
    // Lanes whose mask is set take a, the rest take b; blendv tests only each lane's top bit.
    static D Select(M m, D a, D b) { return _mm256_blendv_pd(b, a, m); }

    static I LoadI(const std::int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void StoreI(std::int32_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static I SetI(std::int32_t v) { return _mm_set1_epi32(v); }
    static I AddI(I a, I b) { return _mm_add_epi32(a, b); }
    static I SubI(I a, I b) { return _mm_sub_epi32(a, b); }
    static I AndI(I a, I b) { return _mm_and_si128(a, b); }
    // Truncates toward zero into the four 32-bit lanes of a 128-bit vector.
    static I Trunc(D a) { return _mm256_cvttpd_epi32(a); }
    static D ToDouble(I a) { return _mm256_cvtepi32_pd(a); }
    // Reads base[idx[l]] per lane; the scale 8 turns indices into byte offsets of doubles.
    static D Gather(const double* base, I idx) { return _mm256_i32gather_pd(base, idx, 8); }
    // AVX2 has no scatter: four scalar stores in lane order, so the later lane wins on a shared
    // index.
    static void Scatter(double* base, I idx, D v) {
        std::int32_t i[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(i), idx);
        const __m128d lo = _mm256_castpd256_pd128(v), hi = _mm256_extractf128_pd(v, 1);
        _mm_storel_pd(base + i[0], lo);
        _mm_storeh_pd(base + i[1], lo);
        _mm_storel_pd(base + i[2], hi);
        _mm_storeh_pd(base + i[3], hi);
    }

    static U LoadU(const std::uint64_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void StoreU(std::uint64_t* p, U v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    // A 64-bit xorshift step per lane with shifts 13, 7 and 17; a zero state stays zero.
    static U XorShift(U s) {
        s = _mm256_xor_si256(s, _mm256_slli_epi64(s, 13));
        s = _mm256_xor_si256(s, _mm256_srli_epi64(s, 7));
        return _mm256_xor_si256(s, _mm256_slli_epi64(s, 17));
    }
    // The top 32 bits times 100, shifted down 32, give 0 to 99, and the 1 added makes it 1 to 100.
    static D Draw(U s) {
        const U r = _mm256_add_epi64(
            _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(s, 32), _mm256_set1_epi64x(100)), 32),
            _mm256_set1_epi64x(1));
        // OR-ing the integer into the bit pattern of 2^52 and subtracting 2^52 converts it to
        // double exactly.
        const D biased = _mm256_castsi256_pd(_mm256_or_si256(r, _mm256_set1_epi64x(0x4330000000000000ll)));
        return _mm256_sub_pd(biased, _mm256_set1_pd(4503599627370496.0));
    }
};

}  // namespace
}  // namespace TallmorDSPLib
