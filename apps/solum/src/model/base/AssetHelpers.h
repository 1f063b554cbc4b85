#pragma once

#include "model/base/Object.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Hueloom {

// Unique names, unique identifiers and common parents on object trees.
class AssetHelpers
{
public:
    static ObjectSP commonParent(const QList<ObjectSP> &objects);
    static ObjectSP commonParentAndIndices(Object *first, Object *second, int &firstIndex, int &secondIndex);

    static QStringList childNames(Object *object);
    static QStringList childStringIdentifiers(Object *object);
    static QStringList treeNames(Object *object);
    static void treeNames(Object *object, QStringList &names);

    static QString uniqueName(const QStringList &existing, const QString &base);
    // The name of a duplicate: the source's name without a trailing
    // " copy <n>", put into the template ("%1 copy"), numbered to be unique.
    static QString duplicateName(const QStringList &existing, const QString &sourceName, const QString &nameTemplate);
    static QString uniqueFileName(const QStringList &existing, const QString &name, const QString &extension);
    static QString uniqueImportName(const QStringList &existing, const QString &name);
    static int uniqueIdentifier(const QSet<int> &used);
    // For assets of 3D projects, whose stored references take 0 as "none".
    static int uniqueReferenceIdentifier(const QSet<int> &used);

    AssetHelpers() = delete;
};

} // namespace Hueloom
