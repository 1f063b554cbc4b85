/*
 * Declares a swatch whose identity is a palette position rather than a stored colour: it keeps a
 * variant, the handle of a palette provider and a weak pointer to the provider object. The
 * provider can be given as a handle or as an object, and both ways report through
 * paletteProviderChanged. The private slots receive changes of the provider, the selected palette
 * and the variant.
 */
#pragma once

#include "model/base/Swatch.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QList>
#include <QPointer>

namespace Hueloom {

// A swatch that takes its colour and name from the swatch at one position of
// the palette that a provider (a variation, say) has in effect. It follows
// the provider's palette, the palette's swatches and the position by itself.
class SwatchReference : public Swatch
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle paletteProvider READ paletteProvider WRITE setPaletteProvider NOTIFY
                   paletteProviderChanged)
    Q_PROPERTY(QObject *paletteProviderObject READ paletteProviderObject WRITE setPaletteProviderObject NOTIFY
                   paletteProviderChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle brookhold READ brookhold WRITE setBrookhold NOTIFY brookholdChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle variant READ variant NOTIFY variantChanged)
    Q_PROPERTY(int variantIndex READ variantIndex WRITE setVariantIndex NOTIFY variantIndexChanged)

public:
    explicit SwatchReference(Brookhold::Resource *owningResource = nullptr);
    SwatchReference(const SwatchReference &other, Brookhold::Resource *owningResource = nullptr);
    ~SwatchReference() override;

    Brookhold::ResourceHandle paletteProvider() const;
    void setPaletteProvider(const Brookhold::ResourceHandle &provider);
    // The object form of the provider shares its notify signal with the handle form, so a binding
    // to either one is re-evaluated when the provider changes.
    QObject *paletteProviderObject() const;
    void setPaletteProviderObject(QObject *object);

    Brookhold::ResourceHandle brookhold() const;
    void setBrookhold(const Brookhold::ResourceHandle &brookhold);
    // Read-only as a property: callers influence it through the provider, the brookhold and the
    // index.
    Brookhold::ResourceHandle variant() const;
    int variantIndex() const;
    void setVariantIndex(int index);

    bool operator==(const Swatch &other) const override;
    Oberline::Base::Hash hash() const override;
    SwatchReference *clone(Brookhold::Resource *owningResource) const override;
    void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                         const Brookhold::ResourceHandle &newResourceHandle) override;

    // What the repositories ask before they move, rename or remove resources.
    void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &result);
    void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &result);
    void collectVariants(QList<Brookhold::VariantOwnership> &result, bool onlyBroken);

signals:
    void paletteProviderChanged();
    void brookholdChanged();
    // Carries the reference itself, so one receiver connected to many references can tell which of
    // them changed.
    void variantChanged(Hueloom::SwatchReference *reference);
    void variantIndexChanged();

private slots:
    void notifyBrookholdChanged();
    void notifyVariantIndexChanged();
    void onPaletteProviderChanged();
    void onSelectedPaletteChanged();
    void onVariantChanged();

private:
    void setUp();
    // The caller holds the lock.
    void disconnectProviderObject();
    void connectProviderObject(QObject *object);
    bool providerUses(const QString &stringIdentifier) const;

    // Mutable so that const methods, which cannot otherwise touch members, may update the variant.
    mutable Brookhold::Variant m_variant;
    Brookhold::ResourceHandle m_paletteProvider;
    // Does not own the provider. QPointer turns null by itself when the object is destroyed, so
    // test it before each use.
    QPointer<QObject> m_paletteProviderObject;
};

using SwatchReferenceSP = ObjectPointer<SwatchReference>;

} // namespace Hueloom

// Lets the smart pointer travel in a QVariant. The macro specialises a template of Qt's and has to
// stay outside the namespace.
Q_DECLARE_METATYPE(Hueloom::SwatchReferenceSP)
