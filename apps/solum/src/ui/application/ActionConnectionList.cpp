/*
 * Records pairs of action and slot, then binds them to one receiver or unbinds them together.
 * connectAction() and connectNamedAction() only fill the list; no signal is connected until
 * connectTo(). Calling connectTo() again moves the actions to the new receiver.
 */
#include "ActionConnectionList.h"

#include "ActionManager.h"
#include "base/Logging.h"

#include <QAction>
#include <QVariant>

#include <cstring>

namespace Hueloom {
namespace UI {

namespace {

void debug(const QString &text)
{
    static const log4cplus::Logger logger = log4cplus::Logger::getInstance("UI.ActionManager");
    if (logger.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
        LOG4CPLUS_DEBUG(logger, text);
}

} // namespace

ActionConnectionList::ActionConnectionList(ActionManager *manager)
    : m_manager(manager)
{
}

ActionConnectionList::~ActionConnectionList() = default;

void ActionConnectionList::connectAction(QAction *action, const char *slot)
{
    // Nulls are dropped here, so connectTo() can use each stored action without a check. The list
    // keeps plain pointers, so an action must still exist whenever connectTo() runs.
    if (!action) {
        debug(QStringLiteral("ActionConnectionList::connectAction: null action for slot ") + QString::fromLatin1(slot));
        return;
    }
    debug(QStringLiteral("ActionConnectionList::connectAction: connect ") + action->objectName()
          + QStringLiteral(" to slot ") + QString::fromLatin1(slot));
    m_bindings.append(qMakePair(action, slot));
}

void ActionConnectionList::connectNamedAction(const QString &id, const char *slot)
{
    connectAction(m_manager ? m_manager->findAction(id) : nullptr, slot);
}

void ActionConnectionList::connectTo(QObject *receiver)
{
    for (const auto &binding : m_bindings) {
        QAction *action = binding.first;
        const char *slot = binding.second;
        // A checkable action with a slot such as "1show(bool)" uses toggled(bool); "1about()" uses
        // triggered() even on a checkable action.
        const bool toggled = action->isCheckable() && std::strstr(slot, "(bool)");
        if (receiver) {
            debug(QStringLiteral("    connect ") + action->text() + QStringLiteral(" to ") + QString::fromLatin1(slot));
            action->setProperty("connectedTo", QString::fromLatin1(receiver->metaObject()->className())
                                                   + QLatin1Char(' ') + receiver->objectName() + QLatin1Char(' ')
                                                   + QString::fromLatin1(slot));
        } else {
            debug(QStringLiteral("    disconnect ") + action->text());
            action->setProperty("connectedTo", QString());
        }
        // The null receiver and method remove every connection of this signal, whoever made it.
        // That keeps repeated calls from firing a slot twice, but also means that of two bindings
        // of one action to the same signal only the last stays connected.
        if (toggled)
            QObject::disconnect(action, SIGNAL(toggled(bool)), nullptr, nullptr);
        else
            QObject::disconnect(action, SIGNAL(triggered()), nullptr, nullptr);
        if (receiver) {
            action->setEnabled(true);
            if (toggled)
                QObject::connect(action, SIGNAL(toggled(bool)), receiver, slot);
            else
                QObject::connect(action, SIGNAL(triggered()), receiver, slot);
        } else {
            action->setEnabled(false);
        }
    }
}

} // namespace UI
} // namespace Hueloom
