/*
 * Writes one property on a list of objects, remembers what each held before, and puts those values
 * back on undo. Both directions go through apply(), which sets the values, updates the project
 * once and then announces each changed object, and end in refresh(), where each form renders or
 * updates what its objects affect. Successive commands for the same objects and property fold into
 * the first one, so a whole drag undoes in one step.
 */
#include "ui/slx/controller/UndoSetObjectProperties.h"

#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "ui/slx/controller/ProjectController.h"

namespace Hueloom {
namespace Solum {
namespace UI {

template <typename T>
void UndoSetPropertiesBase<T>::redo()
{
    const QByteArray name = m_property.toUtf8();
    // Read on the first run only, so a later redo keeps the first values. A null object still gets
    // an entry, which keeps the list in step with m_objects.
    if (m_oldValues.isEmpty())
        for (const ObjectPointer<T> &object : m_objects)
            m_oldValues.append(object ? object->property(name.constData()) : QVariant());
    QVector<QVariant> values;
    for (int i = 0; i < m_objects.size(); ++i)
        values.append(m_newValue);
    apply(values);
    refresh();
}

template <typename T>
void UndoSetPropertiesBase<T>::apply(const QVector<QVariant> &values)
{
    // The project's derived lists and its repository are brought up to date
    // once for the whole step, not once per object: a drag pushes many steps.
    const QByteArray name = m_property.toUtf8();
    QVector<ObjectSP> changed;
    for (int i = 0; i < m_objects.size(); ++i) {
        const ObjectPointer<T> &object = m_objects[i];
        if (!object || skips(object))
            continue;
        object->setProperty(name.constData(), values.value(i));
        changed.append(ObjectSP(object));
    }
    if (changed.isEmpty())
        return;
    // Runs after all values are set and before any signal, so that listeners find the project's
    // lists already up to date.
    if (ProjectSP project = m_controller->project())
        project->handleLooksChange();
    for (const ObjectSP &object : changed)
        emit m_controller->propertyChanged(object, m_property);
}

template <typename T>
void UndoSetPropertiesBase<T>::undo()
{
    apply(m_oldValues);
    refresh();
}

template <typename T>
bool UndoSetPropertiesBase<T>::mergeFrom(const UndoSetPropertiesBase &other)
{
    if (other.m_objects.size() != m_objects.size())
        return false;
    // Compares addresses position by position: the same objects in another order do not merge.
    for (int i = 0; i < m_objects.size(); ++i)
        if (other.m_objects[i].data() != m_objects[i].data())
            return false;
    if (other.m_property != m_property)
        return false;
    // Only the new value is taken over. If a value goes from 10 to 20 and then to 30, the first
    // command holds old 10 and new 20, the second old 20 and new 30; merged they hold 10 and 30,
    // and undo returns to 10.
    m_newValue = other.m_newValue;
    return true;
}

// The member bodies live in this file, so each type used must be instantiated here. A form for
// another type fails to link without its own line.
template class UndoSetPropertiesBase<PartState>;
template class UndoSetPropertiesBase<LightState>;
template class UndoSetPropertiesBase<Object>;

bool UndoSetPartProperties::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    // The cast keeps the forms apart even if two of them were given the same merge id.
    auto *same = dynamic_cast<const UndoSetPartProperties *>(other);
    return same && mergeFrom(*same);
}

bool UndoSetPartProperties::skips(const PartStateSP &state) const
{
    // A state without a part counts as unlocked and is written.
    PartSP part = state->part();
    return part && part->isLocked();
}

void UndoSetPartProperties::refresh()
{
    const bool materials = m_property == QLatin1String("material") || m_property == QLatin1String("isCollapsed");
    m_controller->refreshParts(materials ? 8 : 0);
}

bool UndoSetLightProperties::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    auto *same = dynamic_cast<const UndoSetLightProperties *>(other);
    return same && mergeFrom(*same);
}

bool UndoSetLightProperties::skips(const LightStateSP &state) const
{
    LightSP light = state->light();
    return light && light->isLockedEffective();
}

void UndoSetLightProperties::refresh()
{
    // The effective colours are renewed before the render that follows, and for the working look
    // alone.
    if (ProjectSP project = m_controller->project())
        if (LookSP working = project->workingLook())
            working->updateEffectiveColors();
    m_controller->renderProject();
    m_controller->notifyLightPropertyChanged();
}

bool UndoSetObjectProperties::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    auto *same = dynamic_cast<const UndoSetObjectProperties *>(other);
    return same && mergeFrom(*same);
}

void UndoSetObjectProperties::refresh()
{
    m_controller->renderProject();
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
