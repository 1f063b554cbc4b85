#pragma once

#include "model/base/ObjectPointer.h"
#include "model/canvas/obreadwritecontext.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Hueloom {

class IProgressListener;
class Object;

namespace Canvas {

class BaseItem;
class ColorAssignment;
class Document;
class LinkedItemsGroup;
class LiveMaterial;
class SheetItem;
class Variation;

// Failures of reading a canvas document; each carries one message text.
class JSONException
{
public:
    explicit JSONException(const QString &message)
        : m_message(message)
    {
    }
    virtual ~JSONException() = default;
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The bytes are not JSON text.
class JSONParseException : public JSONException
{
public:
    JSONParseException(const QString &message, int offset)
        : JSONException(message)
        , m_offset(offset)
    {
    }
    // Where in the bytes the parser stopped.
    int offset() const { return m_offset; }

private:
    int m_offset;
};

// Valid JSON that is not a canvas document.
class JSONInvalidFormatException : public JSONException
{
public:
    using JSONException::JSONException;
};

// Fills a new, empty document from the bytes of a file.
class DocumentReader
{
public:
    explicit DocumentReader(Document *document);
    ~DocumentReader();
    DocumentReader(const DocumentReader &) = delete;
    DocumentReader &operator=(const DocumentReader &) = delete;

    // Throws JSONParseException or JSONInvalidFormatException.
    void readJson(const QByteArray &bytes);

    const ReadWriteContext &context() const { return m_context; }

private:
    // The sheets of the first pass, in file order, with the sheets that
    // mirror another one and whether every item was numbered as it was read.
    struct SheetsRead
    {
        QList<SheetItem *> sheets;
        QList<QPair<SheetItem *, int>> references;
        bool numberedWhileReading = false;
    };
    // The steps of readJson, in the order it takes them.
    QJsonObject parseTop(const QByteArray &bytes);
    void readDocumentHeader(const QJsonObject &top);
    SheetsRead readSheets(const QJsonArray &sheets);
    void numberItemsWithoutIdentifier(const QList<SheetItem *> &read);
    void readLinkedItemsGroups(const QJsonObject &top);
    void readSheetColorsAndVariations(SheetItem &sheet, const QJsonObject &record);
    void readSheetColorAssignments(SheetItem &sheet, const QJsonObject &record);
    void linkReferencedSheets(const QList<QPair<SheetItem *, int>> &references);
    void upgradeOlderColors(const QJsonObject &top);
    void readSelectedRuleSet(const QJsonObject &top);

    BaseItem *readItem(const QJsonObject &record, Object *parent);
    void readEnvelope(BaseItem &item, const QJsonObject &record);
    void readVariant(Brookhold::Variant &variant, const QJsonValue &value);
    void readLinkedItemsGroup(const QJsonObject &record);
    void convertDocumentVariations(const QJsonObject &top);
    void readItemMembers(BaseItem &item, const QJsonObject &record);
    void readColorAssignment(ColorAssignment &assignment, SheetItem &sheet, const QJsonObject &record);
    void readColorAssignmentEntries(ColorAssignment &assignment, SheetItem &sheet, const QJsonObject &record);
    void readTree(Object &node, SheetItem &sheet, const QJsonObject &record, int depth);
    void readVariation(Variation &variation, SheetItem &sheet, const QJsonObject &record);
    // Where the items of that identifier start in m_sheetItems; its size
    // when there are none.
    std::size_t sheetItemWithId(SheetItem &sheet, int id);
    Object *objectByIdAndType(SheetItem &sheet, const QString &type, const QString &id);
    Object *repeatedOwner(BaseItem *first);

    ObjectPointer<Document> m_document;
    ReadWriteContext m_context;
    // A sheet's items by identifier: sorted, items of one identifier in
    // drawing order.
    using ItemIndex = std::vector<std::pair<int, BaseItem *>>;
    static void settleIndex(ItemIndex &index);
    // The items of the sheet last looked up, and where the last one found
    // stands: entries come in owner order, so the next is mostly beside it.
    const SheetItem *m_indexedSheet = nullptr;
    ItemIndex m_sheetItems;
    std::size_t m_sheetItemHint = 0;
    // Whether an item was read without an identifier, to be given one.
    bool m_readItemWithoutIdentifier = false;
    // Items given a new identifier because an earlier item of their class
    // had theirs, by that earlier item; and how many entries of the entry
    // list being read named each of those so far.
    std::unordered_map<const BaseItem *, std::vector<BaseItem *>> m_repeatedOwners;
    std::unordered_map<const BaseItem *, int> m_ownerTurns;
    // Each sheet's items by identifier as sheetItemWithId indexes them,
    // gathered while the sheets are read.
    bool m_gatherSheetItems = false;
    ItemIndex m_readingSheetItems;
    std::unordered_map<const SheetItem *, ItemIndex> m_readSheetItems;
    // Stacking numbers given to items as they are read, before anything
    // listens to them: per sheet, the sheet's own and then its items' in the
    // order they are read.
    bool m_numberWhileReading = false;
    std::vector<std::vector<float>> m_plannedDepths;
    std::vector<float> m_plannedSheetDepths;
    int m_sheetsNumbered = 0;
    std::size_t m_nextPlannedDepth = 0;
};

// Turns a document into bytes.
class DocumentWriter
{
public:
    explicit DocumentWriter(Document *document);
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter &) = delete;
    DocumentWriter &operator=(const DocumentWriter &) = delete;

    int calculateProgressSteps() const;
    // Empty when the listener cancelled: a cancelled text is never stored.
    QByteArray writeJson(IProgressListener *listener);

private:
    QJsonObject writeItem(BaseItem &item, SheetItem &sheet);
    QJsonObject writeVariation(Variation &variation);
    QJsonObject writeColorAssignment(ColorAssignment &assignment);
    QJsonObject writeTree(Object &node);
    QJsonObject writeLinkedItemsGroup(LinkedItemsGroup &group);
    // Where an owner (an item, or a material by its item) stands in the
    // drawing order of the sheet being written.
    int drawingRank(const Object *owner);

    ObjectPointer<Document> m_document;
    ReadWriteContext m_context;
    // The stored names of the live materials of the sheet being written.
    QHash<const LiveMaterial *, QString> m_materialNames;
    SheetItem *m_drawingOrderSheet = nullptr;
    QHash<const Object *, int> m_drawingOrder;
};

} // namespace Canvas
} // namespace Hueloom
