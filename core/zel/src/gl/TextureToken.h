#pragma once

#include <QHashFunctions>
#include <QtGlobal>

namespace Oberline {
namespace Zel {

// What shaders see instead of a GL texture name. All bits set is the null token.
struct TextureToken
{
    static constexpr quint64 Null = 0xFFFFFFFFFFFFFFFFull;

    TextureToken() = default;
    TextureToken(quint64 value)
        : token(value)
    {
    }

    bool isNull() const { return token == Null; }
    bool operator==(const TextureToken &other) const { return token == other.token; }
    bool operator!=(const TextureToken &other) const { return token != other.token; }

    quint64 token = Null;
};

// The standard hash of a quint64: the low 32 bits of (token >> 31) ^ token.
inline uint qHash(const TextureToken &token, uint seed = 0)
{
    return uint(((token.token >> 31) ^ token.token) & 0xFFFFFFFFu) ^ seed;
}

} // namespace Zel
} // namespace Oberline
