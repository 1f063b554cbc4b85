/*
 * Declares a group that turns its children into outlines, with the settings held as plain values
 * and generateShapes() as the step that takes children and returns new shapes. The setters only
 * assign, so calling one recomputes nothing by itself. Constructors are protected, which leaves
 * create() and clone() as the way for outside code to get an instance.
 */
#pragma once

#include "shapes/SmartGroup.h"

namespace Oberline {
namespace Linewright {

// Outlines around the children: their contours moved sideways, or the outline
// of a stroke along them, several times, interleaved with copies of them.
class OffsetShape : public SmartGroup
{
public:
    // Each value is written out, so inserting or reordering entries leaves the existing numbers as
    // they are.
    enum Mode : qint32
    {
        Left = 0,
        Right = 1,
        Inside = 2,
        Outside = 3,
        Stroke = 4
    };

    static UniquePointer<OffsetShape> create();
    UniquePointer<OffsetShape> clone() const;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    double offset() const { return m_offset; }
    void setOffset(double offset) { m_offset = offset; }
    Qt::PenJoinStyle joinStyle() const { return m_joinStyle; }
    void setJoinStyle(Qt::PenJoinStyle join) { m_joinStyle = join; }
    Qt::PenCapStyle capStyle() const { return m_capStyle; }
    void setCapStyle(Qt::PenCapStyle cap) { m_capStyle = cap; }
    int iterations() const { return m_iterations; }
    // Stored unchecked: zero and negative counts reach the field as given.
    void setIterations(int n) { m_iterations = n; }
    bool includeOriginal() const { return m_includeOriginal; }
    void setIncludeOriginal(bool on) { m_includeOriginal = on; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    OffsetShape() = default;
    OffsetShape(const OffsetShape &other) = default;
    Shape *virtualClone() const override;

private:
    Mode m_mode = Stroke;
    double m_offset = 20.0;
    Qt::PenJoinStyle m_joinStyle = Qt::RoundJoin;
    Qt::PenCapStyle m_capStyle = Qt::RoundCap;
    int m_iterations = 3;
    bool m_includeOriginal = false;
};

} // namespace Linewright
} // namespace Oberline
