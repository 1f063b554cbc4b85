#pragma once

#include <QList>
#include <QPair>

class QAction;
class QObject;

namespace Hueloom {
namespace UI {

class ActionManager;

// The actions one target binds to its own slots while it is active. Slot
// signatures are SLOT() texts ("1about()"); the list keeps the pointers, so
// they must be string literals.
class ActionConnectionList
{
public:
    explicit ActionConnectionList(ActionManager *manager);
    ~ActionConnectionList();

    void connectAction(QAction *action, const char *slot);
    void connectNamedAction(const QString &id, const char *slot);
    // Binds every listed action to receiver, or unbinds and disables them all
    // when receiver is null.
    void connectTo(QObject *receiver);
    bool isEmpty() const { return m_bindings.isEmpty(); }

    ActionManager *manager() const { return m_manager; }

private:
    QList<QPair<QAction *, const char *>> m_bindings;
    ActionManager *m_manager;
};

} // namespace UI
} // namespace Hueloom
