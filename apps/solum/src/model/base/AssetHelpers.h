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
    static QString uniqueFileName(const QStringList &existing, const QString &name, const QString &extension);
    static QString uniqueImportName(const QStringList &existing, const QString &name);
    static int uniqueIdentifier(const QSet<int> &used);

    AssetHelpers() = delete;
};

} // namespace Hueloom
