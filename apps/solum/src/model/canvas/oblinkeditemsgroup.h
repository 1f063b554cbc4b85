#pragma once

#include "model/base/Object.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/oblivematerial.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

namespace Hueloom {
namespace Canvas {

class Document;
class SheetItem;
class SlxItemState;

// Multi-part items of one document that share their materials: every member
// maps the same part keys to the same live materials, so giving one member's
// part a material gives it to that part of every member.
class LinkedItemsGroup : public Object
{
    Q_OBJECT
    Q_PROPERTY(
        QList<Hueloom::Canvas::MultiPartItem *> linkedItems READ linkedItems WRITE setItems NOTIFY linkedItemsChanged)
    Q_PROPERTY(QList<QObject *> linkedItemsObj READ linkedItemsObj NOTIFY linkedItemsChanged)

public:
    using MaterialMap = QMap<QString, LiveMaterialSP>;

    explicit LinkedItemsGroup(Document *document);
    // A copy for another document: its own copies of the materials, members
    // found there by identifier.
    LinkedItemsGroup(const LinkedItemsGroup &other, Document *document);
    ~LinkedItemsGroup() override;

    virtual LinkedItemsGroup *clone(Document *document) const;

    // Null once the document is gone.
    Document *owningDocument() const;

    QList<MultiPartItem *> linkedItems() const;
    QList<QObject *> linkedItemsObj() const;
    Q_INVOKABLE bool containsItem(const Hueloom::Canvas::MultiPartItem *item) const;

    MaterialMap materials() const;
    void setMaterials(const MaterialMap &materials);

    QString selectedLookName() const;
    void setSelectedLookName(const QString &name);

    // A 3D member's look changed in the working variation: the other 3D
    // members show the look of the same name.
    void onLookChanged(SlxItemState *itemState);

    Q_INVOKABLE void addItem(Hueloom::Canvas::MultiPartItem *item);
    Q_INVOKABLE void removeItem(Hueloom::Canvas::MultiPartItem *item);
    void setItems(const QList<MultiPartItem *> &items);

    // Gives item its own copies of materials; the colours and per-variation
    // states the originals have on sourceSheet are carried to the copies on
    // targetSheet (by name when the sheets differ).
    static void copyMaterialsToItem(const MaterialMap &materials, MultiPartItem *item, SheetItem *sourceSheet,
                                    SheetItem *targetSheet);

signals:
    void linkedItemsChanged();
    void materialsChanged();

private slots:
    void onMaterialChanged(const QString &partId, Hueloom::Canvas::LiveMaterial *oldMaterial,
                           Hueloom::Canvas::LiveMaterial *newMaterial);

private:
    // The caller holds the lock.
    void setMaterial(const QString &partId, const LiveMaterialSP &material);
    void removeItemInternal(MultiPartItem *item);
    void setSelectedLook(const ObjectPointer<SlxItemState> &itemState);
    void connectToItem(MultiPartItem *item);
    void announceMaterials();
    void announceItems();

    QPointer<Document> m_owningDocument;
    // Each member is counted by hand: the set's order is the iteration order.
    QSet<MultiPartItem *> m_linkedItems;
    MaterialMap m_materials;
    QString m_selectedLookName;
    // Set while the group pushes to its members, so their echoes are ignored.
    bool m_propagating = false;
};

using LinkedItemsGroupSP = ObjectPointer<LinkedItemsGroup>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::LinkedItemsGroupSP)
