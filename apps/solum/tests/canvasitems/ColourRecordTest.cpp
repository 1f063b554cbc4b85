/*
 * Saves documents to JSON, reads them back and checks that swatch colours survive to the last of
 * their 16 bits per component. Two tests write with writeDocumentJson, look at the raw record
 * through swatchRecords and load the same bytes with readBack; the other feeds hand-written
 * records straight to readDocumentJson. Together they cover the 8-bit and the 16-bit form of a
 * colour and the link to a palette entry. The tests that write give the sheet identifier 1 first,
 * and their images count from 2, so no two objects share one.
 */
#include "ItemsTestSupport.h"

#include "base/Colors.h"
#include "model/base/Palette.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obdocumentjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ItemsTest;

namespace {

class ColourRecordTest : public ItemsFixture
{
protected:
    ImageItemSP addImage(int id)
    {
        const ImageItemSP image(new ImageItem(document.data()));
        image->setIdentifier(id);
        image->insertToParent(sheet.data(), -1, false);
        return image;
    }

    // The swatch records of the working assignment, in the order written.
    static QJsonArray swatchRecords(const QByteArray &bytes)
    {
        // Qt's JSON classes turn a missing key or a value of another type into an empty object or
        // array, so a document of another shape gives an empty list here rather than a crash.
        const QJsonObject sheetRecord
            = QJsonDocument::fromJson(bytes).object().value("sheets").toArray().at(0).toObject();
        QJsonArray records;
        for (const QJsonValue &assignment : sheetRecord.value("colorAssignments").toArray()) {
            for (const QJsonValue &entry : assignment.toObject().value("objects").toArray()) {
                for (const QJsonValue &swatch : entry.toObject().value("swatches").toArray())
                    records.append(swatch);
            }
        }
        return records;
    }

    // Loads the bytes into `loaded`, which stays with the caller, and returns the swatch at point
    // 0 of the direct child with that identifier. The result is null if no document or sheet came
    // back or no child matches, so callers assert it before use. EXPECT is used because gtest's
    // ASSERT macros need a function returning void.
    SwatchSP readBack(const QByteArray &bytes, int itemId, DocumentSP &loaded)
    {
        EXPECT_EQ(readDocumentJson(project.data(), bytes, loaded), QString());
        if (!loaded || loaded->sheets().isEmpty())
            return SwatchSP();
        const SheetItemSP read = loaded->sheets().first();
        for (const BaseItemSP &child : read->childrenItems()) {
            if (child->identifier() == itemId)
                return read->workingColors()->getObjectSwatch(child.data(), 0);
        }
        return SwatchSP();
    }
};

// A colour comes back with every bit the model keeps, and the record still
// carries the 8-bit components older readers take.
TEST_F(ColourRecordTest, ColoursComeBackExactlyAndKeepTheirEightBitComponents)
{
    sheet->setIdentifier(1);
    // On the standard sRGB curve 0x0a becomes about 0.003, less than one 8-bit step of 1/255, so
    // such dark colours cannot survive in 8 bits. The last row has values next to the ends and the
    // middle of the 16-bit range: 1 and 65534 are 0 and 255 in 8 bits.
    const struct
    {
        const char *name;
        QColor color;
    } rows[] = {
        {"#0A0A0A", Colors::linearColorFromSRgb(QColor(0x0a, 0x0a, 0x0a))},
        {"#111111", Colors::linearColorFromSRgb(QColor(0x11, 0x11, 0x11))},
        {"#010101", Colors::linearColorFromSRgb(QColor(0x01, 0x01, 0x01))},
        {"#BC002D", Colors::linearColorFromSRgb(QColor(0xbc, 0x00, 0x2d))},
        {"translucent", QColor::fromRgba64(1, 2, 65534, 32769)},
    };
    int id = 2;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ImageItemSP image = addImage(id);
        const SwatchSP swatch(new Swatch(row.color));
        sheet->workingColors()->setObjectSwatch(image.data(), 0, swatch.data());
        const QByteArray bytes = writeDocumentJson(document.data());
        DocumentSP loaded;
        const SwatchSP read = readBack(bytes, id, loaded);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->color().rgba64(), row.color.rgba64());
        const QJsonObject record = swatchRecords(bytes).last().toObject();
        EXPECT_EQ(record.value("r").toInt(), row.color.red());
        EXPECT_EQ(record.value("g").toInt(), row.color.green());
        EXPECT_EQ(record.value("b").toInt(), row.color.blue());
        EXPECT_EQ(record.value("a").toInt(), row.color.alpha());
        // Leaves the sheet without this image, so the last swatch record of the next round belongs
        // to the next image.
        image->removeFromParent();
        ++id;
    }
}

// Files without the exact components read as they always did; exact
// components that no longer agree with the 8-bit ones (changed by a program
// that knew only those) give way to them.
TEST_F(ColourRecordTest, RecordsWithoutAgreeingExactComponentsReadTheirEightBits)
{
    const QColor exact = QColor::fromRgba64(257 * 10 + 7, 0, 65535, 65535);
    // 2577 is 10 in 8 bits, while a plain 10 widens to 10 * 257 = 2570, so the result tells which
    // form was read. In the third row r is 40, which 2577 no longer matches; in the fourth a16 is
    // missing. Both then take the 8-bit values for the whole colour.
    const struct
    {
        const char *name;
        const char *swatch;
        QColor color;
    } rows[] = {
        {"8 bits only", R"({"r":1,"g":1,"b":1,"a":255})", QColor(1, 1, 1)},
        {"exact components", R"({"r":10,"g":0,"b":255,"a":255,"r16":2577,"g16":0,"b16":65535,"a16":65535})", exact},
        {"8 bits changed since", R"({"r":40,"g":0,"b":255,"a":255,"r16":2577,"g16":0,"b16":65535,"a16":65535})",
         QColor(40, 0, 255)},
        {"exact components incomplete", R"({"r":10,"g":0,"b":255,"a":255,"r16":2577,"g16":0,"b16":65535})",
         QColor(10, 0, 255)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes
            = QByteArray(R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":3,"width":10,)"
                         R"("height":20,"localTransform":{},"colorAssignments":[{"id":-1,"objects":[{)"
                         R"("ownerType":"Hueloom::Canvas::SheetItem","ownerId":"3","swatches":[)")
              + row.swatch + "]}]}]}]}";
        DocumentSP loaded;
        ASSERT_EQ(readDocumentJson(project.data(), bytes, loaded), QString());
        const SheetItemSP read = loaded->sheets().first();
        const SwatchSP swatch = read->workingColors()->getObjectSwatch(read.data(), 0);
        ASSERT_TRUE(swatch);
        EXPECT_EQ(swatch->color().rgba64(), row.color.rgba64());
    }
}

// A swatch taken from a palette comes back as that palette's swatch, so the
// part follows the palette again; with the palette's entry gone it keeps the
// exact colour it had.
TEST_F(ColourRecordTest, PaletteSwatchesKeepTheirLinkAndOtherwiseTheirColour)
{
    sheet->setIdentifier(1);
    const QColor dark = Colors::linearColorFromSRgb(QColor(0x0a, 0x0a, 0x0a));
    const QColor darker = Colors::linearColorFromSRgb(QColor(0x03, 0x02, 0x01));
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("range.jpl"), {Qt::red, dark, darker});
    const ResourceSP entry = palette->childResources().at(1);
    const ImageItemSP image = addImage(2);
    sheet->workingColors()->setObjectSwatch(image.data(), 0, qobject_cast<Swatch *>(entry->assetPtr()));
    const QByteArray bytes = writeDocumentJson(document.data());
    const QJsonObject record = swatchRecords(bytes).last().toObject();
    EXPECT_TRUE(record.value("brookhold").toString().endsWith(QStringLiteral("/range.jpl")))
        << record.value("brookhold").toString().toStdString();
    // A missing key gives -1, which cannot be mistaken for a position.
    EXPECT_EQ(record.value("variantIndex").toInt(-1), 1);

    DocumentSP loaded;
    SwatchSP read = readBack(bytes, 2, loaded);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.data(), entry->assetPtr()) << "the palette's own swatch";
    loaded = nullptr;

    // No swatch at that position any more: the colour saved, exactly.
    palette->childResources().at(2)->removeFromParent();
    // Both entries after red go: with entry 1 alone removed, the darker one would move up to index
    // 1, the index saved in the record.
    palette->childResources().at(1)->removeFromParent();
    read = readBack(bytes, 2, loaded);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->isManaged());
    EXPECT_EQ(read->color().rgba64(), dark.rgba64());
}

} // namespace
