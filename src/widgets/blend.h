// The cross-fade blend of two rows of pixel bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ortex {

// out[i] = round(((interval - step) * from[i] + step * to[i]) / interval), the quotient taken
// exactly and rounded to nearest with halves to even. Requires 0 < step < interval <= 65535.
void BlendBytes(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step,
                int interval);

// The same for one byte pair through floating point: the reference that BlendBytes must equal.
uint8_t BlendReference(uint8_t from, uint8_t to, int step, int interval);

}  // namespace ortex
