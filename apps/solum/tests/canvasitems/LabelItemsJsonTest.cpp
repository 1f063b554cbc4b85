#include "ItemsTestSupport.h"

#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oblivematerialreference.h"
#include "model/canvas/oboperations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ItemsTest;

namespace {

class LabelItemsJsonTest : public ItemsFixture
{
protected:
    DocumentSP roundTrip()
    {
        DocumentWriter writer(document.data());
        const QByteArray bytes = writer.writeJson(nullptr);
        written = QJsonDocument::fromJson(bytes).object();
        const DocumentSP fresh(new Document(project.data()));
        DocumentReader reader(fresh.data());
        reader.readJson(bytes);
        return fresh;
    }

    // The record of the first child of the first sheet.
    QJsonObject firstItemRecord() const
    {
        return written.value(QStringLiteral("sheets"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("children"))
            .toArray()
            .at(0)
            .toObject();
    }

    template <typename T>
    static T *find(Document &in, int id)
    {
        return qobject_cast<T *>(Operations::findItemWithId(in, id));
    }

    // One item of a class read from a record of its members.
    template <typename T>
    ObjectPointer<T> readMembers(const QString &members)
    {
        const QString text = QStringLiteral(R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":1,)"
                                            R"("width":100,"height":100,"localTransform":{},"children":[)"
                                            R"({"type":"%1","id":2,"localTransform":{},%2}]}]})")
                                 .arg(QString::fromLatin1(T::staticMetaObject.className()), members);
        const DocumentSP fresh(new Document(project.data()));
        DocumentReader reader(fresh.data());
        reader.readJson(text.toUtf8());
        kept << fresh;
        return ObjectPointer<T>(find<T>(*fresh, 2));
    }

    QJsonObject written;
    QList<DocumentSP> kept;
};

} // namespace

TEST_F(LabelItemsJsonTest, PaletteItemsRoundTrip)
{
    sheet->setIdentifier(1);
    sheet->setSize(500.f, 500.f);
    PaletteItemSP palette(new PaletteItem(document.data()));
    palette->setIdentifier(2);
    palette->insertToParent(sheet.data(), -1, false);
    palette->setSize(300.f, 40.f);
    palette->setColorFormat(PaletteItem::RGB);
    palette->setDrawMode(PaletteItem::Circle);
    palette->setLayoutMode(PaletteItem::Vertical);
    palette->setNamePlacement(PaletteItem::Above);
    palette->setSwatchNamePlacement(PaletteItem::Inside);
    palette->setColorPlacement(PaletteItem::Below);
    palette->setIdPlacement(PaletteItem::Above);
    palette->setSpacing(7);
    palette->setRadius(30);
    palette->setSwatchIndex(3);
    palette->setFontFamily(QStringLiteral("DejaVu Sans"));
    palette->setFontPixelSize(21.f);

    const DocumentSP fresh = roundTrip();
    EXPECT_EQ(firstItemRecord().value(QStringLiteral("type")).toString(),
              QStringLiteral("Hueloom::Canvas::PaletteItem"));
    auto *read = find<PaletteItem>(*fresh, 2);
    ASSERT_TRUE(read);
    for (const char *name :
         {"colorFormat", "drawMode", "layoutMode", "namePlacement", "swatchNamePlacement", "colorPlacement",
          "idPlacement", "spacing", "radius", "swatchIndex", "fontFamily", "fontPixelSize", "size"})
        EXPECT_EQ(read->property(name), palette->property(name)) << name;

    // Missing members take their defaults; a pixel size of 0 is not set.
    const ObjectPointer<PaletteItem> bare = readMembers<PaletteItem>(QStringLiteral(R"("fontPixelSize":0)"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->fontFamily(), QString::fromLatin1(TextItem::kDefaultFontFamily));
    EXPECT_EQ(bare->drawMode(), PaletteItem::Square);
    EXPECT_FLOAT_EQ(bare->fontPixelSize(), 50.f);
}

TEST_F(LabelItemsJsonTest, TableItemsRoundTripWithTheirReference)
{
    sheet->setIdentifier(1);
    TableItemSP table(new TableItem(document.data()));
    table->setIdentifier(2);
    table->insertToParent(sheet.data(), -1, false);
    table->setSize(200.f, 100.f);
    table->setTableMode(TableItem::TableMode_Grid);
    table->setBorderWidth(2.5f);
    table->setNumColumns(3);
    table->setNumRows(4);
    table->setCellTitleColumn(QStringLiteral("Name"));
    table->setMaxWrapLines(3);
    table->setWordWrap(TextItem::WrapModeCharacter);
    table->setElideEnabled(false);
    table->setVisibleColumns({QStringLiteral("Name"), QStringLiteral("Color")});
    table->setFontPixelSize(17.f);
    const BaseItemReferenceSP reference(new BaseItemReference());
    reference->setTrackedProperty(QStringLiteral("state.table"));
    reference->setTrackedItem(document.data(), 9);
    table->setReferencedItem(reference);

    const DocumentSP fresh = roundTrip();
    const QJsonObject record = firstItemRecord();
    EXPECT_EQ(record.value(QStringLiteral("tableMode")).toString(), QStringLiteral("Grid"));
    EXPECT_EQ(record.value(QStringLiteral("wordWrap")).toString(), QStringLiteral("character"));
    EXPECT_EQ(
        record.value(QStringLiteral("referencedItem")).toObject(),
        (QJsonObject{{QStringLiteral("property"), QStringLiteral("state.table")}, {QStringLiteral("itemId"), 9}}));
    auto *read = find<TableItem>(*fresh, 2);
    ASSERT_TRUE(read);
    for (const char *name : {"tableMode", "borderWidth", "numColumns", "numRows", "cellTitleColumn", "maxWrapLines",
                             "wordWrap", "elideEnabled", "fontPixelSize", "size"})
        EXPECT_EQ(read->property(name), table->property(name)) << name;
    EXPECT_EQ(read->visibleColumns(), table->visibleColumns());
    ASSERT_TRUE(read->referencedItem());
    EXPECT_EQ(read->referencedItem()->trackedProperty(), QStringLiteral("state.table"));
    EXPECT_EQ(read->referencedItem()->trackedItemId(), 9);

    const struct
    {
        const char *members;
        TableItem::TableMode mode;
    } modes[] = {
        {R"("tableMode":"grid")", TableItem::TableMode_Grid},
        {R"("tableMode":"tableflipped")", TableItem::TableMode_TableFlipped},
        {R"("tableMode":"pivot")", TableItem::TableMode_Table},
    };
    for (const auto &row : modes) {
        SCOPED_TRACE(row.members);
        const ObjectPointer<TableItem> bare = readMembers<TableItem>(QString::fromLatin1(row.members));
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->tableMode(), row.mode);
        EXPECT_FALSE(bare->isReferencingItem());
        EXPECT_FLOAT_EQ(bare->borderWidth(), 0.f);
        EXPECT_FALSE(bare->elideEnabled());
        EXPECT_EQ(bare->maxWrapLines(), 1u);
    }
}

TEST_F(LabelItemsJsonTest, TextItemsRoundTripAndReadOlderMembers)
{
    sheet->setIdentifier(1);
    TextItemSP text(new TextItem(document.data()));
    text->setIdentifier(2);
    text->insertToParent(sheet.data(), -1, false);
    text->setSize(400.f, 80.f);
    text->setFitContent(true);
    text->setNumbersPrecision(4);
    text->setHideFileExtension(true);
    text->setWordWrap(TextItem::WrapModeOff);
    text->setTextLeading(1.5f);
    text->setTextAlign(TextItem::TextAlignJustify);
    text->setFontFamily(QStringLiteral("DejaVu Sans"));
    text->setFontUnderline(true);
    text->setFontStyle(1);
    text->setFontWeight(75);
    text->setFontStretch(110);
    text->setFontPixelSize(33.f);
    text->setFontTracking(-1.5f);
    text->setTableRow(3);
    text->setTableColumn(5);

    const DocumentSP fresh = roundTrip();
    EXPECT_EQ(firstItemRecord().value(QStringLiteral("textAlign")).toString(), QStringLiteral("justify"));
    EXPECT_FALSE(firstItemRecord().contains(QStringLiteral("textFromProperty")));
    auto *read = find<TextItem>(*fresh, 2);
    ASSERT_TRUE(read);
    for (const char *name :
         {"fitContent", "numbersPrecision", "hideFileExtension", "wordWrap", "textLeading", "textAlign", "fontFamily",
          "fontUnderline", "fontStyle", "fontWeight", "fontStretch", "fontPixelSize", "fontTracking", "tableRow",
          "tableColumn", "size", "fillMode", "alignMode"})
        EXPECT_EQ(read->property(name), text->property(name)) << name;

    const struct
    {
        const char *name;
        const char *members;
        float pointSize;
        int style;
    } rows[] = {
        {"point size of older files", R"("fontSize":12)", 12.f, 0},
        {"a pixel size of 0 sets neither", R"("fontPixelSize":0,"fontSize":30)", 12.f, 0},
        {"italic turns a plain style", R"("fontItalic":true)", 12.f, 1},
        {"italic keeps another style", R"("fontItalic":true,"fontStyle":2)", 12.f, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ObjectPointer<TextItem> bare = readMembers<TextItem>(QString::fromLatin1(row.members));
        ASSERT_TRUE(bare);
        EXPECT_NEAR(bare->fontPointSize(), row.pointSize, 1e-4);
        EXPECT_EQ(bare->fontStyle(), row.style);
    }
    const ObjectPointer<TextItem> older
        = readMembers<TextItem>(QStringLiteral(R"("fontLeading":0.75,"fontAlign":"RIGHT","tableRow":2.9)"));
    ASSERT_TRUE(older);
    EXPECT_FLOAT_EQ(older->textLeading(), 0.75f);
    EXPECT_EQ(older->textAlign(), TextItem::TextAlignRight);
    EXPECT_EQ(older->tableRow(), 2);
    EXPECT_EQ(older->fontFamily(), QString::fromLatin1(TextItem::kDefaultFontFamily));
}

// A reference that names a part follows that part of a 3D item, and reads
// back as such; one without stays a plain item reference.
TEST_F(LabelItemsJsonTest, AReferenceNamingAPartReadsBackAsALiveMaterialReference)
{
    sheet->setIdentifier(1);
    TextItemSP text(new TextItem(document.data()));
    text->setIdentifier(2);
    text->insertToParent(sheet.data(), -1, false);
    const LiveMaterialReferenceSP reference(new LiveMaterialReference());
    reference->setTrackedProperty(QStringLiteral("material.name"));
    reference->setTrackedItemPart(document.data(), 9, 3);
    text->setReferencedItem(BaseItemReferenceSP(reference.data()));

    const DocumentSP fresh = roundTrip();
    EXPECT_EQ(firstItemRecord().value(QStringLiteral("textFromProperty")).toObject(),
              (QJsonObject{{QStringLiteral("property"), QStringLiteral("material.name")},
                           {QStringLiteral("itemId"), 9},
                           {QStringLiteral("partId"), 3}}));
    auto *read = find<TextItem>(*fresh, 2);
    ASSERT_TRUE(read && read->referencedItem());
    auto *part = qobject_cast<LiveMaterialReference *>(read->referencedItem().data());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->trackedProperty(), QStringLiteral("material.name"));
    EXPECT_EQ(part->trackedItemId(), 9);
    EXPECT_EQ(part->trackedItemPartId(), 3);

    const struct
    {
        const char *members;
        bool livePart;
        int partId;
    } records[] = {
        {R"("textFromProperty":{"property":"name","itemId":4,"partId":0})", true, 0},
        {R"("textFromProperty":{"property":"name","itemId":4,"partId":"x"})", true, 0},
        {R"("textFromProperty":{"property":"name","itemId":4})", false, -1},
    };
    for (const auto &row : records) {
        SCOPED_TRACE(row.members);
        const ObjectPointer<TextItem> item = readMembers<TextItem>(QString::fromLatin1(row.members));
        ASSERT_TRUE(item && item->referencedItem());
        auto *live = qobject_cast<LiveMaterialReference *>(item->referencedItem().data());
        EXPECT_EQ(live != nullptr, row.livePart);
        if (live) {
            EXPECT_EQ(live->trackedItemPartId(), row.partId);
        }
        EXPECT_EQ(item->referencedItem()->trackedItemId(), 4);
    }
}
