/*
 * Checks that links between items and between sheets survive the trip through the JSON document
 * file. Most tests build a document or a JSON text, pass it to readDocumentJson, look at the model
 * that comes out, and then write it again to compare bytes. Row tables feed in records that cannot
 * be honoured in full and state what remains of them. The fixture's document and project are the
 * shared starting point, while whatever is read lands in a separate document, so pointers from the
 * two must not be mixed.
 */
#include "ItemsTestSupport.h"

#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oboperations.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

using namespace ItemsTest;

namespace {

// Linked item groups and linked sheets in the document file.
class DocumentJsonLinkedTest : public ItemsFixture
{
protected:
    // The returned text is the error, empty on success, which is why callers compare it with
    // QString() before they touch the document.
    QString read(const QByteArray &bytes, DocumentSP &into) { return readDocumentJson(project.data(), bytes, into); }
    static QByteArray write(Document *written) { return writeDocumentJson(written); }

    // Index -1 appends, so children keep the order of the calls, and the tests rely on that when
    // they pick records by position. The item is made for the fixture's document and so belongs
    // under its sheets, not under those of a reread document.
    ImageItemSP addImage(BaseItem *parent, int id)
    {
        const ImageItemSP image(new ImageItem(document.data()));
        image->setIdentifier(id);
        image->setName(QStringLiteral("Image %1").arg(id));
        image->setSize(20.f, 20.f);
        image->insertToParent(parent, -1, false);
        return image;
    }

    // Sorted because QList equality depends on order, while the tests care about which items are
    // members and not about the order linkedItems gives them in.
    static QList<int> memberIds(const LinkedItemsGroup &group)
    {
        QList<int> ids;
        for (MultiPartItem *item : group.linkedItems())
            ids << item->identifier();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// Builds a group across two sheets, with items 3 and 4 on sheet 1 and item 12 on sheet 10, and
// leaves item 13 outside as the contrast. The checks go from the model to the JSON records, on to
// the reread model, and back to bytes.
TEST_F(DocumentJsonLinkedTest, LinkedGroupsRoundTrip)
{
    sheet->setIdentifier(1);
    sheet->setSize(400.f, 300.f);
    const SheetItemSP other = newSheet();
    other->setIdentifier(10);
    other->setSize(400.f, 300.f);
    const ImageItemSP a = addImage(sheet.data(), 3);
    const ImageItemSP b = addImage(sheet.data(), 4);
    const ImageItemSP c = addImage(other.data(), 12);
    const ImageItemSP alone = addImage(other.data(), 13);
    const LiveMaterialSP body(new LiveMaterial(document.data()));
    // Only a receives this material by hand. The unlinked item gets a separate one for the same
    // part, so a group that reached too far would show up in the records.
    a->setMaterialForPartId(QStringLiteral("body"), body);
    alone->setMaterialForPartId(QStringLiteral("body"), LiveMaterialSP(new LiveMaterial(document.data())));

    const LinkedItemsGroupSP group(new LinkedItemsGroup(document.data()));
    group->setIdentifier(50);
    group->setName(QStringLiteral("Pair"));
    group->setSelectedLookName(QStringLiteral("Look A"));
    document->addLinkedItemsGroup(group.data());
    group->addItem(a.data());
    group->addItem(b.data());
    group->addItem(c.data());
    // Nothing gave b a material directly, so finding the very same object here proves that joining
    // the group shared it.
    ASSERT_EQ(b->materialForPartId(QStringLiteral("body")), body);
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    // The swatch is filed under the material and not under an item, so this one entry colours the
    // part for members that share the material on this sheet.
    sheet->workingColors()->setObjectSwatch(body.data(), 0, red.data());

    // Reading renumbers the stacking order. Without the same renumbering here, the bytes written
    // after rereading could differ from the first ones for that reason alone.
    Operations::reindexDocumentZ(*document);
    const QByteArray first = write(document.data());
    const QJsonObject top = QJsonDocument::fromJson(first).object();
    const QJsonArray groups = top.value(QStringLiteral("linkedItemsGroups")).toArray();
    ASSERT_EQ(groups.size(), 1);
    const QJsonObject record = groups.first().toObject();
    EXPECT_EQ(record.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::LinkedItemsGroup"));
    // QJsonArray equality depends on order, so this also fixes that members are recorded in the
    // order they were added, whichever sheet they lie on.
    EXPECT_EQ(record.value(QStringLiteral("linkedItems")).toArray(), (QJsonArray{3, 4, 12}));
    // Three members use the material, yet it is stored once, in the group's record.
    EXPECT_EQ(record.value(QStringLiteral("materials")).toArray().size(), 1);
    // Members leave their materials to the group; an unlinked item keeps its own.
    const QJsonArray children
        = top.value(QStringLiteral("sheets")).toArray().first().toObject().value(QStringLiteral("children")).toArray();
    ASSERT_EQ(children.size(), 2);
    EXPECT_FALSE(children.first().toObject().contains(QStringLiteral("materials")));
    const QJsonArray otherChildren
        = top.value(QStringLiteral("sheets")).toArray().at(1).toObject().value(QStringLiteral("children")).toArray();
    ASSERT_EQ(otherChildren.size(), 2);
    // Position 1 is item 13, the second image appended to that sheet.
    EXPECT_TRUE(otherChildren.at(1).toObject().contains(QStringLiteral("materials")));

    DocumentSP reread;
    ASSERT_EQ(read(first, reread), QString());
    ASSERT_EQ(reread->linkedItemsGroups().size(), 1);
    LinkedItemsGroup *readGroup = reread->linkedItemsGroups().first();
    EXPECT_EQ(readGroup->identifier(), 50);
    EXPECT_EQ(readGroup->name(), QStringLiteral("Pair"));
    EXPECT_EQ(readGroup->selectedLookName(), QStringLiteral("Look A"));
    EXPECT_EQ(memberIds(*readGroup), (QList<int>{3, 4, 12}));
    // The loop below compares pointers with this one. Members holding equal but separate materials
    // would fail, because a colour set for one would then not reach the others.
    const LiveMaterialSP shared = readGroup->materials().value(QStringLiteral("body"));
    ASSERT_TRUE(shared);
    for (int id : {3, 4, 12}) {
        SCOPED_TRACE(id);
        auto *member = qobject_cast<MultiPartItem *>(Operations::findItemWithId(*reread, id));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->materialForPartId(QStringLiteral("body")), shared);
    }
    // Looking the swatch up by the reread material shows that the stored colour entry found its
    // owner again among the group's materials.
    const SwatchSP readRed = reread->findSheetById(1)->workingColors()->getObjectSwatch(shared.data(), 0);
    ASSERT_TRUE(readRed);
    EXPECT_EQ(readRed->color(), QColor(255, 0, 0));
    EXPECT_EQ(QString::fromUtf8(write(reread.data())), QString::fromUtf8(first));

    // Without groups there is no member at all.
    document->removeLinkedItemsGroup(group.data());
    EXPECT_FALSE(
        QJsonDocument::fromJson(write(document.data())).object().contains(QStringLiteral("linkedItemsGroups")));
}

// Each row reads a group list that is incomplete, odd or in an older form. None of them is an
// error: the read succeeds, what cannot be used is dropped, and the result must then be stable
// when written and read again.
TEST_F(DocumentJsonLinkedTest, GroupRecordsThatDoNotFit)
{
    // Sheet 1 holds images 3 and 4 and group item 5, and the rows refer to these numbers. The text
    // is a bare member without the outer braces, which the template in the loop supplies.
    const QString sheets = QStringLiteral(
        R"("sheets":[{"type":"Hueloom::Canvas::SheetItem","id":1,"width":100,"height":100,"localTransform":{},)"
        R"("children":[{"type":"Hueloom::Canvas::ImageItem","id":3,"localTransform":{}},)"
        R"({"type":"Hueloom::Canvas::ImageItem","id":4,"localTransform":{}},)"
        R"({"type":"Hueloom::Canvas::GroupItem","id":5,"localTransform":{}}]}])");
    struct Row
    {
        const char *name;
        int version;
        QString groups;
        // Runs on the document from the row's own JSON, before anything is written back.
        std::function<void(Document &)> check;
    } rows[] = {
        {"no member list: no group", 5, QStringLiteral(R"([{"id":7,"linkedItems":{}}])"),
         [](Document &read) { EXPECT_TRUE(read.linkedItemsGroups().isEmpty()); }},
        {"an empty list: a group without members", 5, QStringLiteral(R"([{"id":7,"linkedItems":[]}])"),
         [](Document &read) {
             ASSERT_EQ(read.linkedItemsGroups().size(), 1);
             EXPECT_TRUE(read.linkedItemsGroups().first()->linkedItems().isEmpty());
         }},
        {"sheets, groups, unknown ids, repeats and odd values are no members", 5,
         QStringLiteral(R"([{"id":7,"linkedItems":[1,5,99,3,3,"4",null,-1,1e300]}])"),
         [](Document &read) {
             // Here 1 is the sheet, 5 a group item and 99 names nothing. The string "4" does not
             // count although image 4 exists, and null, -1 and 1e300 name no item. The repeated 3
             // joins once, which leaves a single member.
             ASSERT_EQ(read.linkedItemsGroups().size(), 1);
             EXPECT_EQ(memberIds(*read.linkedItemsGroups().first()), QList<int>{3});
         }},
        {"an item named by two groups stays with the first", 5,
         QStringLiteral(R"([{"id":7,"linkedItems":[3,4]},{"id":8,"linkedItems":[4,3]}])"),
         [](Document &read) {
             // Both records become groups, but 3 and 4 are already taken when the second list
             // [4,3] is reached, so that group stays empty instead of pulling them over.
             ASSERT_EQ(read.linkedItemsGroups().size(), 2);
             EXPECT_EQ(memberIds(*read.linkedItemsGroups().at(0)), (QList<int>{3, 4}));
             EXPECT_TRUE(read.linkedItemsGroups().at(1)->linkedItems().isEmpty());
         }},
        {"old groups colour their material on their members' sheets", 2,
         QStringLiteral(
             R"([{"id":7,"linkedItems":[3,4],"materials":[{"materialId":0,"swatch":{"r":0,"g":0,"b":255,"a":255}}],)"
             R"("overrides":[{"partId":"body","materialId":0}]}])"),
         [](Document &read) {
             // In version 2 the swatch sits in the group's material record. The override ties part
             // "body" to material 0, and its blue ends up in the working colours of sheet 1, where
             // the members lie, filed under that material.
             ASSERT_EQ(read.linkedItemsGroups().size(), 1);
             const LiveMaterialSP body = read.linkedItemsGroups().first()->materials().value(QStringLiteral("body"));
             ASSERT_TRUE(body);
             const SwatchSP blue = read.findSheetById(1)->workingColors()->getObjectSwatch(body.data(), 0);
             ASSERT_TRUE(blue);
             EXPECT_EQ(blue->color(), QColor(0, 0, 255));
             auto *member = qobject_cast<MultiPartItem *>(Operations::findItemWithId(read, 4));
             ASSERT_NE(member, nullptr);
             EXPECT_EQ(member->materialForPartId(QStringLiteral("body")), body);
         }},
        {"an old material that no part takes gets no colour", 2,
         QStringLiteral(
             R"([{"id":7,"linkedItems":[3],"materials":[{"materialId":0,"swatch":{"r":0,"g":0,"b":255,"a":255}}],)"
             R"("overrides":[{"partId":"body","materialId":1}]}])"),
         [](Document &read) {
             // The override asks for material 1 while the only record is number 0. Part "body"
             // therefore gets nothing, material 0 is used by no part, and its blue must not leave
             // an entry on the sheet.
             ASSERT_EQ(read.linkedItemsGroups().size(), 1);
             EXPECT_TRUE(read.linkedItemsGroups().first()->materials().isEmpty());
             EXPECT_EQ(read.findSheetById(1)->workingColors()->assignments().size(), 0);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DocumentSP read;
        const QString json
            = QStringLiteral(R"({"version":%1,"linkedItemsGroups":%2,%3})").arg(row.version).arg(row.groups, sheets);
        // The local variable read hides the method, hence this->read. Converting to std::string
        // lets a failure print the error as plain text.
        ASSERT_EQ(this->read(json.toUtf8(), read).toStdString(), std::string());
        row.check(*read);
        // The comparison starts from this first write and not from the row's JSON, since reading
        // has already dropped the entries that do not fit.
        const QByteArray written = write(read.data());
        DocumentSP again;
        ASSERT_EQ(this->read(written, again), QString());
        EXPECT_EQ(QString::fromUtf8(write(again.data())), QString::fromUtf8(written));
    }
}

// Sheet 10 mirrors sheet 1. The link has to come back as a live pointer inside the new document,
// without running the mirroring a second time on what was stored.
TEST_F(DocumentJsonLinkedTest, LinkedSheetRoundTrip)
{
    sheet->setIdentifier(1);
    sheet->setName(QStringLiteral("Master"));
    sheet->setSize(400.f, 300.f);
    const ImageItemSP image = addImage(sheet.data(), 3);
    addVariation(sheet, 5, QStringLiteral("Warm"));
    const SheetItemSP derived = newSheet();
    derived->setIdentifier(10);
    derived->setSize(400.f, 300.f);
    derived->localTransform()->setPosition(QVector2D(600, 0));
    // addImage calls it "Image 11". Renaming it gives both sheets an image named "Image 3".
    addImage(derived.data(), 11)->setName(image->name());
    derived->prepareLinkedSheet();
    ASSERT_TRUE(derived->linkedSheet());
    derived->linkedSheet()->setReferencedSheet(sheet.data());
    // No variation was added to the derived sheet by hand, so the one counted here comes from the
    // link.
    ASSERT_EQ(derived->variations().size(), 1) << "the derived sheet mirrors the variations";

    Operations::reindexDocumentZ(*document);
    const QByteArray first = write(document.data());
    const QJsonArray records = QJsonDocument::fromJson(first).object().value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(records.size(), 2);
    // A sheet without a link leaves the key out altogether; it does not write a null or a zero.
    EXPECT_FALSE(records.at(0).toObject().contains(QStringLiteral("referencedSheet")));
    EXPECT_EQ(records.at(1).toObject().value(QStringLiteral("referencedSheet")).toInt(), 1);

    DocumentSP reread;
    ASSERT_EQ(read(first, reread), QString());
    const SheetItemSP readDerived = reread->findSheetById(10);
    ASSERT_TRUE(readDerived && readDerived->linkedSheet());
    // The pointer is compared with the reread document's own sheet 1, so a link still leading to
    // the fixture's sheet would fail.
    EXPECT_EQ(readDerived->linkedSheet()->referencedSheetPtr(), reread->findSheetById(1).data());
    EXPECT_TRUE(readDerived->linkedSheet()->active());
    EXPECT_FALSE(reread->findSheetById(1)->linkedSheet());
    // The file already holds the mirrored variation. Mirroring it again while linking would make
    // two.
    ASSERT_EQ(readDerived->variations().size(), 1) << "linking a read sheet adds nothing";
    EXPECT_EQ(QString::fromUtf8(write(reread.data())), QString::fromUtf8(first));
}

// A reference that cannot be followed is kept as a number but mirrors nothing, and no case makes
// the read fail.
TEST_F(DocumentJsonLinkedTest, SheetReferencesThatCannotHold)
{
    // Each row gives the "referencedSheet" of sheets 1, 2 and 3 (-1 for none)
    // and the identifier each sheet then mirrors (0 for none).
    struct Row
    {
        const char *name;
        int references[3];
        // The results show that earlier sheets win. In the ring 1 to 2, 2 to 3, 3 to 1, the first
        // two links hold and the third would close the circle, so sheet 3 mirrors nothing. For two
        // sheets naming each other, sheet 1 mirrors 2 and sheet 2 is left with 0.
        int resolved[3];
    } rows[] = {
        {"a chain", {2, 3, -1}, {2, 3, 0}},
        {"two sheets naming each other", {2, 1, -1}, {2, 0, 0}},
        {"a sheet naming itself", {1, -1, -1}, {0, 0, 0}},
        {"a ring of three", {2, 3, 1}, {2, 3, 0}},
        {"no such sheet", {99, -1, -1}, {0, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList records;
        for (int i = 0; i < 3; ++i) {
            // The -1 leaves the key out and is not written as a number, so a sheet without a link
            // differs from a sheet whose link leads nowhere.
            const QString reference = row.references[i] == -1
                                          ? QString()
                                          : QStringLiteral(R"(,"referencedSheet":%1)").arg(row.references[i]);
            records << QStringLiteral(R"({"type":"Hueloom::Canvas::SheetItem","id":%1,"width":100,"height":100,)"
                                      R"("localTransform":{}%2})")
                           .arg(i + 1)
                           .arg(reference);
        }
        const QString json = QStringLiteral(R"({"version":5,"sheets":[%1]})").arg(records.join(QLatin1Char(',')));
        DocumentSP read;
        ASSERT_EQ(this->read(json.toUtf8(), read), QString());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i + 1);
            const SheetItemSP sheetRead = read->findSheetById(i + 1);
            ASSERT_TRUE(sheetRead);
            const ObjectPointer<LinkedSheets> linked = sheetRead->linkedSheet();
            // The link object exists whenever the file gave a reference, even to sheet 99 or to
            // the sheet itself. Code that holds a link must still check referencedSheetPtr for
            // null.
            EXPECT_EQ(bool(linked), row.references[i] != -1);
            if (!linked)
                continue;
            EXPECT_EQ(linked->referencedSheetId(), row.references[i]) << "the identifier stays stored";
            const SheetItem *mirrored = linked->referencedSheetPtr();
            // A null pointer is mapped to 0, which is free for this use because the sheets are
            // numbered from 1 to 3.
            EXPECT_EQ(mirrored ? mirrored->identifier() : 0, row.resolved[i]);
        }
        // What could not be linked is written as it was read.
        const QByteArray written = write(read.data());
        DocumentSP again;
        ASSERT_EQ(this->read(written, again), QString());
        EXPECT_EQ(QString::fromUtf8(write(again.data())), QString::fromUtf8(written));
    }
}

} // namespace
