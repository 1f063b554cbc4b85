// Random documents of every item kind, with variations, swatches, groups and
// edited properties: saved, read and saved again they give the same file, and
// the two reads hold the same model. What a user makes comes back as made.
#include "ItemsTestSupport.h"

#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obpreorderiterator.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <cstring>
#include <functional>
#include <random>

using namespace ItemsTest;

namespace {

// Texts a user may give: empty, spaces, points, quotes, backslashes, other scripts.
const char *const kTexts[]
    = {"", "Body", "logo.png", "A. B", "quote \" and \\ back", "Kürbis – 南瓜", "  spaced  ", "{x}", "line\nbreak"};

// Properties that are the model's bookkeeping or follow from others, not
// what a user edits.
bool isBookkeeping(const char *name)
{
    // The set is built once, on the first call, and QByteArray compares by content, so the
    // incoming pointer need not be one of these literals.
    static const QSet<QByteArray> skipped{"objectName", "identifier",       "isBeingMoved", "zIndex",
                                          "z",          "referencedItemId", "isLinked",     "linkedItemGroupId"};
    // A name missing from the set gets random values in randomise(). A bookkeeping property added
    // to the model therefore belongs here, or the identifiers and stacking set up by fill() and
    // buildRandomDocument() could be overwritten.
    return skipped.contains(QByteArray(name));
}

// Builds one random document per seed and turns a read document into comparable lines. A single
// generator is passed by reference through buildRandomDocument(), fill(), makeItem() and
// randomise(), so adding or removing one draw, or one writable property, shifts everything
// generated after it.
class DocumentRoundTripTest : public ItemsFixture
{
protected:
    // Returns the reader's error text. The test takes an empty string as success and then uses the
    // document placed in `into`.
    QString read(const QByteArray &bytes, DocumentSP &into) { return readDocumentJson(project.data(), bytes, into); }
    static QByteArray write(Document *written) { return writeDocumentJson(written); }

    // Gives every plain writable property of the object a random value of
    // its type: what the properties panels let a user change.
    void randomise(QObject *object, std::mt19937 &random)
    {
        const QMetaObject *meta = object->metaObject();
        // Meta-object indices list inherited properties first, so starting at QObject's own count
        // skips what QObject declares and still covers the item base classes.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Leaves about a third of the eligible properties at their defaults, so files mix
            // default and edited values. The draw comes last in the condition: read-only and
            // bookkeeping properties use up no random number.
            if (!property.isWritable() || isBookkeeping(property.name()) || random() % 3 == 0)
                continue;
            QVariant value;
            if (property.isEnumType()) {
                const QMetaEnum values = property.enumerator();
                // An enum without keys would make the modulo below divide by zero.
                if (values.keyCount() == 0)
                    continue;
                // Draws a key index and looks up its value, so enums with gaps or negative values
                // still get a declared one.
                value = values.value(int(random() % unsigned(values.keyCount())));
            } else {
                switch (property.userType()) {
                case QMetaType::Bool:
                    value = bool(random() % 2);
                    break;
                case QMetaType::Int:
                    value = int(random() % 60);
                    break;
                case QMetaType::UInt:
                    value = uint(random() % 60);
                    break;
                // Sizes and spacings as the panels offer them, in eighths;
                // a font's leading, tracking and size within their ranges.
                case QMetaType::Float:
                    // In eighths the ranges are 0.125 to 3 for leading, -20 to 20 for tracking,
                    // 2.125 to 100 for names starting with "fontP" and 0.125 to 100 for the rest.
                    // Eighths of this size are exact in binary, so rounding does not blur the
                    // comparison of the two files.
                    if (std::strcmp(property.name(), "textLeading") == 0)
                        value = float(1 + int(random() % 24)) / 8.f;
                    else if (std::strcmp(property.name(), "fontTracking") == 0)
                        value = float(int(random() % 321) - 160) / 8.f;
                    else if (std::strncmp(property.name(), "fontP", 5) == 0)
                        value = float(17 + int(random() % 784)) / 8.f;
                    else
                        value = float(1 + int(random() % 800)) / 8.f;
                    break;
                case QMetaType::Double:
                    value = double(1 + int(random() % 800)) / 8.;
                    break;
                case QMetaType::QString:
                    value = QString::fromUtf8(kTexts[random() % (sizeof kTexts / sizeof *kTexts)]);
                    break;
                case QMetaType::QColor:
                    value = QColor(int(random() % 256), int(random() % 256), int(random() % 256));
                    break;
                // This continues the property loop, not the switch: a property of another type,
                // such as an object pointer, is skipped without a write.
                default:
                    continue;
                }
            }
            // A setter may adjust the value it is given. That does not disturb the test, which
            // compares what was saved and read, not the values drawn here.
            property.write(object, value);
        }
    }

    // Kinds run from 0 to 6, with 6 falling to the default. fill() depends on 0 being the group
    // and on there being seven kinds, so a new kind needs its counts changed too.
    BaseItem *makeItem(int kind, std::mt19937 &random)
    {
        switch (kind) {
        case 0:
            return new GroupItem(document.data());
        case 1: {
            auto *image = new ImageItem(document.data());
            // Three possible paths for all images, so several items of one document often refer to
            // the same resource.
            image->setBrookhold(ResourceHandle(QStringLiteral("/Repo/Proj/images/a%1.png").arg(random() % 3)));
            return image;
        }
        case 2:
            return new TextItem(document.data());
        case 3:
            return new PaletteItem(document.data());
        case 4:
            return new TableItem(document.data());
        case 5:
            return new ContactSheetItem(document.data());
        default:
            return new SlxItem(document.data());
        }
    }

    // Items of every kind, some in groups, each edited; every item kind at
    // least once on the first sheet.
    void fill(BaseItem *parent, int depth, int &nextId, std::mt19937 &random, QList<BaseItem *> &made)
    {
        // The top level gets 7 to 10 items and a group 0 to 3, so empty groups occur as well.
        const int count = depth == 0 ? 7 + int(random() % 4) : int(random() % 4);
        for (int i = 0; i < count; ++i) {
            const int kind = depth == 0 && i < 7 ? i : int(random() % 7);
            BaseItem *item = makeItem(kind, random);
            // The counter is shared by reference across groups and sheets, which keeps identifiers
            // unique in the whole document.
            item->setIdentifier(nextId++);
            item->insertToParent(parent, -1, false);
            randomise(item, random);
            // The transform is set after randomise(), so these whole-number positions and angles
            // are the ones that stay.
            item->localTransform()->setPosition(QVector2D(float(random() % 500), float(random() % 300)));
            item->localTransform()->setRotation(float(random() % 360));
            made << item;
            // Groups at depth 0 and 1 are filled, which puts the deepest items at depth 2. A group
            // made there stays empty, and this bounds the recursion.
            if (kind == 0 && depth < 2)
                fill(item, depth + 1, nextId, random, made);
        }
    }

    void buildRandomDocument(unsigned seed)
    {
        // The same seed gives the same sequence, so a seed named in a failure trace can be run
        // again by itself.
        std::mt19937 random(seed);
        int nextId = 1;
        QList<SheetItemSP> sheets{sheet};
        const int extraSheets = int(random() % 3);
        for (int i = 0; i < extraSheets; ++i)
            sheets << newSheet();
        for (const SheetItemSP &each : sheets) {
            each->setIdentifier(nextId++);
            // The counter has already moved on: the first sheet has identifier 1 and the name
            // "Sheet 2".
            each->setName(QStringLiteral("Sheet %1").arg(nextId));
            each->setSize(float(100 + random() % 2000), float(100 + random() % 2000));
            QList<BaseItem *> items;
            fill(each.data(), 0, nextId, random, items);
            // Variations with colours of their own for some of the items.
            const int variations = 1 + int(random() % 3);
            for (int v = 0; v < variations; ++v) {
                for (BaseItem *item : items) {
                    if (random() % 2)
                        continue;
                    // m_swatches holds a strong reference, so the swatch outlives this loop body
                    // whatever the working colours keep.
                    const SwatchSP swatch(
                        new Swatch(QColor(int(random() % 256), int(random() % 256), int(random() % 256))));
                    each->workingColors()->setObjectSwatch(item, 0, swatch.data());
                    m_swatches << swatch;
                }
                const VariationSP variation = each->createAndAddVariation();
                // The appended round number keeps names distinct within a sheet and never empty:
                // the empty text in round 0 becomes "0".
                variation->setName(QString::fromUtf8(kTexts[random() % (sizeof kTexts / sizeof *kTexts)])
                                   + QString::number(v));
                variation->setHidden(random() % 4 == 0);
            }
            // At least one variation was added above, so the modulo has a non-zero divisor.
            if (random() % 2)
                each->selectVariation(each->variations().at(int(random() % unsigned(each->variations().size()))));
        }
        // Runs once all items are in place, since randomise() leaves z and zIndex alone.
        Operations::reindexDocumentZ(*document);
    }

    // The model as lines: each item's kind, identifier and every readable
    // property of a plain type, and each sheet's variations.
    static QStringList dump(Document &read)
    {
        QStringList lines;
        for (const SheetItemSP &each : read.sheets()) {
            for (BaseItem *item : Operations::getAllItems(*each)) {
                QStringList fields{QString::fromLatin1(item->metaObject()->className()),
                                   QString::number(item->identifier())};
                const QMetaObject *meta = item->metaObject();
                for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
                    const QMetaProperty property = meta->property(i);
                    const int type = property.userType();
                    if (property.isEnumType() || type == QMetaType::Bool || type == QMetaType::Int
                        || type == QMetaType::UInt || type == QMetaType::Float || type == QMetaType::Double
                        || type == QMetaType::QString || type == QMetaType::QColor)
                        fields << QStringLiteral("%1=%2").arg(QString::fromLatin1(property.name()),
                                                              property.read(item).toString());
                }
                const Transform *transform = item->localTransform();
                fields << QStringLiteral("at=%1,%2 turned=%3")
                              .arg(transform->position().x())
                              .arg(transform->position().y())
                              .arg(transform->rotation());
                // Slot 0 is the one buildRandomDocument() fills. An item without a swatch gives an
                // empty colour, so a lost or an invented swatch both show as a difference.
                const SwatchSP colour = each->workingColors()->getObjectSwatch(item, 0);
                fields << QStringLiteral("colour=%1").arg(colour ? colour->color().name(QColor::HexArgb) : QString());
                lines << fields.join(QLatin1Char(' '));
            }
            for (const VariationSP &variation : each->variations())
                lines << QStringLiteral("variation %1 hidden=%2 selected=%3")
                             .arg(variation->name())
                             .arg(variation->isHidden())
                             .arg(each->selectedVariation() == variation);
        }
        return lines;
    }

    QList<SwatchSP> m_swatches;
};

} // namespace

TEST_F(DocumentRoundTripTest, RandomDocumentsComeBackAsTheyWereSaved)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // A fresh document each time, with the fixture's first sheet.
        document = DocumentSP(new Document(project.data()));
        sheet = newSheet();
        // The previous round's swatches are let go only after its document has been replaced
        // above.
        m_swatches.clear();
        buildRandomDocument(seed);

        const QByteArray saved = write(document.data());
        ASSERT_FALSE(saved.isEmpty());
        DocumentSP first;
        ASSERT_EQ(read(saved, first), QString());
        const QByteArray savedAgain = write(first.data());
        // Compared as text so that a failure prints readable JSON.
        EXPECT_EQ(QString::fromUtf8(savedAgain), QString::fromUtf8(saved)) << "saving what was read changes the file";
        DocumentSP second;
        ASSERT_EQ(read(savedAgain, second), QString());
        const QStringList model = dump(*first);
        // Every item of the generated sheets came back, with its fields.
        EXPECT_GE(model.size(), 9);
        EXPECT_TRUE(model.filter(QStringLiteral("Hueloom::Canvas::TableItem")).size() >= 1);
        EXPECT_EQ(dump(*second), model);
        // Stops at the first failing seed, so its output is not buried under that of later ones.
        if (HasFailure())
            break;
    }
}
