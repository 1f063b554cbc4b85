#pragma once

#include <png.h>

namespace log4cplus {
class Logger;
}

namespace Hueloom {
namespace PngMessages {

// libpng's error and warning callbacks for the reader and the writer. The
// struct's error pointer is the component's logger (a const log4cplus::Logger *);
// an error is logged and jumps back to the caller's setjmp.
void onError(png_structp png, png_const_charp message);
void onWarning(png_structp png, png_const_charp message);

// Creates the structs with both callbacks and the logger as error pointer.
png_structp createReadStruct(const log4cplus::Logger &logger);
png_structp createWriteStruct(const log4cplus::Logger &logger);

} // namespace PngMessages
} // namespace Hueloom
