#pragma once

#include <QObject>

namespace Oberline {
namespace Zel {

// What every GL wrapper that is made current by binding offers, so generic code
// (the scope guards) can bind and unbind it without knowing its kind. Always the
// second base, after QObject.
class Bindable
{
public:
    Bindable() = default;
    Bindable(const Bindable &) { }
    Bindable &operator=(const Bindable &) { return *this; }
    virtual ~Bindable() = default;

    virtual bool bind() = 0;
    virtual bool unbind() = 0;
};

} // namespace Zel
} // namespace Oberline

// Classes with their own meta-object answer qt_metacast("Bindable").
Q_DECLARE_INTERFACE(Oberline::Zel::Bindable, "Bindable")
