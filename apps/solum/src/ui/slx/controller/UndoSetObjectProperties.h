/*
 * Declares the undo commands that set a property on parts, lights or plain objects. The template
 * base holds the values and the redo, undo and merge steps; a derived form supplies skips() to
 * leave objects out, refresh() to update what is on screen, and a mergeWith() that accepts its own
 * type only. The old values are not known until the stack first runs the command.
 */
#pragma once

#include "model/base/Object.h"
#include "model/slx/Light.h"
#include "model/slx/PartState.h"

#include <QUndoCommand>
#include <QVariant>
#include <QVector>

namespace Hueloom {
namespace Solum {
namespace UI {

class ProjectController;

// Sets one property to one value on a list of objects; each object gets its
// own previous value back on undo. The three forms differ in the objects
// they leave alone and in what they refresh, and never merge with each other.
template <typename T>
class UndoSetPropertiesBase : public QUndoCommand
{
public:
    // Nothing is read from or written to the objects here. A mergeId of -1 is Qt's mark for a
    // command that never merges.
    UndoSetPropertiesBase(ProjectController *controller, QVector<ObjectPointer<T>> objects, const QString &property,
                          const QString &label, QVariant value, QUndoCommand *parent, int mergeId)
        : QUndoCommand(parent)
        , m_controller(controller)
        , m_objects(std::move(objects))
        , m_property(property)
        , m_newValue(std::move(value))
        , m_mergeId(mergeId)
    {
        // Forms the text shown for the step: the label "Colour" gives "Change Colour".
        setText(QStringLiteral("Change ") + label);
    }

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeId; }

    const QVector<ObjectPointer<T>> &objects() const { return m_objects; }
    const QString &property() const { return m_property; }
    const QVariant &newValue() const { return m_newValue; }

protected:
    // Asked for each object before it is written, on redo and undo alike, and never with a null
    // pointer.
    virtual bool skips(const ObjectPointer<T> &object) const = 0;
    // Called at the end of each redo and undo, even if all objects were skipped.
    virtual void refresh() = 0;
    // Returns false and changes nothing unless the objects and the property are the same.
    bool mergeFrom(const UndoSetPropertiesBase &other);
    // Entry i of values belongs to object i.
    void apply(const QVector<QVariant> &values);

    // Not owned, and used without a null check, so the controller must outlive the command.
    ProjectController *m_controller;
    QVector<ObjectPointer<T>> m_objects;
    QString m_property;
    // Empty until the first redo, then one entry for each object; merging leaves it alone.
    QVector<QVariant> m_oldValues;
    QVariant m_newValue;
    int m_mergeId;
};

class UndoSetPartProperties : public UndoSetPropertiesBase<PartState>
{
public:
    UndoSetPartProperties(ProjectController *controller, QVector<PartStateSP> objects, const QString &property,
                          const QString &label, QVariant value, QUndoCommand *parent, int mergeId)
        : UndoSetPropertiesBase(controller, std::move(objects), property, label, std::move(value), parent, mergeId)
    {
    }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    bool skips(const PartStateSP &state) const override;
    void refresh() override;
};

class UndoSetLightProperties : public UndoSetPropertiesBase<LightState>
{
public:
    // Takes no parent, unlike the other two forms, so it is built as a command of its own and not
    // as a child of another.
    UndoSetLightProperties(ProjectController *controller, QVector<LightStateSP> objects, const QString &property,
                           const QString &label, QVariant value, int mergeId)
        : UndoSetPropertiesBase(controller, std::move(objects), property, label, std::move(value), nullptr, mergeId)
    {
    }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    bool skips(const LightStateSP &state) const override;
    void refresh() override;
};

class UndoSetObjectProperties : public UndoSetPropertiesBase<Object>
{
public:
    UndoSetObjectProperties(ProjectController *controller, QVector<ObjectSP> objects, const QString &property,
                            const QString &label, QVariant value, QUndoCommand *parent, int mergeId)
        : UndoSetPropertiesBase(controller, std::move(objects), property, label, std::move(value), parent, mergeId)
    {
    }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    bool skips(const ObjectSP &) const override { return false; }
    void refresh() override;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
