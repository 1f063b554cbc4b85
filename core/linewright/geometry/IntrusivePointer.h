#pragma once

#include "geometry/UniquePointer.h"

#include <QExplicitlySharedDataPointer>

#include <type_traits>
#include <utility>

namespace Oberline {
namespace Linewright {

// The ordinary shared handle of paths, shapes and styles. The count lives in the
// object (QSharedData) and is atomic, so handles may be released on any thread.
template <class T>
class IntrusivePointer : public QExplicitlySharedDataPointer<T>
{
    using Base = QExplicitlySharedDataPointer<T>;

public:
    IntrusivePointer() noexcept = default;
    explicit IntrusivePointer(T *p) noexcept
        : Base(p)
    {
    }
    IntrusivePointer(const IntrusivePointer &other) noexcept = default;
    IntrusivePointer(IntrusivePointer &&other) noexcept
        : Base(std::move(other))
    {
    }
    // Shares the object; the unique handle keeps its own reference.
    IntrusivePointer(const UniquePointer<T> &other) noexcept
        : Base(other)
    {
    }
    template <class X, typename = std::enable_if_t<std::is_convertible<X *, T *>::value && !std::is_same<X, T>::value>>
    IntrusivePointer(const IntrusivePointer<X> &other) noexcept
        : Base(static_cast<T *>(other.data()))
    {
    }
    template <class X, typename = std::enable_if_t<std::is_convertible<X *, T *>::value && !std::is_same<X, T>::value>>
    IntrusivePointer(const UniquePointer<X> &other) noexcept
        : Base(static_cast<T *>(other.data()))
    {
    }

    IntrusivePointer &operator=(const IntrusivePointer &other) noexcept
    {
        Base::operator=(other);
        return *this;
    }
    IntrusivePointer &operator=(IntrusivePointer &&other) noexcept
    {
        Base::swap(other);
        return *this;
    }
    IntrusivePointer &operator=(const UniquePointer<T> &other) noexcept
    {
        Base::operator=(other);
        return *this;
    }
    IntrusivePointer &operator=(T *p) noexcept
    {
        Base::operator=(p);
        return *this;
    }
};

} // namespace Linewright
} // namespace Oberline
