/*
 * Rewrites a string one code point at a time, keeping what can be seen and escaping the rest.
 */
#include "base/VisibleText.h"

#include <QVector>

namespace Hueloom {

QString withVisibleCharacters(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    // Full code points keep a surrogate pair together, so an emoji is classified and copied as one
    // character.
    const QVector<uint> characters = text.toUcs4();
    for (const uint character : characters) {
        switch (character) {
        case '\n':
            shown += QLatin1String("\\n");
            continue;
        case '\r':
            shown += QLatin1String("\\r");
            continue;
        case '\t':
            shown += QLatin1String("\\t");
            continue;
        // Doubling the backslash keeps a typed \n distinct from an escaped line end.
        case '\\':
            shown += QLatin1String("\\\\");
            continue;
        default:
            break;
        }
        const QChar::Category category = QChar::category(character);
        // The plain space is the one space separator kept; a no-break space becomes \xa0.
        const bool invisible = category == QChar::Other_Control || category == QChar::Other_Format
                               || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
                               || category == QChar::Other_NotAssigned || category == QChar::Other_Surrogate
                               || (category == QChar::Separator_Space && character != ' ');
        if (!invisible) {
            shown += QString::fromUcs4(&character, 1);
        } else if (character <= 0xff) {
            shown += QStringLiteral("\\x%1").arg(character, 2, 16, QLatin1Char('0'));
        } else if (character <= 0xffff) {
            shown += QStringLiteral("\\u%1").arg(character, 4, 16, QLatin1Char('0'));
        } else {
            shown += QStringLiteral("\\U%1").arg(character, 8, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

} // namespace Hueloom
