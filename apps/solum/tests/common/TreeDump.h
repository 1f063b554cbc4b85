#pragma once

// Resource trees written as lines, so that a test compares a whole tree at once
// and a failure shows all of it.

#include "model/brookhold/Resource.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace TestSupport {

// What a leaf line says after the resource's path; a null text descends into
// the resource's children instead (which gives no line when it has none).
using LeafText = std::function<QString(Hueloom::Brookhold::Resource &)>;

// One line per leaf below `root`, in child order: the path of string
// identifiers from `root` joined by "/", followed by `leaf`'s text.
QStringList dumpTree(const Hueloom::Brookhold::ResourceSP &root, const LeafText &leaf);

// Leaf texts of the common cases: " -> target" for a link asset,
// "=#aarrggbb" (or "=invalid") for a swatch asset; null for anything else.
QString linkLeaf(Hueloom::Brookhold::Resource &resource);
QString swatchLeaf(Hueloom::Brookhold::Resource &resource);

// Every resource below `root` by path, folders (resources with children or
// of the directory type) ending in "/", in child order.
QStringList dumpPaths(const Hueloom::Brookhold::ResourceSP &root);

} // namespace TestSupport
