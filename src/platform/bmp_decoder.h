// Windows bitmap decoding with every header field checked against the file's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/jpeg_decoder.h"

namespace ortex {

// Decodes a Windows bitmap held in memory into a 24-bit bitmap. Throws EPictureError for
// truncated or inconsistent files, unsupported depths or compressions, bad palettes and bad
// RLE runs, and dimensions over maxPixels (width x height; MaxPicturePixels in jpeg_decoder.h).
TBitmap DecodeBmp(const uint8_t* data, size_t size, uint64_t maxPixels = MaxPicturePixels);

}  // namespace ortex
