#pragma once

#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/obiterator.h"

#include <vector>

namespace Hueloom {
namespace Canvas {

// Depth-first walk over an item tree: an item before its children, the
// children in order. Every pending item is counted, so an item removed from
// the tree while the walk still has it pending is still visited.
class PreorderIterator : public Iterator<BaseItem>
{
public:
    explicit PreorderIterator(BaseItem *root);
    explicit PreorderIterator(BaseItem &root);

    void first() override;
    // Throws std::out_of_range when the walk is already done.
    void next() override;
    bool done() const override;
    BaseItem &current() const override;
    virtual BaseItem *currentPtr() const;
    virtual BaseItemSP currentSP() const;

private:
    BaseItemSP m_root;
    BaseItemSP m_current;
    std::vector<BaseItemSP> m_stack;
};

class PreorderIteratorConst : public Iterator<const BaseItem>
{
public:
    explicit PreorderIteratorConst(const BaseItem *root);
    explicit PreorderIteratorConst(const BaseItem &root);

    void first() override;
    void next() override;
    bool done() const override;
    const BaseItem &current() const override;
    virtual const BaseItem *currentPtr() const;

private:
    BaseItemSP m_root;
    BaseItemSP m_current;
    std::vector<BaseItemSP> m_stack;
};

} // namespace Canvas
} // namespace Hueloom
