// The program's one pseudo-random generator.
#include "platform/random.h"

#include <chrono>

namespace ortex {

TRandom::TRandom(uint64_t seed) { SetSeed(seed); }

void TRandom::SetSeed(uint64_t seed) {
    FState = 0;
    Next();
    FState += seed;
    Next();
}

void TRandom::Randomize() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    SetSeed(static_cast<uint64_t>(now));
}

uint32_t TRandom::Next() {
    // PCG-XSH-RR 64/32.
    const uint64_t old = FState;
    FState = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int TRandom::Random(int n) {
    if (n <= 0) return 0;
    // Rejection of the top partial range keeps every value equally likely.
    const uint32_t range = static_cast<uint32_t>(n);
    const uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    uint32_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(r % range);
}

}  // namespace ortex
