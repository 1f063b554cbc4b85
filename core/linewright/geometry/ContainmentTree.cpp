/*
 * Builds a tree of closed paths in which a node's parent is the smallest path by box area that
 * contains it or, with loose nesting, whose box meets its own. The tree is then read back as
 * compound paths or used to set winding by depth. The building constructor makes a root without a
 * path, which takes in whatever no other path holds. Nodes own their children but share the path
 * objects, so reversing a path through the tree shows in the caller's list too.
 */
#include "geometry/ContainmentTree.h"

#include <algorithm>
#include <limits>

namespace Oberline {
namespace Linewright {

namespace {

double boxArea(const Path *p)
{
    const QRectF b = p ? p->boundingBox() : QRectF();
    return b.width() * b.height();
}

} // namespace

ContainmentTree::ContainmentTree(const QVector<IntrusivePointer<Path>> &paths, IntrusivePointer<Path> invertedPath,
                                 bool looseNesting)
    : m_area(std::numeric_limits<double>::max())
{
    QVector<ContainmentTree *> nodes;
    nodes.reserve(paths.size() + 1);
    for (const IntrusivePointer<Path> &p : paths) {
        if (!p)
            continue;
        // The inverted path is recognised by object identity; an equal copy would not be marked.
        nodes.append(new ContainmentTree(p.data(), invertedPath && p.data() == invertedPath.data()));
    }
    nodes.append(this);
    // With areas ascending, the first later node that passes the test below is the smallest
    // parent. For nested paths of areas 4, 25 and 100, 4 goes under 25, 25 under 100 and 100 under
    // the root. Equal areas keep their input order, so of two such paths only the earlier can
    // become the child.
    std::stable_sort(nodes.begin(), nodes.end(), CompareNodes);
    // The root sorts last (largest area), but a path box of infinite or NaN area
    // must not pass it: keep the root at the end whatever the boxes say.
    nodes.removeOne(this);
    nodes.append(this);
    for (int i = 0; i + 1 < nodes.size(); ++i) {
        ContainmentTree *node = nodes[i];
        const QRectF box = node->m_path->boundingBox();
        for (int j = i + 1; j < nodes.size(); ++j) {
            ContainmentTree *candidate = nodes[j];
            // The null check keeps the root out of the loose test. containsPath then accepts any
            // node for the root, so each node ends up with a parent that frees it.
            const bool loose = looseNesting && candidate->m_path && candidate->m_path->boundingBox().intersects(box);
            if (loose || candidate->containsPath(node)) {
                candidate->m_children.append(node);
                break;
            }
        }
    }
}

ContainmentTree::ContainmentTree(Path *path, bool inverted)
    : m_path(path)
    , m_inverted(inverted)
    , m_area(boxArea(path))
{
}

ContainmentTree::ContainmentTree(const ContainmentTree &other)
    : m_path(other.m_path)
    , m_inverted(other.m_inverted)
    , m_area(other.m_area)
{
    for (const ContainmentTree *c : other.m_children)
        m_children.append(new ContainmentTree(*c));
}

ContainmentTree &ContainmentTree::operator=(const ContainmentTree &other)
{
    if (this == &other)
        return *this;
    QVector<ContainmentTree *> copies;
    for (const ContainmentTree *c : other.m_children)
        copies.append(new ContainmentTree(*c));
    clearChildren();
    m_path = other.m_path;
    m_inverted = other.m_inverted;
    m_area = other.m_area;
    m_children = copies;
    return *this;
}

ContainmentTree::~ContainmentTree()
{
    clearChildren();
}

void ContainmentTree::clearChildren()
{
    for (ContainmentTree *c : m_children)
        delete c;
    m_children.clear();
}

QVector<IntrusivePointer<Path>> ContainmentTree::compoundPath() const
{
    QVector<IntrusivePointer<Path>> result;
    if (m_path)
        result.append(m_path);
    for (const ContainmentTree *c : m_children)
        result += c->compoundPath();
    return result;
}

QVector<QVector<IntrusivePointer<Path>>> ContainmentTree::compoundPaths() const
{
    QVector<QVector<IntrusivePointer<Path>>> result;
    for (const ContainmentTree *c : m_children)
        result.append(c->compoundPath());
    return result;
}

void ContainmentTree::alternateWinding()
{
    for (ContainmentTree *c : m_children)
        c->alternateWinding(!c->m_inverted);
}

// Direction simply flips at each level, and m_inverted of deeper nodes is not read. Starting with
// true, an outline turns clockwise, its holes counter-clockwise and their islands clockwise.
void ContainmentTree::alternateWinding(bool clockwise)
{
    if (m_path && m_path->isClockwise() != clockwise)
        m_path->reverse();
    for (ContainmentTree *c : m_children)
        c->alternateWinding(!clockwise);
}

bool ContainmentTree::containsPath(ContainmentTree *other) const
{
    if (!m_path)
        return true;
    if (!other || !other->m_path || other == this)
        return false;
    // A cheap rejection before the path test: a path whose box sticks out cannot lie inside.
    if (!m_path->boundingBox().contains(other->m_path->boundingBox()))
        return false;
    return contains(m_path, other->m_path, Qt::OddEvenFill);
}

bool ContainmentTree::CompareNodes(const ContainmentTree *a, const ContainmentTree *b)
{
    return a->m_area < b->m_area;
}

} // namespace Linewright
} // namespace Oberline
