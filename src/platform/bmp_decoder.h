// Windows bitmap decoding with every header field checked against the file's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

namespace ortex {

// Decodes a Windows bitmap held in memory into a 24-bit bitmap. Throws EPictureError for
// truncated or inconsistent files, unsupported depths or compressions, bad palettes and bad
// RLE runs, and dimensions over MaxPicturePixels (jpeg_decoder.h).
TBitmap DecodeBmp(const uint8_t* data, size_t size);

}  // namespace ortex
