/*
 * Decides which rows of a resource list model stay visible by joining two tests: acceptsObject
 * asks the resource filter, the type and, if wanted, the children, while nameMatches compares the
 * search text. A change of the filter or of a switch calls invalidate, which puts the rows through
 * filterAcceptsRow again. The pattern setters first record whether a plain text search will do and
 * then let the base class refilter. handleFromIndex and indexOf translate between proxy rows and
 * handles.
 */
#include "ui/models/ResourceListFilter.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/models/ResourceListModel.h"

namespace Hueloom {
namespace Brookhold {

ResourceListFilter::ResourceListFilter(QObject *parent)
    : ObSortFilterProxyModel(parent)
    , m_filter(new ResourceFilter(QList<int>(), true, this))
{
    connect(m_filter, &ResourceFilter::filterChanged, this, &ResourceListFilter::invalidate);
}

ResourceListModel *ResourceListFilter::listModel() const
{
    return qobject_cast<ResourceListModel *>(sourceModel());
}

void ResourceListFilter::setShowDirectories(bool show)
{
    if (show == m_showDirectories)
        return;
    m_showDirectories = show;
    invalidate();
    emit showDirectoriesChanged();
}

void ResourceListFilter::setShowUnknownType(bool show)
{
    if (show == m_showUnknownType)
        return;
    m_showUnknownType = show;
    invalidate();
    emit showUnknownTypeChanged();
}

// A null object, or one that is no Resource, passes, which keeps the null item visible. A resource
// is first judged by itself; only with m_showDirectories set does the search go on into the
// children of its final target, so a folder the filter refuses still stays when one descendant
// passes.
bool ResourceListFilter::acceptsObject(QObject *object) const
{
    auto *resource = qobject_cast<Resource *>(object);
    if (!resource)
        return true;
    if (m_filter->accepts(resource) && (m_showUnknownType || resource->resourceType() != ResourceType_Unknown))
        return true;
    if (!m_showDirectories)
        return false;
    const ResourceSP target = resource->referenceFinalTarget();
    if (!target)
        return false;
    // Its content is unknown until it is loaded; loading it here is not ours.
    if (m_filter->showEmbedded() && target->isEmbeddedRepository() && !target->isLoaded() && !target->hasChildren())
        return true;
    for (const ObjectSP &child : target->childObjects())
        if (acceptsObject(child.data()))
            return true;
    return false;
}

bool ResourceListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const ResourceListModel *model = listModel();
    if (!model)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    const QModelIndex index = model->index(sourceRow, 0, sourceParent);
    const ResourceListModel::Entry *entry = model->entryOf(index);
    return acceptsObject(entry ? entry->object : nullptr) && nameMatches(sourceRow, sourceParent);
}

void ResourceListFilter::setFilterWildcard(const QString &pattern)
{
    // The views type "*" + text + "*": a plain search for the text, which
    // the general wildcard matcher does many times slower on big folders.
    m_plainTextSet = false;
    if (pattern.size() >= 2 && pattern.startsWith(QLatin1Char('*')) && pattern.endsWith(QLatin1Char('*'))) {
        // For "*oak*" the size is 5, so mid(1, 3) yields "oak". "**" yields an empty text, which
        // matches any name, and a lone "*" fails the size test and goes to the base matcher.
        const QString inner = pattern.mid(1, pattern.size() - 2);
        m_plainTextSet = !inner.contains(QLatin1Char('*')) && !inner.contains(QLatin1Char('?'))
                         && !inner.contains(QLatin1Char('[')) && !inner.contains(QLatin1Char('\\'));
        m_plainText = inner;
    }
    // The base call refilters at once and comes back through nameMatches, so m_plainTextSet and
    // m_plainText must be settled before it.
    QSortFilterProxyModel::setFilterWildcard(pattern);
}

void ResourceListFilter::setFilterFixedString(const QString &pattern)
{
    m_plainTextSet = false;
    QSortFilterProxyModel::setFilterFixedString(pattern);
}

void ResourceListFilter::setFilterRegExp(const QString &pattern)
{
    m_plainTextSet = false;
    QSortFilterProxyModel::setFilterRegExp(pattern);
}

bool ResourceListFilter::nameMatches(int sourceRow, const QModelIndex &sourceParent) const
{
    // The shortcut reads column 0 only, so with another key column the base does the matching.
    if (m_plainTextSet && filterKeyColumn() == 0) {
        const QString name = sourceModel()->index(sourceRow, 0, sourceParent).data(filterRole()).toString();
        return name.contains(m_plainText, filterCaseSensitivity());
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

ResourceHandle ResourceListFilter::handleFromIndex(int index) const
{
    const ResourceListModel *model = listModel();
    if (!model)
        return ResourceHandle();
    const ResourceListModel::Entry *entry = model->entryOf(mapToSource(this->index(index, 0)));
    if (!entry)
        return ResourceHandle();
    return ResourceHandle(entry->stringIdentifier, qobject_cast<Resource *>(entry->object));
}

int ResourceListFilter::indexOf(const ResourceHandle &handle) const
{
    const ResourceListModel *model = listModel();
    if (!model)
        return -1;
    const int row = model->rowForIdentifier(handle.stringIdentifier());
    if (row < 0)
        return -1;
    // A row the filter hides has no proxy index, hence -1 even though the source model knows the
    // identifier.
    const QModelIndex proxy = mapFromSource(model->index(row, 0));
    return proxy.isValid() ? proxy.row() : -1;
}

int ResourceListFilter::indexOf(ResourceHandle *handle) const
{
    return handle ? indexOf(*handle) : -1;
}

} // namespace Brookhold
} // namespace Hueloom
