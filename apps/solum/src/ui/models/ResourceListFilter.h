#pragma once

#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "ui/models/ObSortFilterProxyModel.h"

namespace Hueloom {
class Object;
namespace Brookhold {

class ResourceListModel;

// The proxy over a resource list model: its own resource filter decides the
// rows; folders can stay when something below them is shown.
class ResourceListFilter : public ObSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceFilter *resourceFilter READ resourceFilter CONSTANT)
    Q_PROPERTY(bool showDirectories READ showDirectories WRITE setShowDirectories NOTIFY showDirectoriesChanged)
    Q_PROPERTY(bool showUnknownType READ showUnknownType WRITE setShowUnknownType NOTIFY showUnknownTypeChanged)

public:
    explicit ResourceListFilter(QObject *parent = nullptr);

    ResourceFilter *resourceFilter() const { return m_filter; }
    bool showDirectories() const { return m_showDirectories; }
    bool showUnknownType() const { return m_showUnknownType; }
    void setShowDirectories(bool show);
    void setShowUnknownType(bool show);

    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle handleFromIndex(int index) const;
    Q_INVOKABLE int indexOf(const Hueloom::Brookhold::ResourceHandle &handle) const;
    Q_INVOKABLE int indexOf(Hueloom::Brookhold::ResourceHandle *handle) const;

public slots:
    // Hide the base's slots, which QML calls, so that a typed "*text*" is
    // searched as plain text; C++ callers go through this class too.
    void setFilterWildcard(const QString &pattern);
    void setFilterFixedString(const QString &pattern);
    void setFilterRegExp(const QString &pattern);

signals:
    void showDirectoriesChanged();
    void showUnknownTypeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    ResourceListModel *listModel() const;
    bool acceptsObject(QObject *object) const;
    bool nameMatches(int sourceRow, const QModelIndex &sourceParent) const;

private:
    ResourceFilter *m_filter;
    QString m_plainText;
    bool m_plainTextSet = false;
    bool m_showDirectories = false;
    bool m_showUnknownType = false;
};

} // namespace Brookhold
} // namespace Hueloom
