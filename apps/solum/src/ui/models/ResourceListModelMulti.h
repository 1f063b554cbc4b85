/*
 * Declares a list model whose rows form consecutive blocks, one for each Root record in m_roots. A
 * Root stores how many rows it has but not where they begin, so the start of a block depends on
 * the counts of the blocks before it.
 */
#pragma once

#include "ui/models/ResourceListModel.h"

#include <QList>

namespace Hueloom {
namespace Brookhold {

// The direct children of several roots, one block of rows per root in the
// order given.
class ResourceListModelMulti : public ResourceListModel
{
    Q_OBJECT

public:
    struct Root
    {
        ResourceHandle handle;
        // A plain pointer, which does not turn null by itself when the object is destroyed.
        QObject *object = nullptr;
        int rowCount = 0;
        bool startsWithNullItem = false;
    };

    ResourceListModelMulti(const QList<ResourceHandle *> &roots, bool showNullItem, QObject *parent = nullptr);
    ~ResourceListModelMulti() override;

public slots:
    void onRootResourceChanged() override;
    void onRootAppeared() override;
    void onRootMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                     int newIndex);
    void onChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                      int newIndex);
    void onResourceChanged(Hueloom::Object *object, const QString &property) override;
    void onReferenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);

private:
    int offsetOf(const Root *root) const;
    Root *rootOfObject(const QObject *object) const;
    void removeRootRows(Root *root);
    void listChildren(Root *root);
    void detach(Root *root);

    // The list holds raw pointers, so removing an element does not free the Root.
    QList<Root *> m_roots;
};

} // namespace Brookhold
} // namespace Hueloom
