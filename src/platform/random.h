// The program's one pseudo-random generator, passed to every model that draws from it.
#pragma once

#include <cstdint>

namespace ortex {

class TRandomSource {
public:
    // Seeds the generator from the clock.
    virtual void Randomize() = 0;
    // A uniform integer from 0 to n - 1; 0 when n <= 0.
    virtual int Random(int n) = 0;
    virtual ~TRandomSource() = default;
};

// The real generator: a 64-bit permuted congruential generator seeded from the clock.
class TRandom final : public TRandomSource {
public:
    explicit TRandom(uint64_t seed = 0x853c49e6748fea9bULL);
    void Randomize() override;
    int Random(int n) override;
    void SetSeed(uint64_t seed);

private:
    uint32_t Next();
    uint64_t FState;
};

}  // namespace ortex
