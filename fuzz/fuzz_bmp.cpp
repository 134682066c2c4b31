// libFuzzer target: any bytes through the Windows bitmap decoder; a clean picture error is the only way out.
#include <cstddef>
#include <cstdint>

#include "platform/errors.h"
#include "platform/bmp_decoder.h"

// Pictures up to 2048 x 2048: the full cap costs up to a second and most of a gigabyte for a
// refused input, which would starve the search. The lower cap goes through the same check.
constexpr uint64_t FuzzMaxPixels = 1u << 22;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const ortex::TBitmap bitmap = ortex::DecodeBmp(data, size, FuzzMaxPixels);
        // Touch the last byte so that a short pixel buffer shows up under AddressSanitizer.
        if (!bitmap.Empty()) {
            volatile uint8_t last = bitmap.ScanLine(bitmap.Height() - 1)[bitmap.BytesPerLine() - 1];
            (void)last;
        }
    } catch (const ortex::EPictureError&) {
    }
    return 0;
}
