/*
 * Runs the reporter's templates inside the test process, with dialog types that record their
 * arguments or throw in place of the real dialog. The reporter builds the dialog itself, so
 * results come back through static fields and through the captured log. Tests that need a crash
 * start the test client as a separate process before they enter the blocking reporter call, and
 * point XDG_RUNTIME_DIR at a temporary folder.
 */
#include "TestSupport.h"

#include "breakpad/CrashReporter.h"
#include "breakpad/StartUp.h"

#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <new>

#include <gtest/gtest.h>

using namespace CrashReporterTest;
using namespace Oberline::Breakpad;

namespace {

// Stands in for the report dialog: remembers what it was given and closes.
class RecordingDialog : public QDialog
{
public:
    RecordingDialog(const std::string &minidumpPath, const MinidumpMetaData &metadata)
    {
        // The values go to static fields because the reporter owns the instance and the test never
        // sees it. The zero timer fires from an event loop, so accept() comes after construction
        // has ended.
        ++shown;
        path = minidumpPath;
        start = metadata.startTime();
        stop = metadata.stopTime();
        QTimer::singleShot(0, this, &QDialog::accept);
    }
    // Shared by the whole process: a test that counts dialogs has to set this to 0 before it runs
    // the reporter.
    static int shown;
    static std::string path;
    static MinidumpMetaData::Time start;
    static MinidumpMetaData::Time stop;
};

int RecordingDialog::shown = 0;
std::string RecordingDialog::path;
MinidumpMetaData::Time RecordingDialog::start = 0;
MinidumpMetaData::Time RecordingDialog::stop = 0;

// Product and version reappear in the pipe name that the clients get, "Hueloom.2.2v3.BreakPad";
// change them together or client and reporter no longer meet.
MinidumpMetaData metadata()
{
    return MinidumpMetaData("Hueloom", "2.2v3", "Linux", "2017-04-24T22:50:12");
}

// Builds an argc/argv pair like the one main() gets. The pointers lead into m_words, so the object
// must outlive their use, and a copy would still point at the strings of its source.
struct Arguments
{
    explicit Arguments(const std::vector<std::string> &words)
        : m_words(words)
    {
        // Pointers are taken once m_words is complete, since adding words later could move the
        // strings. For an empty word, &word[0] is its ending zero, a valid empty argument.
        for (std::string &word : m_words)
            m_pointers.push_back(&word[0]);
        // argv[argc] is null by convention, and count() leaves it out: three words give a count of
        // 3 and four pointers.
        m_pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(m_words.size()); }
    char **vector() { return m_pointers.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char *> m_pointers;
};

// A dialog whose construction fails in the way the row asks.
int g_failure = 0;
// The reporter fixes the constructor's parameters, so the wanted failure comes in through
// g_failure: 1 throws std::bad_alloc, another value throws a base library exception with a user
// message.
class FailingDialog : public QDialog
{
public:
    FailingDialog(const std::string &, const MinidumpMetaData &)
    {
        if (g_failure == 1)
            throw std::bad_alloc();
        Oberline::Base::Exception exception;
        exception << Oberline::Base::ExceptionInfo<std::string>("UserMessage", "no dialog today");
        OBERLINE_THROW(exception);
    }
};

} // namespace

// Three kinds of exception get three different headings in the log, and runCrashReporter turns
// each into -1 instead of letting it out.
TEST(CrashReporter, WhatEscapesIsLoggedAndEndsInMinusOne)
{
    QTemporaryDir runtime;
    QTemporaryDir dumps;
    ScopedEnvironment folder("XDG_RUNTIME_DIR", runtime.path().toStdString());
    struct Row
    {
        const char *name;
        int failure;
        const char *heading;
    };
    const Row rows[] = {{"standard library", 1, "] Caught a top level exception... exiting\n"},
                        {"base library", 2, "] Caught a Oberline exception:\n"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        g_failure = row.failure;
        CapturedLog log;
        QProcess client;
        // Started first because runCrashReporter does not return before the client is gone. The
        // crash brings the reporter to its dialog, whose constructor then throws.
        client.start(CRASHREPORTER_TEST_CLIENT, {"crash", "Hueloom.2.2v3.BreakPad"});
        ASSERT_TRUE(client.waitForStarted(10000));
        Arguments arguments({"reporter", dumps.path().toStdString(), "1"});
        EXPECT_EQ(runCrashReporter<FailingDialog>("Hueloom", "Linux", "2017-04-24T22:50:12", arguments.count(),
                                                  arguments.vector()),
                  -1);
        client.waitForFinished(30000);
        EXPECT_EQ(log.count(row.heading), 1) << log.text();
        if (row.failure == 2) {
            EXPECT_EQ(log.count("User message is 'no dialog today'"), 1);
        }
    }
    // The program name alone makes a count of 1, so this fails on the arguments, before a dialog
    // or a client matters.
    Arguments none({"reporter"});
    CapturedLog log;
    EXPECT_EQ(runCrashReporter<FailingDialog>("Hueloom", "Linux", "", none.count(), none.vector()), -1);
    EXPECT_EQ(log.count("] Caught a Oberline Breakpad exception:\n"), 1);
    EXPECT_EQ(log.count("Incorrect number of arguments (1 provided)"), 2);
}

// The right count is 3, program name included; the rows lie on both sides of it with 1 and 4.
TEST(CrashReporter, WrongArgumentCountThrowsWithTheUsage)
{
    for (const std::vector<std::string> &words :
         {std::vector<std::string>{"/opt/reporter"}, std::vector<std::string>{"/opt/reporter", "a", "b", "c"}}) {
        SCOPED_TRACE(words.size());
        Arguments arguments(words);
        try {
            CrashReporter<RecordingDialog> reporter(metadata(), arguments.count(), arguments.vector());
            ADD_FAILURE() << "no exception";
        } catch (const Exception &exception) {
            // The usage line repeats argv[0], so it names the program the way it was called.
            EXPECT_EQ(exception.userMessage(), "Incorrect number of arguments (" + std::to_string(words.size())
                                                   + " provided)\nShould be /opt/reporter <minidump destination "
                                                     "directory> <interactive mode>");
            // The place of the throw travels with the exception as decorations; a null pointer
            // would mean that one was not attached.
            EXPECT_NE(exception.decorationValue<std::string>("ThrowFile"), nullptr);
            EXPECT_NE(exception.decorationValue<int>("ThrowLine"), nullptr);
            EXPECT_NE(exception.decorationValue<std::string>("ThrowFunction"), nullptr);
        }
    }
}

TEST(CrashReporter, InteractiveModeIsReadLikeAtoi)
{
    QTemporaryDir runtime;
    ScopedEnvironment folder("XDG_RUNTIME_DIR", runtime.path().toStdString());
    struct Row
    {
        const char *mode;
        bool interactive;
    };
    // The number must be exactly 1 after atoi's rules: leading blanks and zeros are skipped and
    // reading stops at the first other character, so "1x" gives 1, while "word" and "" give 0.
    const Row rows[] = {{"1", true},  {"01", true},    {" 1", true}, {"1x", true}, {"0", false},
                        {"2", false}, {"word", false}, {"", false},  {"-1", false}};
    CapturedLog log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        Arguments arguments({"reporter", runtime.path().toStdString(), row.mode});
        CrashReporter<RecordingDialog> reporter(metadata(), arguments.count(), arguments.vector());
        EXPECT_EQ(reporter.interactive(), row.interactive);
    }
    // The log shows the argument as typed, not the number read from it: "01" stays "01", and one
    // row has it.
    EXPECT_EQ(log.count("arg2: 01 (interactive mode)\n"), 1);
}

TEST(CrashReporter, InteractiveModeShowsTheDialogAfterTheClientHasGone)
{
    QTemporaryDir runtime;
    QTemporaryDir dumps;
    ScopedEnvironment folder("XDG_RUNTIME_DIR", runtime.path().toStdString());
    // If set, this variable would take precedence over the folder in the arguments, and the dump
    // would land elsewhere.
    ScopedEnvironment dumpFolder("OB_CRASH_DUMP_PATH", std::nullopt);
    RecordingDialog::shown = 0;
    CapturedLog log;

    Arguments arguments({"reporter", dumps.path().toStdString(), "1"});
    CrashReporter<RecordingDialog> reporter(metadata(), arguments.count(), arguments.vector());
    // The client waits for the socket, so it may start first.
    QProcess client;
    client.start(CRASHREPORTER_TEST_CLIENT, {"crash", "Hueloom.2.2v3.BreakPad"});
    ASSERT_TRUE(client.waitForStarted(10000));
    // Blocks until the client has crashed and the dialog has closed itself, so the checks below
    // see final values.
    EXPECT_EQ(reporter.run(), 0);
    client.waitForFinished(30000);
    EXPECT_EQ(client.exitStatus(), QProcess::CrashExit);

    const QStringList files = QDir(dumps.path()).entryList({"*.dmp"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << log.text();
    EXPECT_EQ(RecordingDialog::shown, 1);
    EXPECT_EQ(RecordingDialog::path, dumps.filePath(files[0]).toStdString());
    // Equal times are allowed, since a quick crash can fall into the same clock unit as the start.
    EXPECT_GE(RecordingDialog::stop, RecordingDialog::start);
    EXPECT_EQ(log.count("Exiting...0\n"), 1);
    // In this mode the dialog is in charge, and the reporter starts no upload by itself.
    EXPECT_EQ(log.count("Attempting minidump uploads"), 0);
}

// Declared by hand, so the signature must match the definition in the other source file. It stands
// outside the unnamed namespace because a function declared in there could not be linked from
// elsewhere.
bool crashReporterExceptionIsABaseException();

// The crash reporter's Exception.h, found first by its bare name, still reaches
// the base library's header (see headers/ExceptionHeader.cpp, which does not
// compile otherwise).
TEST(CrashReporter, ExceptionHeaderNamesTheBaseLibraryHeaderByItsFolder)
{
    EXPECT_TRUE(crashReporterExceptionIsABaseException());
}
