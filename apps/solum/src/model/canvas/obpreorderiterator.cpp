/*
 * Walks an item tree depth first with an explicit stack in place of recursion. Starting over
 * pushes the root and steps once, so a newly built iterator already stands on the root. A step
 * pops one item and puts its children on the stack, and the walk is over when the current item is
 * null. The const and the plain walk keep their own state but share one stepping function.
 */
#include "model/canvas/obpreorderiterator.h"

#include <stdexcept>

namespace Hueloom {
namespace Canvas {

namespace {

// Shared by both walks: pops the next item and pushes its children, the
// first child on top.
void advance(std::vector<BaseItemSP> &stack, BaseItemSP &current)
{
    if (!stack.empty()) {
        current = stack.back();
        stack.pop_back();
        const QList<BaseItemSP> children = current->childrenItems();
        // With children A, B, C the pushes go C, B, A, so A and everything below it come before B.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.push_back(*it);
        return;
    }
    // The last item is still current: this step only clears it, which makes done() true, and one
    // more throws.
    if (current) {
        current = nullptr;
        return;
    }
    throw std::out_of_range("Preorder iteration already done.");
}

} // namespace

PreorderIterator::PreorderIterator(BaseItem *root)
    : m_root(root)
{
    first();
}

PreorderIterator::PreorderIterator(BaseItem &root)
    : PreorderIterator(&root)
{
}

void PreorderIterator::first()
{
    m_stack.clear();
    m_current = nullptr;
    // A walk over no root is done at once.
    if (m_root)
        m_stack.push_back(m_root);
    else
        return;
    next();
}

void PreorderIterator::next()
{
    advance(m_stack, m_current);
}

bool PreorderIterator::done() const
{
    return m_current.isNull();
}

BaseItem &PreorderIterator::current() const
{
    // Dereferences the current item, so done() must be false here.
    return *m_current;
}

BaseItem *PreorderIterator::currentPtr() const
{
    return m_current.data();
}

BaseItemSP PreorderIterator::currentSP() const
{
    return m_current;
}

PreorderIteratorConst::PreorderIteratorConst(const BaseItem *root)
    : m_root(const_cast<BaseItem *>(root))
{
    first();
}

PreorderIteratorConst::PreorderIteratorConst(const BaseItem &root)
    : PreorderIteratorConst(&root)
{
}

void PreorderIteratorConst::first()
{
    m_stack.clear();
    m_current = nullptr;
    if (!m_root)
        return;
    m_stack.push_back(m_root);
    next();
}

void PreorderIteratorConst::next()
{
    advance(m_stack, m_current);
}

bool PreorderIteratorConst::done() const
{
    return m_current.isNull();
}

const BaseItem &PreorderIteratorConst::current() const
{
    return *m_current;
}

const BaseItem *PreorderIteratorConst::currentPtr() const
{
    return m_current.data();
}

} // namespace Canvas
} // namespace Hueloom
