/*
 * Translates resource identifiers between their absolute and their stored form while a canvas
 * document is read or written, and restores the selected variants from what was stored. A stored
 * index wins over an identifier, and the format version decides how an identifier is resolved.
 * Both roots and the version have to be set before the translation starts. Const methods fill the
 * caches for identifiers and resources without a lock, so one context serves one thread at a time.
 */
#include "model/canvas/obreadwritecontext.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboutsidereads.h"

namespace Hueloom {
namespace Canvas {

QString ReadWriteContext::relativeStringIdentifier(const QString &id) const
{
    const QChar slash = QLatin1Char('/');
    // The document root is tried first because it can lie below the project root, and the closer
    // root should win. With the roots "p/doc" and "p", "p/doc/a" becomes "./a" and "p/x" becomes
    // "@x".
    if (id.startsWith(documentRoot)) {
        if (id.size() == documentRoot.size())
            return QStringLiteral(".");
        // The slash test keeps out siblings that merely begin alike: "p/doc2" is not below "p/doc"
        // and ends up as "@doc2".
        if (id.at(documentRoot.size()) == slash)
            return QLatin1Char('.') + id.mid(documentRoot.size());
    }
    if (id.startsWith(projectRoot)) {
        if (id.size() == projectRoot.size())
            return QStringLiteral("@");
        if (id.at(projectRoot.size()) == slash)
            return QLatin1Char('@') + id.mid(projectRoot.size() + 1);
    }
    return id;
}

QString ReadWriteContext::absoluteStringIdentifier(const QString &stored) const
{
    // Read back exactly as written: "." is the root itself, never "root/".
    if (stored == QLatin1String("."))
        return documentRoot;
    if (stored.startsWith(QLatin1String("./")))
        return documentRoot + stored.mid(1);
    if (stored == QLatin1String("@"))
        return projectRoot;
    // Writing drops the slash after "@", so it is put back here: "@a/b" becomes the project root
    // plus "/a/b". A "./" form kept its slash, which mid(1) above leaves in place.
    if (stored.startsWith(QLatin1Char('@')))
        return projectRoot + QLatin1Char('/') + stored.mid(1);
    return stored;
}

Brookhold::ResourceHandle ReadWriteContext::readResource(const QJsonValue &value) const
{
    const QString stored = value.toString();
    if (stored.isEmpty())
        return Brookhold::ResourceHandle(false);
    return Brookhold::ResourceHandle(absoluteStringIdentifier(stored));
}

void ReadWriteContext::writeSelectedVariant(Brookhold::Variant &variant, const QString &key, QJsonObject &json) const
{
    // A negative index means the choice is not made by index, so its identifier is stored. Only
    // one of the two members is written.
    const int index = variant.variantIndex();
    if (index < 0)
        json.insert(key, relativeStringIdentifier(variant.variant(false).stringIdentifier()));
    else
        json.insert(key + QStringLiteral("Index"), index);
}

namespace {

// The index member beside a variant's: the keys the states use are made once,
// as every state of a document being opened asks for one.
QString indexKey(const QString &key)
{
    static const QString variantIndex = QStringLiteral("variantIndex");
    static const QString lookIndex = QStringLiteral("lookIndex");
    if (key == QLatin1String("variant"))
        return variantIndex;
    if (key == QLatin1String("look"))
        return lookIndex;
    return key + QStringLiteral("Index");
}

} // namespace

void ReadWriteContext::readSelectedVariant(Brookhold::Variant &variant, const QString &key,
                                           const QJsonObject &json) const
{
    // A missing index reads as -1 and falls through to the identifier, while 0 is a valid choice.
    const int index = json.value(indexKey(key)).toInt(-1);
    if (index >= 0) {
        variant.setVariantIndex(index);
        return;
    }
    // From version 5 on the variant gets the identifier along with a way to look it up. Older
    // files go through belowLinks() instead. The function captures this context, which must be
    // alive whenever it is called.
    if (version > 4) {
        const QString stored = json.value(key).toString();
        variant.setVariantIdentifier(stored.isEmpty() ? QString() : absoluteStoredIdentifier(stored),
                                     [this](const QString &identifier) { return findResource(identifier); });
        return;
    }
    variant.setVariant(belowLinks(variant, readResource(json.value(key))));
}

QString ReadWriteContext::absoluteStoredIdentifier(const QString &stored) const
{
    // The roots are public and can change between two calls, so they are compared along with the
    // text.
    if (stored != m_lastStored || documentRoot != m_lastStoredDocumentRoot || projectRoot != m_lastStoredProjectRoot) {
        m_lastAbsolute = absoluteStringIdentifier(stored);
        m_lastStored = stored;
        m_lastStoredDocumentRoot = documentRoot;
        m_lastStoredProjectRoot = projectRoot;
    }
    return m_lastAbsolute;
}

Brookhold::ResourceSP ReadWriteContext::findResource(const QString &normalisedIdentifier) const
{
    // A resource renamed, moved or let go since it was found is looked up
    // anew; one reached through a link never carries the identifier itself,
    // so it is looked up each time.
    // Taken before the check: a change after it counts again.
    const quint64 stamp = Brookhold::Resource::pathStamp();
    if (m_lastFound && normalisedIdentifier == m_lastFoundIdentifier) {
        // The cheapest hit: no path has changed since the last check, so the identifier need not
        // be compared again.
        if (m_lastFoundChecked && stamp == m_lastFoundStamp && !m_lastFound->isBeingMoved())
            return m_lastFound;
        if (!m_lastFound->isBeingMoved() && m_lastFound->hasAbsoluteStringId(normalisedIdentifier)) {
            m_lastFoundChecked = true;
            m_lastFoundStamp = stamp;
            return m_lastFound;
        }
    } else {
        const auto entry = m_found.constFind(normalisedIdentifier);
        if (entry != m_found.constEnd() && !entry.value()->isBeingMoved()
            && entry.value()->hasAbsoluteStringId(normalisedIdentifier)) {
            m_lastFoundIdentifier = normalisedIdentifier;
            m_lastFound = entry.value();
            m_lastFoundChecked = true;
            m_lastFoundStamp = stamp;
            return m_lastFound;
        }
    }
    // What the lookup below finds may have been reached through a link, so it does not count as
    // checked until a later call has compared its identifier.
    m_lastFoundChecked = false;
    // The identifier stays as stored when it is not looked up.
    const Project *project = document ? document->owningProject() : nullptr;
    Brookhold::ResourceSP found = OutsideReads::mayResolve(project, normalisedIdentifier)
                                      ? Brookhold::ResourceHandle::findResource(normalisedIdentifier)
                                      : Brookhold::ResourceSP();
    // A miss also removes an outdated entry. As the last result is then null, the same identifier
    // is looked up again next time.
    if (found)
        m_found.insert(normalisedIdentifier, found);
    else
        m_found.remove(normalisedIdentifier);
    m_lastFoundIdentifier = normalisedIdentifier;
    m_lastFound = found;
    return found;
}

Brookhold::ResourceHandle ReadWriteContext::belowLinks(Brookhold::Variant &variant,
                                                       const Brookhold::ResourceHandle &chosen) const
{
    // Older files could name a resource below a link's target; the variant
    // now chooses among its source's own children, so the choice is moved
    // below the link that points there.
    const QString sourceId = variant.brookhold().stringIdentifier();
    // A choice already below the source needs no move, and without both identifiers there is
    // nothing to compare.
    if (chosen.stringIdentifier().isEmpty() || sourceId.isEmpty()
        || Brookhold::isStringIdentifierParentOf(sourceId, chosen.stringIdentifier()))
        return chosen;
    const Brookhold::ResourceSP source = variant.brookhold().resource();
    if (!source)
        return chosen;
    Brookhold::ResourceHandle moved = chosen;
    for (const Brookhold::ResourceSP &child : source->childResources()) {
        const Brookhold::ResourceSP target = child ? child->referenceDirectTarget() : Brookhold::ResourceSP();
        if (!target)
            continue;
        const QString targetId = target->absoluteStringId();
        // If the child "s/link" points to "lib", the choice "lib/a.png" loses its first three
        // characters and becomes "s/link/a.png". The loop goes on with the moved identifier.
        if (Brookhold::isStringIdentifierParentOf(targetId, moved.stringIdentifier()))
            moved = Brookhold::ResourceHandle(child->absoluteStringId() + moved.stringIdentifier().mid(targetId.size()),
                                              static_cast<Brookhold::Resource *>(nullptr), false);
    }
    return moved;
}

} // namespace Canvas
} // namespace Hueloom
