#pragma once

// What the benchmarks that start the real program share: its start as a
// user's first, and the product's sample project to start it on.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Builds the sample into `folder` and gives its project file, or an empty
// path when the runner built none. The exported pictures are no part of the
// project as a user gets it: `exported` sees their folder before it goes.
inline QString buildSampleProject(const QString &folder, const std::function<void(const QDir &)> &exported = {})
{
    QProcess runner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder);
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    runner.setProcessEnvironment(environment);
    runner.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)});
    if (!runner.waitForFinished(180000))
        runner.kill();
    const QString printed = QString::fromUtf8(runner.readAllStandardOutput());
    const QString built
        = QRegularExpression(QStringLiteral("Sample project saved in (.*)\n")).match(printed).captured(1);
    if (built.isEmpty())
        return {};
    QDir pictures(built + QStringLiteral("/Export"));
    if (exported)
        exported(pictures);
    pictures.removeRecursively();
    return built + QStringLiteral("/Project.hulm");
}

// Readies `process` for a start of the program with fresh settings: home,
// settings and runtime folders in `dir`, and a log at dir/app.log whose
// lines start with the program's milliseconds since it started. Nothing
// reads its output, as a full pipe would stop it from quitting. Gives the
// program to start.
inline QString prepareFreshStart(const QTemporaryDir &dir, QProcess &process)
{
    for (const char *folder : {"home/Documents", "config", "runtime"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(folder)));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString log = dir.filePath(QStringLiteral("app.log"));
    QFile config(dir.filePath(QStringLiteral("logger.properties")));
    config.open(QIODevice::WriteOnly);
    config.write("log4cplus.rootLogger=WARN, FILE\nlog4cplus.logger.UI.QML.WindowController=DEBUG\n"
                 "log4cplus.logger.UI.ApplicationController=DEBUG\n"
                 "log4cplus.appender.FILE=log4cplus::FileAppender\nlog4cplus.appender.FILE.ImmediateFlush=true\n"
                 "log4cplus.appender.FILE.layout=log4cplus::PatternLayout\n"
                 "log4cplus.appender.FILE.layout.ConversionPattern=%r %-5p %c - %m%n\n"
                 "log4cplus.appender.FILE.File="
                 + QFile::encodeName(log) + "\n");
    config.close();
    const QString program = dir.filePath(QStringLiteral("HueloomApp"));
    QFile::link(QStringLiteral(HUELOOM_APP_PATH), program);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return program;
}
