#include "TextConversion.h"

#include <QByteArray>
#include <QDataStream>
#include <QRegularExpression>
#include <QStringList>
#include <QtCore/qfloat16.h>

#include <array>
#include <cmath>
#include <cstring>

namespace Oberline {
namespace PropertyUI {

namespace {

// A colour's model and its five stored 16-bit words, as Qt's own stream
// form carries them: alpha first, then the model's channels.
struct RawColor
{
    QColor::Spec spec = QColor::Invalid;
    std::array<quint16, 5> words{{0, 0, 0, 0, 0}};
};

RawColor rawFromColor(const QColor &color)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << color;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    qint8 spec = 0;
    RawColor raw;
    in >> spec;
    for (quint16 &word : raw.words)
        in >> word;
    raw.spec = QColor::Spec(spec);
    return raw;
}

QColor colorFromRaw(const RawColor &raw)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint8(raw.spec);
        for (quint16 word : raw.words)
            out << word;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QColor color;
    in >> color;
    return color;
}

float halfToFloat(quint16 bits)
{
    qfloat16 half;
    static_assert(sizeof(half) == sizeof(bits), "qfloat16 is 16 bits");
    std::memcpy(static_cast<void *>(&half), &bits, sizeof(bits));
    return float(half);
}

QString halfText(double value)
{
    return QString::number(value, 'g', 9);
}

bool floatToHalf(double value, quint16 &bits)
{
    // Range first: a double beyond float's range has no defined conversion, and
    // one beyond the half's largest finite value would be read as infinity.
    const double largestHalf = 65504.0;
    if (!std::isinf(value) && !(std::fabs(value) <= largestHalf))
        return false;
    const qfloat16 half(static_cast<float>(value));
    // Only values a half holds exactly are ours, written either exactly or in the
    // nine digits that QColor_toString writes; others are not this form.
    const double exact = double(float(half));
    if (value != exact && value != halfText(exact).toDouble())
        return false;
    std::memcpy(&bits, &half, sizeof(bits));
    return true;
}

QString joinWords(const QString &name, const std::array<quint16, 5> &words, const std::array<int, 5> &order, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(words[order[i]]);
    return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Alpha is word 0; the channels follow in words 1..4.
const std::array<int, 5> kThreeChannels{{1, 2, 3, 0, 0}};
const std::array<int, 5> kFourChannels{{1, 2, 3, 4, 0}};

} // namespace

QString QColor_toString(const QColor &color)
{
    const RawColor raw = rawFromColor(color);
    switch (raw.spec) {
    case QColor::Rgb:
        return joinWords(QStringLiteral("rgba64"), raw.words, kThreeChannels, 4);
    case QColor::Hsv:
        return joinWords(QStringLiteral("hsva"), raw.words, kThreeChannels, 4);
    case QColor::Hsl:
        return joinWords(QStringLiteral("hsla"), raw.words, kThreeChannels, 4);
    case QColor::Cmyk:
        return joinWords(QStringLiteral("cmyka"), raw.words, kFourChannels, 5);
    case QColor::ExtendedRgb: {
        QStringList parts;
        for (int i : {1, 2, 3, 0})
            parts << halfText(double(halfToFloat(raw.words[i])));
        return QStringLiteral("rgbaf(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case QColor::Invalid:
        break;
    }
    return QStringLiteral("invalid");
}

QColor QColor_fromString(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("invalid"), Qt::CaseInsensitive) == 0)
        return QColor();

    static const QRegularExpression form(QStringLiteral("^([a-z0-9]+)\\s*\\((.*)\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch()) {
        // Effect files spell colours as three or four fractions between
        // blanks ("0 0 0 1", "1.0 1.0 1.0 1.0").
        const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 3 || words.size() == 4) {
            double channel[4] = {0.0, 0.0, 0.0, 1.0};
            bool all = true;
            for (int i = 0; i < words.size() && all; ++i) {
                channel[i] = words[i].toDouble(&all);
                all = all && channel[i] >= 0.0 && channel[i] <= 1.0;
            }
            if (all)
                return QColor::fromRgbF(channel[0], channel[1], channel[2], channel[3]);
        }
        return QColor(trimmed); // a name QColor knows, or invalid
    }

    const QString name = match.captured(1).toLower();
    const QStringList values = match.captured(2).split(QLatin1Char(','));

    RawColor raw;
    int channels = 0;
    bool isFloat = false;
    if (name == QLatin1String("rgba64")) {
        raw.spec = QColor::Rgb;
        channels = 3;
    } else if (name == QLatin1String("hsva")) {
        raw.spec = QColor::Hsv;
        channels = 3;
    } else if (name == QLatin1String("hsla")) {
        raw.spec = QColor::Hsl;
        channels = 3;
    } else if (name == QLatin1String("cmyka")) {
        raw.spec = QColor::Cmyk;
        channels = 4;
    } else if (name == QLatin1String("rgbaf")) {
        raw.spec = QColor::ExtendedRgb;
        channels = 3;
        isFloat = true;
    } else {
        return QColor();
    }
    if (values.size() != channels + 1)
        return QColor();

    for (int i = 0; i <= channels; ++i) {
        // The text lists the channels first and alpha last.
        const int word = i < channels ? i + 1 : 0;
        const QString value = values[i].trimmed();
        bool ok = false;
        if (isFloat) {
            const double number = value.toDouble(&ok);
            if (!ok || !floatToHalf(number, raw.words[word]))
                return QColor();
        } else {
            const uint number = value.toUInt(&ok);
            if (!ok || number > 0xffff)
                return QColor();
            raw.words[word] = quint16(number);
        }
    }
    // Hue is stored in hundredths of a degree; 65535 marks an achromatic colour.
    if ((raw.spec == QColor::Hsv || raw.spec == QColor::Hsl) && raw.words[1] >= 36000 && raw.words[1] != 0xffff)
        return QColor();
    return colorFromRaw(raw);
}

} // namespace PropertyUI
} // namespace Oberline
