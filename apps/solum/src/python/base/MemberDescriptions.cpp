/*
 * Finds the one-line help text of a method in a constant table, by the method's name and, where a
 * row asks for it, by class. MethodDescription walks the rows from the top and returns the text of
 * the first one that fits; for a row with a class name, inherits follows the chain of meta-objects
 * to see whether the class or one of its bases bears that name. The order of the rows is therefore
 * part of the data. Nothing is built or changed at run time, so a lookup depends on its two
 * arguments and the table alone.
 */
#include "python/base/MemberDescriptions.h"

#include <cstring>

namespace Hueloom {
namespace Python {

namespace {

// One line on what a method does, for help(). Keyed by the method's name;
// a class name is given where classes mean different things by one name,
// and such rows come before the row for every other class.
struct MemberDescription
{
    // Null lets the row fit whatever class is asked about. Otherwise it is the full name as
    // QMetaObject::className() gives it, namespaces included: "Hueloom::Canvas::BaseItem" fits, a
    // bare "BaseItem" would not. The name is plain text that the compiler cannot check, so after a
    // class is renamed or moved to another namespace its row silently stops fitting and the row
    // for every other class answers instead.
    const char *className;
    // The bare name, without parentheses or parameter types, since it is compared whole and
    // case-sensitively with the name asked for. Overloads of one method therefore share a text,
    // which has to be true of all of them. It must not be null, because it goes to strcmp
    // unchecked.
    const char *member;
    // Handed out as this very pointer, not as a copy. It points to a string literal, which lasts
    // as long as the program, so a caller may keep it but must not free it.
    const char *description;
};

// The first fitting row wins, so a row with a class name has an effect only above the null row of
// the same method. Take "clone": for a class derived from Hueloom::Canvas::BaseItem the null row
// further down would fit too, but the BaseItem row is met first. If two rows of one method name
// related classes, the derived class has to come before its base. A method added to some class
// under a name already listed here, such as "clear", gets the existing text, so it needs a class
// row when it means something else.
const MemberDescription kMethodDescriptions[] = {
    // Classes that mean something else by a name other classes share.
    {"Hueloom::Brookhold::Resource", "clone", "A copy of the resource, not yet placed in any repository."},
    {"Hueloom::Canvas::BaseItem", "clone", "A copy of the item for the given document and sheet."},
    {"Hueloom::Canvas::ObjectState", "clone", "A copy of the state for the given object and variation."},
    {"Hueloom::Brookhold::Manager", "save", "Saves the list of repositories of the run."},
    {"Hueloom::Canvas::SlxItemState", "partAtPoint", "The 3D part shown at a point of the item; None for none."},
    {"Hueloom::Canvas::MultiPartItemState", "materialForPartId",
     "The colour slot of a part in this state, made unique within its linked group when asked."},

    // Hueloom::Object and the assets.
    {nullptr, "isChildOfRecurent", "Whether the object is below the given root, at any depth."},
    {nullptr, "addToParent", "Appends the object as the last child of the given parent."},
    {nullptr, "insertToParent", "Moves the object under the given parent at an index (negative: last)."},
    {nullptr, "removeFromParent", "Takes the object out of its parent."},
    {nullptr, "removeChildren", "Takes every child out of the object."},
    {nullptr, "isBeingMoved", "Whether the object is in the middle of a move to another parent."},
    {nullptr, "clone", "A copy of the asset, owned by the given resource or by none."},
    {nullptr, "replaceResource", "Makes the asset refer to the new resource wherever it referred to the old one."},
    {nullptr, "findSwatchByColor", "The handle of the palette's swatch of that colour; an empty handle for none."},
    {nullptr, "columnCount", "The number of columns in the given row."},
    {nullptr, "maxColumnsInUse", "The largest number of columns any row uses."},
    {nullptr, "row", "The cells of a row, as texts."},
    {nullptr, "cell", "The text of one cell, by row and column."},
    {nullptr, "setRow", "Replaces the cells of a row."},
    {nullptr, "setCell", "Sets the text of one cell, by row and column."},
    {nullptr, "clear", "Removes every row."},

    // Canvas items and their states.
    {nullptr, "createAndAddEdgeAnchor", "Makes an anchor for one edge of the item and adds it."},
    {nullptr, "getEdgeAnchorPtr", "The anchor of one edge of the item; None for none."},
    {nullptr, "removeEdgeAnchor", "Removes the anchor of one edge of the item."},
    {nullptr, "createSampleAsset", "An asset showing what the item draws, for a preview."},
    {nullptr, "createState", "Makes the object's state for the given variation."},
    {nullptr, "localBoundingBox", "The item's rectangle in its own coordinates."},
    {nullptr, "worldBoundingBox", "The item's rectangle in the sheet's coordinates."},
    {nullptr, "calculateAlignmentMatrix", "The matrix that aligns content of the given size within the item."},
    {nullptr, "calculateAlignmentShift", "The offset that aligns content of the given size within the item."},
    {nullptr, "calculateTargetSize", "The size content of the given size takes in the item with these modes."},
    {nullptr, "calculateTextureFitMatrix", "The matrix that fits a picture of the given size into the item."},
    {nullptr, "calculateTextureToItemMatrix",
     "The matrix from a picture's coordinates to the item's, for a picture of that size."},
    {nullptr, "getSwatchAtPosition", "The swatch shown at a point of the item; None for none."},
    {nullptr, "materialForPartId", "The colour slot of a part of the item; None for none."},
    {nullptr, "setMaterialForPartId", "Gives a part of the item the given colour slot."},
    {nullptr, "partsWithMaterials", "The identifiers of the parts that have a colour slot."},
    {nullptr, "colorForPartId", "The swatch a part has in this state; None for none."},
    {nullptr, "setColorForPartId", "Gives a part a swatch in this state; whether the part took it."},
    {nullptr, "fixMaterialForPartId", "Gives a part a colour slot of its own in this state."},
    {nullptr, "removeMaterialForPartId", "Takes a part's colour slot away in this state."},
    {nullptr, "materialStateForPartId",
     "What this variation gives the colour slot of a part, made unique within its linked group when asked."},
    {nullptr, "getLeafParts", "The identifiers of the parts below the given one that have no parts of their own."},
    {nullptr, "hasPartId", "Whether the item has a part of that identifier."},
    {nullptr, "partIdAtPoint", "The identifier of the part shown at a point of the item; empty for none."},
    {nullptr, "doesOriginalLookHaveNotDefaultMaterial",
     "Whether the item's original look gives any part other than its default material."},
    {nullptr, "cellAtPosition", "The column and row of the table cell at a point of the item."},
    {nullptr, "cellRect", "The rectangle of a table cell, by column and row."},
    {nullptr, "isBorder", "Whether the point lies on a border between cells."},
    {nullptr, "variationAtPosition", "The variation shown at a point of the contact sheet; None for none."},
    {nullptr, "variationTextAtPosition",
     "The variation whose caption is at a point of the contact sheet; None for none."},
    {nullptr, "variationRect", "The rectangle a variation takes on the contact sheet."},
    {nullptr, "applyTransform", "Multiplies the transform by the given matrix."},
    {nullptr, "setPivotPreserveWorldPosition", "Moves the pivot, keeping the item where it is on the sheet."},
    {nullptr, "setScalePreserveWorldPosition", "Sets the scale, keeping the item's pivot where it is on the sheet."},
    {nullptr, "setTrackedItem", "Follows the item of that identifier in the given document."},
    {nullptr, "setTrackedItemPart", "Follows a part's colour slot of the item of that identifier."},

    // Sheets, documents, projects and variations.
    {nullptr, "addVariation", "Adds a variation to the sheet, last or at an index."},
    {nullptr, "removeVariation", "Removes a variation from the sheet."},
    {nullptr, "moveVariation", "Moves a variation of the sheet to an index."},
    {nullptr, "updateVariation", "Stores the working variation's states into the given variation; returns it."},
    {nullptr, "findVariationById", "The sheet's variation of that identifier; None for none."},
    {nullptr, "findVariationByName", "The sheet's variation of that name; None for none."},
    {nullptr, "findColorAssignmentById", "The sheet's colour assignment of that identifier; None for none."},
    {nullptr, "findColorAssignmentByName", "The sheet's colour assignment of that name; None for none."},
    {nullptr, "selectColorAssignment", "Makes a colour assignment the sheet's selected one."},
    {nullptr, "moveColorAssignment", "Moves a colour assignment of the sheet to an index."},
    {nullptr, "removeColorAssignment", "Removes a colour assignment from the sheet."},
    {nullptr, "canReferenceSheet", "Whether the sheet may show the other sheet without showing itself."},
    {nullptr, "prepareLinkedSheet", "Makes the shared state that links this sheet with others."},
    {nullptr, "destroyLinkedSheet", "Ends the sheet's link with other sheets."},
    {nullptr, "findSheetById", "The document's sheet of that identifier; None for none."},
    {nullptr, "addLinkedItemsGroup", "Adds a group of linked items to the document."},
    {nullptr, "removeLinkedItemsGroup", "Removes a group of linked items from the document."},
    {nullptr, "addItem", "Adds an item to the group."},
    {nullptr, "removeItem", "Removes an item from the group."},
    {nullptr, "containsItem", "Whether the item is in the group."},
    {nullptr, "createDocument", "Makes a new document of that name in the project."},
    {nullptr, "initializeProject",
     "Makes a new project of that name in the target folder; the handle of its project file."},
    {nullptr, "addObject", "Makes and adds a state for the object; returns the state."},
    {nullptr, "addState", "Adds a state to the variation."},
    {nullptr, "removeObject", "Removes the object's state from the variation."},
    {nullptr, "removeState", "Removes a state from the variation."},
    {nullptr, "containsObject", "Whether the variation has a state for the object."},
    {nullptr, "getStateFor", "The object's state in the variation, or the working variation's when asked."},
    {nullptr, "getEffectiveColor", "The colour an object's colour point shows in this variation."},
    {nullptr, "getEffectiveSwatch", "The swatch an object's colour point, or a swatch, stands for in this variation."},
    {nullptr, "getSwatchAtIndex", "The swatch of the variation's colours at an index; None for none."},
    {nullptr, "storedStateEquals",
     "Whether the stored state equals the given one (true when none is stored, if asked)."},
    {nullptr, "variationEquals", "Whether the two variations give every object the same state."},
    {nullptr, "releaseCachedContent", "Lets go of the pictures kept for the variation's states."},

    // Export and consolidation.
    {nullptr, "exportVariationsFlat",
     "Exports each variation as one flat image file into the folder; an error text, empty on success."},
    {nullptr, "exportVariationsLayered",
     "Exports each variation as a layered file into the folder; an error text, empty on success."},
    {nullptr, "exportVariationsSources",
     "Exports the pictures each variation's items show into the folder; an error text, empty on success."},
    {nullptr, "exportImageToSvg",
     "Writes an image item's artwork with its colours as SVG; an error text, empty on success."},
    {nullptr, "generateSheetVariations", "Every combination of the sheet's items' choices, as variations."},
    {nullptr, "generateFilteredVariations", "The sheet's variations that its document's rule set lets through."},
    {nullptr, "consolidate",
     "Copies the project and every resource it draws on to the target, as a folder or an archive; an error text, "
     "empty on success."},

    // Repositories and resources.
    {nullptr, "accepts", "Whether the filter lets the resource through."},
    {nullptr, "acceptsFile", "Whether the filter lets the file of that path through."},
    {nullptr, "addResource", "Adds a resource of that identifier and type to the repository; returns it."},
    {nullptr, "cloneChildrenFrom", "Copies the children of the source resource below this one."},
    {nullptr, "countFilteredResources", "How many resources at and below this one the filter lets through."},
    {nullptr, "createSubDirectory", "Makes a folder resource of that identifier below this one; returns it."},
    {nullptr, "isEmbeddedRepository", "Whether the resource is a container file whose children are inside it."},
    {nullptr, "isRepository", "Whether the resource is a repository."},
    {nullptr, "isMisconfigured", "Whether the repository's settings do not let it reach its storage."},
    {nullptr, "parentResource", "The resource above this one; None at the top."},
    {nullptr, "referenceDirectTarget", "The resource a link names directly; None for none."},
    {nullptr, "referenceFinalTarget", "The resource at the end of a chain of links; None for none."},
    {nullptr, "removeChildrenNotInSet",
     "Removes the children below the given path whose identifiers are not listed; how many it removed."},
    {nullptr, "save", "Saves the resource; an error text, empty on success."},
    {nullptr, "saveAs", "Saves the resource to another file; an error text, empty on success."},
    {nullptr, "setAsset", "Gives the resource its content, marking it changed when asked."},
    {nullptr, "isSameAs", "Whether the two providers reach the same storage."},
    {nullptr, "findRepository", "The repository of that identifier; None for none."},
    {nullptr, "findRepositoryByPath", "The repository that holds the folder of that path; None for none."},
    {nullptr, "findResourceByPath",
     "The resource of a file, opened as a temporary one when no repository holds it and asked; None for none."},
    {nullptr, "findResourceByStringId", "The resource of that identifier; None for none."},
    {nullptr, "getDanglingResources", "The identifiers of the resources that are referred to but missing."},
    {nullptr, "hasDanglingResources", "Whether any resource referred to is missing."},
    {nullptr, "isRepositoryAdded", "Whether the repository is among the run's repositories."},
    {nullptr, "load", "Reads the list of repositories of the run."},
    {nullptr, "isChildOf", "Whether the handle's resource is below the other handle's."},
    {nullptr, "isParentOf", "Whether the other handle's resource is below this handle's."},
    {nullptr, "isDangling", "Whether the handle names a resource that is missing."},
    {nullptr, "isValid", "Whether the handle names a resource that exists."},
    {nullptr, "replaceParent", "The handle with the leading path old parent replaced by the new one."},
    {nullptr, "resourceLockedPtr", "The handle's resource, held locked while the value lives."},

    // 3D projects.
    {nullptr, "findEffectivePartById", "The part of that number as the project shows it; None for none."},
    {nullptr, "findPartForUniqueId", "The part of that unique identifier; None for none."},
    {nullptr, "getAllMetaKeys", "The keys of every part's meta data."},
    {nullptr, "getAllMetaKeysNotIn", "The meta data keys of the parts that the given 3D asset does not have."},
    {nullptr, "partAtPoint", "The part shown at a point of the image, for a look or a filter; None for none."},
    {nullptr, "renamePart", "Gives a part a new name."},
    {nullptr, "stateForLight", "What the look makes of a light."},
    {nullptr, "stateForPart", "What the look makes of a part."},
    {nullptr, "updateEffectiveColors", "Works out again the colours the look's parts show."},
    {nullptr, "updateEffectiveMaterials", "Works out again the materials the look's parts show."},
    {nullptr, "updateEnabledState", "Works out again which of the look's parts and lights are on."},
    {nullptr, "metaValue", "The value of a meta data key; None for none."},
    {nullptr, "setMetaKey", "Renames a meta data key; whether it was renamed."},
    {nullptr, "setMetaValue", "Sets the value of a meta data key; whether it was set."},

    // Rule sets and the output hooks.
    {nullptr, "addFilterExpressionRow", "Adds a filter row for the item of that name to the rule set."},
    {nullptr, "removeFilterExpressionRow", "Removes a filter row of the rule set."},
    {nullptr, "addJoinRow", "Adds a join rule row to the rule set."},
    {nullptr, "removeJoinRow", "Removes a join rule row of the rule set."},
    {nullptr, "write", "Writes the text to the output."},
};

// Compares names rather than meta-object addresses, so the table can speak of model classes
// without including their headers. The class itself counts as well as its bases. className must
// not be null; the caller tests for that before calling.
bool inherits(const QMetaObject &metaObject, const char *className)
{
    // Starts at the class itself and climbs one base at a time; superClass() gives null above the
    // root, which ends the loop. For a class derived directly from Hueloom::Canvas::ObjectState,
    // the first pass compares the class's own name and the second finds ObjectState. Only classes
    // with a meta-object of their own are on this chain, so a base declared without Q_OBJECT
    // cannot be found by its name.
    for (const QMetaObject *meta = &metaObject; meta; meta = meta->superClass())
        if (std::strcmp(meta->className(), className) == 0)
            return true;
    // The chain ran out without the name. For the lookup this only rules out the one row being
    // tried, not the method.
    return false;
}

} // namespace

// Takes the method's bare name as a null-terminated string, which must not be null. The class
// matters only to rows that name one: a null row answers for a matching method name whatever
// metaObject is, so a text coming back does not show that the class has such a method. The search
// is linear, with one string comparison for each row passed, and it stops at the first fit.
const char *MethodDescription(const QMetaObject &metaObject, const char *method)
{
    // The loop takes its length from the array, so the table needs no closing null row, and one
    // must not be added: its null member would reach strcmp. New rows are picked up without a
    // count to keep in step.
    for (const MemberDescription &entry : kMethodDescriptions) {
        // The name is tested first because it rules out nearly every row with one comparison,
        // which leaves the climb through the base classes to the few rows that share the method's
        // name. For "save" two rows get past this point at most, the one for
        // Hueloom::Brookhold::Manager and the null one; "saveAs" does not, as the whole name has
        // to match.
        if (std::strcmp(entry.member, method) != 0)
            continue;
        // The null test has to stay on the left, since inherits would pass a null name on to
        // strcmp. When a row's class does not fit, the loop goes on instead of giving up:
        // "materialForPartId" asked for a class outside Hueloom::Canvas::MultiPartItemState passes
        // over that row and ends at the null row, "The colour slot of a part of the item; None for
        // none."
        if (!entry.className || inherits(metaObject, entry.className))
            return entry.description;
    }
    // As the table stands, each method with a class row also has a null row, so only a name that
    // is not listed at all comes here. A method given class rows alone would also end here for
    // other classes. The result is a null pointer and not an empty text, so a caller has to test
    // it before using it as a string.
    return nullptr;
}

} // namespace Python
} // namespace Hueloom
