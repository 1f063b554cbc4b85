#pragma once

#include "model/base/Singleton.h"

#include <QList>
#include <QObject>
#include <QString>

namespace Hueloom {

class IProgressListener;

namespace Canvas {

class Document;
class Project;

// Makes a self-contained copy of a canvas project: every resource it draws on
// from elsewhere is copied into the copy and every reference redirected to
// the copy; the result is a folder or an archive.
class Consolidator : public QObject, public Singleton<Consolidator>
{
    Q_OBJECT

public:
    enum Mode
    {
        ConsolidateOnlyLinks = 0,
        ConsolidateUsedVariants = 1,
        ConsolidateRepositories = 2
    };
    Q_ENUM(Mode)

    explicit Consolidator(QObject *parent = nullptr);
    ~Consolidator() override;

    // The path of the consolidated project (the archive when compressing);
    // empty on failure. A result with a message is a success with a warning.
    Q_INVOKABLE QString consolidate(const Hueloom::Canvas::Project *sourceProject, const QString &targetPath,
                                    bool compress, const QList<int> &resourceTypesToConsolidate,
                                    Hueloom::Canvas::Consolidator::Mode mode, QString &errorMessage,
                                    const Hueloom::Canvas::Document *onlyThisDocument,
                                    Hueloom::IProgressListener *listener);
    Q_INVOKABLE QString consolidate(const Hueloom::Canvas::Project *sourceProject, const QString &targetPath,
                                    bool compress, const QList<int> &resourceTypesToConsolidate,
                                    Hueloom::Canvas::Consolidator::Mode mode, QString &errorMessage,
                                    const Hueloom::Canvas::Document *onlyThisDocument);
    Q_INVOKABLE QString consolidate(const Hueloom::Canvas::Project *sourceProject, const QString &targetPath,
                                    bool compress, const QList<int> &resourceTypesToConsolidate,
                                    Hueloom::Canvas::Consolidator::Mode mode, QString &errorMessage);
};

} // namespace Canvas
} // namespace Hueloom
