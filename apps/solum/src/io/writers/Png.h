#pragma once

#include "io/TextureInfo.h"

#include <png.h>

namespace Hueloom {
namespace Writers {
namespace Png {

// Writes the record as a PNG stream (16-bit samples little-endian in
// memory); rows are taken bottom first when flipVertically is set. A
// half-float record gets the text chunk "Is Half Float".
bool writePngImage(png_rw_ptr writeFunction, void *ioPointer, ImageUtils::TextureInfo &info, bool flipVertically);

// A write callback for a C FILE * I/O pointer.
void writeToFileCallback(png_structp png, png_bytep data, png_size_t length);

} // namespace Png
} // namespace Writers
} // namespace Hueloom
