#pragma once

#include "model/canvas/obobjectstate.h"
#include "model/canvas/obobjectwithstate.h"
#include "model/slx/Material.h"

#include <QColor>
#include <QList>
#include <QPointer>

namespace Hueloom {
namespace Canvas {

class MultiPartItem;
class SheetItem;

// A document-level material that parts of multi-part items hold. Its colour
// per variation is the swatch of colour point 0 that the variation's colour
// assignment stores for it.
class LiveMaterial : public ObjectWithState
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject *> owners READ ownersObj NOTIFY ownersChanged)

public:
    explicit LiveMaterial(Document *document);
    ~LiveMaterial() override;

    virtual LiveMaterial *clone(Document *document) const;
    ObjectState *createState(Variation *owningVariation) override;

    void addOwner(MultiPartItem *owner);
    void removeOwner(MultiPartItem *owner);
    QList<MultiPartItem *> owners() const;
    QList<QObject *> ownersObj() const;
    bool isAnyOwnerOnASheet(SheetItem *sheet) const;

    Solum::MaterialSP material() const;
    void setMaterial(Solum::Material *material);

signals:
    void ownersChanged();
    void materialContentChanged();

protected:
    LiveMaterial(const LiveMaterial &other, Document *document);

private:
    QList<QPointer<MultiPartItem>> m_owners;
    Solum::MaterialSP m_material;
};

using LiveMaterialSP = ObjectPointer<LiveMaterial>;

// A live material's half in one variation.
class LiveMaterialState : public ObjectState
{
    Q_OBJECT
    Q_PROPERTY(QColor effectiveColor READ effectiveColor NOTIFY materialChanged)
    Q_PROPERTY(QString effectiveSwatchName READ effectiveSwatchName NOTIFY materialChanged)

public:
    LiveMaterialState(LiveMaterial *material, Variation *variation);
    LiveMaterialState(const LiveMaterialState &other, LiveMaterial *material, Variation *variation);
    ~LiveMaterialState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    bool equals(const ObjectState *other) const override;

    LiveMaterial *liveMaterial() const;
    Solum::MaterialSP effectiveMaterial() const;
    QString effectiveSwatchName() const;
    QColor effectiveColor() const;
    // True when some owner of the material holds this state in its
    // multi-part state of the same variation.
    bool isInUse() const;

signals:
    void materialChanged();

protected:
    void colorChanged(uint assignmentPoint) override;

private:
    QPointer<LiveMaterial> m_material;
};

using LiveMaterialStateSP = ObjectPointer<LiveMaterialState>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::LiveMaterialSP)
Q_DECLARE_METATYPE(Hueloom::Canvas::LiveMaterialStateSP)
