#pragma once

#include <QModelIndex>

namespace Hueloom {
namespace UI {

// Three-way comparison in tree order: a parent before its children, siblings
// by row.
int compareIndexHierarchy(const QModelIndex &a, const QModelIndex &b);
// The root is a branch; otherwise the leaf role decides, or the rows.
bool isBranchIndex(const QModelIndex &index);
bool isTileIndex(const QModelIndex &index);
bool isFadedIndex(const QModelIndex &index);

} // namespace UI
} // namespace Hueloom
