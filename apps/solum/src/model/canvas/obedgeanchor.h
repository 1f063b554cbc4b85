#pragma once

#include "model/base/Object.h"

#include <QPointer>
#include <QRectF>
#include <QSet>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class BaseItemState;
class ObjectState;
class Variation;

// Ties one edge of its owning item to an edge of a target item at an
// offset; both are seen through their states in the working variation of
// the owning item's sheet.
class EdgeAnchor : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::BaseItem *owningItem READ owningItem CONSTANT)
    Q_PROPERTY(Edge edge READ edge WRITE setEdge NOTIFY edgeChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItem *targetItem READ targetItem WRITE setTargetItem NOTIFY targetItemChanged)
    Q_PROPERTY(Edge targetEdge READ targetEdge WRITE setTargetEdge NOTIFY targetEdgeChanged)
    Q_PROPERTY(float offset READ offset WRITE setOffset NOTIFY offsetChanged)

public:
    enum Edge
    {
        Undefined = 0,
        Top = 1,
        Bottom = 2,
        Right = 3,
        Left = 4
    };
    Q_ENUM(Edge)

    explicit EdgeAnchor(BaseItem *owningItem);
    ~EdgeAnchor() override;

    // Null once the item is gone.
    BaseItem *owningItem() const;
    Edge edge() const;
    BaseItem *targetItem() const;
    Edge targetEdge() const;
    float offset() const;

    void setEdge(Edge edge);
    void setTargetItem(BaseItem *targetItem);
    void setTargetEdge(Edge targetEdge);
    void setOffset(float offset);

    // The world coordinate on which the anchored edge must lie.
    float getAnchoringPoint() const;
    static Edge getCorrespondingEdge(Edge edge);

    QRectF calculateNewWorldRectForTopEdge(const QRectF &rect) const;
    QRectF calculateNewWorldRectForRightEdge(const QRectF &rect) const;
    QRectF calculateNewWorldRectForBottomEdge(const QRectF &rect) const;
    QRectF calculateNewWorldRectForLeftEdge(const QRectF &rect) const;

signals:
    void edgeChanged();
    void targetItemChanged();
    void targetEdgeChanged();
    void offsetChanged();

private slots:
    void variationStatesAdded(QSet<Hueloom::Canvas::ObjectState *> states);
    void variationStatesRemoved(QSet<Hueloom::Canvas::ObjectState *> states);
    void calculateItemConstraints();

private:
    void connectSignals();
    void registerDependentProperties();
    void connectTargetItemState();
    void disconnectTargetItemState();
    bool hasOppositeAnchor() const;

    // Guarded: an anchor kept past its item or variation reads them as null.
    QPointer<BaseItem> m_owningItem;
    QPointer<Variation> m_workingVariation;
    Edge m_edge = Undefined;
    QPointer<BaseItem> m_targetItem;
    ObjectPointer<BaseItemState> m_targetState;
    Edge m_targetEdge = Undefined;
    float m_offset = 0.0f;
};

using EdgeAnchorSP = ObjectPointer<EdgeAnchor>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::EdgeAnchorSP)
