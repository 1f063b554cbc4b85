#pragma once

#include "ui/models/ResourceListModel.h"

#include <QSet>

namespace Hueloom {
namespace Brookhold {

// One root and everything below it, depth first; a link to something shown
// nowhere else expands in place.
class ResourceListModelRecursive : public ResourceListModel
{
    Q_OBJECT

public:
    ResourceListModelRecursive(const ResourceHandle &root, bool watchEmbeddedData, bool showNullItem,
                               QObject *parent = nullptr);
    ~ResourceListModelRecursive() override;

public slots:
    void onRootAppeared() override;
    void onRootDisappeared() override;
    void onChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                      int newIndex);
    void onReferenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);

private:
    // The rows below `entry`, depth first, appended to `rows`; they join the
    // list only once announced. `shown` holds what the new rows show.
    void fill(Entry *entry, QList<Entry *> &rows, QSet<const QObject *> &shown);
    void insertSubtree(Entry *entry, int row);
    void removeRange(int first, int last, Entry *entry, QList<ObjectSP> *targets);
    void removeSubtree(Entry *entry, QList<ObjectSP> *targets);
    void addObject(Object *object, Object *parent, int childIndex);
    void adjustAncestors(Entry *entry, int delta);
    bool isBelowRoot(const Object *object) const;
};

} // namespace Brookhold
} // namespace Hueloom
