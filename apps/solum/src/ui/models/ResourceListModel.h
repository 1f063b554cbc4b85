#pragma once

#include "model/brookhold/ResourceHandle.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

namespace Hueloom {
class Object;
namespace Brookhold {

class Resource;

// The flat list of resources QML views show. Subclasses decide which
// resources are rows; this class answers the roles and follows changes.
// Rows are indexed by object and by identifier, so that big folders do not
// cost a scan per lookup.
class ResourceListModel : public QAbstractItemModel
{
    Q_OBJECT
    Q_PROPERTY(bool showNullItem READ showNullItem WRITE setShowNullItem NOTIFY showNullItemChanged)

public:
    enum Roles
    {
        NameRole = 0,
        TargetNameRole = 256,
        ShortNameRole,
        ShortTargetNameRole,
        HandleRole,
        HandlePtrRole,
        AssetPtrRole,
        TypeNameRole,
        TypeIntRole,
        TargetTypeIntRole,
        StatusRole,
        StringIdRole,
        StringIdBaseRole,
        StringIdExtensionRole,
        IsModifiedRole,
        IsBrokenRole,
        IsVariantValidRole,
        AssetErrorMessageRole,
        NameSortRole,
        TargetNameSortRole,
        TypeSortRole
    };
    Q_ENUM(Roles)

    struct Entry
    {
        Entry *parent = nullptr;
        QObject *object = nullptr;
        Object *target = nullptr;
        bool busy = false;
        QString stringIdentifier;
        int descendantCount = 0;
        ResourceHandleWeak handle;
        int row = -1; // kept by the model
        // Sorting asks for the key at every comparison; made once per change.
        QString nameSortKey;
    };

    ResourceListModel(const ResourceHandle &root, bool watchEmbeddedData, bool showNullItem, QObject *parent = nullptr);
    ~ResourceListModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool showNullItem() const { return m_showNullItem; }
    void setShowNullItem(bool show);

    // The record behind a row, the root entry for an invalid index.
    Entry *entryOf(const QModelIndex &index) const;
    Entry *rootEntry() const { return m_rootEntry; }
    // The last row whose identifier is exactly the handle's, or -1.
    int rowForIdentifier(const QString &stringIdentifier) const;
    // The first row showing the object (as object or as a link's target), or -1.
    int rowForObject(const QObject *object) const;

signals:
    void showNullItemChanged();

public slots:
    virtual void onRootResourceChanged();
    virtual void onRootAppeared();
    virtual void onRootDisappeared();
    virtual void onResourceChanged(Hueloom::Object *object, const QString &property);
    virtual void onThumbnailChanged(Hueloom::Object *object);

protected:
    Entry *newEntry(Entry *parent, QObject *object, const QString &stringIdentifier) const;
    // Row bookkeeping: every change of m_rows goes through these.
    void insertEntries(int position, const QList<Entry *> &entries);
    void removeEntries(int first, int last); // frees them
    void setEntryIdentifier(Entry *entry, const QString &stringIdentifier);
    void setEntryTarget(Entry *entry, Object *target);
    void clearRows();
    int rowOf(const Entry *entry) const;

    // The object a root handle names: the manager for an empty handle.
    static QObject *resolveRoot(const ResourceHandle &handle);
    // The change and thumbnail signals; subclasses add the move signals.
    void connectRoot(QObject *root);
    void updateEmbeddedWatch();

    bool m_watchEmbeddedData;
    ResourceHandle m_rootHandle;
    QObject *m_rootObject = nullptr;
    Entry *m_rootEntry = nullptr;
    bool m_showNullItem;
    QList<Entry *> m_rows;
    mutable Object *m_objectUnderTest = nullptr;
    ResourceHandle m_emptyHandle;

private:
    void index(Entry *entry);
    void unindex(Entry *entry);

    QMultiHash<const QObject *, Entry *> m_byObject;
    QMultiHash<QString, Entry *> m_byIdentifier;
    mutable bool m_rowNumbersStale = false;
    ResourceSP m_watched;
};

} // namespace Brookhold
} // namespace Hueloom
