#pragma once

// Runs a script through the script runner, called through a link in a test
// folder so that it finds the folder's logger configuration beside itself.

#include "AppProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>

#include <functional>

namespace AppRun {

// The Python a test runs, kept in data/scripts beside the tests.
inline QByteArray pythonScript(const char *name)
{
    QFile file(QStringLiteral(HUELOOM_SOURCE_DIR "/apps/solum/tests/apprun/data/scripts/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "no script " << name;
    return file.readAll();
}

// The runner called through a link in the folder, so that it finds the
// folder's logger configuration beside itself.
struct RunnerRun
{
    int exitCode = -1; // -2 for a crash
    QString output;
    QString errors;
};

// `adjust` changes the run's environment from the folder's.
inline RunnerRun runScript(const AppFolder &folder, const QByteArray &source, const QStringList &arguments = {},
                           const std::function<void(QProcessEnvironment &)> &adjust = {})
{
    const QString runner = folder.path() + QStringLiteral("/HueloomScriptRunner");
    if (!QFileInfo::exists(runner))
        QFile::link(QStringLiteral(HUELOOM_SCRIPT_RUNNER), runner);
    QDir().mkpath(folder.path() + QStringLiteral("/scripts"));
    const QString path = folder.path() + QStringLiteral("/scripts/job.py");
    QFile script(path);
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        script.write(source);
    script.close();
    QProcess process;
    QProcessEnvironment environment = folder.environment();
    if (adjust)
        adjust(environment);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(runner, QStringList(path) + arguments);
    RunnerRun run;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The main job's export of a project into the folder's new folder of that
// name: its pictures by file name, each also saved as a screenshot.
inline QMap<QString, QImage> mainJobExport(const AppFolder &folder, const QString &projectFolder, const QString &name)
{
    QMap<QString, QImage> pictures;
    QFile script(QStringLiteral(HUELOOM_SAMPLE_SCRIPT));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read the main job's script";
        return pictures;
    }
    const QString output = folder.path() + QLatin1Char('/') + name;
    const RunnerRun run = runScript(folder, script.readAll(), {projectFolder, output});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
    for (const QString &file : QDir(output).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        pictures.insert(file, QImage(output + QLatin1Char('/') + file));
        saveScreenshot(pictures.last(), name + QLatin1Char('_') + QFileInfo(file).completeBaseName());
    }
    EXPECT_FALSE(pictures.isEmpty()) << run.output.toStdString() << run.errors.toStdString();
    return pictures;
}

// A small 3D project file (see writer/WriteSlxProject.cpp); false when the
// writer failed.
inline bool writeSlxProject(const QString &path)
{
    QProcess writer;
    writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {path});
    return writer.waitForFinished(60000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}

} // namespace AppRun
