/*
 * Compares two light trees level by level, pairing each child of the first with a still unpaired
 * child of the second by identifier. Paired groups are compared in depth before the predicate sees
 * them, so it is asked about deeper pairs first and not about the two roots.
 */
#include "model/slx/AssetTreeNode.h"

#include "model/slx/Light.h"

namespace Hueloom {

log4cplus::Logger gAssetTreeNodeLogger = log4cplus::Logger::getInstance("Solum.AssetTreeNode");

namespace Solum {

bool lightTreesMatch(const LightTreeNode *first, const LightTreeNode *second,
                     const std::function<bool(const LightTreeNode *, const LightTreeNode *)> &predicate)
{
    if (!first || !second)
        return !first && !second;
    if (first->children().size() != second->children().size())
        return false;
    // A working copy, so the removals below leave the second tree as it is.
    QVector<LightTreeNode *> candidates = second->children();
    for (const LightTreeNode *a : first->children()) {
        int found = -1;
        for (int i = 0; i < candidates.size() && found < 0; ++i) {
            const LightTreeNode *b = candidates.at(i);
            if (a->isItem() && b->isItem()) {
                if (a->item() && b->item() && a->item()->stringIdentifier() == b->item()->stringIdentifier())
                    found = i;
            } else if (!a->isItem() && !b->isItem()) {
                // A group node without a light group matches no other group.
                if (a->group() && b->group() && a->group()->identifier() == b->group()->identifier()) {
                    if (!lightTreesMatch(a, b, predicate))
                        return false;
                    found = i;
                }
            }
        }
        if (found < 0)
            return false;
        if (predicate && !predicate(a, candidates.at(found)))
            return false;
        // Order does not matter, so the last candidate fills the gap: taking index 0 from [x, y,
        // z] leaves [z, y]. Without the removal two children with equal identifiers could both
        // pair with x.
        candidates[found] = candidates.last();
        candidates.removeLast();
    }
    return candidates.isEmpty();
}

} // namespace Solum
} // namespace Hueloom
