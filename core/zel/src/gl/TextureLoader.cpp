/*
 * Turns a loader's raw UTF-8 metadata strings into QString, giving an empty QString where the raw
 * pointer is null.
 */
#include "gl/TextureLoader.h"

namespace Oberline {
namespace Zel {

QString TextureLoader2DHelper::key(unsigned index) const
{
    const char *raw = rawKey(index);
    return raw ? QString::fromUtf8(raw) : QString();
}

QString TextureLoader2DHelper::value(unsigned index) const
{
    const char *raw = rawValue(index);
    return raw ? QString::fromUtf8(raw) : QString();
}

} // namespace Zel
} // namespace Oberline
