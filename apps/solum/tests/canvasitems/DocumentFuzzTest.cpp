/*
 * Writes a small document to JSON, damages that JSON in 400 random ways and feeds each result to a
 * fresh Document, to show that the reader either accepts it or refuses it with a JSONException.
 * oddValue supplies the replacement values, mutate walks down from the root to place one of them,
 * and the test stacks several such edits per round. What was accepted is written out again, so a
 * model that can be read but not saved fails too.
 */
#include "ItemsTestSupport.h"

#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obdocumentjson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <random>

using namespace ItemsTest;

namespace {

// Values of every JSON shape, the awkward ones included.
QJsonValue oddValue(std::mt19937 &random)
{
    switch (random() % 9) {
    case 0:
        return QJsonValue();
    case 1:
        return 1e300;
    case 2:
        return -2147483648.0;
    case 3:
        return QStringLiteral("Hueloom::Canvas::SheetItem");
    case 4:
        return QJsonArray{1, QStringLiteral("x"), QJsonObject()};
    case 5:
        return QJsonObject();
    case 6:
        return true;
    case 7:
        return -1;
    default:
        return QStringLiteral("@../../etc");
    }
}

// Replaces one member or element somewhere in the tree by an odd value, or
// removes it.
QJsonValue mutate(const QJsonValue &value, std::mt19937 &random, int depth)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        if (object.isEmpty())
            return value;
        const QStringList keys = object.keys();
        const QString key = keys.at(int(random() % uint(keys.size())));
        // Of ten choices one removes the member, one replaces it and eight go deeper. Past depth
        // 12 those eight replace as well, so the walk through objects ends there.
        const uint choice = random() % 10;
        if (choice == 0)
            object.remove(key);
        else if (choice == 1 || depth > 12)
            object.insert(key, oddValue(random));
        else
            object.insert(key, mutate(object.value(key), random, depth + 1));
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        if (array.isEmpty())
            return QJsonArray{oddValue(random)};
        const int index = int(random() % uint(array.size()));
        // Choice 1 doubles an element, which can give the reader two records with the same
        // identifier. The array is not empty here, so the index is in range.
        const uint choice = random() % 10;
        if (choice == 0)
            array.removeAt(index);
        else if (choice == 1)
            array.append(array.at(index));
        else if (choice == 2)
            array.replace(index, oddValue(random));
        else
            array.replace(index, mutate(array.at(index), random, depth + 1));
        return array;
    }
    return oddValue(random);
}

class DocumentFuzzTest : public ItemsFixture
{ };

TEST_F(DocumentFuzzTest, ReaderSurvivesDocumentsOfTheWrongShape)
{
    sheet->setIdentifier(1);
    sheet->setSize(400.f, 300.f);
    const GroupItemSP group(new GroupItem(document.data()));
    group->setIdentifier(2);
    group->insertToParent(sheet.data(), -1, false);
    const ImageItemSP image(new ImageItem(document.data()));
    image->setIdentifier(3);
    image->insertToParent(group.data(), -1, false);
    const ContactSheetItemSP contact(new ContactSheetItem(document.data()));
    contact->setIdentifier(4);
    contact->insertToParent(sheet.data(), -1, false);
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    sheet->workingColors()->setObjectSwatch(image.data(), 0, red.data());
    sheet->createAndAddVariation();
    sheet->createAndAddVariation();
    DocumentWriter writer(document.data());
    const QJsonValue original = QJsonDocument::fromJson(writer.writeJson(nullptr)).object();

    // The seed is fixed, so every run makes the same documents and the traced round number is
    // enough to find a failing one again.
    std::mt19937 random(20261219u);
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        QJsonValue mutated = original;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e)
            mutated = mutate(mutated, random, 0);
        QByteArray bytes = QJsonDocument(mutated.toObject()).toJson();
        // Rounds 0, 7, 14 and so on also lose at least one byte, and possibly all of them, from
        // the end.
        if (round % 7 == 0)
            bytes.truncate(int(random() % uint(bytes.size())));
        SCOPED_TRACE(round);
        const DocumentSP target(new Document(project.data()));
        try {
            DocumentReader reader(target.data());
            reader.readJson(bytes);
            ++accepted;
            // What was accepted must also write out again.
            DocumentWriter again(target.data());
            EXPECT_FALSE(again.writeJson(nullptr).isEmpty());
        } catch (const JSONException &) {
        }
    }
    // Without this the test would pass even if the reader refused every document.
    EXPECT_GT(accepted, 0);
}

} // namespace
