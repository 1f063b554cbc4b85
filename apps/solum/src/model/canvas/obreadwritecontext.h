#pragma once

#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace Hueloom {
namespace Canvas {

class Document;

// The context of one reading or writing pass of a canvas document. Stored
// identifiers are relative to the document's own resource (".") or to the
// project folder ("@").
class ReadWriteContext
{
public:
    ReadWriteContext() = default;

    QString relativeStringIdentifier(const QString &id) const;
    // The handle of a stored reference: "." and "./..." below the document,
    // "@" and "@..." below the project folder, anything else as it stands.
    Brookhold::ResourceHandle readResource(const QJsonValue &value) const;
    QString absoluteStringIdentifier(const QString &stored) const;
    // The selected variant under key: by index ("<key>Index") or by resource.
    void writeSelectedVariant(Brookhold::Variant &variant, const QString &key, QJsonObject &json) const;
    void readSelectedVariant(Brookhold::Variant &variant, const QString &key, const QJsonObject &json) const;

    int version = 5;
    Document *document = nullptr;
    QString projectRoot;
    QString documentRoot;

    // The resource a normalised identifier names, looked up once per pass
    // while the resource still carries that identifier.
    Brookhold::ResourceSP findResource(const QString &normalisedIdentifier) const;

private:
    Brookhold::ResourceHandle belowLinks(Brookhold::Variant &variant, const Brookhold::ResourceHandle &chosen) const;
    // absoluteStringIdentifier, with the last result handed out again while
    // the stored text and the roots stay the same.
    QString absoluteStoredIdentifier(const QString &stored) const;

    // Every state of a document may name the same image.
    mutable QHash<QString, Brookhold::ResourceSP> m_found;
    // The last identifier made and the last one found: a shared copy of the
    // same text costs no allocation and compares at once.
    mutable QString m_lastStored;
    mutable QString m_lastStoredDocumentRoot;
    mutable QString m_lastStoredProjectRoot;
    mutable QString m_lastAbsolute;
    mutable QString m_lastFoundIdentifier;
    mutable Brookhold::ResourceSP m_lastFound;
    // Whether the last one found carries its identifier itself, as of the
    // resources' path stamp then: while that stays, it still does.
    mutable bool m_lastFoundChecked = false;
    mutable quint64 m_lastFoundStamp = 0;
};

} // namespace Canvas
} // namespace Hueloom
