#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace HueloomTest {

// A PNG of width x height grey pixels, all black, that decodes whole: its
// pixels are runs of zeros packed by hand into fixed-code deflate blocks, so
// a picture of hundreds of megabytes fits in a file of a few. What a small
// file that declares a huge picture costs once decoded.
inline QByteArray hugeGreyPng(quint32 width, quint32 height)
{
    const auto be32 = [](quint32 value) {
        QByteArray bytes(4, 0);
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
        return bytes;
    };
    const auto crc = [](const QByteArray &bytes) {
        static quint32 table[256];
        static bool filled = false;
        if (!filled) {
            for (quint32 n = 0; n < 256; ++n) {
                quint32 c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                table[n] = c;
            }
            filled = true;
        }
        quint32 value = 0xFFFFFFFFu;
        for (char c : bytes)
            value = table[(value ^ quint8(c)) & 0xFF] ^ (value >> 8);
        return value ^ 0xFFFFFFFFu;
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        return be32(quint32(data.size())) + type + data + be32(crc(type + data));
    };

    // Deflate writes its bits from the lowest up; Huffman codes go highest
    // bit first.
    QByteArray stream("\x78\x01", 2);
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](quint32 value, int length) {
        bits |= value << count;
        count += length;
        while (count >= 8) {
            stream.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    const auto code = [&](quint32 value, int length) {
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((value >> i) & 1u) << (length - 1 - i);
        put(reversed, length);
    };
    put(1, 1); // the last block
    put(1, 2); // fixed codes
    const quint64 total = quint64(height) * (quint64(width) + 1); // a filter byte before each row
    code(0x30, 8); // one literal zero, then copies of it
    quint64 left = total - 1;
    while (left >= 258) {
        code(0xC5, 8); // length 258
        code(0, 5); // distance 1
        left -= 258;
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // end of block
    if (count > 0)
        put(0, 8 - count);
    // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
    const quint32 adler = quint32((total % 65521u) << 16) | 1u;
    stream += be32(adler);

    QByteArray header = be32(width) + be32(height);
    header += QByteArray("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream)
           + chunk("IEND", QByteArray());
}

} // namespace HueloomTest
