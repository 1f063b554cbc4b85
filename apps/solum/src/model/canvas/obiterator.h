#pragma once

namespace Hueloom {

// A walk over elements of type T.
template <typename T>
class Iterator
{
public:
    Iterator() = default;
    Iterator(const Iterator &) = default;
    Iterator &operator=(const Iterator &) = default;
    virtual ~Iterator() = default;

    // Restarts the walk at its first element.
    virtual void first() = 0;
    virtual void next() = 0;
    // True when no element is current.
    virtual bool done() const = 0;
    // Valid only while done() is false.
    virtual T &current() const = 0;

    T *operator->() const { return &current(); }
    T &operator*() const { return current(); }
    T &operator++()
    {
        next();
        return current();
    }
    T &operator++(int)
    {
        T &before = current();
        next();
        return before;
    }
};

} // namespace Hueloom
