#pragma once

#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/oblivematerial.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>

namespace Hueloom {
namespace Canvas {

namespace Private {
class StateListeners;
} // namespace Private

// An item whose picture is made of named parts, each of which can hold a
// document-level material; the map is shared by all variations.
class MultiPartItem : public RenderedItem
{
    Q_OBJECT

public:
    using MaterialMap = QMap<QString, LiveMaterialSP>;

    MultiPartItem(const Brookhold::ResourceFilter &filter, Document *document);
    ~MultiPartItem() override;

    ObjectState *createState(Variation *owningVariation) override;
    MultiPartItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;
    void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                             QList<Object *> &objects) override;
    void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles) override;
    void replaceResource(const Brookhold::ResourceHandle &oldHandle,
                         const Brookhold::ResourceHandle &newHandle) override;

    MaterialMap materials() const;
    void setMaterials(const MaterialMap &materials);
    Q_INVOKABLE QStringList partsWithMaterials() const;
    Q_INVOKABLE Hueloom::Canvas::LiveMaterialSP materialForPartId(const QString &partId) const;
    Q_INVOKABLE void setMaterialForPartId(const QString &partId, const Hueloom::Canvas::LiveMaterialSP &material);

    static QStringList getPartIdsThatUseMaterial(const MaterialMap &materials, const LiveMaterialSP &material);

    // From the first state that follows the item on, passes on what its
    // states follow (its moves, its ancestors' moves and its materials'
    // changes) as changedForStates, ahead of those signals' receivers.
    void relayToStates();

    // While one lives on a thread, items copied on that thread share one
    // clone of each material their sources shared (a cloned group keeps
    // its members' shared materials shared). Scopes nest; the outermost
    // one holds the map.
    class MaterialCloneScope
    {
    public:
        MaterialCloneScope();
        ~MaterialCloneScope();
        MaterialCloneScope(const MaterialCloneScope &) = delete;
        MaterialCloneScope &operator=(const MaterialCloneScope &) = delete;

    private:
        bool m_owner = false;
    };

signals:
    void materialsChanged();
    void materialsContentChanged();
    void materialChanged(QString partId, Hueloom::Canvas::LiveMaterial *oldMaterial,
                         Hueloom::Canvas::LiveMaterial *newMaterial);
    void changedForStates(bool materials);

protected:
    MultiPartItem(const MultiPartItem &other, Document *document);
    void finalizeClone(const BaseItem &source, SheetItem *targetSheet) override;
    void aboutToBeMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;
    void movedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;
    void parentMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;

private slots:
    void onObjectAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                Hueloom::Object *newParent, int newIndex);
    void onMaterialChanged(const QString &propertyName);
    void notifyMaterialsChanged();
    void notifyMaterialsContentChanged();

private:
    // Tells the states that follow the item, then emits changedForStates.
    void announceChangedForStates(bool materials);
    bool isRelayingToStates() const;
    void announceMaterialsChanged();
    void connectToMaterial(LiveMaterial *material);
    void disconnectFromMaterial(LiveMaterial *material, SheetItem *sheet);
    void removeColorAssignmentsForMaterials();
    static void removeMaterialSwatches(LiveMaterial *material, SheetItem *sheet);

    MaterialMap m_materials;
    bool m_updating = false;
    // Read on every move: no lock for it.
    std::atomic<bool> m_relayingToStates{false};
};

using MultiPartItemSP = ObjectPointer<MultiPartItem>;

class MultiPartItemState : public RenderedItemState
{
    Q_OBJECT

public:
    using MaterialStateMap = QMap<QString, LiveMaterialStateSP>;

    MultiPartItemState(MultiPartItem *item, Variation *variation);
    MultiPartItemState(const MultiPartItemState &other, MultiPartItem *item, Variation *variation);
    ~MultiPartItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    bool equals(const ObjectState *other) const override;
    MultiPartItem *owningItem() const override;
    Hueloom::Swatch *getSwatchAtPosition(const QVector2D &itemPos) override;

    MaterialStateMap materialStates() const;
    QMap<QString, Solum::MaterialSP> materialOverrides() const;

    Q_INVOKABLE Hueloom::Canvas::LiveMaterialStateSP materialStateForPartId(const QString &partId,
                                                                            bool ensureUniqueForGroup);
    Q_INVOKABLE Hueloom::Canvas::LiveMaterialSP materialForPartId(const QString &partId, bool ensureUniqueForGroup);
    Q_INVOKABLE void setMaterialForPartId(const QString &partId, const Hueloom::Canvas::LiveMaterialSP &material);
    Q_INVOKABLE void removeMaterialForPartId(const QString &partId);
    Q_INVOKABLE void fixMaterialForPartId(const QString &partId);
    Q_INVOKABLE Hueloom::Swatch *colorForPartId(const QString &partId);
    // False, changing nothing, for a part the item does not have.
    Q_INVOKABLE virtual bool setColorForPartId(const QString &partId, Hueloom::Swatch *color);
    // Whether the item has a part (or part group) of that identifier.
    Q_INVOKABLE virtual bool hasPartId(const QString &partId) const;
    Q_INVOKABLE QStringList getLeafParts(const QString &partId) const;
    Q_INVOKABLE virtual QString partIdAtPoint(const QVector2D &itemPos) = 0;

signals:
    void materialStatesChanged();
    void materialsNeedRedraw();

protected slots:
    virtual void onStatesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states);
    virtual void onStatesRemoved(const QSet<Hueloom::Canvas::ObjectState *> &states);

protected:
    // Runs before materialStatesChanged and materialsNeedRedraw go out.
    virtual void redrawForMaterials() { }

private slots:
    void announceMaterialsNeedRedraw();
    void onItemChanged(bool materials);
    void onItemParentChanged();
    void updateMaterialStates();

private:
    // The item calls the states that follow it (hearItemChanged), the
    // variation those that follow it (onStatesAdded, onStatesRemoved).
    friend class MultiPartItem;
    friend class Variation;

    void makeConnections();
    void hearItemChanged(bool materials);
    LiveMaterialSP getMaterialUniqueForGroup(const QStringList &leafParts);
    void removeMaterialStatesFromVariation();
    void connectToMaterialState(LiveMaterialState *state);
    void disconnectFromMaterialState(LiveMaterialState *state);

    MaterialStateMap m_materialStates;
    bool m_updating = false;
    // From the state's addition to its variation to its removal, it hears
    // the item's changedForStates, told by a call instead of a connection.
    std::atomic<bool> m_followingItem{false};
    // The list of the variation's listening states this state is in; kept
    // past the variation.
    std::shared_ptr<Private::StateListeners> m_variationListeners;
    quint64 m_variationListenerSerial = 0;
};

using MultiPartItemStateSP = ObjectPointer<MultiPartItemState>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::MultiPartItemSP)
