#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Oberline {
namespace Breakpad {

// The main thread's message queue: other threads post, the main thread waits.
class ThreadMessageQueue
{
public:
    enum Type
    {
        Quit
    };

    struct Message
    {
        Type type;
        int parameter;
    };

    void post(Type type, int parameter)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back({type, parameter});
        }
        m_ready.notify_one();
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
    }

    Message wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_messages.empty(); });
        const Message message = m_messages.front();
        m_messages.pop_front();
        return message;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Message> m_messages;
};

} // namespace Breakpad
} // namespace Oberline
