#pragma once

#include "model/brookhold/Resource.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace Hueloom {
namespace Canvas {

class Project;

// What the documents of a project opened from a folder may read: files
// below the project's folder and the user's own repositories (links
// resolved), and anything else only once the project is allowed to. Only
// what a document names goes through here; files a script opens by path do
// not. Projects that were never guarded read anything.
class OutsideReads : public QObject
{
    Q_OBJECT

public:
    static OutsideReads &instance();

    // From now on the project's documents read nothing outside `folder`
    // and the user's repositories, until allowed.
    static void guard(const Project *project, const QString &folder);
    // Allows (or refuses again) what lies outside. Allowing tells the
    // objects that were refused to look again.
    static void allow(const Project *project, bool allowed);
    static bool isAllowed(const Project *project);
    // A file or folder the user chose in the window is theirs to read, in
    // every project, whatever lies below a chosen folder.
    static void permitChosen(const QString &path);

    // Whether a document of the project may resolve a stored identifier: a
    // local file's identifier ("/file/...") is judged by its path before
    // anything there is listed or opened.
    static bool mayResolve(const Project *project, const QString &identifier, QObject *refused = nullptr);
    // Whether a document of the project may read the resource's file. An
    // object refused here or above is told (its slot `notifyVariantChanged`)
    // when the project is allowed.
    static bool mayRead(const Project *project, const Brookhold::ResourceSP &resource, QObject *refused = nullptr);

    // The paths refused so far, in the order they were refused.
    static QStringList refusedPaths(const Project *project);
    // The reason a refused path is not read, as logged and shown.
    static QString refusal(const QString &path);

signals:
    // Once per guarded project, at its first refusal; from any thread.
    void firstRefusal(const Hueloom::Canvas::Project *project);

private:
    OutsideReads() = default;
};

} // namespace Canvas
} // namespace Hueloom
