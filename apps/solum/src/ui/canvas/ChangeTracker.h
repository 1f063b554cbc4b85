#pragma once

#include "model/base/Object.h"
#include "ui/canvas/TrackableProperty.h"

#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

#include <memory>

class QUndoCommand;

namespace Hueloom {
namespace Canvas {
namespace UI {

// Watches the trackable properties of registered objects and turns each
// change into an undo command, which it hands over through
// commandGenerated(); the undo stack takes it at once.
class ChangeTracker : public QObject
{
    Q_OBJECT

public:
    explicit ChangeTracker(const TrackablePropertyTable *table);
    ~ChangeTracker() override;

    void registerObject(QObject *object, QObject *parent);
    void unregisterObject(QObject *object, QObject *parent);

    void startInteractiveChange(QObject *object, int commandId);
    // Throws std::runtime_error when the object's interactive mode is off.
    void stopInteractiveChange(QObject *object);

    void disableSlxAutoSave() { ++m_autoSaveBlock; }
    void enableSlxAutoSave() { --m_autoSaveBlock; }
    bool isSlxAutoSaveBlocked() const { return m_autoSaveBlock > 0; }

    bool setTrackingBlocked(bool blocked);
    bool isTrackingBlocked() const { return m_trackingBlocked; }

    QUndoCommand *takePendingCommand();
    bool isTracked(QObject *object) const { return m_tracked.contains(object); }
    int interactiveCount() const { return m_interactiveCount; }

signals:
    void commandGenerated();

private slots:
    void onObjectChanged(const QString &property);

private:
    // What registering needs of a class, resolved once per class: its list,
    // the list's properties by index, and its change signal.
    // A property read without looking its type up again on every read.
    struct ResolvedProperty
    {
        QMetaProperty property;
        int type = QMetaType::UnknownType;
        void (*call)(QObject *, QMetaObject::Call, int, void **) = nullptr;
        int index = -1; // in the metaobject that declares it
        // Whether a value read can be an object to track as well; most are
        // plain values and need no look at their type.
        bool mayHoldObject = false;
    };

    struct ClassInfo
    {
        const TrackablePropertyList *list = nullptr;
        QVector<ResolvedProperty> properties;
        int changedSignal = -1;
    };

    struct TrackedObject
    {
        QPointer<QObject> object;
        // The values of the class's list, in its order; kept in the record
        // itself, as most lists are short and a project has many objects.
        QVarLengthArray<QVariant, 16> snapshot;
        int interactiveNesting = 0;
        int commandId = -1;
        int registrationCount = 1;
    };

    const ClassInfo &classOf(const QObject *object) const;
    static QVariant read(QObject *object, const ResolvedProperty &property);
    const TrackablePropertyList *listOf(const QObject *object) const { return classOf(object).list; }
    QList<QObject *> heldObjects(QObject *object) const;
    void handle(TrackedObject &record, QObject *sender, const TrackableProperty &entry, bool multi);

    const TrackablePropertyTable *m_table;
    mutable QHash<const QMetaObject *, ClassInfo> m_classes;
    QHash<QObject *, QSharedPointer<TrackedObject>> m_tracked;
    std::unique_ptr<QUndoCommand> m_pending;
    int m_interactiveCount = 0;
    int m_autoSaveBlock = 0;
    bool m_trackingBlocked = false;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
