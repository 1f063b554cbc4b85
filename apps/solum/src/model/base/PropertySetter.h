#pragma once

#include "model/base/ObjectMutex.h"

#include <QMutex>
#include <QPointF>
#include <QSizeF>
#include <QVector2D>
#include <QVector3D>
#include <QtGlobal>

#include <type_traits>
#include <utility>

namespace Hueloom {

// How a setter tells that a value did not change. Exact is operator== (a NaN
// never equals anything, so setting one always counts as a change).
struct ExactCompare
{
    template <typename A, typename B>
    bool operator()(const A &current, const B &value) const
    {
        return current == value;
    }
};

// Qt's fuzzy comparison, per component for vectors and sizes. Not templates,
// so that a stored part that converts to one of these types compares too.
struct FuzzyCompare
{
    bool operator()(float a, float b) const { return qFuzzyCompare(a, b); }
    bool operator()(double a, double b) const { return qFuzzyCompare(a, b); }
    bool operator()(const QVector2D &a, const QVector2D &b) const
    {
        return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y());
    }
    bool operator()(const QVector3D &a, const QVector3D &b) const
    {
        return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()) && qFuzzyCompare(a.z(), b.z());
    }
    bool operator()(const QSizeF &a, const QSizeF &b) const
    {
        return qFuzzyCompare(a.width(), b.width()) && qFuzzyCompare(a.height(), b.height());
    }
    bool operator()(const QPointF &a, const QPointF &b) const
    {
        return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y());
    }
};

// A resource handle as the stored part of a setter: two handles are the same
// when they name the same resource, and the new one is taken in with a strong
// copyFrom, which keeps the stored handle's own connections.
template <typename Handle>
struct HandleProperty
{
    Handle &handle;

    bool operator==(const Handle &other) const { return handle.stringIdentifier() == other.stringIdentifier(); }
    HandleProperty &operator=(const Handle &other)
    {
        handle.copyFrom(other, false);
        return *this;
    }
};

// Whether a setter's signals go out while it still holds the lock or once it
// has let go (the model's setters).
enum class SignalsAt
{
    UnderLock,
    AfterUnlock
};

// Whether a setter can move the value it replaces out of `Member` and let it
// go later. A stored part refers into its owner and cannot be re-seated, so
// it is neither move-constructible and move-assignable as a value is; what it
// replaces dies inside its own operator=. Trivially destructible values have
// nothing to let go.
template <typename Member>
constexpr bool replacedValueOutlivesLock
    = std::is_move_constructible<Member>::value &&std::is_move_assignable<Member>::value
      && !std::is_trivially_destructible<Member>::value;

// The body every notified setter shares: lock, compare, assign, announce.
// `member` may be a stored part (a small object that reads as the value and
// assigns through operator=). With the signals after the unlock, the value
// replaced (a material, a handle's pointer) dies only once the lock is let
// go and the signals are out: its destructor may lock other objects or
// signal. Returns whether the value changed.
template <typename Compare, SignalsAt when, typename Mutex, typename Member, typename Value, typename Announce>
bool setLockedProperty(Mutex &mutex, Member &&member, const Value &value, Announce &&announce)
{
    using Stored = std::remove_cv_t<std::remove_reference_t<Member>>;
    ObjectMutexLocker locker(mutex);
    if (Compare()(member, value))
        return false;
    if constexpr (when == SignalsAt::AfterUnlock && replacedValueOutlivesLock<Stored>) {
        const Stored replaced = std::exchange(member, value);
        locker.unlock();
        announce();
    } else {
        member = value;
        if (when == SignalsAt::AfterUnlock)
            locker.unlock();
        announce();
    }
    return true;
}

} // namespace Hueloom
