/*
 * Judges the logger set-up by its output: a test redirects standard error to a file, configures
 * log4cplus, logs one record per level and counts what arrived. The configuration lives in
 * log4cplus's default hierarchy, which the whole process shares, so the fixture resets it before
 * and after each test. Reading a capture also ends it.
 */
#include "base/Logging.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <log4cplus/hierarchy.h>

#include <gtest/gtest.h>

namespace {

// Sends file descriptor 2 to a file for as long as it lives.
class StderrCapture
{
public:
    // Redirecting the descriptor and not a stream catches std::cerr, stdio and direct writes
    // alike. The flushes send text that is already buffered to its old target, so it does not turn
    // up in the capture.
    explicit StderrCapture(const QString &path)
        : m_path(path)
    {
        std::cerr.flush();
        std::fflush(stderr);
        m_saved = ::dup(2);
        // Truncation matters when a test captures to the same path twice: the second capture
        // starts empty.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }

    // Standard error is put back first, so the file is complete when read and later output is not
    // in it. A second call finds nothing to restore and reads the file again.
    std::string text()
    {
        restore();
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().toStdString();
    }

private:
    void restore()
    {
        // The value -1 marks a finished capture, because both text and the destructor come here.
        if (m_saved < 0)
            return;
        // Without these flushes, buffered records would go to the real standard error and be
        // missing from the file.
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    QString m_path;
    int m_saved = -1;
};

void logEveryLevel(const char *loggerName)
{
    // The named logger gets no level of its own, so the level set on the root logger decides which
    // records pass.
    log4cplus::Logger logger = log4cplus::Logger::getInstance(loggerName);
    LOG4CPLUS_TRACE(logger, "trace record");
    LOG4CPLUS_DEBUG(logger, "debug record");
    LOG4CPLUS_INFO(logger, "info record");
    LOG4CPLUS_WARN(logger, "warn record");
    LOG4CPLUS_ERROR(logger, "error record");
}

int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Appenders left by an earlier test would otherwise add records of their own and upset the
        // counts.
        log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
    }
    void TearDown() override { log4cplus::Logger::getDefaultHierarchy().resetConfiguration(); }

    std::string folder() const { return QFile::encodeName(m_dir.path()).toStdString(); }
    QString capturePath() const { return m_dir.filePath(QStringLiteral("stderr.txt")); }

    // The built-in level is INFO, so the two lower levels must be absent. Exactly one of each
    // other record also rules out an appender attached twice.
    void expectBuiltInLevels(const std::string &text)
    {
        EXPECT_EQ(1, count(text, "info record")) << text;
        EXPECT_EQ(1, count(text, "warn record")) << text;
        EXPECT_EQ(1, count(text, "error record")) << text;
        EXPECT_EQ(0, count(text, "debug record")) << text;
        EXPECT_EQ(0, count(text, "trace record")) << text;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LoggingTest, DefaultConfigurationText)
{
    const std::string expected = "log4cplus.rootLogger=INFO, STDERR\n"
                                 "log4cplus.appender.STDERR=log4cplus::ConsoleAppender\n"
                                 "log4cplus.appender.STDERR.logToStdErr=true\n"
                                 "log4cplus.appender.STDERR.ImmediateFlush=true\n";
    // The four lines have 34 + 53 + 43 + 46 characters, line ends included.
    EXPECT_EQ(176u, std::strlen(Hueloom::kDefaultLoggerConfig));
    EXPECT_EQ(expected, Hueloom::kDefaultLoggerConfig);
}

TEST_F(LoggingTest, WithoutFileInfoAndAboveReachStderr)
{
    StderrCapture capture(capturePath());
    Hueloom::init_oberline_logger(folder());
    logEveryLevel("Test.Logging");
    expectBuiltInLevels(capture.text());
}

TEST_F(LoggingTest, FolderNamedLikeTheFileFallsBackToBuiltIn)
{
    // The name exists but cannot be read as a properties file, so a mere check for existence would
    // not be enough to choose it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("logger.properties")));
    StderrCapture capture(capturePath());
    Hueloom::init_oberline_logger(folder());
    logEveryLevel("Test.Logging");
    expectBuiltInLevels(capture.text());
}

TEST_F(LoggingTest, FileBesideTheProgramWins)
{
    const QString logPath = m_dir.filePath(QStringLiteral("out.log"));
    QFile file(m_dir.filePath(QStringLiteral("logger.properties")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This configuration differs from the built-in one in both level and target, so a debug record
    // in out.log shows which of the two is in force.
    file.write("log4cplus.rootLogger=DEBUG, FILE\n"
               "log4cplus.appender.FILE=log4cplus::FileAppender\n"
               "log4cplus.appender.FILE.File="
               + QFile::encodeName(logPath)
               + "\n"
                 "log4cplus.appender.FILE.ImmediateFlush=true\n");
    // Closing writes out the buffered text before the logger reads the file.
    file.close();

    // A folder text that already ends in "/" works the same.
    for (const std::string &dir : {folder(), folder() + "/"}) {
        // Removes the first round's log, so the second cannot pass on old records.
        QFile::remove(logPath);
        StderrCapture capture(capturePath());
        Hueloom::init_oberline_logger(dir);
        logEveryLevel("Test.Logging");
        // The word "record" is in every message, so zero means that nothing at all went to
        // standard error.
        EXPECT_EQ(0, count(capture.text(), "record"));

        // Closes the file appender before its log is read, and lets the next round start
        // unconfigured.
        log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << dir;
        const std::string text = log.readAll().toStdString();
        EXPECT_EQ(1, count(text, "debug record")) << text;
        EXPECT_EQ(1, count(text, "error record")) << text;
        EXPECT_EQ(0, count(text, "trace record")) << text;
    }
}

TEST_F(LoggingTest, ConfigureFromTextReconfiguresInPlace)
{
    StderrCapture capture(capturePath());
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    // Configuring again replaces the appender rather than adding a second.
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    logEveryLevel("Test.Logging");
    Hueloom::configure_oberline_logger("log4cplus.rootLogger=ERROR, STDERR\n"
                                       "log4cplus.appender.STDERR=log4cplus::ConsoleAppender\n"
                                       "log4cplus.appender.STDERR.logToStdErr=true\n");
    logEveryLevel("Test.Logging");
    const std::string text = capture.text();
    // The first pass at INFO gives info, warn and error; the second at ERROR adds just one more
    // error. That makes 1, 1 and 2.
    EXPECT_EQ(1, count(text, "info record")) << text;
    EXPECT_EQ(1, count(text, "warn record")) << text;
    EXPECT_EQ(2, count(text, "error record")) << text;
    EXPECT_EQ(0, count(text, "debug record")) << text;
}

TEST_F(LoggingTest, QStringGoesInAsLocal8Bit)
{
    // The text has a zero character in the middle, so output that stopped at a terminator would
    // lose "end". The expected bytes are computed because the local encoding depends on the
    // system.
    const QString text = QString::fromUtf8("caf\xc3\xa9 ") + QChar(0) + QStringLiteral("end");
    std::ostringstream stream;
    stream << text;
    const QByteArray local = text.toLocal8Bit();
    EXPECT_EQ(std::string(local.constData(), std::size_t(local.size())), stream.str());

    StderrCapture capture(capturePath());
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    log4cplus::Logger logger = log4cplus::Logger::getInstance("Test.Logging");
    // The macro builds its message with a stream, so the same output operator serves inside log
    // statements.
    LOG4CPLUS_INFO(logger, "path " << QStringLiteral("/tmp/x"));
    EXPECT_EQ(1, count(capture.text(), "path /tmp/x"));
}
