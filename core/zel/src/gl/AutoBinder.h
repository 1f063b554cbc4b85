#pragma once

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class Bindable;

// Binds an object for the lifetime of the guard. The guard does not remember
// what was bound before: afterwards the target holds what unbind() leaves.
// The object is not kept alive by the guard.
class AutoBinder
{
public:
    explicit AutoBinder(Bindable *object);
    explicit AutoBinder(QSharedPointer<Bindable> object);
    AutoBinder(const AutoBinder &) = default;
    ~AutoBinder();
    AutoBinder &operator=(const AutoBinder &other);

    bool isBound() const { return _bound; }

private:
    void start(Bindable *object);

    Bindable *_object = nullptr;
    bool _bound = false;
};

// Switches a GL capability on for the lifetime of the guard, then restores it.
class AutoEnabler
{
public:
    explicit AutoEnabler(unsigned capability);
    AutoEnabler(const AutoEnabler &) = default;
    ~AutoEnabler();
    AutoEnabler &operator=(const AutoEnabler &other);

private:
    bool _wasEnabled = false;
    unsigned _capability = 0;
};

// Switches a GL capability off for the lifetime of the guard, then restores it.
class AutoDisabler
{
public:
    explicit AutoDisabler(unsigned capability);
    AutoDisabler(const AutoDisabler &) = default;
    ~AutoDisabler();
    AutoDisabler &operator=(const AutoDisabler &other);

private:
    bool _wasEnabled = false;
    unsigned _capability = 0;
};

} // namespace Zel
} // namespace Oberline
