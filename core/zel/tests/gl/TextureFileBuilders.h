#pragma once

// Builds small texture files byte by byte, so reader tests need no fixtures
// from elsewhere.
#include <QByteArray>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace TextureFiles {

inline void putWord(QByteArray &out, std::uint32_t v, bool bigEndian = false)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out.append(char((v >> shift) & 0xFF));
    }
}

struct KTX
{
    std::uint32_t glType = 0x1401; // GL_UNSIGNED_BYTE
    std::uint32_t glTypeSize = 1;
    std::uint32_t glFormat = 0x1908; // GL_RGBA
    std::uint32_t glInternalFormat = 0x8058; // GL_RGBA8
    std::uint32_t glBaseInternalFormat = 0x1908;
    std::uint32_t width = 0, height = 0, depth = 0;
    std::uint32_t arrayElements = 0;
    std::uint32_t faces = 1;
    std::uint32_t mipLevels = 1;
    QVector<std::pair<QByteArray, QByteArray>> metadata; // key and value, each with its NUL
    QVector<QByteArray> images; // one per level (cube maps: six faces joined, each padded)
    bool bigEndian = false;
    // When set, the declared key/value size differs from what is written.
    int keyValueSizeAdjust = 0;

    QByteArray bytes() const
    {
        QByteArray out;
        const unsigned char id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
        out.append(reinterpret_cast<const char *>(id), 12);
        QByteArray keyValues;
        for (const auto &pair : metadata) {
            const QByteArray joined = pair.first + pair.second;
            putWord(keyValues, std::uint32_t(joined.size()), bigEndian);
            keyValues.append(joined);
            while (keyValues.size() % 4)
                keyValues.append('\0');
        }
        const std::uint32_t words[13] = {0x04030201u,
                                         glType,
                                         glTypeSize,
                                         glFormat,
                                         glInternalFormat,
                                         glBaseInternalFormat,
                                         width,
                                         height,
                                         depth,
                                         arrayElements,
                                         faces,
                                         mipLevels,
                                         std::uint32_t(keyValues.size() + keyValueSizeAdjust)};
        for (std::uint32_t w : words)
            putWord(out, w, bigEndian);
        out.append(keyValues);
        for (const QByteArray &image : images) {
            const std::uint32_t faceSize = faces == 6 ? std::uint32_t(image.size() / 6) : std::uint32_t(image.size());
            putWord(out, faceSize, bigEndian);
            out.append(image);
            while (out.size() % 4)
                out.append('\0');
        }
        return out;
    }
};

// A Radiance picture: header lines, the resolution line and the pixel bytes.
inline QByteArray hdr(const QByteArray &resolution, const QByteArray &pixels,
                      const QByteArray &headerLines = "FORMAT=32-bit_rle_rgbe\n")
{
    return QByteArray("#?RADIANCE\n") + headerLines + "\n" + resolution + "\n" + pixels;
}

inline QByteArray astcHeader(int blockX, int blockY, int blockZ, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    QByteArray out;
    putWord(out, 0x5CA1AB13u);
    out.append(char(blockX)).append(char(blockY)).append(char(blockZ));
    for (std::uint32_t v : {x, y, z})
        out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)).append(char((v >> 16) & 0xFF));
    return out;
}

// An ASTC block of one constant LDR colour (a void-extent block), channels in 0..65535.
inline QByteArray astcConstantBlock(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t a)
{
    QByteArray out;
    const unsigned char head[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    out.append(reinterpret_cast<const char *>(head), 8);
    for (std::uint16_t v : {r, g, b, a})
        out.append(char(v & 0xFF)).append(char(v >> 8));
    return out;
}

// Hands a copy to the loaders, which take blocks from new[].
inline unsigned char *handOver(const QByteArray &bytes)
{
    auto *data = new unsigned char[size_t(bytes.size()) + 1];
    std::copy(bytes.constBegin(), bytes.constEnd(), data);
    return data;
}

} // namespace TextureFiles
