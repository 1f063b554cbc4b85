/*
 * Keeps an edge of one item on a line derived from an edge of another item. A change of the
 * offset, or of the size or world transform of the target's state, runs calculateItemConstraints,
 * which works out a new world box and writes it into the owning item's state in the working
 * variation. The edge has to be set before the target and the target edge, because a new edge
 * clears both. The fields are guarded by the object's mutex, which is released before states are
 * measured or moved, since those calls take locks of their own and can signal back into this
 * class.
 */
#include "model/canvas/obedgeanchor.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obvariation.h"

#include <QQmlEngine>
#include <QtGlobal>

namespace Hueloom {
namespace Canvas {

EdgeAnchor::EdgeAnchor(BaseItem *owningItem)
    : m_owningItem(owningItem)
{
    // The working variation is looked up once, here. Without an item or a sheet it stays null, and
    // the anchor then finds no states to follow or to move.
    if (owningItem) {
        if (SheetItem *sheet = owningItem->owningSheetPtr())
            m_workingVariation = sheet->workingVariation();
    }
    registerDependentProperties();
    connectSignals();
    // The item holds its anchors by counted pointers and they have no parent,
    // so QML, which is handed them by the item's invokables, must never
    // collect one.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

EdgeAnchor::~EdgeAnchor()
{
    ObjectMutexLocker locker(mutex());
    m_targetState = nullptr;
}

void EdgeAnchor::registerDependentProperties()
{
    // setEdge resets these three along with the edge, so they are registered as depending on it.
    QSet<QString> dependents = getDependentProperties(QStringLiteral("edge"));
    dependents << QStringLiteral("targetItem") << QStringLiteral("targetEdge") << QStringLiteral("offset");
    addDependentProperties(QStringLiteral("edge"), dependents);
}

void EdgeAnchor::connectSignals()
{
    // Direct connections run the slot in the emitting thread before the emit returns, so the item
    // has already been moved when the offset's change signal comes back.
    connect(this, &EdgeAnchor::offsetChanged, this, &EdgeAnchor::calculateItemConstraints, Qt::DirectConnection);
    if (Variation *variation = m_workingVariation.data()) {
        connect(variation, &Variation::statesAdded, this, &EdgeAnchor::variationStatesAdded, Qt::DirectConnection);
        connect(variation, &Variation::statesRemoved, this, &EdgeAnchor::variationStatesRemoved, Qt::DirectConnection);
    }
}

// Read without the lock because the pointer is set in the constructor and not reassigned
// afterwards.
BaseItem *EdgeAnchor::owningItem() const
{
    return m_owningItem.data();
}

EdgeAnchor::Edge EdgeAnchor::edge() const
{
    return lockedProperty(m_edge);
}

BaseItem *EdgeAnchor::targetItem() const
{
    ObjectMutexLocker locker(mutex());
    return m_targetItem.data();
}

EdgeAnchor::Edge EdgeAnchor::targetEdge() const
{
    return lockedProperty(m_targetEdge);
}

float EdgeAnchor::offset() const
{
    return lockedProperty(m_offset);
}

void EdgeAnchor::setEdge(Edge edge)
{
    ObjectMutexLocker locker(mutex());
    // Setting the same edge again keeps the target; a different edge starts over with no target
    // and a zero offset.
    if (edge == m_edge)
        return;
    m_edge = edge;
    disconnectTargetItemState();
    m_targetItem = nullptr;
    m_targetEdge = Undefined;
    m_offset = 0.0f;
    locker.unlock();
    emit edgeChanged();
    emit targetItemChanged();
    emit targetEdgeChanged();
    // This also triggers calculateItemConstraints, which returns at once because the target edge
    // has just become Undefined.
    emit offsetChanged();
    notifyPropertyChanged(QStringLiteral("_edge"));
}

void EdgeAnchor::setTargetItem(BaseItem *targetItem)
{
    ObjectMutexLocker locker(mutex());
    BaseItem *current = m_targetItem.data();
    if (targetItem == current)
        return;
    if (current)
        disconnectTargetItemState();
    m_targetItem = targetItem;
    locker.unlock();
    // Runs after the unlock because connectTargetItemState takes the lock itself and gives it up
    // while it asks the variation.
    if (targetItem)
        connectTargetItemState();
    emit targetItemChanged();
    notifyPropertyChanged(QStringLiteral("_targetItem"));
}

void EdgeAnchor::setTargetEdge(Edge targetEdge)
{
    ObjectMutexLocker locker(mutex());
    if (targetEdge == m_targetEdge || m_edge == Undefined)
        return;
    const bool vertical = m_edge == Top || m_edge == Bottom;
    const bool targetVertical = targetEdge == Top || targetEdge == Bottom;
    const bool targetHorizontal = targetEdge == Right || targetEdge == Left;
    // An edge can be tied only to one of the same axis; a mismatch is stored as Undefined, which
    // switches the anchor off. With edge Top, a target edge of Bottom is kept, while Left becomes
    // Undefined.
    m_targetEdge = (vertical ? targetVertical : targetHorizontal) ? targetEdge : Undefined;
    locker.unlock();
    emit targetEdgeChanged();
    notifyPropertyChanged(QStringLiteral("_targetEdge"));
}

void EdgeAnchor::setOffset(float offset)
{
    // Exact comparison: a NaN on either side counts as a change.
    updateProperty(m_offset, offset, &EdgeAnchor::offsetChanged, QStringLiteral("offset"));
}

// Called without the lock: the variation is asked for the state unlocked,
// since the target's changes reach this anchor while the target is locked.
void EdgeAnchor::connectTargetItemState()
{
    ObjectMutexLocker locker(mutex());
    const QPointer<Variation> variation = m_workingVariation;
    const QPointer<BaseItem> target = m_targetItem;
    locker.unlock();
    const ObjectPointer<BaseItemState> state = (variation && target)
                                                   ? variation->getStateFor<BaseItemState>(target.data(), false)
                                                   : ObjectPointer<BaseItemState>();
    locker.relock();
    // The target may have been replaced while the lock was released, in which case the state found
    // belongs to the old one and is dropped. An unchanged state is left alone too, so its signals
    // are not connected twice.
    if (m_targetItem != target || state == m_targetState)
        return;
    disconnectTargetItemState();
    m_targetState = state;
    // Without a state nothing is connected until variationStatesAdded reports one for the target.
    if (!state)
        return;
    if (auto *rendered = qobject_cast<RenderedItemState *>(state.data()))
        connect(rendered, &RenderedItemState::sizeChanged, this, &EdgeAnchor::calculateItemConstraints);
    connect(state->worldTransform(), &Transform::objectChanged, this, &EdgeAnchor::calculateItemConstraints);
}

// The caller holds the lock. The state and its world transform are separate senders, so both are
// disconnected, and that must happen before m_targetState is cleared because it is the way to
// reach them.
void EdgeAnchor::disconnectTargetItemState()
{
    if (!m_targetState)
        return;
    disconnect(m_targetState.data(), nullptr, this, nullptr);
    disconnect(m_targetState->worldTransform(), nullptr, this, nullptr);
    m_targetState = nullptr;
}

void EdgeAnchor::variationStatesAdded(QSet<ObjectState *> states)
{
    ObjectMutexLocker locker(mutex());
    BaseItem *target = m_targetItem.data();
    locker.unlock();
    if (!target)
        return;
    for (ObjectState *state : states) {
        // One match is enough, since connectTargetItemState asks the variation for the state
        // instead of using this one.
        if (state && state->owningObject() == target) {
            connectTargetItemState();
            return;
        }
    }
}

void EdgeAnchor::variationStatesRemoved(QSet<ObjectState *> states)
{
    ObjectMutexLocker locker(mutex());
    // The target item itself is kept, so a state added for it later connects the anchor again.
    if (m_targetState && states.contains(m_targetState.data()))
        disconnectTargetItemState();
}

float EdgeAnchor::getAnchoringPoint() const
{
    ObjectMutexLocker locker(mutex());
    const Edge edge = m_edge;
    const Edge targetEdge = m_targetEdge;
    const ObjectPointer<BaseItemState> targetState = m_targetState;
    const double offset = double(m_offset);
    // The target is read without this lock: its own changes reach us while
    // it is locked, so holding ours here would invert the order.
    locker.unlock();
    if (edge == Undefined || targetEdge == Undefined || !targetState)
        return 0.0f;
    const QRectF box = targetState->worldBoundingBox();
    // A positive offset pushes the edge towards the inside of the owning item. With the target's
    // top at 100 and an offset of 10, a Top edge goes to 110 and a Bottom edge to 90.
    const double f = (edge == Bottom || edge == Right) ? -1.0 : 1.0;
    switch (targetEdge) {
    case Top:
        return float(box.top() + f * offset);
    case Bottom:
        return float(box.top() + box.height() + f * offset);
    case Right:
        return float(box.left() + box.width() + f * offset);
    case Left:
        return float(box.left() + f * offset);
    case Undefined:
        break;
    }
    return 0.0f;
}

EdgeAnchor::Edge EdgeAnchor::getCorrespondingEdge(Edge edge)
{
    switch (edge) {
    case Top:
        return Bottom;
    case Bottom:
        return Top;
    case Right:
        return Left;
    case Left:
        return Right;
    case Undefined:
        break;
    }
    return Undefined;
}

// Decides between stretching and moving: an item also anchored on the opposite edge keeps that
// edge and changes size, otherwise it keeps its size and moves.
bool EdgeAnchor::hasOppositeAnchor() const
{
    BaseItem *owner = m_owningItem.data();
    return owner && !owner->getEdgeAnchor(getCorrespondingEdge(edge())).isNull();
}

QRectF EdgeAnchor::calculateNewWorldRectForTopEdge(const QRectF &rect) const
{
    const double a = getAnchoringPoint();
    if (qFuzzyCompare(rect.top(), a))
        return rect;
    QRectF result = rect;
    if (hasOppositeAnchor()) {
        // The clamp keeps the height from going negative. For a box from 10 to 60, a point of 20
        // gives height 40 and a point of 80 gives top 60 with height 0; without an opposite anchor
        // the point 20 moves the box to 20 to 70.
        const double top = qMin(a, rect.bottom());
        result.setTop(top);
        result.setHeight(rect.bottom() - top);
    } else {
        result.moveTop(a);
    }
    return result;
}

// For a box from 10 to 60 and a point of 100, an opposite anchor stretches the height to 90, and
// without one the top moves to 50. A point above the top gives height 0 when stretching.
QRectF EdgeAnchor::calculateNewWorldRectForBottomEdge(const QRectF &rect) const
{
    const double a = getAnchoringPoint();
    if (qFuzzyCompare(rect.top() + rect.height(), a))
        return rect;
    QRectF result = rect;
    if (hasOppositeAnchor())
        result.setHeight(qMax(a, rect.top()) - rect.top());
    else
        result.moveTop(a - rect.height());
    return result;
}

// Works like the bottom edge along x: with left 0, width 40 and a point of 30, the width becomes
// 30 or the box moves to left -10.
QRectF EdgeAnchor::calculateNewWorldRectForRightEdge(const QRectF &rect) const
{
    const double a = getAnchoringPoint();
    if (qFuzzyCompare(rect.left() + rect.width(), a))
        return rect;
    QRectF result = rect;
    if (hasOppositeAnchor())
        result.setWidth(qMax(a, rect.left()) - rect.left());
    else
        result.moveLeft(a - rect.width());
    return result;
}

QRectF EdgeAnchor::calculateNewWorldRectForLeftEdge(const QRectF &rect) const
{
    const double a = getAnchoringPoint();
    if (qFuzzyCompare(rect.left(), a))
        return rect;
    QRectF result = rect;
    if (hasOppositeAnchor()) {
        // A point beyond the right side stops there and leaves a width of 0, as for the top edge.
        const double left = qMin(a, rect.right());
        result.setLeft(left);
        result.setWidth(rect.right() - left);
    } else {
        result.moveLeft(a);
    }
    return result;
}

void EdgeAnchor::calculateItemConstraints()
{
    ObjectMutexLocker locker(mutex());
    const Edge edge = m_edge;
    if (edge == Undefined || m_targetEdge == Undefined)
        return;
    const QPointer<Variation> variation = m_workingVariation;
    const QPointer<BaseItem> owner = m_owningItem;
    // The owner's and the target's states are locked by their own calls;
    // this lock stays a leaf.
    locker.unlock();
    if (!variation || !owner)
        return;
    const ObjectPointer<BaseItemState> state = variation->getStateFor<BaseItemState>(owner.data(), false);
    if (!state)
        return;

    // A point that is not a number (a NaN offset) would leave the item at
    // NaN for good: it stays where it is instead.
    if (!qIsFinite(getAnchoringPoint()))
        return;

    const QRectF before = state->worldBoundingBox();
    QRectF after;
    switch (edge) {
    case Top:
        after = calculateNewWorldRectForTopEdge(before);
        break;
    case Bottom:
        after = calculateNewWorldRectForBottomEdge(before);
        break;
    case Right:
        after = calculateNewWorldRectForRightEdge(before);
        break;
    case Left:
        after = calculateNewWorldRectForLeftEdge(before);
        break;
    case Undefined:
        return;
    }

    Transform *world = state->worldTransform();
    if (auto *rendered = qobject_cast<RenderedItemState *>(state.data())) {
        // Placed by the corner even when rotated; both sides are divided by
        // the x scale.
        world->setPosition(QVector2D(float(after.left()), float(after.top())));
        const double k = world->scale().x();
        // Dividing by a zero scale would give a size that is not finite, so only the position is
        // updated then.
        if (k != 0.0)
            rendered->setSize(QSizeF(after.width() / k, after.height() / k));
        return;
    }

    const QVector2D position = world->position();
    // The mean of the two side movements is how far the centre moved. If left goes from 0 to 10
    // while right stays at 40, the position shifts by 5.
    const double dx = ((after.left() - before.left()) + (after.right() - before.right())) * 0.5;
    const double dy = ((after.top() - before.top()) + (after.bottom() - before.bottom())) * 0.5;
    world->setPosition(position + QVector2D(float(dx), float(dy)));
    const QRectF local = state->localBoundingBox();
    // The edge functions change a single axis, so the scale is taken from the width if that
    // changed and from the height otherwise, and applied to both axes. A new width of 30 over a
    // local width of 20 gives 1.5.
    const double k = qFuzzyCompare(after.width(), before.width()) ? after.height() / local.height()
                                                                  : after.width() / local.width();
    // An empty local box makes the quotient infinite or NaN; the old scale stays then.
    if (qIsFinite(k))
        world->setScale(QVector2D(float(k), float(k)));
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obedgeanchor.cpp"
