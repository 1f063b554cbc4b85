/*
 * Attaches an appender to a named log4cplus logger and keeps the level and text of its messages in
 * a vector that tests can query or wait on. Logging threads enter through the nested appender,
 * which stores the entry under the recorder's mutex and then signals the condition. The queries
 * take the same mutex, and destruction detaches the appender and restores the logger's level.
 */
#pragma once

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace HueloomTest {

// Collects the messages of one named logger (at every level) while it lives;
// safe to feed from any thread.
class LogRecorder
{
public:
    explicit LogRecorder(const std::string &loggerName)
        : logger(log4cplus::Logger::getInstance(loggerName))
        , appender(new Appender(this))
    {
        // This is the logger's own level, possibly NOT_SET, in which case restoring it makes the
        // logger inherit from its parent again. It must be read before the next line overwrites
        // it.
        previousLevel = logger.getLogLevel();
        logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
        logger.addAppender(appender);
    }

    ~LogRecorder()
    {
        logger.removeAppender(appender);
        logger.setLogLevel(previousLevel);
        std::lock_guard<std::mutex> lock(mutex);
        // The appender is reference counted and may outlive this object if someone else still
        // holds it, so its back pointer is cleared.
        static_cast<Appender *>(appender.get())->owner = nullptr;
    }

    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    // The texts in the order they came.
    QStringList messages() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList texts;
        for (const auto &entry : recorded)
            texts.append(QString::fromStdString(entry.second));
        return texts;
    }

    // The texts of one level only.
    QStringList messages(log4cplus::LogLevel level) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList texts;
        for (const auto &entry : recorded) {
            if (entry.first == level)
                texts.append(QString::fromStdString(entry.second));
        }
        return texts;
    }

    // Whether any text starts with prefix.
    bool contains(const QString &prefix) const
    {
        // messages() locks and returns a copy, so this method must not hold the mutex itself:
        // std::mutex is not recursive.
        for (const QString &message : messages()) {
            if (message.startsWith(prefix))
                return true;
        }
        return false;
    }

    // Counts whole-text matches: with "load" and "load done" recorded, count("load") gives 1 while
    // countContaining("load") gives 2.
    int count(const std::string &text) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto &entry : recorded)
            n += entry.second == text ? 1 : 0;
        return n;
    }

    // An empty part is found in any text, so it counts all messages.
    int countContaining(const std::string &part) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto &entry : recorded)
            n += entry.second.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Blocks (on a condition, not a poll) until a message equal to text has
    // been recorded; false after the time-out.
    bool waitFor(const std::string &text, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate scans everything recorded so far, so a message that came before the call
        // succeeds at once, and a wake-up for another text just goes back to waiting.
        return changed.wait_for(lock, timeout, [&] {
            for (const auto &entry : recorded) {
                if (entry.second == text)
                    return true;
            }
            return false;
        });
    }

private:
    class Appender : public log4cplus::Appender
    {
    public:
        explicit Appender(LogRecorder *owner)
            : owner(owner)
        {
        }
        // log4cplus expects the most derived destructor to call destructorImpl(), since it calls
        // the virtual close(), which can no longer reach this class from the base destructor.
        ~Appender() override { destructorImpl(); }
        void close() override { }

        LogRecorder *owner;

    protected:
        void append(const log4cplus::spi::InternalLoggingEvent &event) override
        {
            LogRecorder *target = nullptr;
            {
                if (!owner)
                    return;
                std::lock_guard<std::mutex> lock(owner->mutex);
                target = owner;
                target->recorded.emplace_back(event.getLogLevel(), event.getMessage());
            }
            // Notified after the lock is released, so that a woken waiter does not block on the
            // mutex straight away.
            target->changed.notify_all();
        }
    };

    log4cplus::Logger logger;
    log4cplus::SharedAppenderPtr appender;
    log4cplus::LogLevel previousLevel = log4cplus::NOT_SET_LOG_LEVEL;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<log4cplus::LogLevel, std::string>> recorded;
};

} // namespace HueloomTest
