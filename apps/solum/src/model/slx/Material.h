#pragma once

#include "model/base/Object.h"
#include "model/base/ObjectPointer.h"

#include <QColor>

namespace Hueloom {
namespace Solum {

// The part of a 3D material that canvas items colour: its base colour. A
// material made for a group of parts starts with an invalid colour.
class Material : public Object
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    Material();
    Material(const Material &other);
    ~Material() override;

    QColor color() const;
    void setColor(const QColor &color);
    QColor effectiveColor() const;

signals:
    void colorChanged();

private:
    QColor m_color;
};

using MaterialSP = ObjectPointer<Material>;

} // namespace Solum
} // namespace Hueloom
