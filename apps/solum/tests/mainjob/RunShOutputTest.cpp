// ./run.sh keeps its standard output for what the script prints: the build's
// own lines go to standard error.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

TEST(RunShOutput, BuildStepsGoToStandardErrorAndTheScriptsLinesToStandardOutput)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A cmake that only says what it was asked, as a real build says its steps.
    const QString fakeCmake = folder.path() + QStringLiteral("/cmake");
    QFile cmake(fakeCmake);
    ASSERT_TRUE(cmake.open(QIODevice::WriteOnly));
    // "$*" joins the arguments with spaces, so a call such as "cmake --build dir" prints "[1/1]
    // build step --build dir" to the fake's own standard output.
    cmake.write("#!/bin/sh\necho \"[1/1] build step $*\"\n");
    // Closing writes out the buffered text; a file still open for writing could also be refused
    // for execution.
    cmake.close();
    ASSERT_TRUE(cmake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString script = folder.path() + QStringLiteral("/says.py");
    QFile source(script);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("print('only this')\n");
    source.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The folder goes in front so that a lookup of cmake finds the fake first; the rest of the
    // path stays for the shell's other tools.
    environment.insert(QStringLiteral("PATH"), folder.path() + QLatin1Char(':') + environment.value("PATH"));
    environment.insert(QStringLiteral("HUELOOM_BUILD"), QStringLiteral(HUELOOM_BUILD_DIR));
    environment.insert(QStringLiteral("HUELOOM_CCACHE_DIR"), folder.path() + QStringLiteral("/ccache"));
    environment.insert(QStringLiteral("TMPDIR"), folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    // A value inherited from the calling shell must not influence the run, because the checks
    // below need both cmake calls to happen.
    environment.remove(QStringLiteral("HUELOOM_NO_BUILD"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(HUELOOM_SOURCE_DIR "/run.sh"), {QStringLiteral("--script"), script});
    ASSERT_TRUE(run.waitForFinished(120000));
    // Reading drains the channel, so the text is kept for the failure messages and the later
    // checks.
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
    // The comparison is exact: a single build line leaking into standard output fails it.
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()), QStringLiteral("only this\n"));
    EXPECT_TRUE(errors.contains(QStringLiteral("[1/1] build step -S"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("[1/1] build step --build"))) << errors.toStdString();
}
