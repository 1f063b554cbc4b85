#pragma once

#include <QDoubleValidator>
#include <QStringList>

namespace Hueloom {
namespace Quick {

// A number validator for fields that show a value with fixed text around it
// (a unit, for instance): the prefixes and suffixes are stripped before
// QDoubleValidator judges the rest.
class ObDimensionValidator : public QDoubleValidator
{
    Q_OBJECT
    Q_PROPERTY(QStringList prefixes READ prefixes WRITE setPrefixes NOTIFY prefixesChanged)
    Q_PROPERTY(QStringList suffixes READ suffixes WRITE setSuffixes NOTIFY suffixesChanged)

public:
    explicit ObDimensionValidator(QObject *parent = nullptr);

    QStringList prefixes() const { return m_prefixes; }
    QStringList suffixes() const { return m_suffixes; }
    void setPrefixes(const QStringList &prefixes);
    void setSuffixes(const QStringList &suffixes);

    State validate(QString &input, int &pos) const override;

signals:
    void prefixesChanged();
    void suffixesChanged();

private:
    QStringList m_prefixes;
    QStringList m_suffixes;
};

} // namespace Quick
} // namespace Hueloom
