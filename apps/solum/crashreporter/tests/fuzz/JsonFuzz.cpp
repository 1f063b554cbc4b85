// Feeds arbitrary text to the JSON reader and writes back what it read.
#include "breakpad/Json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    bool success = false;
    const QVariant value = Oberline::Breakpad::Json::parse(text, success);
    if (success) {
        bool written = false;
        Oberline::Breakpad::Json::serialize(value, written);
    }
    return 0;
}
