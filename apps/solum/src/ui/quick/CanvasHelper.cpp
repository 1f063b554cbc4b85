/*
 * Carries out what QML asks of canvas documents: it creates, duplicates, groups, renames, copies
 * and pastes sheets and items, and looks up states and trackable properties. New objects follow
 * one path: construct, number above the document's highest identifier, find a free name, insert,
 * then mark as owned by C++ before QML gets the pointer. Copying clones items on their own sheet
 * and moves what the clones left there into a CopyBuffer, which travels through QML as a QVariant.
 * Pasting hangs that material back on the source sheet for a moment, clones the stored items into
 * the target and takes it off again. Misuse is logged and answered with null, false or an empty
 * result.
 */
#include "ui/quick/CanvasHelper.h"

#include "model/base/AssetHelpers.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obbaseitemreference.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obcomparisons.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/oblivematerialreference.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obtransform.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "ui/canvas/ResourcePreloader.h"

#include <QMessageBox>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QVector2D>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <algorithm>

namespace Hueloom {
namespace Canvas {
namespace Quick {

namespace {

const log4cplus::Logger &logger()
{
    // Created on the first call and not during static initialisation, so it does not depend on the
    // order in which translation units are initialised.
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.QML.CanvasHelper");
    return instance;
}

void warn(const char *what)
{
    LOG4CPLUS_WARN(logger(), what);
}

// An object without a QObject parent that an invokable method returns would otherwise belong to
// the JavaScript engine, which deletes it on garbage collection even while the model still uses
// it. Null passes straight through, so callers can wrap a lookup without checking its result
// first.
template <typename T>
T *native(T *object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

// These outer keys are shared by toVariant and fromVariant. The inner keys, such as "item" or
// "swatches", are written out in both methods, so renaming one means changing both places; a
// mismatch does not fail but reads as null or empty.
const char kItemsKey[] = "items";
const char kSrcSheetKey[] = "srcSheet";
const char kStatesKey[] = "states";
const char kColorsKey[] = "colors";
const char kSourcesKey[] = "sources";

// The pieces of a copy buffer while it is built or read. The QVariant form
// keeps the same keys; sets and maps keyed by objects travel as lists.
struct CopyBuffer
{
    // There is one entry for each item of a copied tree, children included, and not one for each
    // selected item. The group is null unless the item is a multi-part item that belonged to one.
    struct ItemEntry
    {
        BaseItemSP item;
        LinkedItemsGroupSP linkedGroup;
    };
    struct SwatchEntry
    {
        ObjectSP object;
        QList<SwatchSP> swatches;
    };
    // The handle remembers how the copied object referred to its embedded folder, so that a paste
    // can replace exactly those references. The counted folder pointer keeps the folder alive once
    // copyItems has taken it out of its parent.
    struct SourceEntry
    {
        ObjectSP object;
        Brookhold::ResourceHandle handle;
        Brookhold::ResourceSP folder;
    };

    // Counted, so the sheet outlives its removal from the document for as long as the buffer
    // exists; pasteItems needs it to clone from.
    SheetItemSP srcSheet;
    QList<ItemEntry> items;
    QList<ObjectStateSP> states;
    // Keyed by the name of the colour assignment and not by the assignment itself. A paste looks
    // the name up on the source sheet, and swatches whose name is no longer found there are
    // skipped.
    QMap<QString, QList<SwatchEntry>> colors;
    QList<SourceEntry> sources;

    // Objects are wrapped as ObjectSP whatever their real class is, because objectOf unpacks only
    // that type. Being counted, they keep the copies alive while QML holds nothing but the
    // variant.
    QVariant toVariant() const
    {
        QVariantList itemList;
        for (const ItemEntry &entry : items) {
            itemList.append(
                QVariantMap{{QStringLiteral("item"), QVariant::fromValue(ObjectSP(entry.item))},
                            {QStringLiteral("linkedGroup"), QVariant::fromValue(ObjectSP(entry.linkedGroup.data()))}});
        }
        QVariantList stateList;
        for (const ObjectStateSP &state : states)
            stateList.append(QVariant::fromValue(ObjectSP(state.data())));
        QVariantMap colorMap;
        for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
            QVariantList perObject;
            for (const SwatchEntry &entry : it.value()) {
                QVariantList swatchList;
                for (const SwatchSP &swatch : entry.swatches)
                    swatchList.append(QVariant::fromValue(ObjectSP(swatch.data())));
                perObject.append(QVariantMap{{QStringLiteral("object"), QVariant::fromValue(entry.object)},
                                             {QStringLiteral("swatches"), swatchList}});
            }
            colorMap.insert(it.key(), perObject);
        }
        QVariantList sourceList;
        for (const SourceEntry &entry : sources) {
            sourceList.append(
                QVariantMap{{QStringLiteral("object"), QVariant::fromValue(entry.object)},
                            {QStringLiteral("handle"), QVariant::fromValue(entry.handle)},
                            {QStringLiteral("resource"), QVariant::fromValue(ObjectSP(entry.folder.data()))}});
        }
        return QVariantMap{{QString::fromLatin1(kSrcSheetKey), QVariant::fromValue(ObjectSP(srcSheet.data()))},
                           {QString::fromLatin1(kItemsKey), itemList},
                           {QString::fromLatin1(kStatesKey), stateList},
                           {QString::fromLatin1(kColorsKey), colorMap},
                           {QString::fromLatin1(kSourcesKey), sourceList}};
    }

    // A missing key or a value of another type gives a null pointer, which the callers test for
    // before they keep an entry.
    static ObjectSP objectOf(const QVariant &value) { return value.value<ObjectSP>(); }

    // False for anything that is not a buffer made by copyItems.
    bool fromVariant(const QVariant &variant)
    {
        const QVariantMap map = variant.toMap();
        // Only these two keys are demanded. The others may be absent and then read as empty lists,
        // which gives a paste without states, colours or embedded sources.
        if (!map.contains(QString::fromLatin1(kItemsKey)) || !map.contains(QString::fromLatin1(kSrcSheetKey)))
            return false;
        srcSheet = SheetItemSP(objectOf(map.value(QString::fromLatin1(kSrcSheetKey))));
        for (const QVariant &value : map.value(QString::fromLatin1(kItemsKey)).toList()) {
            const QVariantMap entry = value.toMap();
            ItemEntry item{BaseItemSP(objectOf(entry.value(QStringLiteral("item")))),
                           LinkedItemsGroupSP(objectOf(entry.value(QStringLiteral("linkedGroup"))))};
            if (item.item)
                items.append(item);
        }
        for (const QVariant &value : map.value(QString::fromLatin1(kStatesKey)).toList()) {
            if (const ObjectStateSP state{objectOf(value)})
                states.append(state);
        }
        const QVariantMap colorMap = map.value(QString::fromLatin1(kColorsKey)).toMap();
        for (auto it = colorMap.cbegin(); it != colorMap.cend(); ++it) {
            QList<SwatchEntry> &perObject = colors[it.key()];
            for (const QVariant &value : it.value().toList()) {
                const QVariantMap entry = value.toMap();
                SwatchEntry swatches{objectOf(entry.value(QStringLiteral("object"))), {}};
                for (const QVariant &swatch : entry.value(QStringLiteral("swatches")).toList())
                    swatches.swatches.append(SwatchSP(objectOf(swatch)));
                if (swatches.object)
                    perObject.append(swatches);
            }
        }
        for (const QVariant &value : map.value(QString::fromLatin1(kSourcesKey)).toList()) {
            const QVariantMap entry = value.toMap();
            SourceEntry source{objectOf(entry.value(QStringLiteral("object"))),
                               entry.value(QStringLiteral("handle")).value<Brookhold::ResourceHandle>(),
                               Brookhold::ResourceSP(objectOf(entry.value(QStringLiteral("resource"))))};
            // An entry is useful only as a pair: the object is what sourceFor compares with, and
            // the folder is what the paste clones from.
            if (source.object && source.folder)
                sources.append(source);
        }
        // True guarantees a source sheet, which pasteItems dereferences without a further check.
        // The entries are appended to the lists, so this must be called on a fresh buffer.
        return srcSheet != nullptr;
    }

    // Compares by identity, so it finds only the stored copies themselves, not the items pasted
    // from them. The returned pointer leads into the sources list and is valid until that list
    // changes.
    const SourceEntry *sourceFor(const Object *object) const
    {
        for (const SourceEntry &entry : sources) {
            if (entry.object.data() == object)
                return &entry;
        }
        return nullptr;
    }

    // Moves the object's states out of the sheet's variations and into the buffer. The working
    // variation is added separately from the named ones, as it may be null. The false argument
    // asks getStateFor for the state of that very variation, without falling back to the working
    // one.
    void detachStates(ObjectWithState *object, SheetItem &sheet)
    {
        QList<Variation *> variations;
        if (Variation *working = sheet.workingVariation())
            variations << working;
        for (const VariationSP &variation : sheet.variations())
            variations << variation.data();
        for (Variation *variation : variations) {
            if (const ObjectStateSP state = variation->getStateFor(object, false)) {
                // Stored before it is removed, so the buffer already holds a count when the
                // variation lets go of the state.
                states.append(state);
                variation->removeState(state);
            }
        }
    }

    void detachSwatches(Object *object, SheetItem &sheet)
    {
        for (const ColorAssignmentSP &assignment : sheet.colorAssignments()) {
            // Copied out before the removal below, which would otherwise leave nothing to store.
            // Assignments without swatches for the object add no entry, so the buffer lists only
            // names that matter to a paste.
            const QList<SwatchSP> swatches = assignment->getObjectSwatches(object);
            if (swatches.isEmpty())
                continue;
            colors[assignment->name()].append(SwatchEntry{ObjectSP(object), swatches});
            assignment->removeObjectSwatches(object);
        }
    }

    void detachEmbeddedSource(ObjectWithState *object)
    {
        const Brookhold::ResourceHandle handle = object->embeddedSource();
        // An empty identifier means that the object has no embedded source.
        if (handle.stringIdentifier().isEmpty())
            return;
        if (const Brookhold::ResourceSP folder = handle.resource())
            sources.append(SourceEntry{ObjectSP(object), handle, folder});
        // The reference is cleared even if no folder was found. The folder is not yet taken from
        // its parent here; copyItems does that once the whole selection has been processed.
        object->setEmbeddedSource(Brookhold::ResourceHandle());
    }

    // May run twice on one object, as happens with a material used by several parts: the first
    // pass empties what the second would collect, so nothing is stored double.
    void detachAll(ObjectWithState *object, SheetItem &sheet)
    {
        detachSwatches(object, sheet);
        detachStates(object, sheet);
        detachEmbeddedSource(object);
    }
};

// Lists a parent before its children and keeps the children in order. pasteItems relies on this to
// pair a stored tree with its clone by position.
void collectPreOrder(BaseItem *item, QList<BaseItem *> &out)
{
    out.append(item);
    for (const BaseItemSP &child : item->childrenItems())
        collectPreOrder(child.data(), out);
}

// The pointers are not counted, so the list is usable only while something else keeps the tree
// alive. A null root gives an empty list.
QList<BaseItem *> preOrder(BaseItem *root)
{
    QList<BaseItem *> items;
    if (root)
        collectPreOrder(root, items);
    return items;
}

// Gives every item of the tree, root first, the next identifier after start.
void renumber(BaseItem *root, int start)
{
    // With a start of 12, a root with two children gets 13, 14 and 15. Callers pass the highest
    // identifier in the document, so none of the new numbers is taken.
    int counter = start;
    for (BaseItem *item : preOrder(root))
        item->setIdentifier(++counter);
}

QStringList namesOf(const QList<BaseItem *> &items)
{
    QStringList names;
    for (BaseItem *item : items)
        names << item->name();
    return names;
}

QStringList sheetNames(const Document &document)
{
    QStringList names;
    for (const SheetItemSP &sheet : document.sheets())
        names << sheet->name();
    return names;
}

// The world matrix of an item in its sheet's working variation.
QMatrix4x4 workingWorldMatrix(BaseItem &item)
{
    const SheetItemSP sheet = item.owningSheet();
    Variation *working = sheet ? sheet->workingVariation() : nullptr;
    // Without a sheet, a working variation or a state the result is the identity matrix, so an
    // item's parent is then treated as lying at the world origin, unrotated and unscaled.
    const BaseItemStateSP state(working ? working->getStateFor(&item, false) : ObjectStateSP());
    return state ? state->worldTransform()->transform() : QMatrix4x4();
}

// The names are matched exactly, including case, and an unknown one gives null for the caller to
// report. The new item has no parent yet. A further item type needs a branch here and one in
// defaultItemName, or it would start from an empty name.
BaseItem *constructItem(const QString &itemType, Document *document)
{
    if (itemType == QLatin1String("ContactSheetItem"))
        return new ContactSheetItem(document);
    if (itemType == QLatin1String("SlxItem"))
        return new SlxItem(document);
    if (itemType == QLatin1String("GroupItem"))
        return new GroupItem(document);
    if (itemType == QLatin1String("ImageItem"))
        return new ImageItem(document);
    if (itemType == QLatin1String("PaletteItem"))
        return new PaletteItem(document);
    if (itemType == QLatin1String("SheetItem"))
        return new SheetItem(document);
    if (itemType == QLatin1String("TableItem"))
        return new TableItem(document);
    if (itemType == QLatin1String("TextItem"))
        return new TextItem(document);
    return nullptr;
}

// One row for a QML list: the text is shown to the user, the value is the property path to be
// tracked.
QVariantMap entry(const QString &text, const QString &value)
{
    return QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
}

} // namespace

Helper::Helper(QObject *parent)
    : QObject(parent)
{
}

Helper::~Helper() = default;

// qobject_cast also accepts derived classes, so a class that derives from another one in this
// chain has to be tested before its base. A null item fails every cast and gives an empty string.
QString Helper::defaultItemName(const BaseItem *item)
{
    if (qobject_cast<const ContactSheetItem *>(item))
        return tr("Contact Sheet");
    if (qobject_cast<const SlxItem *>(item))
        return tr("Hueloom Item");
    if (qobject_cast<const ImageItem *>(item))
        return tr("Image");
    if (qobject_cast<const PaletteItem *>(item))
        return tr("Palette");
    if (qobject_cast<const SheetItem *>(item))
        return tr("Sheet");
    if (qobject_cast<const TableItem *>(item))
        return tr("Table");
    if (qobject_cast<const TextItem *>(item))
        return tr("Text");
    if (qobject_cast<const GroupItem *>(item))
        return tr("Group");
    return QString();
}

Document *Helper::createDocument(Project *project)
{
    // Only logged: the document is still created, with a null project.
    if (!project)
        warn("createDocument: no project");
    // A parentless new document: QML hands it to the project's documents
    // folder, so its ownership is left as the engine's default.
    return new Document(project);
}

Variation *Helper::createNewVariation(SheetItem *sheet)
{
    if (!sheet) {
        warn("createNewVariation: no sheet");
        return nullptr;
    }
    // Collected before the variation is added, so the name it is born with does not count as
    // taken.
    QStringList names;
    for (const VariationSP &variation : sheet->variations())
        names << variation->name();
    Variation *variation = sheet->createAndAddVariation();
    // Creation may yield null, which native then hands on to the caller.
    if (variation)
        variation->setName(AssetHelpers::uniqueName(names, QStringLiteral("Variation")));
    return native(variation);
}

SheetItem *Helper::createNewSheet(Document *document, int width, int height)
{
    // The empty name selects the translated default, made unique within the document.
    return createNewSheet(document, width, height, QString());
}

SheetItem *Helper::createNewSheet(Document *document, int width, int height, const QString &sheetName)
{
    if (!document) {
        warn("createNewSheet: no document");
        return nullptr;
    }
    // The counting pointer keeps the sheet alive until insertToParent gives it a parent. After
    // that the document holds it, and the plain pointer returned below stays valid when this one
    // goes.
    const SheetItemSP sheet(new SheetItem(document));
    // If the highest identifier in use is 41, the sheet gets 42. This is read while the sheet is
    // still outside the document, so its own number plays no part.
    sheet->setIdentifier(Operations::findMaxItemId(*document) + 1);
    const QStringList names = sheetNames(*document);
    // A requested name is used unchanged if it is free; only a taken one goes through uniqueName.
    // An empty name always does, starting from the default.
    if (sheetName.isEmpty())
        sheet->setName(AssetHelpers::uniqueName(names, tr("Sheet")));
    else
        sheet->setName(names.contains(sheetName) ? AssetHelpers::uniqueName(names, sheetName) : sheetName);
    sheet->setSize(QSizeF(width, height));
    sheet->insertToParent(document, -1, false);
    return native(sheet.data());
}

SheetItem *Helper::duplicateSheet(SheetItem *sheet)
{
    if (!sheet) {
        warn("duplicateSheet: no sheet");
        return nullptr;
    }
    Document *document = sheet->owningDocument();
    if (!document) {
        warn("duplicateSheet: the sheet belongs to no document");
        return nullptr;
    }
    // The copy stays outside the document until it is numbered, so the highest identifier comes
    // from the existing items alone. If that is 30, the copied sheet becomes 31 and its first
    // child 32.
    const SheetItemSP copy(sheet->clone(document, nullptr));
    if (!copy)
        return nullptr;
    // Text and table items, whose references would follow the copies, are
    // not in the model yet; the copy is renumbered only.
    renumber(copy.data(), Operations::findMaxItemId(*document));
    copy->setName(AssetHelpers::uniqueName(sheetNames(*document), copy->name() + tr(" copy")));
    copy->insertToParent(document, -1, false);
    return native(copy.data());
}

// Returns an item that is in no tree. Since it is marked as owned by C++, the JavaScript engine
// will not collect it either; the caller has to give it a parent, as createNewItem does right
// away.
BaseItem *Helper::createNewDanglingItem(const QString &itemType, Document *document, SheetItem *targetSheet)
{
    if (!document) {
        warn("createNewDanglingItem: no document");
        return nullptr;
    }
    BaseItem *item = constructItem(itemType, document);
    if (!item) {
        LOG4CPLUS_WARN(logger(), "createNewDanglingItem: unknown item type " << itemType.toStdString());
        return nullptr;
    }
    item->setIdentifier(Operations::findMaxItemId(*document) + 1);
    // With a target sheet the name has to be free only in that sheet's tree; without one it has to
    // be free in the whole document.
    const QStringList names = targetSheet ? AssetHelpers::treeNames(targetSheet) : AssetHelpers::treeNames(document);
    item->setName(AssetHelpers::uniqueName(names, defaultItemName(item)));
    // No counting pointer touches it here: it has no parent yet and would
    // die with the last one.
    return native(item);
}

BaseItem *Helper::createNewItem(const QString &itemType, BaseItem *parent)
{
    if (!parent) {
        warn("createNewItem: no parent");
        return nullptr;
    }
    // A parent outside any document is caught here, as the dangling variant reports a null
    // document and returns null. A parent outside any sheet makes the name unique across the
    // document.
    BaseItem *item = createNewDanglingItem(itemType, parent->owningDocument(), parent->owningSheetPtr());
    if (!item)
        return nullptr;
    item->insertToParent(parent, -1, false);
    return item;
}

BaseItem *Helper::duplicateItem(BaseItem *source)
{
    // Sheets are refused because they are children of the document and have their own path in
    // duplicateSheet.
    if (!source || qobject_cast<SheetItem *>(source)) {
        warn("duplicateItem: no item, or a sheet");
        return nullptr;
    }
    Document *document = source->owningDocument();
    const SheetItemSP sheet = source->owningSheet();
    const ObjectSP parent = source->parentObject();
    if (!document || !parent) {
        warn("duplicateItem: the item lies in no document");
        return nullptr;
    }
    const BaseItemSP copy(source->clone(document, sheet.data()));
    if (!copy)
        return nullptr;
    // Has to come before the insertion: once the copy is in the document, its own identifiers
    // would take part in the search for the highest one.
    renumber(copy.data(), Operations::findMaxItemId(*document));
    copy->insertToParent(parent.data(), -1, false);
    const QStringList names = sheet ? namesOf(Operations::getAllItems(*sheet)) : QStringList();
    // Only the top item is renamed here. Its descendants keep the names that cloning gave them,
    // whereas pasteItems renames every item of the tree.
    copy->setName(AssetHelpers::uniqueName(names, source->name() + tr(" copy")));
    return native(copy.data());
}

void Helper::removeItem(BaseItem *item)
{
    if (!item) {
        warn("removeItem: no item");
        return;
    }
    item->removeFromParent();
}

Object *Helper::createColorAssignmentGroup()
{
    // Not passed through native, so QML's default ownership applies: while it has no parent, the
    // engine may collect it once no script refers to it.
    return new Object();
}

// Accepts either a colour, which is wrapped in a new swatch, or a swatch object from QML. The
// variant must really hold a QColor: a string such as "red" is not converted, fails the swatch
// cast as well and gives false.
bool Helper::setWorkingColor(BaseItem *item, int point, const QVariant &colorOrSwatch)
{
    const SheetItemSP sheet = item ? item->owningSheet() : SheetItemSP();
    ColorAssignment *colors = sheet ? sheet->workingColors() : nullptr;
    // The test for a negative point has to precede the casts to uint below, where -1 would become
    // 4294967295.
    if (!colors || point < 0) {
        warn("setWorkingColor: no item on a sheet, or no colour point");
        return false;
    }
    if (colorOrSwatch.userType() == QMetaType::QColor) {
        // Counted here only: the working colours keep a copy of it.
        const SwatchSP made(new Swatch(colorOrSwatch.value<QColor>()));
        colors->setObjectSwatch(item, uint(point), made.data());
        return true;
    }
    // A swatch QML holds is not counted here, which would delete it after
    // the call; it must not be collected while the model holds it either.
    auto *given = qobject_cast<Swatch *>(colorOrSwatch.value<QObject *>());
    if (!given) {
        warn("setWorkingColor: neither a colour nor a swatch");
        return false;
    }
    colors->setObjectSwatch(item, uint(point), native(given));
    return true;
}

bool Helper::isBaseItem(QObject *item) const
{
    return qobject_cast<BaseItem *>(item) != nullptr;
}

// Works in a fixed order: check that the items are siblings, create the group, stack the items
// into one unbroken run, shift their z-indices to start at 0, move them into the group, and centre
// its pivot. The stacking compares siblings and therefore has to be finished before the first item
// changes its parent.
BaseItem *Helper::groupItems(const QList<QObject *> &itemsObj, BaseItem *parent)
{
    if (!parent) {
        warn("groupItems: no parent");
        return nullptr;
    }
    QList<BaseItemSP> items;
    // The same item given twice is kept once; otherwise it would be stacked against itself and
    // moved into the group twice.
    for (BaseItem *item : Operations::toBaseItemList(itemsObj)) {
        if (!items.contains(BaseItemSP(item)))
            items << BaseItemSP(item);
    }
    if (items.isEmpty()) {
        warn("groupItems: no items");
        return nullptr;
    }
    // Only siblings can be stacked into one run; items of several parents
    // would never meet and the stacking walk below would not end.
    const ObjectSP commonParent = items.first()->parentObject();
    for (const BaseItemSP &item : items) {
        if (!commonParent || item->parentObject() != commonParent || qobject_cast<SheetItem *>(item.data())) {
            warn("groupItems: the items are not siblings");
            return nullptr;
        }
    }

    // Taken once, before the items are touched, so every reparentItem call below works from the
    // same parent matrix.
    const QMatrix4x4 parentWorld = workingWorldMatrix(*parent);
    BaseItem *group = createNewItem(QStringLiteral("GroupItem"), parent);
    if (!group)
        return nullptr;
    // Holds the group while items are moved about, so it cannot go away before it is returned.
    const BaseItemSP keepGroup(group);

    // Topmost first. The sort is stable, so items with equal z-indices keep the order in which
    // they were given.
    std::stable_sort(items.begin(), items.end(), &Comparisons::compareByLocalZIndexDesc);
    const int siblingCount = commonParent->childObjects().size();
    // The topmost item stays where it is. Each following one is moved forward until its next
    // higher sibling is the item placed before it, or until there is none, which pushes unselected
    // siblings out of the run.
    for (int i = 1; i < items.size(); ++i) {
        // Bounded: equal z-indices leave no sibling in between to pass.
        for (int step = 0; step <= siblingCount; ++step) {
            BaseItem *next = Operations::getNextSiblingWithHigherZ(*items.at(i));
            if (!next || next == items.at(i - 1).data())
                break;
            Operations::moveForward(*items.at(i));
        }
    }
    // The last item is the lowest, and the group takes over its z-index. Items at 9, 8 and 7 give
    // a group at 7 and become 2, 1 and 0 inside it, so their order among themselves is unchanged.
    const float zBase = items.last()->localTransform()->zIndex();
    group->localTransform()->setZIndex(zBase);
    for (const BaseItemSP &item : items)
        item->localTransform()->setZIndex(item->localTransform()->zIndex() - zBase);

    for (const BaseItemSP &item : items)
        Operations::reparentItem(*item, *group, parentWorld, true);

    const SheetItemSP sheet = group->owningSheet();
    Variation *working = sheet ? sheet->workingVariation() : nullptr;
    // Runs after the reparenting because the box of the group depends on what it contains. The
    // pivot goes to the centre: a box with x 10 and width 40 gives 30. Without a working state the
    // pivot is left as it was.
    if (const BaseItemStateSP state{working ? working->getStateFor(group, false) : ObjectStateSP()}) {
        const QRectF box = state->localBoundingBox();
        group->localTransform()->setPivotPreserveWorldPosition(
            QVector2D(float(box.x() + box.width() * 0.5), float(box.y() + box.height() * 0.5)));
    }
    return group;
}

void Helper::ungroupItems(GroupItem *groupItem)
{
    if (!groupItem) {
        warn("ungroupItems: no group");
        return;
    }
    // A group without a parent has nowhere to put its children, so it is left untouched.
    const BaseItemSP parent = groupItem->parentItem();
    if (!parent)
        return;
    // Removing the group from its parent may drop the last other count, so this one keeps it alive
    // until the method returns.
    const BaseItemSP keepGroup(groupItem);
    const QMatrix4x4 parentWorld = workingWorldMatrix(*parent);
    // The children move out first and the emptied group goes last; in the other order they would
    // leave the sheet together with it.
    for (const BaseItemSP &child : groupItem->childrenItems())
        Operations::reparentItem(*child, *parent, parentWorld, true);
    groupItem->removeFromParent();
}

void Helper::renameItem(BaseItem *item, const QString &newName)
{
    if (!item) {
        warn("renameItem: no item");
        return;
    }
    // The check covers only the item's own sheet, so the same name may occur on different sheets.
    // An item that lies on no sheet is renamed without it.
    if (const SheetItemSP sheet = item->owningSheet()) {
        for (BaseItem *other : Operations::getAllItems(*sheet)) {
            // The item itself is left out of the comparison, so entering its present name again
            // raises no warning. The comparison is case sensitive: "Box" and "box" can coexist.
            if (other != item && other->name() == newName) {
                QMessageBox::warning(nullptr, tr("Warning"),
                                     tr("Name <strong>%1</strong> already used by another item.").arg(newName),
                                     QMessageBox::Ok);
                return;
            }
        }
    }
    item->setName(newName);
}

bool Helper::canAddAnchorsFromItem(BaseItem *item) const
{
    if (!item || qobject_cast<SheetItem *>(item))
        return false;
    // Only direct children of a sheet qualify; an item inside a group gives false.
    return qobject_cast<SheetItem *>(item->parentObject().data()) != nullptr;
}

// Clones the selection and strips the clones of everything they have registered on the source
// sheet, so the sheet keeps no traces and the buffer does not depend on the originals. An invalid
// QVariant means that nothing was copied.
QVariant Helper::copyItems(const QList<QObject *> &itemObjs)
{
    const QList<BaseItem *> selected = Operations::toBaseItemList(itemObjs);
    if (itemObjs.isEmpty() || selected.isEmpty())
        return QVariant();
    CopyBuffer buffer;
    // The sheet of the first item stands for the whole selection: it is handed to every clone and
    // searched for their states and swatches.
    buffer.srcSheet = selected.first()->owningSheet();
    if (!buffer.srcSheet) {
        warn("copyItems: the items lie on no sheet");
        return QVariant();
    }
    for (BaseItem *source : selected) {
        // This pointer keeps the cloned tree alive while it is taken apart; afterwards the entries
        // in the buffer do.
        const BaseItemSP copy(source->clone(source->owningDocument(), buffer.srcSheet.data()));
        if (!copy)
            continue;
        for (BaseItem *item : preOrder(copy.data())) {
            LinkedItemsGroupSP group;
            if (auto *multiPart = qobject_cast<MultiPartItem *>(item)) {
                // If the clone is a member of a linked group, the membership is taken back so the
                // group does not list an item that is in no tree. The group is remembered, and
                // pasteItems joins it again for the time of cloning.
                group = LinkedItemsGroupSP(Operations::findLinkedItemsGroupForItem(*multiPart));
                if (group)
                    group->removeItem(multiPart);
                // Materials carry states, swatches and embedded sources of their own, which are
                // not reached through the item and have to be detached separately.
                const MultiPartItem::MaterialMap materials = multiPart->materials();
                for (const LiveMaterialSP &material : materials) {
                    if (material)
                        buffer.detachAll(material.data(), *buffer.srcSheet);
                }
            }
            buffer.detachAll(item, *buffer.srcSheet);
            buffer.items.append(CopyBuffer::ItemEntry{BaseItemSP(item), group});
        }
    }
    // Done only after the handles have been resolved, since detachEmbeddedSource looks each folder
    // up through its handle. The buffer's counted pointers keep the folders alive from here on.
    for (const CopyBuffer::SourceEntry &source : buffer.sources)
        source.folder->removeFromParent();
    return buffer.toVariant();
}

// Runs in three phases: attach the stored swatches, states and group memberships to the source
// sheet, clone each stored root into the target, then undo the attachments. The stored copies are
// cloned and not handed over, so the same buffer can be pasted repeatedly. Returns the new
// top-level items.
QList<QObject *> Helper::pasteItems(SheetItem *targetSheet, const QVariant &copiedItems, int offsetMultiplier)
{
    QList<QObject *> result;
    if (!targetSheet || copiedItems.isNull() || !copiedItems.isValid())
        return result;
    CopyBuffer buffer;
    if (!buffer.fromVariant(copiedItems)) {
        warn("pasteItems: not a copy buffer");
        return result;
    }
    Document *targetDocument = targetSheet->owningDocument();
    // Never null here, since fromVariant succeeds only with a sheet, and the buffer keeps that
    // sheet alive to the end of the method.
    SheetItem &srcSheet = *buffer.srcSheet;
    if (!targetDocument) {
        warn("pasteItems: the target sheet belongs to no document");
        return result;
    }
    QStringList names = namesOf(Operations::getAllItems(*targetSheet));

    // What this paste hangs on the source sheet so that cloning finds it is
    // taken off again afterwards: the stored copies are in no tree, and
    // states, swatches or group memberships left behind for them would be
    // orphans of the source sheet.
    QList<QPair<ColorAssignmentSP, ObjectSP>> attachedSwatches;
    QList<ObjectStateSP> attachedStates;
    QList<QPair<LinkedItemsGroupSP, MultiPartItemSP>> attachedGroups;

    for (auto it = buffer.colors.cbegin(); it != buffer.colors.cend(); ++it) {
        const ColorAssignmentSP assignment = srcSheet.findColorAssignmentByName(it.key());
        if (!assignment)
            continue;
        for (const CopyBuffer::SwatchEntry &swatches : it.value()) {
            // Swatches that are already present are neither overwritten nor recorded. The cleanup
            // at the end works from the recorded list, so it removes only what this paste has
            // added.
            if (assignment->hasObjectSwatchesAssigned(swatches.object.data()))
                continue;
            assignment->setObjectSwatches(swatches.object.data(), swatches.swatches);
            attachedSwatches.append({assignment, swatches.object});
        }
    }
    for (const ObjectStateSP &state : buffer.states) {
        Variation *variation = state->owningVariation();
        // Skips a state that has lost its variation or its object, and one whose object the
        // variation already knows, so no object ends up with two states in one variation.
        if (!variation || !state->owningObject() || variation->containsObject(state->owningObject()))
            continue;
        variation->addState(state);
        attachedStates.append(state);
    }
    // The buffer may keep a group alive that has been removed from the document since the copy.
    // Only groups still listed by the source document are joined again.
    const QList<LinkedItemsGroup *> groups
        = srcSheet.owningDocument() ? srcSheet.owningDocument()->linkedItemsGroups() : QList<LinkedItemsGroup *>();
    for (const CopyBuffer::ItemEntry &entry : buffer.items) {
        auto *multiPart = qobject_cast<MultiPartItem *>(entry.item.data());
        if (!entry.linkedGroup || !multiPart || !groups.contains(entry.linkedGroup.data()))
            continue;
        if (entry.linkedGroup->containsItem(multiPart))
            continue;
        entry.linkedGroup->addItem(multiPart);
        attachedGroups.append({entry.linkedGroup, MultiPartItemSP(multiPart)});
    }

    for (const CopyBuffer::ItemEntry &entry : buffer.items) {
        BaseItem *stored = entry.item.data();
        // Only the roots of the stored trees are cloned here; an item with a parent comes along
        // with its root. Cloning it again would paste children twice.
        if (stored->hasParent())
            continue;
        // The highest identifier is read anew for every root, because the roots pasted before it
        // are already in the target document. If it is 20, a stored root with two children is
        // numbered 21 to 23 before it is cloned.
        renumber(stored, Operations::findMaxItemId(*targetDocument));
        // The stored tree gets the source sheet as its parent only for the clone call, so that the
        // clone can reach the attached states and swatches through it.
        stored->addToParent(&srcSheet, false);
        const BaseItemSP created(stored->clone(targetDocument, targetSheet));
        // Stands before the null check, so the stored tree leaves the sheet even if cloning
        // failed, and the next paste again recognises it as a root.
        stored->removeFromParent();
        if (!created)
            continue;

        if (offsetMultiplier != 0) {
            Variation *working = targetSheet->workingVariation();
            if (const BaseItemStateSP state{working ? working->getStateFor(created.data(), false) : ObjectStateSP()}) {
                Transform *world = state->worldTransform();
                // A multiplier of 2 moves the new item by 30 on both axes, so successive pastes
                // with rising multipliers do not cover each other. Zero pastes in place, and a
                // negative value shifts the opposite way.
                const float offset = 15.0f * float(offsetMultiplier);
                world->setPosition(world->position() + QVector2D(offset, offset));
            }
        }
        // Every item of the tree is renamed, and each new name joins the list at once, so neither
        // a sibling in this tree nor a root pasted later can receive it too.
        for (BaseItem *item : preOrder(created.data())) {
            const QString name = AssetHelpers::uniqueName(names, item->name() + tr(" copy"));
            item->setName(name);
            names << name;
        }
        // A copy of a locked item starts unlocked, so the user can move it right away.
        created->setLocked(false);
        created->addToParent(targetSheet, false);
        // Changes the order among siblings and therefore has to follow addToParent.
        Operations::moveToExtremity(*created, true);

        // Both trees are listed in the same order, so equal positions belong together. The loop
        // stops at the shorter list in case the clone has fewer items.
        const QList<BaseItem *> storedItems = preOrder(stored);
        const QList<BaseItem *> createdItems = preOrder(created.data());
        for (int i = 0; i < storedItems.size() && i < createdItems.size(); ++i) {
            // Gives the pasted object an embedded folder of its own, fills it from the folder in
            // the buffer, and then turns references to the old handle into references to the new
            // one. The buffer's folder stays as it was for the next paste. Objects that had no
            // embedded source are left alone.
            auto restore = [&buffer](ObjectWithState *from, ObjectWithState *to) {
                const CopyBuffer::SourceEntry *source = buffer.sourceFor(from);
                if (!source || !to)
                    return;
                const Brookhold::ResourceHandle handle = to->embeddedSourceEnsureExists();
                if (const Brookhold::ResourceSP folder = handle.resource())
                    folder->cloneChildrenFrom(source->folder.data(), false, false);
                to->replaceResource(source->handle, handle);
            };
            restore(storedItems.at(i), createdItems.at(i));
            auto *storedMulti = qobject_cast<MultiPartItem *>(storedItems.at(i));
            auto *createdMulti = qobject_cast<MultiPartItem *>(createdItems.at(i));
            if (!storedMulti || !createdMulti)
                continue;
            const QList<LiveMaterialSP> storedMaterials = storedMulti->materials().values();
            const QList<LiveMaterialSP> createdMaterials = createdMulti->materials().values();
            // One material can serve several parts and then appears several times in the list.
            // Remembering it keeps the contents of its folder from being cloned into it more than
            // once.
            QSet<LiveMaterial *> done;
            // Pairs the materials by position and counts down from the last, so if a created
            // material occurs repeatedly, its last occurrence decides which stored one it is
            // restored from.
            for (int m = std::min(storedMaterials.size(), createdMaterials.size()) - 1; m >= 0; --m) {
                LiveMaterial *material = createdMaterials.at(m).data();
                if (!material || done.contains(material))
                    continue;
                done.insert(material);
                restore(storedMaterials.at(m).data(), material);
            }
        }
        result.append(native(created.data()));
    }

    // From here on the attachments are undone using only the three recorded lists, so whatever the
    // source sheet held before the paste stays in place.
    for (const auto &swatches : attachedSwatches)
        swatches.first->removeObjectSwatches(swatches.second.data());
    for (const ObjectStateSP &state : attachedStates) {
        if (Variation *variation = state->owningVariation())
            variation->removeState(state);
    }
    for (const auto &membership : attachedGroups)
        membership.first->removeItem(membership.second.data());
    return result;
}

// Makes one entry for each part that has a material, identified by the part's name. The name is
// what lets the materials be pasted onto another item whose project has parts named alike.
QVariantList Helper::copyMaterialsPerParts(const QList<QObject *> &selectedItems)
{
    QVariantList result;
    for (QObject *object : selectedItems) {
        auto *item = qobject_cast<SlxItem *>(object);
        const SheetItemSP sheet = item ? item->owningSheet() : SheetItemSP();
        if (!sheet)
            continue;
        Variation *working = sheet->workingVariation();
        const ObjectPointer<SlxItemState> state(working ? working->getStateFor(item, false) : ObjectStateSP());
        const Solum::ProjectSP project = state ? state->getSolumProject() : Solum::ProjectSP();
        // A project can be reached only through a working variation and its state, so passing this
        // check also proves that both pointers are non-null for the loop below.
        if (!project)
            continue;
        for (const Solum::PartSP &part : project->parts()) {
            const LiveMaterialSP material = item->materialForPartId(QString::number(part->identifier()));
            if (!material)
                continue;
            // Cloned so that later edits to the item's material do not alter what was copied.
            const LiveMaterialSP copy(material->clone(material->owningDocument()));
            const ObjectStateSP materialState = working->getStateFor(material.data(), false);
            const ObjectStateSP stateCopy(materialState ? materialState->clone(copy.data(), working) : nullptr);
            // A part's colour is the swatch the variation gives its material,
            // not the material's own: without them a paste leaves it white.
            QVariantList swatches;
            if (const ColorAssignmentSP assignment = working->colorAssignment()) {
                // Stored as SwatchSP and not as ObjectSP like the other two objects;
                // pasteMaterialsPerParts has to read back exactly that type, or it would get null
                // swatches.
                for (const SwatchSP &swatch : assignment->getObjectSwatches(material.data()))
                    swatches.append(QVariant::fromValue(swatch));
            }
            result.append(
                QVariantMap{{QStringLiteral("partName"), part->name()},
                            {QStringLiteral("material"), QVariant::fromValue(ObjectSP(copy.data()))},
                            {QStringLiteral("materialState"), QVariant::fromValue(ObjectSP(stateCopy.data()))},
                            {QStringLiteral("swatches"), swatches}});
        }
    }
    return result;
}

// Applies every copied entry to each part of the same name. Several parts sharing a name all
// receive the material, and if two entries carry the same name, the later one replaces the
// earlier.
void Helper::pasteMaterialsPerParts(const QList<QObject *> &selectedItems, const QVariantList &copiedData)
{
    for (QObject *object : selectedItems) {
        auto *item = qobject_cast<SlxItem *>(object);
        const SheetItemSP sheet = item ? item->owningSheet() : SheetItemSP();
        if (!sheet)
            continue;
        Variation *working = sheet->workingVariation();
        const ObjectPointer<SlxItemState> state(working ? working->getStateFor(item, false) : ObjectStateSP());
        const Solum::ProjectSP project = state ? state->getSolumProject() : Solum::ProjectSP();
        if (!project)
            continue;
        for (const QVariant &value : copiedData) {
            const QVariantMap entry = value.toMap();
            const LiveMaterialSP material(entry.value(QStringLiteral("material")).value<ObjectSP>());
            const ObjectStateSP materialState(entry.value(QStringLiteral("materialState")).value<ObjectSP>());
            const QString partName = entry.value(QStringLiteral("partName")).toString();
            if (!material)
                continue;
            for (const Solum::PartSP &part : project->parts()) {
                if (part->name() != partName)
                    continue;
                // Cloned anew for every part, so the parts do not share one material and the
                // copied data can be pasted again.
                const LiveMaterialSP copy(material->clone(material->owningDocument()));
                state->setMaterialForPartId(part->uniqueId(), copy);
                // The state is cloned for the new material and put into the working variation of
                // the target item's sheet. An entry without a state leaves the material as it was
                // cloned.
                if (materialState)
                    working->addState(ObjectStateSP(materialState->clone(copy.data(), working)));
                QList<SwatchSP> swatches;
                for (const QVariant &swatch : entry.value(QStringLiteral("swatches")).toList())
                    swatches.append(swatch.value<SwatchSP>());
                // The colour assignment is requested only if there are swatches to store in it.
                if (!swatches.isEmpty()) {
                    if (const ColorAssignmentSP assignment = sheet->ownColorAssignment(working))
                        assignment->setObjectSwatches(copy.data(), swatches);
                }
                native(copy.data());
            }
        }
    }
}

LinkedItemsGroup *Helper::createLinkedItemsGroup(Document *document, const QList<QObject *> &itemsObj)
{
    if (!document) {
        warn("createLinkedItemsGroup: no document");
        return nullptr;
    }
    const LinkedItemsGroupSP group(new LinkedItemsGroup(document));
    // Identifiers and names are collected before the new group joins the document, so its own
    // initial values are not mistaken for taken ones.
    QSet<int> identifiers;
    QStringList names;
    for (LinkedItemsGroup *existing : document->linkedItemsGroups()) {
        identifiers.insert(existing->identifier());
        names << existing->name();
    }
    group->setIdentifier(AssetHelpers::uniqueIdentifier(identifiers));
    group->setName(AssetHelpers::uniqueName(names, tr("Linked Group")));
    // The document has to hold the group before this method ends: the local counting pointer goes
    // away then, while the plain pointer is returned.
    document->addLinkedItemsGroup(group.data());
    native(group.data());
    // Items that already belong to a group are left out and reported there. The new group stays in
    // the document all the same, even if it ends up empty.
    addItemsToLinkedItemsGroup(group.data(), itemsObj);
    return group.data();
}

void Helper::removeLinkedItemsGroup(LinkedItemsGroup *linkedItemsGroup)
{
    if (!linkedItemsGroup) {
        warn("removeLinkedItemsGroup: no group");
        return;
    }
    Document *document = linkedItemsGroup->owningDocument();
    // A group that its document does not list is left unchanged, members included.
    if (!document || !document->linkedItemsGroups().contains(linkedItemsGroup))
        return;
    // Keeps the group alive past its removal from the document, which may drop the last other
    // count.
    const LinkedItemsGroupSP keep(linkedItemsGroup);
    for (MultiPartItem *item : linkedItemsGroup->linkedItems())
        linkedItemsGroup->removeItem(item);
    document->removeLinkedItemsGroup(linkedItemsGroup);
}

// Objects that are not multi-part items are passed over without a message. An item has at most one
// group, so one that is already in a group, this one included, is collected for the warning
// instead of being added.
void Helper::addItemsToLinkedItemsGroup(LinkedItemsGroup *linkedItemsGroup, const QList<QObject *> &itemsObj)
{
    if (!linkedItemsGroup || itemsObj.isEmpty())
        return;
    QStringList grouped;
    for (QObject *object : itemsObj) {
        auto *item = qobject_cast<MultiPartItem *>(object);
        if (!item)
            continue;
        if (Operations::findLinkedItemsGroupForItem(*item))
            grouped << item->name();
        else
            linkedItemsGroup->addItem(item);
    }
    if (grouped.isEmpty())
        return;
    QString text = tr("The following items are already grouped:\n");
    for (const QString &name : grouped)
        text += name + QLatin1Char('\n');
    // Shown once after the loop, with all names in one text, so the remaining items are added
    // without waiting for the user.
    QMessageBox::warning(nullptr, tr("Warning"), text, QMessageBox::Ok);
}

// The shorter overloads end up here, filling in a null document, an item identifier of -1 and an
// empty property for what the caller left out. The reference is marked as owned by C++, so QML
// does not collect it.
BaseItemReference *Helper::createBaseItemReference(Document *document, int itemId, const QString &property)
{
    auto *reference = new BaseItemReference();
    reference->setTrackedItem(document, itemId);
    reference->setTrackedProperty(property);
    return native(reference);
}

BaseItemReference *Helper::createBaseItemReference(Document *document, int itemId)
{
    return createBaseItemReference(document, itemId, QString());
}

BaseItemReference *Helper::createBaseItemReference(Document *document)
{
    return createBaseItemReference(document, -1, QString());
}

BaseItemReference *Helper::createBaseItemReference()
{
    return createBaseItemReference(nullptr, -1, QString());
}

// Works like createBaseItemReference, with a part identifier that also defaults to -1 in the
// shorter overloads.
LiveMaterialReference *Helper::createLiveMaterialReference(Document *document, int itemId, int partId,
                                                           const QString &property)
{
    auto *reference = new LiveMaterialReference();
    reference->setTrackedItemPart(document, itemId, partId);
    reference->setTrackedProperty(property);
    return native(reference);
}

LiveMaterialReference *Helper::createLiveMaterialReference(Document *document, int itemId, int partId)
{
    return createLiveMaterialReference(document, itemId, partId, QString());
}

LiveMaterialReference *Helper::createLiveMaterialReference(Document *document, int itemId)
{
    return createLiveMaterialReference(document, itemId, -1, QString());
}

LiveMaterialReference *Helper::createLiveMaterialReference(Document *document)
{
    return createLiveMaterialReference(document, -1, -1, QString());
}

LiveMaterialReference *Helper::createLiveMaterialReference()
{
    return createLiveMaterialReference(nullptr, -1, -1, QString());
}

Variation *Helper::getVariation(const VariationSP &objectSP)
{
    // The plain pointer adds no count, so the variation must be held elsewhere, normally by its
    // sheet, for as long as QML uses it.
    return native(objectSP.data());
}

VariationSP Helper::getVariationSP(Variation *object)
{
    // The result counts the variation. If nothing else counts it, it is deleted together with the
    // last copy of this pointer.
    return VariationSP(object);
}

// Turns the set into a form QML can iterate. A QSet has no defined order, so the order of the list
// must not be relied on. Null entries are dropped.
QList<QObject *> Helper::statesSetToList(const QSet<ObjectState *> &states)
{
    QList<QObject *> list;
    for (ObjectState *state : states) {
        if (state)
            list << native(state);
    }
    return list;
}

ObjectState *Helper::findOwnerStateInSet(const QSet<ObjectState *> &states, ObjectWithState *owner)
{
    for (ObjectState *state : states) {
        // With a null owner this matches a state that has lost its object, not a missing entry.
        if (state && state->owningObject() == owner)
            return native(state);
    }
    return nullptr;
}

// Chooses the list by the kind of object: fixed entries for items and parts, metadata keys for
// assets, and the Qt properties for anything else. A state is replaced by the object it belongs
// to, and with no object at all only the name is offered.
QVariantList Helper::getTrackablePropertyList(QObject *object)
{
    QVariantList list;
    if (!object) {
        list << entry(tr("Name"), QStringLiteral("name"));
        return list;
    }
    if (auto *state = qobject_cast<ObjectState *>(object)) {
        object = state->owningObject();
        if (!object) {
            list << entry(tr("Name"), QStringLiteral("name"));
            return list;
        }
    }
    if (auto *item = qobject_cast<BaseItem *>(object)) {
        list << entry(tr("Name"), QStringLiteral("name"));
        if (qobject_cast<SheetItem *>(item)) {
            list << entry(tr("Resolution"), QStringLiteral("size")) << entry(tr("Width"), QStringLiteral("width"))
                 << entry(tr("Height"), QStringLiteral("height"))
                 << entry(tr("Color"), QStringLiteral("state.effectiveTintColor"))
                 << entry(tr("Active Palette Name"), QStringLiteral("state.selectedPalette"))
                 << entry(tr("Current Variation"), QStringLiteral("state.owningVariation"));
        } else if (qobject_cast<RenderedItem *>(item)) {
            list << entry(tr("Resolution"), QStringLiteral("size")) << entry(tr("Width"), QStringLiteral("width"))
                 << entry(tr("Height"), QStringLiteral("height"))
                 << entry(tr("Variant Name"), QStringLiteral("state.variant"))
                 << entry(tr("Variant Index"), QStringLiteral("state.variantIndex"))
                 << entry(tr("Variant Count"), QStringLiteral("state.variantCount"));
            // Nested in the branch for rendered items, so this item offers the size and variant
            // entries above as well as its own.
            if (auto *slx = qobject_cast<SlxItem *>(item)) {
                list << entry(tr("Part Count"), QStringLiteral("state.partCount"))
                     << entry(tr("Light Count"), QStringLiteral("state.lightCount"))
                     << entry(tr("Tint"), QStringLiteral("state.effectiveTintColor"));
                const SheetItemSP sheet = slx->owningSheet();
                Variation *working = sheet ? sheet->workingVariation() : nullptr;
                const ObjectPointer<SlxItemState> state(working ? working->getStateFor(slx, false) : ObjectStateSP());
                // Metadata keys are known only once the working state has a project; until then
                // the fixed entries are all there is. A key "author" becomes the path
                // "state.asset.metadata.author".
                if (const Solum::ProjectSP project = state ? state->getSolumProject() : Solum::ProjectSP()) {
                    const QVariantMap metadata = project->metadata();
                    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
                        list << entry(it.key(), QStringLiteral("state.asset.metadata.") + it.key());
                }
            } else if (qobject_cast<ImageItem *>(item)) {
                list << entry(tr("Tint"), QStringLiteral("state.effectiveTintColor"));
            }
        }
        return list;
    }
    if (auto *asset = qobject_cast<Solum::SlxAsset *>(object)) {
        if (qobject_cast<Solum::Part *>(asset)) {
            list << entry(tr("Name"), QStringLiteral("name"))
                 << entry(tr("Color"), QStringLiteral("state.effectiveColor"))
                 << entry(tr("Texture Name"), QStringLiteral("state.textureHandle"))
                 << entry(tr("Texture Index"), QStringLiteral("state.textureIndex"))
                 << entry(tr("Texture Count"), QStringLiteral("state.textureCount"));
        }
        // The asset itself is tracked here and not an item's state, so the path is shorter:
        // "author" becomes "metadata.author".
        const QVariantMap metadata = asset->metadata();
        for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
            list << entry(it.key(), QStringLiteral("metadata.") + it.key());
        return list;
    }
    // Fallback for other objects. It lists inherited properties too, such as QObject's objectName,
    // and shows the raw property name as the text.
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        list << entry(name, name);
    }
    return list;
}

bool Helper::isItemStateValid(BaseItemState *itemState)
{
    return itemState && itemState->isItemValid();
}

// Finds the images before and after the current variant, which are the ones a user stepping
// through the variants reaches next. The list is empty for sources that do not offer images, and
// whenever the source or the variant cannot be resolved.
QList<Brookhold::ResourceSP> Helper::preloadNeighbours(BaseItemState *itemState)
{
    QList<Brookhold::ResourceSP> neighbours;
    Brookhold::Variant *source = itemState ? itemState->source() : nullptr;
    if (!source || !source->resourceTypes().contains(Brookhold::ResourceType_Image))
        return neighbours;
    const Brookhold::ResourceHandle sourceHandle = source->brookhold();
    const Brookhold::ResourceHandle variantHandle = source->variant(false);
    if (sourceHandle.stringIdentifier().isEmpty() || variantHandle.stringIdentifier().isEmpty())
        return neighbours;
    const Brookhold::ResourceSP variantResource = variantHandle.resource();
    const Brookhold::ResourceSP sourceResource = sourceHandle.resource();
    if (!variantResource || !sourceResource)
        return neighbours;
    const Brookhold::ResourceFilter filter = source->filter();
    const int count = int(sourceResource->countFilteredResources(filter));
    // Also protects the modulo below from dividing by zero.
    if (count <= 0)
        return neighbours;
    const int index = sourceResource->getFilteredResourceIndex(filter, variantHandle);
    // The neighbours wrap around. With 5 images, index 0 gives 4 and 1, and index 4 gives 3 and 0.
    // An index of -1 gives the last and the first image, and with a single image both neighbours
    // are that image.
    const int previous = index - 1 < 0 ? count - 1 : index - 1;
    const int next = (index + 1) % count;
    for (int position : {previous, next}) {
        if (const Brookhold::ResourceSP resource
            = sourceResource->getFilteredResource(filter, unsigned(position)).resource())
            neighbours << resource;
    }
    return neighbours;
}

void Helper::preloadAssetsFor(BaseItemState *itemState)
{
    if (!itemState)
        return;
    Hueloom::Canvas::UI::ResourcePreloader *preloader = Hueloom::Canvas::UI::ResourcePreloader::instance();
    if (!preloader)
        return;
    for (const Brookhold::ResourceSP &resource : preloadNeighbours(itemState))
        preloader->preload(resource);
}

ObjectState *Helper::getWorkingStatePtrForItem(BaseItem *baseItem)
{
    if (!baseItem)
        return nullptr;
    const SheetItemSP sheet = baseItem->owningSheet();
    Variation *working = sheet ? sheet->workingVariation() : nullptr;
    if (!working)
        return nullptr;
    // The counted pointer from getStateFor ends with this statement, so the returned one is valid
    // only while the variation keeps the state. An item without a state in the working variation
    // gives null.
    return native(working->getStateFor(baseItem, false).data());
}

// With the flag set, a variation without a state for the object may answer with the working one,
// so the result need not belong to the variation that was asked. The shorter overload sets it.
ObjectState *Helper::getStatePtrFor(Variation *variation, ObjectWithState *object, bool falbackToWorking)
{
    if (!variation)
        return nullptr;
    return native(variation->getStateFor(object, falbackToWorking).data());
}

ObjectState *Helper::getStatePtrFor(Variation *variation, ObjectWithState *object)
{
    return getStatePtrFor(variation, object, true);
}

} // namespace Quick
} // namespace Canvas
} // namespace Hueloom
