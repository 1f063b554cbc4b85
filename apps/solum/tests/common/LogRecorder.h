#pragma once

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace HueloomTest {

// Collects the messages of one named logger (at every level) while it lives.
class LogRecorder
{
public:
    explicit LogRecorder(const std::string &loggerName)
        : logger(log4cplus::Logger::getInstance(loggerName))
        , appender(new Appender(this))
    {
        previousLevel = logger.getLogLevel();
        logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
        logger.addAppender(appender);
    }

    ~LogRecorder()
    {
        logger.removeAppender(appender);
        logger.setLogLevel(previousLevel);
        static_cast<Appender *>(appender.get())->owner = nullptr;
    }

    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return recorded;
    }

    int count(const std::string &text) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto &message : recorded)
            n += message == text ? 1 : 0;
        return n;
    }

    int countContaining(const std::string &part) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto &message : recorded)
            n += message.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Blocks (on a condition, not a poll) until a message equal to text has
    // been recorded; false after the time-out.
    bool waitFor(const std::string &text, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] {
            for (auto const &message : recorded) {
                if (message == text)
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
        ~Appender() override { destructorImpl(); }
        void close() override { }

        LogRecorder *owner;

    protected:
        void append(const log4cplus::spi::InternalLoggingEvent &event) override
        {
            if (!owner)
                return;
            {
                std::lock_guard<std::mutex> lock(owner->mutex);
                owner->recorded.push_back(event.getMessage());
            }
            owner->changed.notify_all();
        }
    };

    log4cplus::Logger logger;
    log4cplus::SharedAppenderPtr appender;
    log4cplus::LogLevel previousLevel = log4cplus::NOT_SET_LOG_LEVEL;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> recorded;
};

} // namespace HueloomTest
