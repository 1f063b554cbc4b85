#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCodec>

namespace Hueloom {
namespace Solum {

// XML in UTF-16 or UTF-32 after a byte-order mark, decoded here: the XML
// reader would follow an encoding declaration that contradicts the mark.
// False, leaving text alone, when no such mark leads.
inline bool decodeWideUnicode(const QByteArray &bytes, QString &text)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const bool utf32 = bytes.size() >= 4
                       && ((b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
                           || (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00));
    const bool utf16 = bytes.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
    if (!utf32 && !utf16)
        return false;
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!codec)
        return false;
    text = codec->toUnicode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return true;
}

} // namespace Solum
} // namespace Hueloom
