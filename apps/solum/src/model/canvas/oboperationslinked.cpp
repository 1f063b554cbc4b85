/*
 * Looks up the linked items group that holds a given item or live material by walking a document's
 * groups in order; the first match wins, and null means that no group holds it.
 */
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oboperations.h"

namespace Hueloom {
namespace Canvas {

LinkedItemsGroup *Operations::findLinkedItemsGroupForItem(const MultiPartItem &item)
{
    // An item outside any document has no groups to search.
    Document *document = item.owningDocument();
    if (!document)
        return nullptr;
    for (LinkedItemsGroup *group : document->linkedItemsGroups()) {
        if (group->containsItem(&item))
            return group;
    }
    return nullptr;
}

LinkedItemsGroup *Operations::findLinkedItemsGroupForMaterial(const Document &document, const LiveMaterialSP &material)
{
    // Stops here so that a null argument cannot match an empty pointer held by a group.
    if (!material)
        return nullptr;
    for (LinkedItemsGroup *group : document.linkedItemsGroups()) {
        for (const LiveMaterialSP &held : group->materials()) {
            if (held == material)
                return group;
        }
    }
    return nullptr;
}

} // namespace Canvas
} // namespace Hueloom
