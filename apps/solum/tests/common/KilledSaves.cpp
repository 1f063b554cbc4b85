/*
 * Restarts the running test binary as a child process limited to one case, waits for its first
 * reported save, kills it after a random delay and then lets the caller check what is left at the
 * path. The children run one after another, and their standard output is the only channel through
 * which saves are counted. A child that does not start or never reports a save ends the whole run
 * early.
 */
#include "KilledSaves.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <random>

namespace KilledSaves {

int killWhileSaving(const QString &testName, const char *variable, const QString &path, const QString &scratch,
                    int kills, unsigned seed, int maxDelayMs, const std::function<void()> &check)
{
    EXPECT_TRUE(QDir().mkpath(scratch));
    // A longer run on demand, as a soak: HUELOOM_KILLED_SAVES=100.
    bool counted = false;
    const int asked = qEnvironmentVariableIntValue("HUELOOM_KILLED_SAVES", &counted);
    // Unset, non-numeric, zero or negative values keep the caller's count.
    if (counted && asked > 0)
        kills = asked;
    // One generator serves the whole run, so the same seed draws the same series of delays, from 0
    // up to and including maxDelayMs.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, maxDelayMs);
    int saves = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(variable), path);
        // What the killed child leaves in its temporary folder goes with the caller's.
        environment.insert(QStringLiteral("TMPDIR"), scratch);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + testName, QStringLiteral("--gtest_also_run_disabled_tests")});
        if (!child.waitForStarted(30000)) {
            ADD_FAILURE() << "the saving child did not start";
            return saves;
        }
        // The first save completes, then the kill comes at any moment of the next ones.
        QByteArray output;
        // Output is accumulated because a read may end inside a line: "sav" followed by "ed 1"
        // matches only once joined.
        while (!output.contains("saved ")) {
            if (!child.waitForReadyRead(60000)) {
                child.kill();
                child.waitForFinished(10000);
                ADD_FAILURE() << "no save came: " << output.toStdString() << child.readAllStandardError().toStdString();
                return saves;
            }
            output += child.readAllStandardOutput();
        }
        QThread::msleep(ulong(delay(random)));
        child.kill();
        EXPECT_TRUE(child.waitForFinished(30000));
        // Reports written between the last read and the kill are still in the pipe; without this
        // read they would be missing from the count.
        output += child.readAllStandardOutput();
        saves += output.count("saved ");
        check();
    }
    return saves;
}

} // namespace KilledSaves
