/*
 * Wraps AVX-512 F intrinsics in the same operation set as the narrower ops, eight doubles per
 * vector; comparisons yield bit masks instead of lane masks, indices fill eight 32-bit lanes, and
 * the generator and its draw act on eight 64-bit states.
 */
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace TallmorDSPLib {
namespace {  // every instruction set's file gets its own copy

// Eight lines per vector (AVX-512 F only); see Sse2Ops.
struct Avx512Ops {
    static constexpr int W = 8;
    using D = __m512d;
    using M = __mmask8;
    using I = __m256i;
    using U = __m512i;

    static D Load(const double* p) { return _mm512_loadu_pd(p); }
    static void Store(double* p, D v) { _mm512_storeu_pd(p, v); }
    static D Set(double v) { return _mm512_set1_pd(v); }
    static D Add(D a, D b) { return _mm512_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
    static D Div(D a, D b) { return _mm512_div_pd(a, b); }
    static D Min(D a, D b) { return _mm512_min_pd(a, b); }
    static D Max(D a, D b) { return _mm512_max_pd(a, b); }
    // The sign is flipped through an integer XOR, as the floating-point XOR needs AVX-512 DQ; -0.0
    // becomes 0.0.
    static D Neg(D a) {
        return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(INT64_MIN)));
    }
    static M Gt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static M Lt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static M Eq(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    // Mask bits combine with a plain integer OR.
    static M Or(M a, M b) { return static_cast<M>(a | b); }
    // Lanes whose bit is set take a, the rest take b; the intrinsic takes them in the opposite
    // order.
    static D Select(M m, D a, D b) { return _mm512_mask_blend_pd(m, b, a); }

    static I LoadI(const std::int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void StoreI(std::int32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static I SetI(std::int32_t v) { return _mm256_set1_epi32(v); }
    static I AddI(I a, I b) { return _mm256_add_epi32(a, b); }
    static I SubI(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I AndI(I a, I b) { return _mm256_and_si256(a, b); }
    // Truncates toward zero into 32-bit lanes; for positive delays this equals floor.
    static I Trunc(D a) { return _mm512_cvttpd_epi32(a); }
    static D ToDouble(I a) { return _mm512_cvtepi32_pd(a); }
    // Unlike the AVX2 gather, the index vector comes before the base pointer.
    static D Gather(const double* base, I idx) { return _mm512_i32gather_pd(idx, base, 8); }
    // Plain stores: a scatter is microcoded, and slower on some processors.
    static void Scatter(double* base, I idx, D v) {
        std::int32_t i[8];
        double x[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(i), idx);
        _mm512_storeu_pd(x, v);
        // Stores run in lane order, so when two lanes share an index the higher lane's value
        // stays.
        for (int l = 0; l < 8; ++l) base[i[l]] = x[l];
    }

    static U LoadU(const std::uint64_t* p) { return _mm512_loadu_si512(p); }
    static void StoreU(std::uint64_t* p, U v) { _mm512_storeu_si512(p, v); }
    // A 64-bit xorshift step per lane with shifts 13, 7 and 17; a zero state stays zero.
    static U XorShift(U s) {
        s = _mm512_xor_si512(s, _mm512_slli_epi64(s, 13));
        s = _mm512_xor_si512(s, _mm512_srli_epi64(s, 7));
        return _mm512_xor_si512(s, _mm512_slli_epi64(s, 17));
    }
    // The top 32 bits times 100, shifted down 32, plus 1 give 1 to 100; OR-ed into the bits of
    // 2^52, less 2^52, that integer becomes an exact double.
    static D Draw(U s) {
        const U r = _mm512_add_epi64(
            _mm512_srli_epi64(_mm512_mul_epu32(_mm512_srli_epi64(s, 32), _mm512_set1_epi64(100)), 32),
            _mm512_set1_epi64(1));
        const D biased = _mm512_castsi512_pd(_mm512_or_si512(r, _mm512_set1_epi64(0x4330000000000000ll)));
        return _mm512_sub_pd(biased, _mm512_set1_pd(4503599627370496.0));
    }
};

}  // namespace
}  // namespace TallmorDSPLib
