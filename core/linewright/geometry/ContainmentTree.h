#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/Path.h"

#include <QVector>

namespace Oberline {
namespace Linewright {

// Nests closed paths by containment: each outline is followed by its holes, the
// islands in those holes and so on. The tree shares the path objects.
class ContainmentTree
{
public:
    ContainmentTree(const QVector<IntrusivePointer<Path>> &paths, IntrusivePointer<Path> invertedPath,
                    bool looseNesting);
    ContainmentTree(Path *path, bool inverted);
    // Copies clone the nodes, so each tree frees only its own.
    ContainmentTree(const ContainmentTree &other);
    ContainmentTree &operator=(const ContainmentTree &other);
    ~ContainmentTree();

    QVector<ContainmentTree *> children() const { return m_children; }
    IntrusivePointer<Path> path() const { return m_path; }
    bool isInverted() const { return m_inverted; }
    double area() const { return m_area; }

    // This node's path and its subtree, depth first.
    QVector<IntrusivePointer<Path>> compoundPath() const;
    // One compound path per child.
    QVector<QVector<IntrusivePointer<Path>>> compoundPaths() const;
    // Top-level paths clockwise, holes counter-clockwise and so on; an inverted
    // node starts its subtree the other way round. Paths are reversed in place.
    void alternateWinding();
    void alternateWinding(bool clockwise);
    bool containsPath(ContainmentTree *other) const;

    static bool CompareNodes(const ContainmentTree *a, const ContainmentTree *b);

private:
    void clearChildren();

    IntrusivePointer<Path> m_path;
    bool m_inverted = false;
    QVector<ContainmentTree *> m_children;
    double m_area = 0.0;
};

} // namespace Linewright
} // namespace Oberline
