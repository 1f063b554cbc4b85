#pragma once

#include "model/base/Asset.h"
#include "model/brookhold/ResourceHandle.h"

#include <QColor>
#include <QList>
#include <QMetaObject>

namespace Hueloom {

// The asset of a palette resource. It keeps no colours itself: its swatches
// are the swatch resources below its resource, in tree order, cached until
// the tree below the resource changes.
class Palette : public Asset
{
    Q_OBJECT

public:
    explicit Palette(Brookhold::Resource *owningResource = nullptr);
    Palette(const Palette &other, Brookhold::Resource *owningResource = nullptr);
    ~Palette() override;

    // Empty for a palette without owning resource.
    QList<Brookhold::ResourceHandle> swatches() const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle findSwatchByColor(const QColor &color) const;

    QIcon thumbnail() const override;
    void setOwningResource(Brookhold::Resource *owningResource) override;
    Palette *clone(Brookhold::Resource *owningResource) const override;

signals:
    void swatchesChanged(Hueloom::Object *object, QString property);

protected slots:
    void onResourceChanged(Hueloom::Object *object, QString property);
    void notifySwatchesChanged(Hueloom::Object *object = nullptr, QString property = QString());

private:
    void connectToResource(Brookhold::Resource *resource);
    void disconnectFromResource(Brookhold::Resource *resource);

    mutable QList<Brookhold::ResourceHandle> m_swatches;
    mutable bool m_swatchesDirty = true;
    QMetaObject::Connection m_changedConnection;
    QMetaObject::Connection m_childMovedConnection;
};

using PaletteSP = ObjectPointer<Palette>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::PaletteSP)
