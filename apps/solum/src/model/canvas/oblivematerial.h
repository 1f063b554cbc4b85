/*
 * Splits a material into a part common to the document and a part per variation. LiveMaterial
 * holds the editable material and the sources from which textures and decals are chosen;
 * createState makes a LiveMaterialState, which keeps the choices and a private clone with them
 * applied. Control runs from the material to its states through signals: the states rebuild on
 * materialContentChanged and adjust their variants when a source changes. Readers that want the
 * look in a given variation should ask the state, because the material itself knows nothing of the
 * variation's colour.
 */
#pragma once

#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"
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
    Q_PROPERTY(Hueloom::Solum::MaterialSP material READ material WRITE setMaterialProperty NOTIFY materialChanged)
    Q_PROPERTY(Hueloom::Solum::Material *materialPtr READ materialPtr WRITE setMaterial NOTIFY materialChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle textureSource READ textureSource WRITE setTextureSource NOTIFY
                   textureSourceChanged)
    Q_PROPERTY(
        Hueloom::Brookhold::ResourceHandle decalSource READ decalSource WRITE setDecalSource NOTIFY decalSourceChanged)

public:
    explicit LiveMaterial(Document *document);
    ~LiveMaterial() override;

    virtual LiveMaterial *clone(Document *document) const;
    ObjectState *createState(Variation *owningVariation) override;

    // Registration is explicit: isInUse and isAnyOwnerOnASheet see only items that were added
    // here.
    void addOwner(MultiPartItem *owner);
    void removeOwner(MultiPartItem *owner);
    QList<MultiPartItem *> owners() const;
    QList<QObject *> ownersObj() const;
    bool isAnyOwnerOnASheet(SheetItem *sheet) const;

    Solum::MaterialSP material() const;
    // The raw pointer holds no reference. Keep the result of material() instead when the object
    // must survive a later setMaterial.
    Solum::Material *materialPtr() const { return material().data(); }
    void setMaterial(Solum::Material *material);
    void setMaterialProperty(const Solum::MaterialSP &material) { setMaterial(material.data()); }
    Brookhold::ResourceHandle textureSource() const;
    Brookhold::ResourceHandle decalSource() const;
    void setTextureSource(const Brookhold::ResourceHandle &handle);
    void setDecalSource(const Brookhold::ResourceHandle &handle);

signals:
    void ownersChanged();
    void materialChanged();
    // Emitted when the material is replaced and also when it or one of its setups is edited,
    // whereas materialChanged reports replacement only.
    void materialContentChanged();
    void textureSourceChanged();
    void decalSourceChanged();

protected:
    // Protected, so copies are made through the virtual clone, which a subclass can override to
    // return its own type.
    LiveMaterial(const LiveMaterial &other, Document *document);

private:
    // Calls come in pairs: what was connected with on set to true is disconnected with false
    // before the material is replaced.
    void connectMaterial(Solum::Material *material, bool on);

    // Weak pointers: the material does not keep its owners alive, and an entry turns null when its
    // item is destroyed. Read the list through owners(), which filters those out.
    QList<QPointer<MultiPartItem>> m_owners;
    Solum::MaterialSP m_material;
    Brookhold::ResourceHandle m_textureSource;
    Brookhold::ResourceHandle m_decalSource;
};

using LiveMaterialSP = ObjectPointer<LiveMaterial>;

// A live material's half in one variation.
class LiveMaterialState : public ObjectState
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::LiveMaterialSP liveMaterial READ liveMaterialSP CONSTANT)
    Q_PROPERTY(Hueloom::Canvas::LiveMaterial *liveMaterialPtr READ liveMaterial CONSTANT)
    Q_PROPERTY(QColor effectiveColor READ effectiveColor NOTIFY effectiveColorChanged)
    Q_PROPERTY(QString effectiveSwatchName READ effectiveSwatchName NOTIFY effectiveSwatchNameChanged)
    Q_PROPERTY(Hueloom::Solum::MaterialSP effectiveMaterial READ effectiveMaterial NOTIFY materialChanged)
    Q_PROPERTY(Hueloom::Solum::Material *effectiveMaterialPtr READ effectiveMaterialPtr NOTIFY materialChanged)
    Q_PROPERTY(Hueloom::Brookhold::Variant *textureSource READ textureSource CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::Variant *decalSource READ decalSource CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle textureHandle READ textureHandle NOTIFY textureChanged)
    Q_PROPERTY(int textureIndex READ textureIndex NOTIFY textureChanged)
    Q_PROPERTY(int textureCount READ textureCount NOTIFY textureChanged)

public:
    LiveMaterialState(LiveMaterial *material, Variation *variation);
    // Copies the choices of another state, possibly for another live material; references to the
    // embedded source then follow to the new material.
    LiveMaterialState(const LiveMaterialState &other, LiveMaterial *material, Variation *variation);
    ~LiveMaterialState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    bool equals(const ObjectState *other) const override;
    void read(const ReadWriteContext &context, const QJsonObject &json) override;
    void write(const ReadWriteContext &context, QJsonObject &json) override;
    void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                             QList<Object *> &objects) override;
    void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles) override;
    void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken) override;
    void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                         const Brookhold::ResourceHandle &newResourceHandle) override;

    // Null once the live material has been destroyed, so check the result before use.
    LiveMaterial *liveMaterial() const;
    ObjectPointer<LiveMaterial> liveMaterialSP() const { return ObjectPointer<LiveMaterial>(liveMaterial()); }
    Solum::MaterialSP effectiveMaterial() const;
    // Each rebuild replaces the effective material, so this pointer should not be stored across
    // changes; effectiveMaterial() returns a counted reference.
    Solum::Material *effectiveMaterialPtr() const { return effectiveMaterial().data(); }
    // The variant stays owned by the state. It is created in the constructor and not replaced
    // afterwards, only modified, which is why the property can be CONSTANT.
    Brookhold::Variant *textureSource() const { return m_textureVariant.data(); }
    Brookhold::Variant *decalSource() const { return m_decalVariant.data(); }
    Brookhold::ResourceHandle textureHandle() const;
    int textureIndex() const;
    int textureCount() const;
    QString effectiveSwatchName() const;
    // The colour to display, including the fallback from the settings; the colour stored in the
    // effective material may be invalid.
    QColor effectiveColor() const;
    // True when some owner of the material holds this state in its
    // multi-part state of the same variation.
    bool isInUse() const;

signals:
    void textureChanged();
    void decalChanged();
    // Also emitted when the texture or decal setup of the effective material asks for a redraw, so
    // it can fire without a new material object.
    void materialChanged();
    void effectiveColorChanged();
    void effectiveSwatchNameChanged();

protected:
    void colorChanged(uint assignmentPoint) override;

private slots:
    void onUnassignedMaterialColorChanged();
    void onMaterialChanged();
    void onTextureSourceChanged();
    void onDecalSourceChanged();
    void updateEffectiveTexture();
    void updateEffectiveDecal();

private:
    // Shared end of both constructors; the material pointer and both variants must be set before
    // it runs.
    void setUp();
    // Pass false when the caller emits materialChanged itself, so that listeners are not told
    // twice.
    void updateColorAndName(bool announce);
    static QString getNameForSwatch(Swatch *swatch);

    // Weak, because a state must not keep its material alive.
    QPointer<LiveMaterial> m_material;
    Solum::MaterialSP m_effectiveMaterial;
    // The last name announced, kept to tell whether a new swatch really changes it.
    QString m_effectiveSwatchName;
    Brookhold::VariantSP m_textureVariant;
    Brookhold::VariantSP m_decalVariant;
};

using LiveMaterialStateSP = ObjectPointer<LiveMaterialState>;

} // namespace Canvas
} // namespace Hueloom

// Has to stand outside the namespaces, after the full class definitions, so that QVariant and the
// property system can carry these pointer types.
Q_DECLARE_METATYPE(Hueloom::Canvas::LiveMaterialSP)
Q_DECLARE_METATYPE(Hueloom::Canvas::LiveMaterialStateSP)
