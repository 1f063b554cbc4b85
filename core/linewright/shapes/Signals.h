#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Oberline {
namespace Linewright {

class ConnectionBase;

// A source of notifications without QObject. Each signal and each receiver
// heads an intrusive list of its connections, newest first.
class SignalBase
{
public:
    SignalBase() = default;
    // A copy starts without connections.
    SignalBase(const SignalBase &other)
        : m_active(other.m_active)
    {
    }
    SignalBase &operator=(const SignalBase &other);
    // Connections still linked lose their signal, so neither side is reached after it is gone.
    virtual ~SignalBase();

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isConnected() const { return m_first != nullptr; }
    ConnectionBase *firstConnection() const { return m_first; }

protected:
    // Cleared when the signal is destroyed, so a delivery in progress can stop.
    std::shared_ptr<bool> aliveFlag() const { return m_alive; }

private:
    friend class ConnectionBase;

    ConnectionBase *m_first = nullptr;
    bool m_active = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// An object that can be notified; owns its connections.
class Receiver
{
public:
    Receiver() = default;
    Receiver(const Receiver &) { }
    Receiver &operator=(const Receiver &other);
    virtual ~Receiver();

    void disconnect();
    ConnectionBase *firstConnection() const { return m_first; }

private:
    friend class ConnectionBase;

    ConnectionBase *m_first = nullptr;
};

// One link between a signal and a receiver, in both lists.
class ConnectionBase
{
public:
    ConnectionBase() = default;
    ConnectionBase(const ConnectionBase &) = delete;
    ConnectionBase &operator=(const ConnectionBase &) = delete;
    // Unlinks from both lists.
    virtual ~ConnectionBase();

    void link(Receiver *receiver);
    void unlink(Receiver *receiver);
    void link(SignalBase *signal);
    void unlink(SignalBase *signal);

    SignalBase *signal() const { return m_signal; }
    Receiver *receiver() const { return m_receiver; }
    ConnectionBase *nextOfReceiver() const { return m_nextOfReceiver; }
    ConnectionBase *nextOfSignal() const { return m_nextOfSignal; }
    ConnectionBase *previousOfSignal() const { return m_previousOfSignal; }

private:
    ConnectionBase *m_nextOfReceiver = nullptr;
    ConnectionBase *m_previousOfReceiver = nullptr;
    SignalBase *m_signal = nullptr;
    ConnectionBase *m_nextOfSignal = nullptr;
    ConnectionBase *m_previousOfSignal = nullptr;
    Receiver *m_receiver = nullptr;
};

// Suspends a signal for a scope; nested blockers restore in reverse order.
class SignalBlocker
{
public:
    explicit SignalBlocker(SignalBase *signal);
    SignalBlocker(const SignalBlocker &) = delete;
    SignalBlocker &operator=(const SignalBlocker &) = delete;
    ~SignalBlocker();

private:
    bool m_saved;
    SignalBase *m_signal;
};

// A typed signal. Delivery walks the list from its head (newest connection
// first), skips while inactive, and survives receivers that disconnect or
// destroy themselves, other receivers or the signal during the call.
template <typename... Args>
class Signal : public SignalBase
{
public:
    class Connection : public ConnectionBase
    {
    public:
        explicit Connection(std::function<void(Args...)> slot)
            : m_slot(std::move(slot))
        {
        }
        void call(Args... args) const { m_slot(args...); }

    private:
        std::function<void(Args...)> m_slot;
    };

    Signal() = default;
    Signal(const Signal &other)
        : SignalBase(other)
    {
    }
    ~Signal() override
    {
        // Our connections belong to their receivers; they only lose this signal.
    }

    // The connection is owned by the receiver and goes with it.
    Connection *connect(Receiver *receiver, std::function<void(Args...)> slot)
    {
        if (!receiver)
            return nullptr;
        Connection *c = new Connection(std::move(slot));
        c->link(this);
        c->link(receiver);
        return c;
    }

    void notify(Args... args)
    {
        if (!isActive())
            return;
        std::vector<ConnectionBase *> pending;
        for (ConnectionBase *c = firstConnection(); c; c = c->nextOfSignal())
            pending.push_back(c);
        const std::shared_ptr<bool> alive = aliveFlag();
        for (ConnectionBase *c : pending) {
            // Skip connections that went away during an earlier call.
            bool linked = false;
            for (ConnectionBase *l = firstConnection(); l && !linked; l = l->nextOfSignal())
                linked = l == c;
            if (!linked)
                continue;
            static_cast<Connection *>(c)->call(args...);
            if (!*alive)
                return;
        }
    }
};

} // namespace Linewright
} // namespace Oberline
