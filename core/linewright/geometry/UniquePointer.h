#pragma once

#include <QExplicitlySharedDataPointer>

#include <type_traits>
#include <utility>

namespace Oberline {
namespace Linewright {

// Handle returned by factories for an object nobody else references yet. Same
// representation and counting as IntrusivePointer; the count lives in the object.
template <class T>
class UniquePointer : public QExplicitlySharedDataPointer<T>
{
    using Base = QExplicitlySharedDataPointer<T>;

public:
    UniquePointer() noexcept = default;
    explicit UniquePointer(T *p) noexcept
        : Base(p)
    {
    }
    UniquePointer(const UniquePointer &other) noexcept = default;
    UniquePointer(UniquePointer &&other) noexcept
        : Base(std::move(other))
    {
    }
    template <class X, typename = std::enable_if_t<std::is_convertible<X *, T *>::value && !std::is_same<X, T>::value>>
    UniquePointer(const UniquePointer<X> &other) noexcept
        : Base(static_cast<T *>(other.data()))
    {
    }

    UniquePointer &operator=(const UniquePointer &other) noexcept
    {
        Base::operator=(other);
        return *this;
    }
    UniquePointer &operator=(UniquePointer &&other) noexcept
    {
        Base::swap(other);
        return *this;
    }
    UniquePointer &operator=(T *p) noexcept
    {
        Base::operator=(p);
        return *this;
    }
};

} // namespace Linewright
} // namespace Oberline
