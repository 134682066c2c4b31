// The cross-fade blend of two rows of pixel bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ortex {

// out[i] = round(((interval - step) * from[i] + step * to[i]) / interval), the quotient taken
// exactly and rounded to nearest with halves to even, for 0 < step < interval. A step of 0 or less
// copies from, a step of interval or more copies to.
// Uses the machine's vector instructions where they fit.
void BlendBytes(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step,
                int interval);

// The same by plain loops only: what BlendBytes does on machines without those instructions.
void BlendBytesPlain(const uint8_t* from, const uint8_t* to, uint8_t* out, size_t count, int step,
                     int interval);

// The same for one byte pair through floating point: the reference that BlendBytes must equal.
uint8_t BlendReference(uint8_t from, uint8_t to, int step, int interval);

}  // namespace ortex
