/*
 * Declares a reference that adds a part id to the item its base class tracks and keeps the
 * resolved item, state and material at hand. setTrackedItem fills these members, and the state's
 * signals reach onSlxMaterialsChanged to have them resolved again.
 */
#pragma once

#include "model/canvas/obbaseitemreference.h"

namespace Hueloom {
namespace Canvas {

class SlxItemState;

// Follows one part of a 3D item and reads properties of the part, of its
// material ("material.") or of the material's state in the tracked
// variation ("state.").
class LiveMaterialReference : public BaseItemReference
{
    Q_OBJECT
    Q_PROPERTY(int trackedItemPartId READ trackedItemPartId WRITE setTrackedItemPartId NOTIFY trackedItemPartChanged)

public:
    LiveMaterialReference();
    LiveMaterialReference(const LiveMaterialReference &other);
    LiveMaterialReference &operator=(const LiveMaterialReference &other);
    ~LiveMaterialReference() override;

    LiveMaterialReference *clone() const override;
    QString trackedObjectFullName() const override;
    QString trackedObjectName() const override;
    BaseItem *trackedItem() const override;

    // Changes document, item and part in one call; nothing happens when all three are already set.
    Q_INVOKABLE void setTrackedItemPart(Hueloom::Canvas::Document *document, int itemId, int partId);
    void setTrackedItemPartId(int partId);
    int trackedItemPartId() const;

signals:
    void trackedItemPartChanged();

protected:
    void getActualTrackedObjectAndProperty(ObjectSP &object, QString &property) override;
    void setTrackedItem(const ObjectSP &item) override;
    void onStatesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states) override;
    void onStatesRemoved(const QSet<Hueloom::Canvas::ObjectState *> &states) override;

private slots:
    void onSlxMaterialsChanged();

private:
    void setUp();
    void connectToItemState(SlxItemState *state, bool on);
    ObjectSP trackedPart() const;
    ObjectSP slxItem() const;
    ObjectSP material() const;
    void onStatesChanged(const QSet<ObjectState *> &states);

    // These members are shared under the object's mutex. State and material are null while nothing
    // is resolved.
    ObjectSP m_slxItem;
    ObjectPointer<SlxItemState> m_itemState;
    ObjectSP m_material;
    // One higher than the id the project searches by; -1 until a part is set.
    int m_trackedItemPartId = -1;
};

using LiveMaterialReferenceSP = ObjectPointer<LiveMaterialReference>;

} // namespace Canvas
} // namespace Hueloom
