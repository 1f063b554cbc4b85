/*
 * Declares a flat model whose slots follow the root's appearance, moves and link target, with
 * listChildren as the shared step that fills the rows.
 */
#pragma once

#include "ui/models/ResourceListModel.h"

namespace Hueloom {
namespace Brookhold {

// The direct children of one root: a folder's contents.
class ResourceListModelSimple : public ResourceListModel
{
    Q_OBJECT

public:
    ResourceListModelSimple(const ResourceHandle &root, bool watchEmbeddedData, bool showNullItem,
                            QObject *parent = nullptr);
    ~ResourceListModelSimple() override;

public slots:
    void onRootAppeared() override;
    void onRootDisappeared() override;
    // Connected both to moves of the root itself and to moves of its parents.
    void onRootMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                     int newIndex);
    void onChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                      int newIndex);
    void onResourceChanged(Hueloom::Object *object, const QString &property) override;
    void onReferenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);

private:
    // Appends nothing to existing rows: callers clear the list first.
    void listChildren();
};

} // namespace Brookhold
} // namespace Hueloom
