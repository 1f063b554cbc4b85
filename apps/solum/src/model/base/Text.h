/*
 * Declares an asset that pairs a rich text with its plain form. Both properties are written
 * through setText and share textChanged, so assigning to plainText replaces the rich text as well,
 * and the assigned value is parsed as HTML.
 */
#pragma once

#include "model/base/Asset.h"

#include <QString>

namespace Hueloom {

// One rich text (HTML, or plain text) with its plain-text form.
class Text : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString plainText READ plainText WRITE setText NOTIFY textChanged)

public:
    explicit Text(Brookhold::Resource *owningResource = nullptr);
    Text(const Text &other, Brookhold::Resource *owningResource = nullptr);
    ~Text() override;

    QString text() const;
    QString plainText() const;
    void setText(const QString &text);

    Oberline::Base::Hash hash() const override;
    QIcon thumbnail() const override;
    Text *clone(Brookhold::Resource *owningResource) const override;

signals:
    void textChanged();

private:
    void setUp();

    QString m_text;
    QString m_plainText;
};

using TextSP = ObjectPointer<Text>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::TextSP)
