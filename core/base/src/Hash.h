#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace Oberline {
namespace Base {

// Content hash: value = value * 65599 + byte over every byte fed, nothing else
// mixed in. Values travel between libraries and processes, so multi-byte values
// are always fed least significant byte first, whatever the machine's order.
class Hash
{
public:
    static constexpr std::uint64_t kMultiplier = 65599u;

    Hash() = default;
    explicit Hash(const std::string &bytes)
        : m_value(foldString(bytes.c_str(), 0))
    {
    }
    explicit Hash(const char *text)
        : m_value(foldString(text, 0))
    {
    }
    explicit Hash(std::int32_t value) { *this << value; }

    static constexpr std::uint64_t step(std::uint64_t h, std::uint8_t b) { return h * kMultiplier + b; }

    static std::uint64_t foldString(const char *text, std::uint64_t h)
    {
        if (!text)
            return h;
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
            h = step(h, *p);
        return h;
    }

    // length -1 stops at the first NUL; other lengths <= 0 feed nothing.
    static std::uint64_t foldBytes(const void *data, std::uint64_t h, std::int32_t length)
    {
        if (!data)
            return h;
        if (length == -1)
            return foldString(static_cast<const char *>(data), h);
        const unsigned char *p = static_cast<const unsigned char *>(data);
        for (std::int32_t i = 0; i < length; ++i)
            h = step(h, p[i]);
        return h;
    }

    void assignString(const std::string &bytes) { m_value = foldString(bytes.c_str(), 0); }
    void assignBytes(const void *data, std::int32_t length) { m_value = foldBytes(data, 0, length); }
    void appendBytes(const void *data, std::int32_t length) { m_value = foldBytes(data, m_value, length); }
    void appendString(const std::string &bytes) { m_value = foldString(bytes.c_str(), m_value); }
    void appendHash(const Hash &other) { appendUInt64(other.m_value); }

    std::uint64_t value() const { return m_value; }

    bool operator==(const Hash &other) const { return m_value == other.m_value; }
    bool operator!=(const Hash &other) const { return m_value != other.m_value; }

    Hash &operator<<(std::int32_t v) { return appendUInt32(static_cast<std::uint32_t>(v)); }
    Hash &operator<<(std::uint32_t v) { return appendUInt32(v); }
    Hash &operator<<(bool v) { return appendUInt32(v ? 1u : 0u); }
    Hash &operator<<(std::uint8_t v) { return appendUInt32(v); }
    Hash &operator<<(std::uint16_t v) { return appendUInt32(v); }
    Hash &operator<<(float v)
    {
        std::uint32_t bits;
        static_assert(sizeof(bits) == sizeof(v), "float must be IEEE 754 single precision");
        std::memcpy(&bits, &v, sizeof(bits));
        return appendUInt32(bits);
    }
    Hash &operator<<(const char *text)
    {
        appendBytes(text, -1);
        return *this;
    }
    Hash &operator<<(const Hash &other)
    {
        appendHash(other);
        return *this;
    }
    template <typename E, typename = std::enable_if_t<std::is_enum<E>::value>>
    Hash &operator<<(E e)
    {
        return appendUInt32(static_cast<std::uint32_t>(static_cast<std::int64_t>(e)));
    }

private:
    Hash &appendUInt32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_value = step(m_value, static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    void appendUInt64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            m_value = step(m_value, static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::uint64_t m_value = 0;
};

} // namespace Base
} // namespace Oberline
