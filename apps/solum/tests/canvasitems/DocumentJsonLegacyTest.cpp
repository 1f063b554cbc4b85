/*
 * Reads JSON text in the layouts of document versions 0 to 4 and checks the model that comes out,
 * with version 5 read beside them where a conversion must not happen. The fixture builds sheet
 * records, reads text into a fresh Document and looks up states and swatches in a way that
 * tolerates missing ones. A table covers the conversions one by one, and the tests after it cover
 * identifiers, number ranges, attachment order and links. Several tests also save the upgraded
 * document, read it back and save again, since both texts must be equal.
 */
#include "ItemsTestSupport.h"

#include "model/base/Link.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oboperations.h"

#include <QJsonDocument>

#include <functional>
#include <limits>

using namespace ItemsTest;

namespace {

// Files written by older versions of the format, read into today's model.
class DocumentJsonLegacyTest : public ItemsFixture
{
protected:
    // The caller's pointer gets a new Document before anything is read, so nothing carries over
    // from an earlier call. An empty result means success. A refused file gives the exception's
    // message and leaves behind whatever had been read by then, so check the result before using
    // the document.
    QString read(const QString &json, DocumentSP &into)
    {
        into = DocumentSP(new Document(project.data()));
        try {
            DocumentReader reader(into.data());
            reader.readJson(json.toUtf8());
        } catch (const JSONException &failure) {
            return failure.message();
        }
        return QString();
    }

    // Extra members follow the localTransform directly, so a non-empty string must start with its
    // own comma. The identifier is filled in first and the members last, so percent signs inside
    // the members are not taken for place markers by this function.
    static QString sheetRecord(int id, const QString &members = QString())
    {
        return QStringLiteral(R"({"type":"Hueloom::Canvas::SheetItem","id":%1,"width":100,"height":80,)"
                              R"("localTransform":{}%2})")
            .arg(id)
            .arg(members);
    }

    // Gives null when the working variation has no state for the object, or one of another type,
    // so callers assert before using it. The raw pointer does not keep the state alive; it is good
    // only while the variation still holds the state.
    static BaseItemState *workingState(SheetItem &onSheet, ObjectWithState *object)
    {
        return qobject_cast<BaseItemState *>(onSheet.workingVariation()->getStateFor(object, false).data());
    }

    // A null assignment and a missing swatch both give an invalid QColor. That equals no real
    // colour, not even black, so a lost colour shows up as a failed comparison instead of a crash.
    static QColor colorOf(ColorAssignment *assignment, Object *object, uint point)
    {
        const SwatchSP swatch = assignment ? assignment->getObjectSwatch(object, point) : SwatchSP();
        return swatch ? swatch->color() : QColor();
    }

    // The index -100 marks a missing assignment or swatch. It has to stay different from the
    // indexes that the tests expect, such as 2 and 4.
    static int indexOf(ColorAssignment *assignment, Object *object, uint point)
    {
        const SwatchSP swatch = assignment ? assignment->getObjectSwatch(object, point) : SwatchSP();
        return swatch ? swatch->index() : -100;
    }

    // A leading @ in a file stands for this folder: "@img/b.png" must be read as this identifier
    // followed by "/img/b.png".
    QString root() const { return projectFolder->absoluteStringId(); }
};

// Each row holds an old file and a check of the model it gives. The loop at the end puts every row
// through the same round trip, so a new row needs only these two and a name.
TEST_F(DocumentJsonLegacyTest, OlderVersionsAreConverted)
{
    struct Row
    {
        const char *name;
        QString json;
        // The check returns nothing because the ASSERT macros need a void function. A failed
        // ASSERT inside it leaves only the check, and the loop still goes on to the round trip for
        // that row.
        std::function<void(Document &)> check;
    };
    const Row rows[] = {
        {"no version: item sources, document variations and palette, material states",
         QStringLiteral(R"({"selectedPalette":"@pal",
            "variations":[{"id":7,"name":"Warm","entries":[
                {"ownerType":"Hueloom::Canvas::ImageItem","ownerId":3,"variant":"@img/b.png"},
                {"ownerType":"Hueloom::Canvas::ImageItem::looks","ownerId":3,"variant":"@img/c.png"}]}],
            "sheets":[)")
             + sheetRecord(1, QStringLiteral(R"(,"children":[{"type":"Hueloom::Canvas::ImageItem","id":3,
                "localTransform":{},"source":{"brookhold":"@img","browseEmbedded":true,"variantIndex":2},
                "materials":[{"materialId":0}],"overrides":[{"partId":"body","materialId":0}]}])"))
             + QLatin1Char(',') + sheetRecord(2) + QStringLiteral("]}"),
         [this](Document &read) {
             // The file has one variation and one palette for the whole document but two sheets,
             // and only sheet 1 holds the image. That shows what is copied to both sheets and what
             // goes only where its owner lives.
             const SheetItemSP first = read.findSheetById(1);
             const SheetItemSP second = read.findSheetById(2);
             ASSERT_TRUE(first && second);
             auto *image = qobject_cast<ImageItem *>(Operations::findItemWithId(read, 3));
             ASSERT_NE(image, nullptr);
             // The old source object is split up: its folder becomes a property of the image
             // itself, while variantIndex and browseEmbedded go to the image's state in the
             // working variation.
             EXPECT_EQ(image->brookhold().stringIdentifier(), root() + QStringLiteral("/img"));
             BaseItemState *working = workingState(*first, image);
             ASSERT_NE(working, nullptr);
             EXPECT_EQ(working->source()->variantIndex(), 2);
             EXPECT_TRUE(working->source()->browseEmbedded());
             // The override ties the part "body" to material 0 of the old list, so the material
             // must now be found by the part's name.
             const LiveMaterialSP body = image->materialForPartId(QStringLiteral("body"));
             ASSERT_TRUE(body);
             EXPECT_TRUE(first->workingVariation()->getStateFor(body.data(), false)) << "material joins the sheet";
             for (const SheetItemSP &sheet : {first, second}) {
                 SCOPED_TRACE(sheet->identifier());
                 EXPECT_EQ(sheet->workingVariation()->selectedPalette().stringIdentifier(),
                           root() + QStringLiteral("/pal"));
                 ASSERT_EQ(sheet->variations().size(), 1);
                 const VariationSP warm = sheet->variations().first();
                 EXPECT_EQ(warm->name(), QStringLiteral("Warm"));
                 EXPECT_FALSE(sheet->selectedVariation()) << "no selectedVariationId";
                 EXPECT_TRUE(warm->getStateFor(sheet.data(), false)) << "every old variation holds its sheet";
                 ASSERT_TRUE(warm->colorAssignment());
                 // Variations that came from the document need a colour assignment on each sheet.
                 // It is made there with identifier 1, the number the later tests look up too.
                 EXPECT_EQ(warm->colorAssignment()->identifier(), 1);
             }
             const auto *state
                 = qobject_cast<BaseItemState *>(first->variations().first()->getStateFor(image, false).data());
             ASSERT_NE(state, nullptr);
             EXPECT_EQ(state->source()->variant(false).stringIdentifier(), root() + QStringLiteral("/img/b.png"))
                 << "the look entry names a 3D item and is not applied to the image";
             // Entry 7 names image 3, which is on sheet 1. The copy of the variation on sheet 2
             // must leave that entry out and not hold a state for an item of another sheet.
             EXPECT_FALSE(second->variations().first()->getStateFor(image, false));
         }},
        {"version 1: the document's working variation goes to every sheet",
         QStringLiteral(R"({"version":1,"workingVariation":{"entries":[
                {"ownerType":"Hueloom::Canvas::SheetItem","ownerId":"1","variantIndex":4},
                {"ownerType":"Hueloom::Canvas::SheetItem","ownerId":"2","variantIndex":5}]},"sheets":[)")
             + sheetRecord(1) + QLatin1Char(',') + sheetRecord(2) + QStringLiteral("]}"),
         [](Document &read) {
             for (int id : {1, 2}) {
                 SCOPED_TRACE(id);
                 const SheetItemSP sheet = read.findSheetById(id);
                 ASSERT_TRUE(sheet);
                 BaseItemState *state = workingState(*sheet, sheet.data());
                 ASSERT_NE(state, nullptr);
                 // The file gives index 4 to sheet 1 and 5 to sheet 2, hence id + 3. Each sheet
                 // must pick its own entry from the shared list, although the owner identifiers
                 // are written as strings.
                 EXPECT_EQ(state->source()->variantIndex(), id + 3);
                 EXPECT_EQ(sheet->colorAssignments().size(), 1) << "only the working colours stay";
             }
         }},
        {"version 1: document variations are selected on every sheet",
         QStringLiteral(R"({"version":1,"selectedVariationId":8,"variations":[
                {"id":7,"name":"Warm","entries":[]},
                {"id":8,"name":"Cold","selectedPalette":"@cold","entries":[
                    {"ownerType":"Hueloom::Canvas::SheetItem","ownerId":"2","variantIndex":6}]}],"sheets":[)")
             + sheetRecord(1) + QLatin1Char(',') + sheetRecord(2) + QStringLiteral("]}"),
         [this](Document &read) {
             // Identifier 8 selects the second variation, so taking the first one by mistake would
             // give "Warm" and fail. The palette is set on "Cold" alone and must reach both sheets
             // with it.
             for (int id : {1, 2}) {
                 SCOPED_TRACE(id);
                 const SheetItemSP sheet = read.findSheetById(id);
                 ASSERT_TRUE(sheet);
                 ASSERT_EQ(sheet->variations().size(), 2);
                 ASSERT_TRUE(sheet->selectedVariation());
                 EXPECT_EQ(sheet->selectedVariation()->name(), QStringLiteral("Cold"));
                 EXPECT_EQ(sheet->selectedVariation()->selectedPalette().stringIdentifier(),
                           root() + QStringLiteral("/cold"));
                 EXPECT_EQ(sheet->findColorAssignmentById(1).isNull(), false) << "sheets with variations keep it";
             }
             // Only sheet 2 has an entry in "Cold". The file has no working variation at all, so
             // the 6 can come only from the selected one.
             BaseItemState *state = workingState(*read.findSheetById(2), read.findSheetById(2).data());
             ASSERT_NE(state, nullptr);
             EXPECT_EQ(state->source()->variantIndex(), 6) << "the selected variation's states are the working ones";
         }},
        {"version 2: colours per item move into the colour assignments",
         QStringLiteral(R"({"version":2,"sheets":[)")
             + sheetRecord(1, QStringLiteral(R"(,"color":{"r":1,"g":2,"b":3,"a":255},
                "children":[{"type":"Hueloom::Canvas::GroupItem","id":2,"localTransform":{},
                "children":[{"type":"Hueloom::Canvas::ImageItem","id":3,"localTransform":{},
                "tintColor":{"r":255,"g":0,"b":0,"a":255},
                "materials":[{"materialId":0,"swatch":{"colorIndex":4}}],
                "overrides":[{"partId":"body","materialId":0}]}]}])"))
             + QLatin1Char(',') + sheetRecord(10, QStringLiteral(R"(,"variations":[{"id":5,"name":"V","entries":[]}],
                "children":[{"type":"Hueloom::Canvas::ContactSheetItem","id":11,"width":50,"height":50,
                "localTransform":{},"fontColor":{"colorIndex":2},"referencedSheet":1,"referencedItem":3}])"))
             + QStringLiteral("]}"),
         [this](Document &read) {
             // Sheet 1 has no variations and sheet 10 has one. The colours of both go to the
             // working colours, but only sheet 10 also keeps them in a numbered assignment.
             const SheetItemSP first = read.findSheetById(1);
             ASSERT_TRUE(first);
             EXPECT_EQ(first->colorAssignments().size(), 1)
                 << "a sheet without variations keeps only its working colours";
             ColorAssignment *working = first->workingColors();
             EXPECT_EQ(colorOf(working, first.data(), RenderedItem::TintColor), QColor(1, 2, 3));
             auto *image = qobject_cast<ImageItem *>(Operations::findItemWithId(read, 3));
             ASSERT_NE(image, nullptr);
             // The image sits in a group below the sheet, so colours must be collected from the
             // whole tree and not just from the sheet's direct children.
             EXPECT_EQ(colorOf(working, image, RenderedItem::TintColor), QColor(255, 0, 0));
             const LiveMaterialSP body = image->materialForPartId(QStringLiteral("body"));
             ASSERT_TRUE(body);
             // A material's swatch moves as well. Its owner is now the material found through the
             // part "body", and the colour is stored at point 0 with its index of 4.
             EXPECT_EQ(indexOf(working, body.data(), 0), 4);

             const SheetItemSP second = read.findSheetById(10);
             ASSERT_TRUE(second);
             // Assignment 1 is made during the conversion, since the file has none. Its name is
             // checked because it is made up there too.
             const ColorAssignmentSP kept = second->findColorAssignmentById(1);
             ASSERT_TRUE(kept);
             EXPECT_EQ(kept->name(), QStringLiteral("Color Assignment 1"));
             auto *contact = qobject_cast<ContactSheetItem *>(Operations::findItemWithId(read, 11));
             ASSERT_NE(contact, nullptr);
             EXPECT_EQ(contact->referencedItemId(), 1) << "old files name it referencedSheet";
             EXPECT_EQ(indexOf(kept.data(), contact, RenderedItem::FontColor), 2);
             EXPECT_EQ(indexOf(second->workingColors(), contact, RenderedItem::FontColor), 2);
             ASSERT_EQ(second->variations().size(), 1);
             // The same colour index must be found in three places: the kept assignment, the
             // working colours and the assignment of variation "V". Selecting that variation would
             // otherwise lose the old font colour.
             EXPECT_EQ(
                 indexOf(second->variations().first()->colorAssignment().data(), contact, RenderedItem::FontColor), 2);
         }},
        {"versions 0 and 2: an old material that no part takes is neither coloured nor kept",
         QStringLiteral(R"({"sheets":[)")
             + sheetRecord(1, QStringLiteral(R"(,"children":[{"type":"Hueloom::Canvas::ImageItem","id":3,
                "localTransform":{},"materials":[{"materialId":0,"swatch":{"colorIndex":4}},{"materialId":1}],
                "overrides":[{"partId":"body","materialId":1}]}])"))
             + QStringLiteral("]}"),
         [](Document &read) {
             // The file has no version, so it passes through the early material conversion and the
             // version 2 colour conversion in turn. Material 0 has a swatch but no override, while
             // material 1 has an override but no swatch.
             const SheetItemSP first = read.findSheetById(1);
             ASSERT_TRUE(first);
             auto *image = qobject_cast<ImageItem *>(Operations::findItemWithId(read, 3));
             ASSERT_NE(image, nullptr);
             const LiveMaterialSP body = image->materialForPartId(QStringLiteral("body"));
             ASSERT_TRUE(body);
             // Only the used material holds a state; the unused one left nothing behind.
             int materialStates = 0;
             for (const ObjectStateSP &state : first->workingVariation()->states())
                 materialStates += qobject_cast<LiveMaterial *>(state->owningObject()) ? 1 : 0;
             EXPECT_EQ(materialStates, 1);
             // The only swatch belonged to the unused material 0, so no colour may be left over.
             // An entry here would have an owner that no part refers to.
             EXPECT_EQ(first->workingColors()->assignments().size(), 0);
         }},
        {"version 3: a top-level contact sheet gets a sheet of its own",
         QStringLiteral(R"({"version":3,"sheets":[{"type":"Hueloom::Canvas::ContactSheetItem","id":4,
            "name":"Board","width":300,"height":200,"blendMode":0,"referencedSheet":9,"referencedItem":2,
            "tintColor":{"r":9,"g":9,"b":9,"a":255},
            "localTransform":{"position":{"x":50,"y":60},"pivot":{"x":150,"y":100},"scale":{"x":2,"y":2},"zIndex":3}}]})"),
         [](Document &read) {
             // The wrapping sheet takes over identifier 4, the name, the size and the position.
             // The contact sheet becomes its only child.
             EXPECT_TRUE(read.wasUpgraded());
             ASSERT_EQ(read.sheets().size(), 1);
             const SheetItemSP wrapper = read.sheets().first();
             EXPECT_EQ(wrapper->identifier(), 4);
             EXPECT_EQ(wrapper->name(), QStringLiteral("Board"));
             EXPECT_EQ(wrapper->width(), 300.f);
             EXPECT_EQ(wrapper->height(), 200.f);
             EXPECT_EQ(wrapper->localTransform()->position(), QVector2D(50, 60));
             ASSERT_EQ(wrapper->childrenItems().size(), 1);
             auto *contact = qobject_cast<ContactSheetItem *>(wrapper->childrenItems().first().data());
             ASSERT_NE(contact, nullptr);
             // The two objects can't share an identifier, so the contact sheet gets the old one
             // plus 1000: 4 becomes 1004.
             EXPECT_EQ(contact->identifier(), 1004);
             EXPECT_EQ(contact->name(), QStringLiteral("Board"));
             // The file's scale of 2, position of 50, 60 and zIndex of 3 must not stay on the
             // child. The sheet already has the position, so keeping it here as well would move
             // the contact sheet twice.
             EXPECT_EQ(contact->localTransform()->scale(), QVector2D(1, 1));
             EXPECT_EQ(contact->localTransform()->position(), QVector2D(0, 0));
             EXPECT_EQ(contact->localTransform()->zIndex(), 1.f);
             EXPECT_EQ(contact->blendMode(), RenderedItem::BlendNormal);
             // The record has both keys, with 9 under referencedSheet and 2 under referencedItem.
             // Up to version 3 the first one names the item, so 9 wins.
             EXPECT_EQ(contact->referencedItemId(), 9);
             EXPECT_FALSE(wrapper->linkedSheet()) << "the key named the contact sheet's item";
             EXPECT_FALSE(wrapper->workingColors()->getObjectSwatch(contact, RenderedItem::TintColor))
                 << "colours per item are a version-2 layout";
         }},
        {"version 4: contact sheets name their item referencedItem",
         QStringLiteral(R"({"version":4,"sheets":[)")
             + sheetRecord(1, QStringLiteral(R"(,"children":[{"type":"Hueloom::Canvas::ContactSheetItem","id":11,
                "width":50,"height":50,"localTransform":{},"referencedSheet":9,"referencedItem":2}])"))
             + QStringLiteral("]}"),
         [](Document &read) {
             const auto *contact = qobject_cast<ContactSheetItem *>(Operations::findItemWithId(read, 11));
             ASSERT_NE(contact, nullptr);
             // From version 4 on referencedItem is the item, so the same pair of keys as in the
             // version 3 row now gives 2 and not 9.
             EXPECT_EQ(contact->referencedItemId(), 2);
             EXPECT_EQ(read.findSheetById(1)->colorAssignments().size(), 1);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DocumentSP read;
        // The local document hides the fixture's method of the same name, hence the explicit this.
        // A refused file ends the whole test here, so the rows after it are not run.
        ASSERT_EQ(this->read(row.json, read).toStdString(), std::string());
        EXPECT_TRUE(read->wasUpgraded());
        row.check(*read);
        // What an old file gives is a current document.
        DocumentWriter writer(read.data());
        // The first save must already be in the current layout, which is why reading it may not
        // count as an upgrade. Saving that copy must give the same text, so nothing is lost or
        // renumbered on the way.
        const QByteArray written = writer.writeJson(nullptr);
        DocumentSP again;
        EXPECT_EQ(this->read(QString::fromUtf8(written), again), QString());
        EXPECT_FALSE(again->wasUpgraded());
        DocumentWriter rewriter(again.data());
        EXPECT_EQ(QString::fromUtf8(rewriter.writeJson(nullptr)), QString::fromUtf8(written));
    }
}

// Saving what an older file held gives a file that reads back with the same
// colours.
TEST_F(DocumentJsonLegacyTest, OlderFilesSaveIntoFilesThatReadBack)
{
    const auto saved = [](Document &document) {
        DocumentWriter writer(&document);
        return QString::fromUtf8(writer.writeJson(nullptr));
    };
    // Sheet 1 carries its own assignment 1, the number also made for the
    // per-item colours of such files; item 3 has no identifier.
    const QString file
        = QStringLiteral(R"({"version":2,"sheets":[)")
          + sheetRecord(1, QStringLiteral(R"(,"variations":[{"id":5,"name":"V","colorAssignmentId":1,"entries":[]}],
                "colorAssignments":[{"id":1,"name":"Own","objects":[{"ownerType":"Hueloom::Canvas::ImageItem",
                "ownerId":"2","swatches":[{"r":0,"g":0,"b":255,"a":255}]}]}],
                "children":[{"type":"Hueloom::Canvas::ImageItem","id":2,"localTransform":{}},
                {"type":"Hueloom::Canvas::ImageItem","localTransform":{},
                "tintColor":{"r":255,"g":0,"b":0,"a":255}}])"))
          + QStringLiteral("]}");
    // Item 2 gets blue from the sheet's own assignment 1. The item without an identifier has a red
    // tint of its own, which the conversion has to place somewhere without touching that
    // assignment.
    DocumentSP first;
    ASSERT_EQ(read(file, first), QString());
    DocumentSP second;
    const QString text = saved(*first);
    ASSERT_EQ(read(text, second), QString()) << text.toStdString();
    // The same checks run on both documents, so a failure in the second pass alone points to the
    // writing or to the reading of the new layout.
    for (Document *document : {first.data(), second.data()}) {
        SCOPED_TRACE(document == first.data() ? "as read" : "saved and read back");
        const SheetItemSP sheet = document->findSheetById(1);
        ASSERT_TRUE(sheet);
        // Counting shows a duplicate that a lookup by identifier would hide, since that lookup
        // gives back a single assignment.
        int ones = 0;
        for (const ColorAssignmentSP &assignment : sheet->colorAssignments())
            ones += assignment->identifier() == 1;
        EXPECT_EQ(ones, 1);
        const ColorAssignmentSP own = sheet->findColorAssignmentById(1);
        ASSERT_TRUE(own);
        const QList<BaseItemSP> children = sheet->childrenItems();
        ASSERT_EQ(children.size(), 2);
        // Blue is the first entry of the swatches list, so it belongs to point 0. It would be gone
        // if the converted colours replaced the sheet's own assignment.
        EXPECT_EQ(colorOf(own.data(), children.at(0).data(), 0), QColor(0, 0, 255));
        EXPECT_GE(children.at(1)->identifier(), 0) << "an item without an identifier gets one";
        // The new identifier must differ from its neighbour's 2. With equal ones the saved colours
        // could not be matched to the right item when read back.
        EXPECT_NE(children.at(1)->identifier(), children.at(0)->identifier());
        EXPECT_EQ(colorOf(sheet->workingColors(), children.at(1).data(), RenderedItem::TintColor), QColor(255, 0, 0));
    }
    EXPECT_EQ(saved(*second), text) << "a second save writes the same";
}

// Older files may give the working variation an identifier of 0, in the
// sheet's record or the document's: it stays the working one (-1), takes no
// assignment of its own, and the first save already writes what later ones do.
TEST_F(DocumentJsonLegacyTest, TheWorkingVariationKeepsItsIdentifierWhateverAnOldFileSays)
{
    const auto saved = [](Document &document) {
        DocumentWriter writer(&document);
        return QString::fromUtf8(writer.writeJson(nullptr));
    };
    // Both files carry this variation for the whole document, so the sheet ends up with an
    // ordinary variation next to the working one whose identifier is in question.
    const QString variations = QStringLiteral(R"("variations":[{"id":7,"name":"Warm","entries":[]}])");
    const QString working = QStringLiteral(R"("workingVariation":{"id":0,"name":"","entries":[]})");
    // The first file puts the working variation into the sheet's record, with the comma that
    // sheetRecord expects. The second has it at the document level, from where it is handed to the
    // sheet.
    const QString files[] = {
        QStringLiteral(R"({"version":0,)") + variations + QStringLiteral(R"(,"sheets":[)")
            + sheetRecord(1, QLatin1Char(',') + working) + QStringLiteral("]}"),
        QStringLiteral(R"({"version":1,)") + variations + QLatin1Char(',') + working + QStringLiteral(R"(,"sheets":[)")
            + sheetRecord(1) + QStringLiteral("]}"),
    };
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        DocumentSP first;
        ASSERT_EQ(read(file, first), QString());
        const SheetItemSP sheet = first->findSheetById(1);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->workingVariation()->identifier(), -1);
        const QString text = saved(*first);
        // The written text is looked at directly, because reading it back could correct a wrong
        // identifier and hide it.
        const QJsonObject record = QJsonDocument::fromJson(text.toUtf8())
                                       .object()
                                       .value(QStringLiteral("sheets"))
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("workingVariation"))
                                       .toObject();
        // The fallback of 0 makes a missing or non-numeric identifier fail as well, since only -1
        // passes.
        EXPECT_EQ(record.value(QStringLiteral("id")).toInt(0), -1);
        DocumentSP second;
        ASSERT_EQ(read(text, second), QString()) << text.toStdString();
        EXPECT_EQ(saved(*second), text) << "a second save writes the same";
    }
}

// JSON has no infinity: numbers beyond a float read as the largest float, and
// a number never goes out as null (which would come back as 0).
TEST_F(DocumentJsonLegacyTest, NumbersBeyondAFloatAreClampedBothWays)
{
    // The largest float is about 3.4e38. The file's 1e39 and -1e300 still fit into a double, so
    // the parser takes them and the limit has to be applied when they become floats.
    const float largest = std::numeric_limits<float>::max();
    const QString file = QStringLiteral(R"({"version":2,"sheets":[)")
                         + sheetRecord(1, QStringLiteral(R"(,"children":[{"type":"Hueloom::Canvas::ImageItem","id":2,
                "localTransform":{"position":{"x":1e39,"y":-1e300},"rotation":1e39},"opacity":1e39}])"))
                         + QStringLiteral("]}");
    DocumentSP first;
    ASSERT_EQ(read(file, first), QString());
    const SheetItemSP sheet = first->findSheetById(1);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->childrenItems().size(), 1);
    BaseItem *item = sheet->childrenItems().at(0).data();
    // Each sign keeps its side: 1e39 gives the largest float and -1e300 the negative of it.
    EXPECT_EQ(item->localTransform()->position(), QVector2D(largest, -largest));
    EXPECT_EQ(item->localTransform()->rotation(), largest);

    // A value made infinite in the model is written as the largest float too.
    item->localTransform()->setPosition(QVector2D(std::numeric_limits<float>::infinity(), 2));
    // The model itself keeps the infinity. This makes sure that the finite number found later
    // comes from saving and reading and not from the setter.
    ASSERT_EQ(item->localTransform()->position().x(), std::numeric_limits<float>::infinity());
    DocumentWriter writer(first.data());
    const QString text = QString::fromUtf8(writer.writeJson(nullptr));
    // Qt writes an infinite number as null. The search covers the whole text, so this document may
    // not produce a null for any other reason either.
    EXPECT_FALSE(text.contains(QLatin1String("null"))) << text.toStdString();
    DocumentSP second;
    ASSERT_EQ(read(text, second), QString()) << text.toStdString();
    const BaseItem *back = second->findSheetById(1)->childrenItems().at(0).data();
    // Only x was infinite, so y must come back as exactly 2. The rotation was already at the limit
    // and must survive the trip without being rounded past it.
    EXPECT_EQ(back->localTransform()->position(), QVector2D(largest, 2));
    EXPECT_EQ(back->localTransform()->rotation(), largest);
}

// Version 3 is the last one in which such a record is wrapped; versions 4 and 5 refuse it.
// Wrapping adds 1000 to the identifier, so 2147483000 would become 2147484000, which is above the
// largest int of 2147483647, and the file is refused too.
TEST_F(DocumentJsonLegacyTest, ContactSheetsAtTheTopLevelAreOnlyWrappedInOldFiles)
{
    const QString contact = QStringLiteral(R"({"type":"Hueloom::Canvas::ContactSheetItem","id":4,"width":30,)"
                                           R"("height":20,"localTransform":{}})");
    DocumentSP read;
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        // The version is filled in before the record, so the record's text is not searched for
        // place markers.
        EXPECT_EQ(this->read(QStringLiteral(R"({"version":%1,"sheets":[%2]})").arg(version).arg(contact), read),
                  QStringLiteral("Invalid identifier number."));
    }
    // Its identifier plus the offset must still be a number.
    EXPECT_EQ(this->read(QStringLiteral(R"({"version":3,"sheets":[{"type":"Hueloom::Canvas::ContactSheetItem",)"
                                        R"("id":2147483000,"width":30,"height":20,"localTransform":{}}]})"),
                         read),
              QStringLiteral("Invalid identifier number."));
    // Without a size the wrapping sheet has none either.
    EXPECT_EQ(this->read(QStringLiteral(R"({"version":3,"sheets":[{"type":"Hueloom::Canvas::ContactSheetItem",)"
                                        R"("id":4,"localTransform":{}}]})"),
                         read),
              QStringLiteral("Can't read sheet size."));
}

TEST_F(DocumentJsonLegacyTest, ChildrenJoinTheirParentEarlyOnlyInOldFiles)
{
    // Counts the items below the sheet when it joins the document: old files
    // attach every item before reading it, newer ones after its children.
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        DocumentSP read(new Document(project.data()));
        // The value -1 means that nothing has been counted yet. If the signal never came with a
        // sheet in place, it would stay -1 and fail for both versions.
        int below = -1;
        // Only the first signal that finds a sheet in the document counts. Later ones come when
        // more of the tree is there and would hide the difference between the versions.
        QObject::connect(read.data(), &Object::childrenChanged, read.data(), [&](Object *) {
            if (below < 0 && !read->sheets().isEmpty())
                below = Operations::getAllItems(*read->sheets().first()).size();
        });
        const QString json = QStringLiteral(R"({"version":%1,"sheets":[)").arg(version)
                             + sheetRecord(1, QStringLiteral(R"(,"children":[{"type":"Hueloom::Canvas::GroupItem",)"
                                                             R"("id":2,"localTransform":{},"children":[)"
                                                             R"({"type":"Hueloom::Canvas::GroupItem","id":3,)"
                                                             R"("localTransform":{}}]}])"))
                             + QStringLiteral("]}");
        // The fixture's read makes its own Document, which would be too late here: the signal has
        // to be connected before reading starts. So the reader is used directly, and exceptions
        // are checked on the next line.
        DocumentReader reader(read.data());
        ASSERT_NO_THROW(reader.readJson(json.toUtf8()));
        // Both versions must end with the same tree of a sheet and two nested groups. Only the
        // moment of joining differs, with 1 item seen for version 2 and 3 for version 3.
        EXPECT_EQ(Operations::getAllItems(*read->sheets().first()).size(), 3);
        EXPECT_EQ(below, version < 3 ? 1 : 3) << "the sheet itself counts";
    }
}

TEST_F(DocumentJsonLegacyTest, SelectedVariantsBelowLinkTargetsMoveBelowTheLink)
{
    // The image's source folder holds a link to a library elsewhere; older
    // files named the library's file itself.
    const ResourceSP images = addChild(projectFolder, QStringLiteral("images"), ResourceType_Directory);
    // The library hangs below the repository and not below the images folder, so its files can be
    // reached from the image's source only through the link.
    const ResourceSP library
        = addChild(ResourceSP(repository.data()), QStringLiteral("Library"), ResourceType_Directory);
    addChild(library, QStringLiteral("a.png"), ResourceType_Image);
    const LinkSP link(new Link());
    // The target is set before the link gets its resource in the tree. The check below stops the
    // test if it was not bound, as the results further down would then mean nothing.
    link->setLinkTarget(library->absoluteStringId());
    const ResourceSP linkResource = addChild(images, QStringLiteral("lib.link"), ResourceType_Link, link.data());
    ASSERT_TRUE(linkResource->referenceDirectTarget()) << "the link must bind its target";

    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        // Only the first literal takes the version. The inner markers are the image's source
        // folder and the library's file, and they are filled in one call, so a percent sign in the
        // first path can't disturb the second.
        const QString json
            = QStringLiteral(R"({"version":%1,"sheets":[)").arg(version)
              + sheetRecord(
                  1, QStringLiteral(R"(,"children":[{"type":"Hueloom::Canvas::ImageItem","id":3,)"
                                    R"("brookhold":"%1","localTransform":{}}],)"
                                    R"("workingVariation":{"id":-1,"entries":[{"ownerType":)"
                                    R"("Hueloom::Canvas::ImageItem","ownerId":"3","variant":"%2"}]})")
                         .arg(images->absoluteStringId(), library->absoluteStringId() + QStringLiteral("/a.png")))
              + QStringLiteral("]}");
        DocumentSP read;
        ASSERT_EQ(this->read(json, read), QString());
        const SheetItemSP sheetRead = read->findSheetById(1);
        ASSERT_TRUE(sheetRead);
        BaseItemState *state = workingState(*sheetRead, Operations::findItemWithId(*read, 3));
        ASSERT_NE(state, nullptr);
        // For version 4 the path is rewritten from the library's own a.png to a.png below
        // lib.link, which lies inside the image's source folder. The index of -1 goes with a
        // choice made by path. Version 5 gets no such rewriting, so the same path is dropped and
        // an index is used.
        if (version <= 4) {
            EXPECT_EQ(state->source()->variantIndex(), -1);
            EXPECT_EQ(state->source()->variant(false).stringIdentifier(),
                      linkResource->absoluteStringId() + QStringLiteral("/a.png"));
        } else {
            EXPECT_GE(state->source()->variantIndex(), 0) << "a choice outside the source is refused";
        }
    }
}

} // namespace
