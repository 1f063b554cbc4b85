#pragma once

#include "io/TextureInfo.h"

#include <png.h>

namespace Hueloom {
namespace Parsers {
namespace Png {

// Decodes a PNG stream into 8- or 16-bit samples (16-bit little-endian in
// memory), 1 to 4 channels, bottom row first when flipVertically is set. False
// on any failure, with a log line; info may then be partly filled.
bool readPngImage(png_rw_ptr readFunction, void *ioPointer, ImageUtils::TextureInfo &info, bool flipVertically);

// A read callback for a C FILE * I/O pointer.
void readFromFileCallback(png_structp png, png_bytep data, png_size_t length);

} // namespace Png
} // namespace Parsers
} // namespace Hueloom
