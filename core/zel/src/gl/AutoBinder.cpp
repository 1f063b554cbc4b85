/*
 * Ties GL state to a C++ scope: constructors change the state and destructors put it back. The
 * binding guard unbinds when its bind reported success. The two capability guards read the current
 * state before changing it and pass that reading to a shared restore helper.
 */
#include "gl/AutoBinder.h"

#include "gl/Bindable.h"
#include "gl/GLFunctions.h"

#include <QtGlobal>

namespace Oberline {
namespace Zel {

namespace {

bool isCapabilityEnabled(unsigned capability)
{
    // Without the entry point the capability reads as disabled, so the guards then restore to
    // disabled.
    return zgl::glIsEnabled && zgl::glIsEnabled(capability) != 0;
}

void restoreCapability(unsigned capability, bool enabled)
{
    if (enabled) {
        if (zgl::glEnable)
            zgl::glEnable(capability);
    } else if (zgl::glDisable) {
        zgl::glDisable(capability);
    }
}

} // namespace

AutoBinder::AutoBinder(Bindable *object)
{
    start(object);
}

AutoBinder::AutoBinder(QSharedPointer<Bindable> object)
{
    start(object.data());
}

void AutoBinder::start(Bindable *object)
{
    _object = object;
    _bound = false;
    if (!object) {
        qDebug("AutoBinder tried to bind NULL object");
        return;
    }
    _bound = object->bind();
}

AutoBinder::~AutoBinder()
{
    // A bind that failed left nothing to undo, so unbind() is skipped.
    if (_bound && _object)
        _object->unbind();
}

AutoBinder &AutoBinder::operator=(const AutoBinder &other)
{
    _object = other._object;
    _bound = other._bound;
    return *this;
}

// The state is read in the initialiser list, before the body changes it. Nested guards rely on
// this: an inner one finds the capability on and leaves it on.
AutoEnabler::AutoEnabler(unsigned capability)
    : _wasEnabled(isCapabilityEnabled(capability))
    , _capability(capability)
{
    if (zgl::glEnable)
        zgl::glEnable(capability);
}

AutoEnabler::~AutoEnabler()
{
    restoreCapability(_capability, _wasEnabled);
}

AutoEnabler &AutoEnabler::operator=(const AutoEnabler &other)
{
    _wasEnabled = other._wasEnabled;
    _capability = other._capability;
    return *this;
}

AutoDisabler::AutoDisabler(unsigned capability)
    : _wasEnabled(isCapabilityEnabled(capability))
    , _capability(capability)
{
    if (zgl::glDisable)
        zgl::glDisable(capability);
}

AutoDisabler::~AutoDisabler()
{
    restoreCapability(_capability, _wasEnabled);
}

AutoDisabler &AutoDisabler::operator=(const AutoDisabler &other)
{
    _wasEnabled = other._wasEnabled;
    _capability = other._capability;
    return *this;
}

} // namespace Zel
} // namespace Oberline
