/*
 * Routes libpng's messages to the logger that travels in the struct's error pointer.
 */
#include "io/PngMessages.h"

#include "base/Logging.h"

namespace Hueloom {
namespace PngMessages {

namespace {

const log4cplus::Logger &loggerOf(png_structp png)
{
    return *static_cast<const log4cplus::Logger *>(png_get_error_ptr(png));
}

// libpng wants a non-const void pointer; loggerOf restores the const, so the logger must outlive
// the struct.
png_voidp errorPointer(const log4cplus::Logger &logger)
{
    return const_cast<log4cplus::Logger *>(&logger);
}

} // namespace

void onError(png_structp png, png_const_charp message)
{
    LOG4CPLUS_ERROR(loggerOf(png), message);
    // libpng forbids an error callback to return, so callers need a setjmp in place first.
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message)
{
    LOG4CPLUS_WARN(loggerOf(png), message);
}

png_structp createReadStruct(const log4cplus::Logger &logger)
{
    return png_create_read_struct(PNG_LIBPNG_VER_STRING, errorPointer(logger), &onError, &onWarning);
}

png_structp createWriteStruct(const log4cplus::Logger &logger)
{
    return png_create_write_struct(PNG_LIBPNG_VER_STRING, errorPointer(logger), &onError, &onWarning);
}

} // namespace PngMessages
} // namespace Hueloom
