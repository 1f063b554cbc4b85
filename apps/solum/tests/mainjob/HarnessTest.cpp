// The test harness itself: X servers of their own for runs beside each
// other, and cases run as an unprivileged user that find a folder they can
// write and leave nothing behind.
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

TEST(HarnessTest, RunsBesideEachOtherGetAnXServerOfTheirOwn)
{
    // Each command checks its server while the other's runs too.
    const QString check
        = QStringLiteral("echo \"$DISPLAY $HUELOOM_XVFB_PID\"; sleep 1; test -S \"/tmp/.X11-unix/X${DISPLAY#:}\"");
    QProcess first;
    QProcess second;
    for (QProcess *process : {&first, &second})
        process->start(QStringLiteral(HUELOOM_SOURCE_DIR "/scripts/with-xvfb.sh"),
                       {QStringLiteral("sh"), QStringLiteral("-c"), check});
    QStringList displays;
    QStringList servers;
    for (QProcess *process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        const QStringList printed
            = QString::fromUtf8(process->readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(printed.size(), 2) << printed.join(QLatin1Char(' ')).toStdString();
        displays << printed.at(0);
        servers << printed.at(1);
    }
    EXPECT_TRUE(displays.at(0).startsWith(QLatin1Char(':'))) << displays.at(0).toStdString();
    EXPECT_NE(displays.at(0), displays.at(1));
    // The server process is gone (its display number may already serve a
    // run that started since).
    for (const QString &server : servers)
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + server)) << "the server ends with its command";
}

// The server can miss the signal that ends it (one that arrives just before
// it goes back to waiting sleeps until its next timer, minutes on); a stopped
// server never acts on it, and the run still ends, with the command's status,
// and takes the server with it.
TEST(HarnessTest, AServerThatIgnoresTheSignalToEndStillEndsWithItsCommand)
{
    QProcess run;
    run.start(QStringLiteral(HUELOOM_SOURCE_DIR "/scripts/with-xvfb.sh"),
              {QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("echo $HUELOOM_XVFB_PID; kill -STOP $HUELOOM_XVFB_PID; exit 3")});
    ASSERT_TRUE(run.waitForFinished(30000)) << "the run waits for a server that does not end";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 3) << run.readAllStandardError().toStdString();
    const QString server = QString::fromUtf8(run.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(server.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + server)) << "the server ends with its command";
}

TEST(HarnessTest, UnprivilegedCasesWriteTheirOwnFolderAndLeaveNothing)
{
    // A temporary folder as a test run's: searchable by all, writable by its owner alone.
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QByteArray kept = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(base.path()));
    TestSupport::runUnprivileged([] {
        QTemporaryDir own;
        ASSERT_TRUE(own.isValid()) << QDir::tempPath().toStdString();
        QFile file(own.path() + QStringLiteral("/written"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write("x"), 1);
        // Left on purpose: the child leaves without its destructors.
        QTemporaryDir left;
        left.setAutoRemove(false);
        EXPECT_TRUE(left.isValid());
    });
    qputenv("TMPDIR", kept);
    EXPECT_TRUE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

} // namespace
