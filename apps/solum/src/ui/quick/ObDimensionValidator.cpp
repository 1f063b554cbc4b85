/*
 * Judges a number after cutting fixed text off its ends. An unchanged list is ignored by the
 * setters; a new one also emits changed(), by which a QValidator announces that earlier verdicts
 * may no longer hold.
 */
#include "ui/quick/ObDimensionValidator.h"

namespace Hueloom {
namespace Quick {

ObDimensionValidator::ObDimensionValidator(QObject *parent)
    : QDoubleValidator(parent)
{
}

void ObDimensionValidator::setPrefixes(const QStringList &prefixes)
{
    if (prefixes == m_prefixes)
        return;
    m_prefixes = prefixes;
    emit prefixesChanged();
    emit changed();
}

void ObDimensionValidator::setSuffixes(const QStringList &suffixes)
{
    if (suffixes == m_suffixes)
        return;
    m_suffixes = suffixes;
    emit suffixesChanged();
    emit changed();
}

QValidator::State ObDimensionValidator::validate(QString &input, int &pos) const
{
    // The field's own text is never changed by the stripping.
    QString stripped = input;
    // Each entry is tried once, in list order, on what the earlier ones left: with suffixes "m"
    // and " c", "5 cm" becomes "5 c" and then "5".
    for (const QString &suffix : m_suffixes) {
        if (!suffix.isEmpty() && stripped.endsWith(suffix))
            stripped.chop(suffix.size());
    }
    for (const QString &prefix : m_prefixes) {
        if (!prefix.isEmpty() && stripped.startsWith(prefix))
            stripped.remove(0, prefix.size());
    }
    return QDoubleValidator::validate(stripped, pos);
}

} // namespace Quick
} // namespace Hueloom
