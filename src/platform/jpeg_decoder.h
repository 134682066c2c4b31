// JPEG decoding through libjpeg, called directly, with an error manager that never exits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

namespace ortex {

// Pictures larger than this many pixels (width x height) are refused before any pixel memory
// is allocated.
inline constexpr uint64_t MaxPicturePixels = 64ull * 1024 * 1024;

// Decodes a JPEG image held in memory into a 24-bit bitmap. Throws EPictureError on any fatal
// libjpeg error, on an empty input and on dimensions over maxPixels (width x height). A caller
// with less memory to spare (the fuzz targets) gives a lower cap.
TBitmap DecodeJpeg(const uint8_t* data, size_t size, uint64_t maxPixels = MaxPicturePixels);

}  // namespace ortex
