/*
 * Keeps the two linked lists that tie signals to receivers. A connection can sit in one list on
 * each side, and link() and unlink() update its neighbours and the list heads in constant time. A
 * dying signal only detaches its connections, while a dying receiver deletes its own.
 */
#include "shapes/Signals.h"

namespace Oberline {
namespace Linewright {

SignalBase &SignalBase::operator=(const SignalBase &other)
{
    // Existing connections and the alive flag stay with this object; only the active state is
    // taken over.
    m_active = other.m_active;
    return *this;
}

SignalBase::~SignalBase()
{
    *m_alive = false;
    // Each unlink moves m_first on to the next connection, which ends the loop.
    while (m_first)
        m_first->unlink(this);
}

Receiver &Receiver::operator=(const Receiver &)
{
    // Connections are not copied, and this receiver keeps those it has.
    return *this;
}

Receiver::~Receiver()
{
    disconnect();
}

void Receiver::disconnect()
{
    while (m_first) {
        ConnectionBase *c = m_first;
        // The destructor unlinks it from both lists; unlink first all the same,
        // so a connection type that forgets cannot stall this loop.
        c->unlink(this);
        delete c;
    }
}

ConnectionBase::~ConnectionBase()
{
    if (m_signal)
        unlink(m_signal);
    if (m_receiver)
        unlink(m_receiver);
}

void ConnectionBase::link(Receiver *receiver)
{
    if (!receiver)
        return;
    // A connection has room for one receiver, so linking it again moves it.
    if (m_receiver)
        unlink(m_receiver);
    m_nextOfReceiver = receiver->m_first;
    m_previousOfReceiver = nullptr;
    if (receiver->m_first)
        receiver->m_first->m_previousOfReceiver = this;
    receiver->m_first = this;
    m_receiver = receiver;
}

void ConnectionBase::unlink(Receiver *receiver)
{
    if (!receiver || m_receiver != receiver)
        return;
    if (receiver->m_first == this)
        receiver->m_first = m_nextOfReceiver;
    if (m_previousOfReceiver)
        m_previousOfReceiver->m_nextOfReceiver = m_nextOfReceiver;
    // In a list A, B, C, removing B makes A point to C and C back to A.
    if (m_nextOfReceiver)
        m_nextOfReceiver->m_previousOfReceiver = m_previousOfReceiver;
    m_nextOfReceiver = m_previousOfReceiver = nullptr;
    m_receiver = nullptr;
}

void ConnectionBase::link(SignalBase *signal)
{
    if (!signal)
        return;
    if (m_signal)
        unlink(m_signal);
    m_nextOfSignal = signal->m_first;
    m_previousOfSignal = nullptr;
    if (signal->m_first)
        signal->m_first->m_previousOfSignal = this;
    signal->m_first = this;
    m_signal = signal;
}

void ConnectionBase::unlink(SignalBase *signal)
{
    // A signal that does not hold this connection is ignored, so its list stays intact.
    if (!signal || m_signal != signal)
        return;
    if (signal->m_first == this)
        signal->m_first = m_nextOfSignal;
    if (m_previousOfSignal)
        m_previousOfSignal->m_nextOfSignal = m_nextOfSignal;
    if (m_nextOfSignal)
        m_nextOfSignal->m_previousOfSignal = m_previousOfSignal;
    m_nextOfSignal = m_previousOfSignal = nullptr;
    m_signal = nullptr;
}

SignalBlocker::SignalBlocker(SignalBase *signal)
    : m_saved(signal ? signal->isActive() : true)
    , m_signal(signal)
{
    if (m_signal)
        m_signal->setActive(false);
}

SignalBlocker::~SignalBlocker()
{
    // Puts back the saved state, not simply true: a signal already off before the block stays off.
    // The signal must outlive the blocker, which holds a plain pointer.
    if (m_signal)
        m_signal->setActive(m_saved);
}

} // namespace Linewright
} // namespace Oberline
