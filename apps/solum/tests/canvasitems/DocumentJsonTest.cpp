/*
 * Exercises the JSON form of a document in both directions: what the reader accepts, clamps,
 * defaults or refuses, and that a written document reads back to the same model and bytes. Small
 * JSON texts drive the reading tests, while the round trips build items, colours and variations on
 * the fixture's sheet and compare the two documents by identifier. Stacking order needs care
 * throughout, because reading renumbers it: tests that compare with the first bytes renumber
 * before writing, and tests of the numbering itself write first and renumber afterwards. The
 * remaining tests cover stored paths, resource lookup during a reading pass and a cancelled write.
 */
#include "ItemsTestSupport.h"

#include "base/IProgressListener.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obpreorderiterator.h"

#include <QJsonDocument>

#include <iterator>
#include <limits>
#include <utility>
#include <vector>

using namespace ItemsTest;

namespace {

class DocumentJsonTest : public ItemsFixture
{
protected:
    // Reads bytes into a fresh document; the error text, empty on success.
    QString read(const QByteArray &bytes, DocumentSP *into = nullptr)
    {
        DocumentSP fresh;
        const QString error = readDocumentJson(project.data(), bytes, fresh);
        // The assignment happens whatever the outcome, so a failed read also replaces the document
        // the caller held before.
        if (into)
            *into = fresh;
        return error;
    }

    static QByteArray write(Document *written) { return writeDocumentJson(written); }

    // A colour-assignment tree whose root holds `depth` folders, one in the
    // other.
    static QString nestedFolders(int depth)
    {
        // Built from the inside out: each pass wraps the tree so far in one more object. Depth 0
        // is the bare root, and depth 2 is a root holding a folder that holds a folder, three
        // objects in all.
        QString tree = QStringLiteral(R"({"name":"","children":[]})");
        for (int i = 0; i < depth; ++i)
            tree = QStringLiteral(R"({"name":"","children":[%1]})").arg(tree);
        return tree;
    }
};

// Compares the whole message, so a change of wording in the reader shows up here. Each JSON text
// is kept as small as its fault allows, and several different clashes of numbers share one
// message.
TEST_F(DocumentJsonTest, FaultsAreNamedExactly)
{
    // The markers take the identifier, the width and any further members. Those further members
    // bring their own leading comma, so an empty string for %3 still gives valid JSON.
    const QString sheetAt = QStringLiteral(
        R"({"type":"Hueloom::Canvas::SheetItem","id":%1,"width":%2,"height":10,"localTransform":{}%3})");
    struct Row
    {
        const char *name;
        // The row without a transform lacks a size as well and still reports the transform, so
        // that check comes before the size. The class refused as unknown, MultiPartItem, is a type
        // of the model, but it cannot be created from a file. The material number 1e12 lies far
        // beyond the range of an int.
        QString json;
        QString message;
    } rows[] = {
        {"top is an array", QStringLiteral("[]"), QStringLiteral("Main JSON entity is not an object.")},
        {"no sheets", QStringLiteral(R"({"version":5})"), QStringLiteral("Invalid sheets array.")},
        {"sheets an object", QStringLiteral(R"({"sheets":{}})"), QStringLiteral("Invalid sheets array.")},
        {"sheet a number", QStringLiteral(R"({"sheets":[3]})"), QStringLiteral("Invalid format of an item's type.")},
        {"unknown class", QStringLiteral(R"({"sheets":[{"type":"Hueloom::Canvas::MultiPartItem"}]})"),
         QStringLiteral("Cannot create item (invalid item's type): 'Hueloom::Canvas::MultiPartItem'")},
        {"sheet size missing",
         QStringLiteral(R"({"sheets":[{"type":"Hueloom::Canvas::SheetItem","localTransform":{}}]})"),
         QStringLiteral("Can't read sheet size.")},
        {"transform missing", QStringLiteral(R"({"sheets":[{"type":"Hueloom::Canvas::SheetItem","name":"S"}]})"),
         QStringLiteral("Invalid transform format of item: S")},
        {"children null",
         QStringLiteral(R"({"version":5,"sheets":[)")
             + sheetAt.arg(1).arg(10).arg(QStringLiteral(R"(,"name":"S","children":null)")) + QStringLiteral("]}"),
         QStringLiteral("Invalid children array's format of item: S")},
        {"child a number",
         QStringLiteral(R"({"version":5,"sheets":[)")
             + sheetAt.arg(1).arg(10).arg(QStringLiteral(R"(,"name":"S","children":[1])")) + QStringLiteral("]}"),
         QStringLiteral("Invalid child item's format of parent: S")},
        {"duplicate sheet ids",
         QStringLiteral(R"({"version":5,"sheets":[)") + sheetAt.arg(2).arg(10).arg(QString()) + QLatin1Char(',')
             + sheetAt.arg(2).arg(10).arg(QString()) + QStringLiteral("]}"),
         QStringLiteral("Invalid identifier number.")},
        {"duplicate colour assignment ids",
         QStringLiteral(R"({"version":5,"sheets":[)")
             + sheetAt.arg(1).arg(10).arg(
                 QStringLiteral(R"(,"colorAssignments":[{"id":2,"name":"A"},{"id":2,"name":"B"}])"))
             + QStringLiteral("]}"),
         QStringLiteral("Invalid identifier number.")},
        {"working colours twice",
         QStringLiteral(R"({"version":5,"sheets":[)")
             + sheetAt.arg(1).arg(10).arg(QStringLiteral(R"(,"colorAssignments":[{"id":-1},{"id":-1}])"))
             + QStringLiteral("]}"),
         QStringLiteral("Invalid identifier number.")},
        {"material number beyond the table",
         QStringLiteral(
             R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":1,"width":10,"height":10,"localTransform":{},"children":[{"type":"Hueloom::Canvas::ImageItem","localTransform":{},"materials":[{"materialId":1e12}]}]}]})"),
         QStringLiteral("Invalid identifier number.")},
        {"top-level group", QStringLiteral(R"({"sheets":[{"type":"Hueloom::Canvas::GroupItem","localTransform":{}}]})"),
         QStringLiteral("Invalid identifier number.")},
        {"assignment folders 257 deep",
         QStringLiteral(R"({"version":5,"sheets":[)")
             + sheetAt.arg(1).arg(10).arg(QStringLiteral(R"(,"colorAssignmentTree":)") + nestedFolders(257))
             + QStringLiteral("]}"),
         QStringLiteral("Invalid colour assignment tree.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read(row.json.toUtf8()), row.message);
    }
    // Only the presence of some text is checked here, not its wording.
    EXPECT_FALSE(read("{\"sheets\": [").isEmpty()) << "a parse error";
    // The row above is refused at 257 folders and this text passes at 256, so the two together fix
    // the limit exactly.
    const QString deepest
        = QStringLiteral(R"({"version":5,"sheets":[)")
          + sheetAt.arg(1).arg(10).arg(QStringLiteral(R"(,"colorAssignmentTree":)") + nestedFolders(256))
          + QStringLiteral("]}");
    EXPECT_EQ(read(deepest.toUtf8()), QString()) << "256 folders below the root are still read";
}

// Goes from an almost empty file to one with a sheet, and checks what the reader fills in when
// members are missing.
TEST_F(DocumentJsonTest, VersionsAndDefaults)
{
    DocumentSP loaded;
    // The file gives no dpi, so the 300 below is the default. Version 5 is the number the writer
    // puts out, which is why the document does not count as upgraded.
    ASSERT_EQ(read(R"({"version":5,"sheets":[]})", &loaded), QString());
    EXPECT_FALSE(loaded->wasUpgraded());
    EXPECT_EQ(loaded->dpi(), 300);
    EXPECT_TRUE(loaded->sheets().isEmpty());
    // A number above 5 also sets the upgraded flag; it is neither refused nor taken as current.
    // The same pointer is reused and now holds a different document.
    ASSERT_EQ(read(R"({"version":7,"dpi":150,"sheets":[]})", &loaded), QString());
    EXPECT_TRUE(loaded->wasUpgraded());
    EXPECT_EQ(loaded->dpi(), 150);

    // Assignment -1 stands for the working colours. Its owner identifier is stored as text, "3",
    // next to the owner's class. The variation names no assignment at all.
    ASSERT_EQ(read(R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":3,"width":10,"height":20,
        "localTransform":{},"colorAssignments":[{"id":-1,"objects":[{"ownerType":"Hueloom::Canvas::SheetItem",
        "ownerId":"3","swatches":[{"r":255,"g":0,"b":0,"a":255}]}]}],
        "variations":[{"id":4,"name":"V","entries":[]}]}]})",
                   &loaded),
              QString());
    ASSERT_EQ(loaded->sheets().size(), 1);
    const SheetItemSP sheetRead = loaded->sheets().first();
    // An empty transform object means scale 1 in both directions. Reading absent members as zero
    // would make the sheet vanish.
    EXPECT_EQ(sheetRead->localTransform()->scale(), QVector2D(1, 1));
    EXPECT_EQ(sheetRead->colorAssignments().size(), 2) << "the working colours plus the variation's copy";
    // The second argument is the position in the stored "swatches" array, here the first and only
    // record.
    const SwatchSP red = sheetRead->workingColors()->getObjectSwatch(sheetRead.data(), 0);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->color(), QColor(255, 0, 0));
    ASSERT_EQ(sheetRead->variations().size(), 1);
    EXPECT_TRUE(sheetRead->variations().first()->colorAssignment()) << "an unknown assignment id still gives one";
}

// Four swatch records stand in one array, and the rows below follow the same order. They show
// which members may be missing and what then takes their place.
TEST_F(DocumentJsonTest, SwatchRecordsReadTheirNameIndexAndColour)
{
    DocumentSP loaded;
    ASSERT_EQ(read(R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":3,"width":10,"height":20,
        "localTransform":{},"colorAssignments":[{"id":-1,"objects":[{"ownerType":"Hueloom::Canvas::SheetItem",
        "ownerId":"3","swatches":[{"name":"Red","colorIndex":3,"r":255,"g":0,"b":0,"a":128},{"colorIndex":5},
        {"r":300,"g":-4,"b":10},{"name":"Plain"}]}]}]}]})",
                   &loaded),
              QString());
    ASSERT_EQ(loaded->sheets().size(), 1);
    const SheetItemSP sheetRead = loaded->sheets().first();
    const struct
    {
        const char *name;
        QString swatchName;
        int index;
        // An invalid QColor means the record has no colour of its own. In the third record 300 is
        // held at 255 and -4 at 0, 10 stays, and the missing alpha becomes 255. A missing
        // colorIndex reads as -1.
        QColor color;
    } rows[] = {
        {"name, index and colour", QStringLiteral("Red"), 3, QColor(255, 0, 0, 128)},
        {"an index alone", QString(), 5, QColor()},
        {"channels held in range, opaque without alpha", QString(), -1, QColor(255, 0, 10, 255)},
        {"a name alone", QStringLiteral("Plain"), -1, QColor()},
    };
    // Counts along with the rows, so that row n is checked against swatch n of the array. Adding a
    // row needs a record at the same place in the JSON.
    uint point = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const SwatchSP swatch = sheetRead->workingColors()->getObjectSwatch(sheetRead.data(), point++);
        ASSERT_TRUE(swatch);
        EXPECT_EQ(swatch->name(), row.swatchName);
        EXPECT_EQ(swatch->index(), row.index);
        EXPECT_EQ(swatch->color().isValid(), row.color.isValid());
        // Where no colour is expected, the validity check above is the whole test, and the
        // channels of an invalid colour are not compared.
        if (row.color.isValid()) {
            EXPECT_EQ(swatch->color(), row.color);
        }
    }
}

// Stored mode numbers are plain integers, so a file can hold values the enums do not have. Such a
// number gives the same result as leaving the member out, and the read still succeeds.
TEST_F(DocumentJsonTest, ModeNumbersOutsideTheirTypeGiveTheDefaults)
{
    const QString file
        = QStringLiteral(R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":1,"width":10,"height":10,)"
                         R"("localTransform":{},"children":[{"type":"Hueloom::Canvas::ContactSheetItem","id":2,)"
                         R"("localTransform":{},%1}]}]})");
    struct Row
    {
        const char *name;
        // Goes into the child's record as it stands, so it must be a list of JSON members without
        // a comma at either end.
        const char *members;
        RenderedItem::BlendMode blend;
        RenderedItem::FillMode fill;
        // Alignment is a set of flags, so a number may be valid without being one named value: 33
        // is 32 + 1 and reads as left and top together. By contrast 904 is no valid combination
        // and falls back to AlignDistort.
        RenderedItem::AlignMode align;
        ContactSheetItem::NamePlacement placement;
    } rows[] = {
        {"named values", R"("blendMode":3,"fillMode":4,"alignMode":132,"namePlacement":2)", RenderedItem::BlendAdd,
         RenderedItem::FillFitNone, RenderedItem::AlignCenter, ContactSheetItem::ShowNameBelow},
        {"combined alignment flags", R"("alignMode":33)", RenderedItem::NoBlend, RenderedItem::FillDistort,
         RenderedItem::AlignMode(RenderedItem::AlignLeft | RenderedItem::AlignTop), ContactSheetItem::HideName},
        {"numbers no value names", R"("blendMode":5,"fillMode":-1,"alignMode":904,"namePlacement":3)",
         RenderedItem::NoBlend, RenderedItem::FillDistort, RenderedItem::AlignDistort, ContactSheetItem::HideName},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DocumentSP loaded;
        ASSERT_EQ(read(file.arg(QLatin1String(row.members)).toUtf8(), &loaded), QString());
        // The contact sheet is used because it carries all four modes at once. The lookup gives a
        // plain item, and the cast is asserted before its result is used.
        const auto *contact = qobject_cast<ContactSheetItem *>(Operations::findItemWithId(*loaded, 2));
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->blendMode(), row.blend);
        EXPECT_EQ(contact->fillMode(), row.fill);
        EXPECT_EQ(contact->alignMode(), row.align);
        EXPECT_EQ(contact->namePlacement(), row.placement);
    }
}

// Converting a double outside the range of int is undefined in C++, so the value has to be limited
// before the conversion. The file is read and not refused, even with a negative height.
TEST_F(DocumentJsonTest, SheetSizesBeyondAnIntAreHeldAtItsLimits)
{
    DocumentSP loaded;
    ASSERT_EQ(read(R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":1,"width":1e300,)"
                   R"("height":-1e300,"localTransform":{}}]})",
                   &loaded),
              QString());
    ASSERT_EQ(loaded->sheets().size(), 1);
    // As a float the largest int rounds up to 2147483648. Converting the expected value in the
    // same way keeps the comparison exact.
    EXPECT_EQ(loaded->sheets().first()->width(), float(std::numeric_limits<int>::max()));
    EXPECT_EQ(loaded->sheets().first()->height(), float(std::numeric_limits<int>::min()));
}

// Stored paths come in three forms: "./" below the document, "@" below the project, and the full
// path for anything else.
TEST_F(DocumentJsonTest, PathsAreWrittenRelative)
{
    ReadWriteContext context;
    context.documentRoot = QStringLiteral("/Repo/Proj/Documents/doc.hdm");
    context.projectRoot = QStringLiteral("/Repo/Proj");
    // This path lies below both roots, since the document is itself inside the project. The
    // document form has to win; otherwise it would be stored as "@Documents/doc.hdm/img.png".
    EXPECT_EQ(context.relativeStringIdentifier(QStringLiteral("/Repo/Proj/Documents/doc.hdm/img.png")),
              QStringLiteral("./img.png"));
    // No slash follows the "@", unlike the document form with its "./".
    EXPECT_EQ(context.relativeStringIdentifier(QStringLiteral("/Repo/Proj/tex/b.png")), QStringLiteral("@tex/b.png"));
    // Goes from the stored form to the absolute one and back. "." and "@" alone stand for the two
    // roots themselves, and the path outside both passes through unchanged.
    for (const QString &stored : {QStringLiteral("."), QStringLiteral("@"), QStringLiteral("./img.png"),
                                  QStringLiteral("@tex/b.png"), QStringLiteral("/Elsewhere/c.png")}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(context.relativeStringIdentifier(context.absoluteStringIdentifier(stored)), stored);
    }
    EXPECT_EQ(context.absoluteStringIdentifier(QStringLiteral(".")), context.documentRoot);

    // Without a document resource or project the stored forms still read
    // back to what was written.
    const ReadWriteContext loose;
    // With both roots empty nothing may be shortened in a way that cannot be undone, and an empty
    // identifier has to stay empty and not turn into a root.
    for (const QString &id : {QStringLiteral("/a/b"), QString()})
        EXPECT_EQ(loose.absoluteStringIdentifier(loose.relativeStringIdentifier(id)), id);
}

// A reading pass looks each identifier up once, yet never answers a resource
// that no longer carries the identifier.
TEST_F(DocumentJsonTest, AReadingPassFindsWhatAnIdentifierNamesNow)
{
    const ResourceSP image = addChild(projectFolder, QStringLiteral("a.png"), ResourceType_Image);
    const ResourceSP folder = addChild(projectFolder, QStringLiteral("f"), ResourceType_Directory);
    const QString a = QStringLiteral("/Repo/Proj/a.png");
    const QString b = QStringLiteral("/Repo/Proj/b.png");
    // One context serves the whole test, because what it remembers between calls is the thing
    // being checked.
    const ReadWriteContext context;
    EXPECT_EQ(context.findResource(a).data(), image.data());
    // The repeated call is the one that can be answered from memory. Both have to give the same
    // resource.
    EXPECT_EQ(context.findResource(a).data(), image.data());

    // Sets only the last part of the name. The full identifier follows from the parents, so it
    // becomes /Repo/Proj/b.png.
    image->setStringIdentifier(QStringLiteral("b.png"));
    EXPECT_TRUE(context.findResource(a).isNull()) << "renamed";
    EXPECT_EQ(context.findResource(b).data(), image.data());
    const ResourceSP successor = addChild(projectFolder, QStringLiteral("a.png"), ResourceType_Image);
    // The same identifier has just been answered with null. That miss must not be remembered
    // either, or the newcomer would stay hidden.
    EXPECT_EQ(context.findResource(a).data(), successor.data()) << "the name taken by another";

    successor->insertToParent(folder.data(), -1, false);
    EXPECT_TRUE(context.findResource(a).isNull()) << "moved away";
    EXPECT_EQ(context.findResource(QStringLiteral("/Repo/Proj/f/a.png")).data(), successor.data());
    // The local pointer still keeps the resource alive, so a null answer below means that it no
    // longer carries the identifier, not that the object is gone.
    image->removeFromParent();
    EXPECT_TRUE(context.findResource(b).isNull()) << "let go";

    // An ancestor renamed or moved changes the identifier too, and so does
    // a change made with signals blocked.
    const QString inFolder = QStringLiteral("/Repo/Proj/f/a.png");
    ASSERT_EQ(context.findResource(inFolder).data(), successor.data());
    // Asked twice on purpose: the answer should be a remembered one before the folder above it
    // changes.
    ASSERT_EQ(context.findResource(inFolder).data(), successor.data());
    // The file itself is not touched here. Its identifier changes through its parent, so checking
    // the file's own name alone would not notice.
    folder->setStringIdentifier(QStringLiteral("g"));
    EXPECT_TRUE(context.findResource(inFolder).isNull()) << "its folder renamed";
    const QString renamed = QStringLiteral("/Repo/Proj/g/a.png");
    const ResourceSP other = addChild(projectFolder, QStringLiteral("o"), ResourceType_Directory);
    ASSERT_EQ(context.findResource(renamed).data(), successor.data());
    ASSERT_EQ(context.findResource(renamed).data(), successor.data());
    // A blocked QObject emits nothing, so a lookup that relied on change signals to forget its
    // answers would return the old one. The identifier has to be compared when the answer is
    // given.
    folder->blockSignals(true);
    folder->insertToParent(other.data(), -1, false);
    folder->blockSignals(false);
    EXPECT_TRUE(context.findResource(renamed).isNull()) << "its folder moved, signals blocked";
    EXPECT_EQ(context.findResource(QStringLiteral("/Repo/Proj/o/g/a.png")).data(), successor.data());
    successor->blockSignals(true);
    // The same case for the resource itself and not for a folder above it.
    successor->setStringIdentifier(QStringLiteral("c.png"));
    successor->blockSignals(false);
    EXPECT_TRUE(context.findResource(QStringLiteral("/Repo/Proj/o/g/a.png")).isNull()) << "renamed, signals blocked";
}

// Builds one document that uses many features at once, writes it, reads it and writes it again.
// Equal bytes show that nothing is lost between the two writes, and the checks after that show
// that the values arrived in the model and did not merely survive as text.
TEST_F(DocumentJsonTest, RoundTripGivesTheSameBytes)
{
    sheet->setName(QStringLiteral("First"));
    sheet->setIdentifier(1);
    sheet->setSize(800.f, 600.f);
    const GroupItemSP group(new GroupItem(document.data()));
    group->setIdentifier(2);
    group->setName(QStringLiteral("Group"));
    group->insertToParent(sheet.data(), -1, false);
    const ImageItemSP image(new ImageItem(document.data()));
    image->setIdentifier(3);
    image->setSize(40.f, 30.f);
    image->setFramesPercent(0.25f);
    image->setBrookhold(ResourceHandle(QStringLiteral("/Repo/Proj/images")));
    image->localTransform()->setRotation(15.f);
    image->insertToParent(group.data(), -1, false);

    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    const SwatchSP blue(new Swatch(QColor(0, 0, 255)));
    const SwatchSP green(new Swatch(QColor(0, 255, 0)));
    sheet->workingColors()->setObjectSwatch(image.data(), 0, red.data());
    const ImageItemStateSP imageState = sheet->workingVariation()->getStateFor<ImageItemState>(image.data(), false);
    ASSERT_TRUE(imageState);
    // Colours a part through the state and not through the sheet's colours. After reading, this
    // has to appear as a material for "body" whose working swatch is green.
    imageState->setColorForPartId(QStringLiteral("body"), green.data());
    // A variation takes its own copy of the working colours as they stand, so the order matters:
    // this one is made while the image is red, and the next after it has turned blue.
    sheet->createAndAddVariation()->setName(QStringLiteral("Red"));
    sheet->workingColors()->setObjectSwatch(image.data(), 0, blue.data());
    const VariationSP blues(sheet->createAndAddVariation());
    blues->setName(QStringLiteral("Blue"));
    blues->setHidden(true);

    // Assignments filed in folders, one folder left empty; a variation with
    // palettes; variants chosen by resource and by index.
    const ObjectSP folder(new Object());
    folder->setName(QStringLiteral("Folder"));
    folder->insertToParent(sheet->colorAssignmentsRoot().data(), -1, false);
    const ObjectSP empty(new Object());
    empty->setName(QStringLiteral("Empty"));
    empty->insertToParent(folder.data(), -1, false);
    const ColorAssignmentSP filed = blues->colorAssignment();
    ASSERT_TRUE(filed);
    // The assignment is moved from its present parent into the folder. The local pointer keeps it
    // alive while it has no parent.
    filed->removeFromParent();
    filed->insertToParent(folder.data(), -1, false);
    blues->setPalettes(ResourceHandle(QStringLiteral("/Repo/Proj/palettes/Cool")),
                       ResourceHandle(QStringLiteral("/Repo/Proj/palettes/Cool backup")));
    const ImageItemStateSP redImage = sheet->variations().first()->getStateFor<ImageItemState>(image.data(), false);
    ASSERT_TRUE(redImage);
    // The first variation chooses its variant by resource and the second by index. The two are
    // stored differently, and the end of the test tells them apart.
    redImage->source()->setVariant(ResourceHandle(QStringLiteral("/Repo/Proj/images/b.png")));
    const ImageItemStateSP blueImage = blues->getStateFor<ImageItemState>(image.data(), false);
    ASSERT_TRUE(blueImage);
    blueImage->source()->setVariantIndex(2);

    sheet->selectVariation(blues);

    const SheetItemSP second = newSheet();
    second->setIdentifier(10);
    second->setSize(500.f, 500.f);
    second->setTransparent(true);
    second->localTransform()->setPosition(QVector2D(2000, 0));
    const ContactSheetItemSP contact(new ContactSheetItem(document.data()));
    contact->setIdentifier(11);
    contact->setSize(500.f, 500.f);
    contact->setNamePlacement(ContactSheetItem::ShowNameBelow);
    contact->insertToParent(second.data(), -1, false);
    // The reference is given by identifier and points at a different sheet. After reading it has
    // to resolve to the sheet object of the new document.
    contact->setReferencedItemId(1);

    // Reading renumbers the stacking order; a document saved in that form
    // reads back unchanged.
    Operations::reindexDocumentZ(*document);
    const QByteArray first = write(document.data());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(first).object().value(QStringLiteral("version")).toInt(), 5);

    DocumentSP reread;
    ASSERT_EQ(read(first, &reread), QString());
    EXPECT_FALSE(reread->wasUpgraded());
    const QByteArray again = write(reread.data());
    EXPECT_EQ(QString::fromUtf8(again), QString::fromUtf8(first));

    const SheetItemSP readSheet = reread->findSheetById(1);
    ASSERT_TRUE(readSheet);
    ASSERT_TRUE(readSheet->selectedVariation());
    // Both the selection and the hidden flag are checked on the same variation, so a hidden one
    // can be the selected one.
    EXPECT_EQ(readSheet->selectedVariation()->name(), QStringLiteral("Blue"));
    EXPECT_TRUE(readSheet->selectedVariation()->isHidden());
    auto *readImage = qobject_cast<ImageItem *>(Operations::findItemWithId(*reread, 3));
    ASSERT_NE(readImage, nullptr);
    // The material was not set on the image by hand; it is what the part colour given to the
    // working state turned into.
    const LiveMaterialSP body = readImage->materialForPartId(QStringLiteral("body"));
    ASSERT_TRUE(body);
    const SwatchSP bodyColor = readSheet->workingColors()->getObjectSwatch(body.data(), 0);
    ASSERT_TRUE(bodyColor);
    EXPECT_EQ(bodyColor->color(), QColor(0, 255, 0));
    const auto *readContact = qobject_cast<ContactSheetItem *>(Operations::findItemWithId(*reread, 11));
    ASSERT_NE(readContact, nullptr);
    EXPECT_EQ(readContact->referencedItem().data(), readSheet.data());

    const ColorAssignmentSP readFiled = readSheet->selectedVariation()->colorAssignment();
    ASSERT_TRUE(readFiled);
    // Climbs from the assignment to its folder and from there to the root, which shows that the
    // nesting was rebuilt and not flattened.
    const ObjectSP readFolder = readFiled->parentObject();
    ASSERT_TRUE(readFolder);
    EXPECT_EQ(readFolder->name(), QStringLiteral("Folder"));
    EXPECT_EQ(readFolder->parentObject(), readSheet->colorAssignmentsRoot());
    // The two children are the empty folder, inserted first, and the filed assignment. A folder
    // with nothing in it must not be dropped.
    ASSERT_EQ(readFolder->childObjects().size(), 2);
    EXPECT_EQ(readFolder->childObjects().first()->name(), QStringLiteral("Empty"));
    EXPECT_EQ(readSheet->selectedVariation()->selectedPalette().stringIdentifier(),
              QStringLiteral("/Repo/Proj/palettes/Cool"));
    EXPECT_EQ(readSheet->selectedVariation()->backupPalette().stringIdentifier(),
              QStringLiteral("/Repo/Proj/palettes/Cool backup"));
    const ImageItemStateSP readRed = readSheet->variations().first()->getStateFor<ImageItemState>(readImage, false);
    ASSERT_TRUE(readRed);
    // A variant chosen by resource leaves the index at -1, so the two ways of choosing do not mix.
    EXPECT_EQ(readRed->source()->variantIndex(), -1);
    EXPECT_EQ(readRed->source()->variant(false).stringIdentifier(), QStringLiteral("/Repo/Proj/images/b.png"));
    const ImageItemStateSP readBlue = readSheet->selectedVariation()->getStateFor<ImageItemState>(readImage, false);
    ASSERT_TRUE(readBlue);
    EXPECT_EQ(readBlue->source()->variantIndex(), 2);
}

// Each assignment read keeps swatches of its own, and the working colours
// read in reach the working states as colours set one by one would.
TEST_F(DocumentJsonTest, ReadColoursBelongToTheirAssignment)
{
    sheet->setIdentifier(1);
    const ImageItemSP image(new ImageItem(document.data()));
    image->setIdentifier(2);
    image->setSize(40.f, 30.f);
    image->insertToParent(sheet.data(), -1, false);
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    sheet->workingColors()->setObjectSwatch(image.data(), RenderedItem::TintColor, red.data());
    // Copies the red of the working colours into the variation, so the file holds the same colour
    // twice under different assignments.
    sheet->createAndAddVariation();

    DocumentSP reread;
    ASSERT_EQ(read(write(document.data()), &reread), QString());
    const SheetItemSP readSheet = reread->findSheetById(1);
    ASSERT_TRUE(readSheet);
    auto *readImage = qobject_cast<ImageItem *>(Operations::findItemWithId(*reread, 2));
    ASSERT_NE(readImage, nullptr);
    ASSERT_EQ(readSheet->variations().size(), 1);
    ColorAssignment *working = readSheet->workingColors();
    const ColorAssignmentSP copied = readSheet->variations().first()->colorAssignment();
    ASSERT_TRUE(copied);
    ASSERT_NE(copied.data(), working);
    EXPECT_EQ(working->identifier(), int(ColorAssignment::kWorkingAssignmentId));

    const SwatchSP workingRed = working->getObjectSwatch(readImage, RenderedItem::TintColor);
    const SwatchSP copiedRed = copied->getObjectSwatch(readImage, RenderedItem::TintColor);
    ASSERT_TRUE(workingRed);
    ASSERT_TRUE(copiedRed);
    // Equal colours are not enough here: the two assignments must hold different swatch objects,
    // or editing one would change the other.
    EXPECT_NE(workingRed.data(), copiedRed.data());
    EXPECT_EQ(workingRed->color(), QColor(255, 0, 0));
    const ImageItemStateSP state = readSheet->workingVariation()->getStateFor<ImageItemState>(readImage, false);
    ASSERT_TRUE(state);
    // Asks the state and not the assignment. Colours that were read into the assignment without
    // informing the states would pass the checks above and fail here.
    EXPECT_EQ(state->effectiveTintColor(), QColor(255, 0, 0));

    // Edited in place, the working swatch leaves the variation's colour be.
    workingRed->setColor(QColor(0, 0, 255));
    EXPECT_EQ(copiedRed->color(), QColor(255, 0, 0));
    // Looks the entry up afresh, in case the assignment had been given another swatch while the
    // held one stayed red.
    EXPECT_EQ(copied->getObjectSwatch(readImage, RenderedItem::TintColor)->color(), QColor(255, 0, 0));
}

// Guards against a fixed ceiling on material numbers: 10002 materials on one image need the
// numbers 0 to 10001, and each must come back as itself.
TEST_F(DocumentJsonTest, MaterialNumbersPastTenThousandReadBack)
{
    // One more than identifier numbers 0 to 10000 can name.
    const int count = 10002;
    const ImageItemSP image(new ImageItem(document.data()));
    image->setIdentifier(3);
    image->insertToParent(sheet.data(), -1, false);
    MultiPartItem::MaterialMap materials;
    for (int i = 0; i < count; ++i) {
        const LiveMaterialSP material(new LiveMaterial(document.data()));
        // A different source for each material makes it possible to tell afterwards which one
        // arrived at which part.
        material->setEmbeddedSource(ResourceHandle(QStringLiteral("/Elsewhere/m%1").arg(i)));
        // Padding to five digits makes the text order of the part names match their numeric order.
        // Unpadded, "p10001" would sort before "p2".
        materials.insert(QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0')), material);
    }
    image->setMaterials(materials);
    Operations::reindexDocumentZ(*document);
    const QByteArray first = write(document.data());
    // Makes sure the file really goes past 10000; otherwise the rest would prove nothing. The
    // space after the colon belongs to the indented JSON form.
    ASSERT_TRUE(first.contains("\"materialId\": 10001"));

    DocumentSP reread;
    ASSERT_EQ(read(first, &reread), QString());
    auto *readImage = qobject_cast<ImageItem *>(Operations::findItemWithId(*reread, 3));
    ASSERT_NE(readImage, nullptr);
    ASSERT_EQ(readImage->materials().size(), count);
    const LiveMaterialSP last = readImage->materialForPartId(QStringLiteral("p10001"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->embeddedSource().stringIdentifier(), QStringLiteral("/Elsewhere/m10001"));
    // If high numbers were held at a limit, the last two parts would end up with the same
    // material.
    EXPECT_NE(last, readImage->materialForPartId(QStringLiteral("p10000")));
    // Compared inside EXPECT_TRUE so that a failure does not print two files with ten thousand
    // records each.
    EXPECT_TRUE(write(reread.data()) == first) << "the same bytes again";
}

TEST_F(DocumentJsonTest, MaterialNumbersMayLeaveGaps)
{
    // The table grows to the highest number; a number without a record
    // names no material.
    DocumentSP loaded;
    ASSERT_EQ(read(R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":1,"width":10,"height":10,)"
                   R"("localTransform":{},"children":[{"type":"Hueloom::Canvas::ImageItem","id":3,)"
                   R"("localTransform":{},"materials":[{"materialId":0,"embeddedSource":"/Elsewhere/zero"},)"
                   R"({"materialId":2,"embeddedSource":"/Elsewhere/two"}],"overrides":[{"partId":"a","materialId":0},)"
                   R"({"partId":"b","materialId":2},{"partId":"c","materialId":1},{"partId":7,"materialId":2}]}]}]})",
                   &loaded),
              QString());
    auto *image = qobject_cast<ImageItem *>(Operations::findItemWithId(*loaded, 3));
    ASSERT_NE(image, nullptr);
    // Part "c" is missing because its number 1 has no record. The part identifier 7 was stored as
    // a number and is read as the text "7".
    EXPECT_EQ(image->materials().keys(), (QStringList{QStringLiteral("7"), QStringLiteral("a"), QStringLiteral("b")}));
    const LiveMaterialSP two = image->materialForPartId(QStringLiteral("b"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->embeddedSource().stringIdentifier(), QStringLiteral("/Elsewhere/two"));
    // Two parts that name the same number get the same object and not a copy each.
    EXPECT_EQ(image->materialForPartId(QStringLiteral("7")), two);
    ASSERT_TRUE(image->materialForPartId(QStringLiteral("a")));
    EXPECT_EQ(image->materialForPartId(QStringLiteral("a"))->embeddedSource().stringIdentifier(),
              QStringLiteral("/Elsewhere/zero"));
}

// Items saved all at one depth (40 of them, so that the sort reorders equal
// depths) read back with the numbers the renumbering gives the same tree,
// and the states of every variation hold their item's depth.
TEST_F(DocumentJsonTest, ItemsAtOneDepthAreNumberedAsTheRenumberingWould)
{
    QList<ImageItemSP> items;
    for (int i = 0; i < 40; ++i) {
        ImageItemSP item(new ImageItem(document.data()));
        item->setIdentifier(1000 + i);
        item->setSize(10.f, 10.f);
        item->insertToParent(sheet.data(), -1, false);
        // Set after the insertion, so that the file holds depth 0 for every item whatever number
        // insertion gave it.
        item->localTransform()->setZIndex(0.f);
        items << item;
    }
    sheet->createAndAddVariation();
    sheet->createAndAddVariation();
    // The bytes must be taken before the renumbering below. They hold the tied depths, while the
    // fixture's document goes on to become the expected result.
    const QByteArray bytes = write(document.data());

    Operations::reindexDocumentZ(*document);
    DocumentSP read;
    ASSERT_EQ(this->read(bytes, &read), QString());
    const SheetItemSP readSheet = read->findSheetById(sheet->identifier());
    ASSERT_TRUE(readSheet);
    ASSERT_EQ(readSheet->variations().size(), 2);
    EXPECT_EQ(readSheet->localTransform()->zIndex(), sheet->localTransform()->zIndex());
    for (const ImageItemSP &item : items) {
        SCOPED_TRACE(item->identifier());
        // Found by identifier and not by position, so the check does not depend on the order in
        // which the children come back.
        BaseItemSP readItem;
        for (const BaseItemSP &child : readSheet->childrenItems()) {
            if (child->identifier() == item->identifier())
                readItem = child;
        }
        ASSERT_TRUE(readItem);
        const float expected = item->localTransform()->zIndex();
        EXPECT_EQ(readItem->localTransform()->zIndex(), expected);
        for (const VariationSP &variation : readSheet->variations()) {
            // A state holds a transform of its own, so it can fall out of step with the item. Each
            // variation is therefore checked separately.
            const ObjectPointer<BaseItemState> state = variation->getStateFor<BaseItemState>(readItem.data(), false);
            ASSERT_TRUE(state);
            EXPECT_EQ(state->localTransform()->zIndex(), expected);
        }
    }
}

// Sheets of nested groups whose stored depths tie, fall, go below zero or lie
// within the comparison's tolerance of the number they get read back with
// the numbers renumbering the same tree gives them, in every state too; so
// do sheets after an empty one.
TEST_F(DocumentJsonTest, NestedItemsAreNumberedAsTheRenumberingWould)
{
    // Both helpers below count up from here, so items are numbered from 101 and stay clear of the
    // sheets 1 to 3.
    int id = 100;
    const auto image = [&](BaseItem *parent, float depth) {
        ImageItemSP item(new ImageItem(document.data()));
        item->setIdentifier(++id);
        item->setSize(10.f, 10.f);
        item->insertToParent(parent, -1, false);
        item->localTransform()->setZIndex(depth);
        return BaseItemSP(item.data());
    };
    const auto group = [&](BaseItem *parent, float depth) {
        const BaseItemSP item(new GroupItem(document.data()));
        item->setIdentifier(++id);
        item->insertToParent(parent, -1, false);
        item->localTransform()->setZIndex(depth);
        return item;
    };
    sheet->setIdentifier(1);
    image(sheet.data(), 3.f);
    // Ties with the image that later gets depth 1 on the same sheet. In the same way 3 and 3.00001
    // are nearly equal, and inside this group an image and the inner group share depth 5.
    const BaseItemSP outer = group(sheet.data(), 1.f);
    image(outer.data(), 5.f);
    const BaseItemSP inner = group(outer.data(), 5.f);
    for (const float depth : {0.f, 0.f, -1.f, 2.00001f})
        image(inner.data(), depth);
    image(outer.data(), -0.f);
    image(sheet.data(), 1.f);
    image(sheet.data(), -2.5f);
    image(sheet.data(), 3.00001f);
    // An empty sheet in the middle: numbering that runs on from sheet to sheet must not stumble
    // over one without children.
    const SheetItemSP empty = newSheet();
    empty->setIdentifier(2);
    empty->localTransform()->setPosition(QVector2D(5000.f, 0.f));
    const SheetItemSP last = newSheet();
    last->setIdentifier(3);
    last->localTransform()->setPosition(QVector2D(10000.f, 0.f));
    last->localTransform()->setZIndex(7.f);
    const BaseItemSP lastGroup = group(last.data(), 0.f);
    // i % 3 gives the depths 0, 1, 2 over and over, so four images share each depth and equal ones
    // are not neighbours.
    for (int i = 0; i < 12; ++i)
        image(lastGroup.data(), float(i % 3));
    image(last.data(), 0.f);
    last->createAndAddVariation();
    const QByteArray bytes = write(document.data());

    // What reading did before: the stored depths, renumbered twice.
    Operations::reindexDocumentZ(*document);
    Operations::reindexDocumentZ(*document);
    DocumentSP read;
    ASSERT_EQ(this->read(bytes, &read), QString());
    const QList<SheetItemSP> expectedSheets = document->sheets();
    const QList<SheetItemSP> readSheets = read->sheets();
    ASSERT_EQ(readSheets.size(), expectedSheets.size());
    for (int s = 0; s < expectedSheets.size(); ++s) {
        std::vector<std::pair<int, float>> expected;
        // Collects identifier and depth together in visiting order, parents before children. The
        // comparison then covers the order of the tree as well as the numbers.
        for (PreorderIterator it(*expectedSheets.at(s)); !it.done(); it.next())
            expected.emplace_back(it.current().identifier(), it.current().localTransform()->zIndex());
        std::vector<std::pair<int, float>> found;
        for (PreorderIterator it(*readSheets.at(s)); !it.done(); it.next()) {
            BaseItem &item = it.current();
            found.emplace_back(item.identifier(), item.localTransform()->zIndex());
            QList<VariationSP> variations = readSheets.at(s)->variations();
            // variations() does not include the working one, so it is added to a local copy of the
            // list. For the first two sheets it is the only variation there is.
            variations << readSheets.at(s)->workingVariation();
            for (const VariationSP &variation : variations) {
                const ObjectPointer<BaseItemState> state = variation->getStateFor<BaseItemState>(&item, false);
                ASSERT_TRUE(state) << item.identifier();
                EXPECT_EQ(state->localTransform()->zIndex(), item.localTransform()->zIndex()) << item.identifier();
            }
        }
        EXPECT_EQ(found, expected) << "sheet " << s;
    }
}

// Entries name their owner by identifier; where two items of a sheet share
// one, the first in drawing order takes the entry, also deep in a group.
TEST_F(DocumentJsonTest, AnIdentifierTwiceNamesTheFirstInDrawingOrder)
{
    sheet->setIdentifier(1);
    const BaseItemSP group(new GroupItem(document.data()));
    group->setIdentifier(5);
    group->insertToParent(sheet.data(), -1, false);
    // The group was inserted first, so its image comes before the one directly on the sheet. The
    // cast is needed because a braced list in a range loop must have elements of a single type.
    for (BaseItem *parent : {group.data(), static_cast<BaseItem *>(sheet.data())}) {
        const ImageItemSP image(new ImageItem(document.data()));
        image->setIdentifier(7);
        image->setSize(10.f, 10.f);
        image->insertToParent(parent, -1, false);
    }
    // value(0) gives a null pointer for an empty list, which the assertion then reports; at(0)
    // would not allow that.
    const BaseItemSP inGroup = group->childrenItems().value(0);
    ASSERT_TRUE(inGroup);
    const SwatchSP red(new Swatch(QColor(Qt::red)));
    sheet->workingColors()->setObjectSwatch(inGroup.data(), 0, red.data());

    DocumentSP read;
    ASSERT_EQ(this->read(write(document.data()), &read), QString());
    const SheetItemSP readSheet = read->findSheetById(1);
    ASSERT_TRUE(readSheet);
    const QList<BaseItemSP> top = readSheet->childrenItems();
    ASSERT_EQ(top.size(), 2);
    const BaseItemSP first = top.at(0)->childrenItems().value(0);
    ASSERT_TRUE(first);
    const SwatchSP found = readSheet->workingColors()->getObjectSwatch(first.data(), 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->color(), QColor(Qt::red));
    // The other image with number 7 must stay without colour. The single stored entry goes to one
    // item and is not spread over both.
    EXPECT_FALSE(readSheet->workingColors()->hasObjectSwatchesAssigned(top.at(1).data()));
}

// Entries name their owner by identifier and class. Items that share their
// number with the sheet, with their group or with another item of their
// class each keep their chosen variant and colours, and what was read saves
// into the same bytes every time.
TEST_F(DocumentJsonTest, ItemsSharingAnIdentifierKeepTheirVariantsAndColours)
{
    sheet->setIdentifier(1);
    const BaseItemSP group(new GroupItem(document.data()));
    group->setIdentifier(5);
    group->insertToParent(sheet.data(), -1, false);
    const struct
    {
        const char *shares;
        // Numbers 5 and 1 clash with items of another class, which the stored class can tell
        // apart. The two images numbered 7 share the class as well, so number and class together
        // do not separate them.
        int id;
        BaseItem *parent;
    } cases[] = {
        {"its group's number", 5, group.data()},
        {"the sheet's number", 1, sheet.data()},
        {"another image's number, first", 7, sheet.data()},
        {"another image's number, second", 7, sheet.data()},
    };
    const int count = int(std::size(cases));
    std::vector<ImageItemSP> made;
    for (int i = 0; i < count; ++i) {
        const ImageItemSP image(new ImageItem(document.data()));
        image->setIdentifier(cases[i].id);
        image->setSize(10.f, 10.f);
        image->insertToParent(cases[i].parent, -1, false);
        // Each image gets a red of its own, 10, 20, 30 and 40, and below a variant index from 1 to
        // 4. Any exchange between two images is therefore visible.
        const SwatchSP swatch(new Swatch(QColor(10 * (i + 1), 0, 0)));
        sheet->workingColors()->setObjectSwatch(image.data(), 0, swatch.data());
        made.push_back(image);
    }
    const VariationSP chosen(sheet->createAndAddVariation());
    for (int i = 0; i < count; ++i) {
        const ImageItemStateSP state = chosen->getStateFor<ImageItemState>(made[std::size_t(i)].data(), false);
        ASSERT_TRUE(state);
        state->source()->setVariantIndex(i + 1);
    }

    QByteArray bytes = write(document.data());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "read once" : "saved and read again");
        DocumentSP read;
        ASSERT_EQ(this->read(bytes, &read), QString());
        const SheetItemSP readSheet = read->findSheetById(1);
        ASSERT_TRUE(readSheet);
        ASSERT_EQ(readSheet->variations().size(), 1);
        // Visiting order matches the order of the cases: the group comes first with its image,
        // then the three images on the sheet. Index i thus pairs a read image with its case, which
        // the identifiers could not do here.
        std::vector<ImageItem *> images;
        for (PreorderIterator it(*readSheet); !it.done(); it.next()) {
            if (auto *image = qobject_cast<ImageItem *>(&it.current()))
                images.push_back(image);
        }
        ASSERT_EQ(int(images.size()), count);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(cases[i].shares);
            const ImageItemStateSP state
                = readSheet->variations().first()->getStateFor<ImageItemState>(images[std::size_t(i)], false);
            ASSERT_TRUE(state);
            EXPECT_EQ(state->source()->variantIndex(), i + 1);
            const SwatchSP swatch = readSheet->workingColors()->getObjectSwatch(images[std::size_t(i)], 0);
            ASSERT_TRUE(swatch);
            EXPECT_EQ(swatch->color(), QColor(10 * (i + 1), 0, 0));
        }
        const QByteArray again = write(read.data());
        // The first pass is left out because the fixture's document was written without
        // renumbering, and reading renumbers. From the second pass on, the bytes have to stay the
        // same.
        if (pass == 1) {
            EXPECT_EQ(QString::fromUtf8(again), QString::fromUtf8(bytes)) << "a second save writes the same";
        }
        // The next pass reads what this one saved.
        bytes = again;
    }
}

// A write that is cancelled part of the way gives empty bytes and not a truncated file, so a
// caller has to check for an empty result before saving it.
TEST_F(DocumentJsonTest, CancelledWritesGiveNothing)
{
    class Cancelling : public IProgressListener
    {
    public:
        // Says no the first time and yes from the second question on, so the write has already
        // begun when it is cancelled. The test depends on the writer asking at least twice.
        bool isCancelled() override { return ++asked > 1; }
        void setMaximum(int) override { }
        void setModal(bool) override { }
        void setCancellable(bool) override { }
        void setProgress(int, int) override { }
        void advance(int) override { }
        int asked = 0;
    } listener;
    DocumentWriter writer(document.data());
    EXPECT_EQ(writer.calculateProgressSteps(), 2);
    EXPECT_TRUE(writer.writeJson(&listener).isEmpty());
}

} // namespace
