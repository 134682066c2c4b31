// The cross-fade blend: an exact integer form of the rounded weighted mean, plain and in AVX2.
#include "widgets/blend.h"

#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORTEX_BLEND_AVX2 1
#endif

namespace ortex {

namespace {

// The blend is from + h, h being step * (to - from) / interval rounded so that the sum is rounded
// half to even. A 16-bit fixed-point product gives an estimate of h that is off by at most one. The
// doubled remainder r2 = 2 * (step * d - h * interval) is exact in 16-bit lanes even though both
// products overflow them, because its true value lies within about ±interval. Where |r2| exceeds the
// interval the estimate moves one unit towards the remainder's sign; |r2| equal to the interval is a
// tie, which moves only when the estimate's sum is odd. That is |r2| + (sum & 1) > interval.
//
// Intervals up to this bound take the 16-bit form: |r2| stays below 1.01 * interval, so 2 * interval
// and |r2| + 1 fit a signed 16-bit lane with room to spare.
constexpr int SmallIntervalLimit = 10922;

// step / interval in units of 2^-15; step < interval <= SmallIntervalLimit keeps it below 32767.
int16_t Weight(int step, int interval) {
    return static_cast<int16_t>((static_cast<int32_t>(step) * 32768 + interval / 2) / interval);
}

// The 16-bit form written so that GCC vectorises it for any target.
void BlendSmallPlain(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step,
                     int interval) {
    const int16_t weight = Weight(step, interval);
    const int16_t s = static_cast<int16_t>(step);
    const int16_t n = static_cast<int16_t>(interval);
    for (size_t i = 0; i < count; ++i) {
        const int16_t f = from[i];
        const int16_t d = static_cast<int16_t>(to[i] - from[i]);
        // (d * 128 * weight) >> 16 is the weighted difference in units of 1/64; rounded to units.
        const int16_t scaled =
            static_cast<int16_t>((static_cast<int32_t>(static_cast<int16_t>(d * 128)) * weight) >> 16);
        const int16_t h = static_cast<int16_t>((scaled + 32) >> 6);
        const int16_t r2 = static_cast<int16_t>(static_cast<int16_t>(s * d - h * n) * 2);
        int16_t p = static_cast<int16_t>(f + h);
        const int16_t odd = static_cast<int16_t>(p & 1);
        const int16_t above = static_cast<int16_t>(r2 + odd);
        const int16_t below = static_cast<int16_t>(odd - r2);
        p = static_cast<int16_t>(p + (above > n) - (below > n));
        out[i] = static_cast<uint8_t>(p);
    }
}

// Any interval: the weighted sum is divided directly.
void BlendLarge(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step, int interval) {
    const uint64_t s = static_cast<uint64_t>(step);
    const uint64_t rest = static_cast<uint64_t>(interval - step);
    const uint64_t n = static_cast<uint64_t>(interval);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t sum = rest * from[i] + s * to[i];
        const uint64_t q = sum / n;
        const uint64_t r = sum - q * n;
        out[i] = static_cast<uint8_t>(q + (2 * r + (q & 1) > n));
    }
}

// Steps outside 0 < step < interval are the end pictures themselves; true when it was one of them.
bool BlendEnds(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step, int interval) {
    if (step > 0 && step < interval) return false;
    const uint8_t* end = step <= 0 ? from : to;
    for (size_t i = 0; i < count; ++i) out[i] = end[i];
    return true;
}

#ifdef ORTEX_BLEND_AVX2

struct TAvx2Weights {
    __m256i Weight, Step2, Interval2, Interval, One;
};

// Sixteen bytes widened to words, from and to, give sixteen blended words.
__attribute__((target("avx2"))) inline __m256i BlendWords(__m256i f, __m256i t, const TAvx2Weights& w) {
    const __m256i d = _mm256_sub_epi16(t, f);
    const __m256i h = _mm256_mulhrs_epi16(d, w.Weight);  // round(d * weight / 2^15)
    const __m256i r2 = _mm256_sub_epi16(_mm256_mullo_epi16(d, w.Step2), _mm256_mullo_epi16(h, w.Interval2));
    const __m256i p = _mm256_add_epi16(f, h);
    const __m256i limit = _mm256_sub_epi16(w.Interval, _mm256_and_si256(p, w.One));
    const __m256i wrong = _mm256_cmpgt_epi16(_mm256_abs_epi16(r2), limit);
    // wrong is -1 where the estimate is off; sign gives -sign(r2) there, so the difference moves p
    // towards the remainder.
    return _mm256_sub_epi16(p, _mm256_sign_epi16(wrong, r2));
}

// 32 bytes a step; the even and odd bytes of each word are blended as two sets of words, which
// needs no shuffles. The rest of the row goes through the plain loop.
__attribute__((target("avx2"))) void BlendSmallAvx2(const uint8_t* from, const uint8_t* to, uint8_t* out,
                                                    size_t count, int step, int interval) {
    const TAvx2Weights w{_mm256_set1_epi16(Weight(step, interval)),
                         _mm256_set1_epi16(static_cast<int16_t>(2 * step)),
                         _mm256_set1_epi16(static_cast<int16_t>(2 * interval)),
                         _mm256_set1_epi16(static_cast<int16_t>(interval)), _mm256_set1_epi16(1)};
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i even = BlendWords(_mm256_and_si256(f, lowByte), _mm256_and_si256(t, lowByte), w);
        const __m256i odd = BlendWords(_mm256_srli_epi16(f, 8), _mm256_srli_epi16(t, 8), w);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
    }
    BlendSmallPlain(from + i, to + i, out + i, count - i, step, interval);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

void BlendBytesPlain(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step,
                     int interval) {
    if (BlendEnds(from, to, out, count, step, interval)) return;
    if (interval <= SmallIntervalLimit) {
        BlendSmallPlain(from, to, out, count, step, interval);
    } else {
        BlendLarge(from, to, out, count, step, interval);
    }
}

void BlendBytes(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step,
                int interval) {
#ifdef ORTEX_BLEND_AVX2
    if (step > 0 && step < interval && interval <= SmallIntervalLimit && HasAvx2()) {
        BlendSmallAvx2(from, to, out, count, step, interval);
        return;
    }
#endif
    BlendBytesPlain(from, to, out, count, step, interval);
}

uint8_t BlendReference(uint8_t from, uint8_t to, int step, int interval) {
    const double sum = static_cast<double>(interval - step) * from + static_cast<double>(step) * to;
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    return static_cast<uint8_t>(std::nearbyint(sum / interval));
}

}  // namespace ortex
