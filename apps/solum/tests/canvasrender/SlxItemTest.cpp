/*
 * Checks the 3D item from the outside: its state in a variation, the table of its parts, live
 * materials, JSON records, generated variations and the pixels of exported pictures. Most tests
 * follow one path: a sheet and an item from the fixture, the state for one variation, a change to
 * a look or a part's colour, then a read through the state or an export to a temporary folder.
 * Expected pixels rest on the fixture's layout, part 1 left and part 2 right. Looks, swatches and
 * parts are addressed by zero-based position, while part ids and look identifiers start at 1.
 */
#include "SlxItemFixture.h"

#include "base/Colors.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/vars/VariationFilterAsset.h"

#include "LogRecorder.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace SlxTest;

using SlxItemTest = SlxTest::SlxItemFixture;

// Pins the border between the two kinds: identifier 9999 is still an ordinary look, 10000 is the
// first minimal one.
TEST_F(SlxItemTest, LookRuleSeparatesOrdinaryAndMinimalLooks)
{
    const LookSP last(new Solum::Look(slx.data()));
    last->setIdentifier(9999);
    const LookSP minimal(new Solum::Look(slx.data()));
    minimal->setIdentifier(10000);
    const ResourceSP lastResource = addChild(projectFolder, QStringLiteral("last"), ResourceType_SlxLook, last.data());
    const ResourceSP minimalResource
        = addChild(projectFolder, QStringLiteral("minimal"), ResourceType_SlxLook, minimal.data());
    // The two rules are not opposites. A palette and a null resource are refused by both, so code
    // may not take a refusal by one rule as acceptance by the other.
    const struct
    {
        const char *name;
        Resource *resource;
        bool ordinary, minimal;
    } rows[] = {
        {"identifier 9999", lastResource.data(), true, false},
        {"identifier 10000", minimalResource.data(), false, true},
        {"not a look", colours.data(), false, false},
        {"no resource", nullptr, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Private::SlxItemFilterRule(false).accepts(row.resource), row.ordinary);
        EXPECT_EQ(Private::SlxItemFilterRule(true).accepts(row.resource), row.minimal);
        // The clone comes back as a base pointer the caller owns. Comparing it with the minimal
        // column shows that the flag was copied: a clone that fell back to ordinary looks would
        // fail the first two rows.
        std::unique_ptr<Brookhold::ResourceFilterRule> copy(Private::SlxItemFilterRule(true).clone());
        EXPECT_EQ(copy->accepts(row.resource), row.minimal);
    }
}

TEST_F(SlxItemTest, ValuesBecomeDisplayText)
{
    ValueTextOptions options;
    // The precision applies to floating values: 0.5 becomes "0.50", while the integer 7 stays "7"
    // without decimals.
    options.numbersPrecision = 2;
    ValueTextOptions hide = options;
    hide.hideFileExtension = true;
    const ResourceHandleWeak handle(slxResource);
    // A row per kind of value. An object shows its name and a handle the last piece of its path,
    // with the extension cut off on request; an invalid value and a null object give empty text,
    // not an error.
    const struct
    {
        const char *name;
        QVariant value;
        ValueTextOptions options;
        QString text;
    } rows[] = {
        {"double", QVariant(0.5), options, QStringLiteral("0.50")},
        {"float", QVariant(1.25f), options, QStringLiteral("1.25")},
        {"integer", QVariant(7), options, QStringLiteral("7")},
        {"text", QVariant(QStringLiteral("Acme")), options, QStringLiteral("Acme")},
        {"invalid", QVariant(), options, QString()},
        {"object", QVariant::fromValue(ObjectSP(slx.data())), options, slx->name()},
        {"null object", QVariant::fromValue(ObjectSP()), options, QString()},
        {"handle", QVariant::fromValue(handle), options, QStringLiteral("car.slx")},
        {"handle without extension", QVariant::fromValue(handle), hide, QStringLiteral("car")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(valueToText(row.value, row.options), row.text);
    }
}

// Flat colours are no setting of their own but one of the render outputs. Switching them on
// selects the diffuse output, and choosing the normals output later switches them off again.
TEST_F(SlxItemTest, ItemFlagsAndFlatColours)
{
    const SlxItemSP item(new SlxItem(document.data()));
    EXPECT_TRUE(item->useAlphaChannel());
    EXPECT_FALSE(item->useMinimalLooks());
    EXPECT_FALSE(item->useFlatColors());
    // Counts the signal from here on, so the one expected emission belongs to
    // setUseFlatColors(true).
    QSignalSpy renderOutput(item.data(), &SlxItem::renderOutputChanged);
    item->setUseFlatColors(true);
    EXPECT_EQ(item->renderOutput(), Solum::ProjectRenderer::eDiffuseRenderOutput);
    EXPECT_EQ(renderOutput.count(), 1);
    item->setRenderOutput(Solum::ProjectRenderer::eNormalsRenderOutput);
    EXPECT_FALSE(item->useFlatColors());
    // Both flags are turned away from the defaults checked at the top; a clone that was merely
    // built anew, without copying, would then be noticed.
    item->setUseAlphaChannel(false);
    item->setUseMinimalLooks(true);
    const SlxItemSP copy(item->clone(document.data(), nullptr));
    EXPECT_EQ(copy->renderOutput(), Solum::ProjectRenderer::eNormalsRenderOutput);
    EXPECT_FALSE(copy->useAlphaChannel());
    EXPECT_TRUE(copy->useMinimalLooks());
}

TEST_F(SlxItemTest, StateFollowsTheProjectAndItsLooks)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->getSolumProject().data(), slx.data());
    // Asserted before its identifier is read, as a state can be without a look.
    ASSERT_TRUE(state->getSolumLook());
    EXPECT_EQ(state->getSolumLook()->identifier(), 1);
    EXPECT_EQ(state->partCount(), 2);
    EXPECT_EQ(state->lightCount(), 1);
    EXPECT_EQ(state->optimalSize(), kSize);
    // The looks in the project's order.
    EXPECT_EQ(state->looks()->variantCount(), 3);
    // Index 2 is a position in the project's list, where the look with identifier 3 stands. Mixing
    // up index and identifier would give another look here.
    state->looks()->setVariantIndex(2);
    EXPECT_EQ(state->getSolumLook()->identifier(), 3);
    // Hit testing answers the part's unique id; outside the frame nothing.
    EXPECT_EQ(state->partIdAtPoint(QVector2D(4, 8)), QStringLiteral("1"));
    // Column 28 lies in the right half, which part 2 covers; column -5 lies left of the frame and
    // gives an empty id.
    EXPECT_EQ(state->partIdAtPoint(QVector2D(28, 8)), QStringLiteral("2"));
    EXPECT_EQ(state->partIdAtPoint(QVector2D(-5, 8)), QString());
    // Unknown parts change nothing.
    EXPECT_FALSE(state->setColorForPartId(QStringLiteral("77"), swatch(0)));
    // A refused part id may not leave a live material behind on the item. Nothing was coloured
    // earlier in this test, so the list has to be empty.
    EXPECT_TRUE(item->materials().isEmpty());
}

// Scripts hand over new swatches that nobody counts yet and may use them
// again right after the call, whether the part was found or not.
TEST_F(SlxItemTest, AHandedOverSwatchOutlivesTheCallAndIsFreedOnce)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);
    const struct
    {
        const char *name;
        const char *partId;
        bool known;
    } rows[] = {
        {"known part", "1", true},
        {"unknown part", "77", false},
    };
    // Both rows work on the same state. Part 2 is cleared at the end of a row, but part 1 keeps
    // the colour from the first one, so the second row checks just the part it colours itself.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Created without an owner, as a script would. From the first setColorForPartId() on, the
        // item side is responsible for it, even when it refuses the part.
        auto *handed = new Swatch(QColor(Qt::green));
        int destroyed = 0;
        // The counter lives in this loop pass and is captured by reference, so the swatch has to
        // be gone before the pass ends. The two counts further down make sure of that.
        QObject::connect(handed, &QObject::destroyed, [&destroyed]() { ++destroyed; });
        EXPECT_EQ(state->setColorForPartId(QString::fromLatin1(row.partId), handed), row.known);
        // Fatal on purpose: the next call uses the same pointer, which would be dangling if the
        // swatch were already destroyed.
        ASSERT_EQ(destroyed, 0);
        // The caller goes on with it, as for a second part.
        EXPECT_TRUE(state->setColorForPartId(QStringLiteral("2"), handed));
        ASSERT_EQ(destroyed, 0);
        // With the known part, one swatch was handed over twice and both parts must show green;
        // with the unknown part, only the second call took effect.
        const QStringList coloured = row.known ? QStringList{"1", "2"} : QStringList{"2"};
        for (const QString &part : coloured) {
            SCOPED_TRACE(part.toStdString());
            // Compared by colour and not by address, because the state need not keep the very
            // object it was handed.
            const Swatch *stored = state->colorForPartId(part);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->color(), QColor(Qt::green));
        }
        // The swatch's deletion waits in the event queue. Delivering the posted events carries it
        // out, and from this line on the handed pointer may not be used.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(destroyed, 1);
        // Taking the colour off the part again must not destroy the swatch a second time, so the
        // count stays at 1 even after another round of events.
        EXPECT_TRUE(state->setColorForPartId(QStringLiteral("2"), nullptr));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(destroyed, 1);
    }
}

TEST_F(SlxItemTest, PartsTableListsSwatchColourTextureAndMetadata)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("1"), swatch(0)));
    const TableSP table = state->table();
    const QStringList columns = table->columnNames();
    // Four fixed columns plus one for each metadata key of the two parts, "weight" and "maker".
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.mid(0, 3), (QStringList{"Part Name", "Swatch Name", "Color"}));
    // Compared as a set, since the test does not rely on the order of the metadata columns. The
    // two lookups below find their positions for the same reason.
    EXPECT_EQ(QSet<QString>(columns.begin() + 4, columns.end()), (QSet<QString>{"weight", "maker"}));
    const int weight = columns.indexOf(QStringLiteral("weight"));
    const int maker = columns.indexOf(QStringLiteral("maker"));
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList door = table->row(0);
    EXPECT_EQ(door.at(0), QStringLiteral("Door"));
    // The palette's first swatch goes by the name "s0". The fourth cell stays empty, as this part
    // has a colour but no texture.
    EXPECT_EQ(door.at(1), QStringLiteral("s0"));
    EXPECT_EQ(door.at(2), QStringLiteral("#ff0000"));
    EXPECT_EQ(door.at(3), QString());
    EXPECT_EQ(door.at(weight), QStringLiteral("0.50"));
    // The door has no "maker" entry; a key that only another part carries gives empty text in its
    // row.
    EXPECT_EQ(door.at(maker), QString());
    const QStringList roof = table->row(1);
    EXPECT_EQ(roof.at(0), QStringLiteral("Roof"));
    // A part that was never coloured keeps its row and says so in the swatch column.
    EXPECT_EQ(roof.at(1), QStringLiteral("[no swatch]"));
    EXPECT_EQ(roof.at(maker), QStringLiteral("Acme"));
    // Hidden parts give neither rows nor columns.
    slx->parts().at(1)->setHidden(true);
    // The table is asked for again after the change. Hiding the roof takes away its row and also
    // "maker", the key that no shown part has any more: 4 + 1 = 5 columns.
    const TableSP fewer = state->table();
    EXPECT_EQ(fewer->rowCount(), 1);
    EXPECT_EQ(fewer->columnNames().size(), 5);
}

// A table over the item's parts table: a point in a colour cell picks that
// row's part's swatch; other cells the table's font colour.
TEST_F(SlxItemTest, ATableOfThePartsPicksThePartsSwatchesInItsColourColumn)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("1"), swatch(0)));
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("2"), swatch(2)));
    // The reference finds the item by its identifier.
    item->setIdentifier(7);
    TableItemSP table(new TableItem(document.data()));
    table->insertToParent(card.data(), -1, false);
    table->setSize(200.f, 300.f);
    table->setBorderWidth(1.f);
    // Two of the source's columns are shown, yet cellRect() below is called with the positions in
    // the full list of columns, not with 0 and 1.
    table->setVisibleColumns({QStringLiteral("Part Name"), QStringLiteral("Color")});
    const BaseItemReferenceSP reference(new BaseItemReference());
    // The path goes through the item's state to its parts table, which therefore is the one of the
    // variation being looked at.
    reference->setTrackedProperty(QStringLiteral("state.table"));
    reference->setTrackedItem(document.data(), item->identifier());
    table->setReferencedItem(reference);
    // The table came to the sheet after addSlxItem() had completed the variation, so the call is
    // needed again to give it a state.
    card->workingVariation()->addMissingObjects();
    const ObjectPointer<TableItemState> cells
        = card->workingVariation()->getStateFor<TableItemState>(table.data(), false);
    ASSERT_TRUE(cells);
    ASSERT_TRUE(cells->referencedItem());
    // The columns are those of the item's parts table.
    const QStringList columns = state->table()->columnNames();
    const int name = columns.indexOf(QStringLiteral("Part Name"));
    const int colour = columns.indexOf(QStringLiteral("Color"));
    ASSERT_GE(name, 0);
    ASSERT_GE(colour, 0);
    // Looks up the cell's rectangle at the time of the call, so the same helper still works after
    // the rows have changed.
    const auto at = [&](int column, int row) {
        return cells->getSwatchAtPosition(QVector2D(cells->cellRect(column, row).center()));
    };
    // The answer for places that belong to no part's colour: the swatch this variation uses for
    // the table's own text.
    Swatch *font
        = card->workingVariation()->colorAssignment()->getObjectSwatchPtr(table.data(), RenderedItem::FontColor);
    EXPECT_EQ(at(colour, 0), swatch(0)) << "the door";
    EXPECT_EQ(at(colour, 1), swatch(2)) << "the roof";
    EXPECT_EQ(at(name, 0), font);
    const QRectF first = cells->cellRect(colour, 0);
    // Going up by one row height from the centre of the first row lands half a row above its top
    // edge, in the header.
    EXPECT_EQ(cells->getSwatchAtPosition(QVector2D(first.center() - QPointF(0, first.height()))), font)
        << "the header row";
    // Guards the checks above: if the font swatch were the door's swatch, a wrong pick could pass
    // for a right one.
    EXPECT_NE(font, swatch(0));

    // Rows are the shown parts: with the door hidden the first row is the roof.
    slx->parts().at(0)->setHidden(true);
    // The same cell object now answers with the roof's swatch, so rows are matched to the shown
    // parts anew and not remembered.
    EXPECT_EQ(at(colour, 0), swatch(2));
}

TEST_F(SlxItemTest, VariationsExportTheirOwnPartColoursAndOnlyThere)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const VariationSP first = addVariation(card, 1, QStringLiteral("first"));
    const VariationSP second = addVariation(card, 2, QStringLiteral("second"));
    // Part 1 is red in both variations, part 2 green in the first and blue in the second. The
    // wrapper is needed because a fatal failure inside colourParts() leaves only that helper.
    for (const VariationSP &variation : {first, second})
        ASSERT_NO_FATAL_FAILURE(colourParts(card, item, variation, variation == first ? 1 : 2));
    // Each variation's live material follows its own swatch.
    const LiveMaterialSP roof = item->materialForPartId(QStringLiteral("2"));
    ASSERT_TRUE(roof);
    // One live material on the item serves both variations; the colour comes from the state each
    // variation keeps for it.
    EXPECT_EQ(first->getStateFor<LiveMaterialState>(roof.data(), false)->effectiveColor(), QColor(Qt::green));
    EXPECT_EQ(second->getStateFor<LiveMaterialState>(roof.data(), false)->effectiveColor(), QColor(Qt::blue));

    // At 72 dpi the sheet gives one pixel per unit, so the file has the size of the project's
    // frame. An empty return value means that nothing failed.
    ASSERT_EQ(exporter.exportVariationsFlat({first, second}, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    const QImage a = QImage(folder.filePath(QStringLiteral("first.png"))).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(folder.filePath(QStringLiteral("second.png"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(a.size(), kSize);
    ASSERT_EQ(b.size(), kSize);
    // Copies in the current directory, kept for looking at when a comparison fails; nothing below
    // reads them.
    a.save(QStringLiteral("slx_item_first.png"));
    b.save(QStringLiteral("slx_item_second.png"));
    // The left half must match pixel for pixel. On the right, differences are counted, and the
    // total has to be 16 * 16 = 256, the whole half: one pixel equal there would mean a place the
    // colour did not reach.
    int differing = 0;
    for (int y = 0; y < kSize.height(); ++y) {
        for (int x = 0; x < kSize.width(); ++x) {
            if (x < kSize.width() / 2) {
                EXPECT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
            } else if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, kSize.width() / 2 * kSize.height());
    // Part 1 is red in both; part 2 green in one, blue in the other.
    EXPECT_GT(qRed(a.pixel(4, 8)), 200);
    EXPECT_LT(qGreen(a.pixel(4, 8)), 40);
    EXPECT_GT(qGreen(a.pixel(28, 8)), 200);
    EXPECT_GT(qBlue(b.pixel(28, 8)), 200);

    // Changing one variation's swatch changes that variation's render only.
    const SlxItemStateSP firstState = stateOf(first.data(), item);
    const SlxItemStateSP secondState = stateOf(second.data(), item);
    QMatrix4x4 textureMatrix;
    // Holds the second variation's texture, so that the check after the edit can tell a kept
    // render from a new one with the same content.
    const OpenGL::Texture before = secondState->texture(QMatrix4x4(), textureMatrix, OutputQualityDisplay);
    ASSERT_TRUE(before.isValid());
    firstState->setColorForPartId(QStringLiteral("2"), swatch(0));
    // Equality of the texture itself, not of its pixels: the first variation's edit may not even
    // cause the second to be drawn again.
    EXPECT_EQ(secondState->texture(QMatrix4x4(), textureMatrix, OutputQualityDisplay), before);
    EXPECT_EQ(first->getStateFor<LiveMaterialState>(roof.data(), false)->effectiveColor(), QColor(Qt::red));
}

TEST_F(SlxItemTest, DocumentJsonOfSlxItemsRoundTrips)
{
    // Fixed identifiers and sizes for the sheet the base fixture brings along.
    sheet->setIdentifier(5);
    sheet->setSize(QSizeF(kSize));
    const SlxItemSP item = addSlxItem(sheet);
    item->setIdentifier(6);
    item->setUseFlatColors(true);
    item->setUseAlphaChannel(false);
    const SlxItemStateSP state = stateOf(sheet->workingVariation(), item);
    ASSERT_TRUE(state);
    // A look other than the first, a flag on and a flag off, and a colour in each of two
    // variations: values that differ from a new item's have to travel through the file.
    state->looks()->setVariantIndex(1);
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("2"), swatch(2)));
    const VariationSP other(sheet->createAndAddVariation());
    other->setName(QStringLiteral("Other"));
    const SlxItemStateSP otherState = stateOf(other.data(), item);
    ASSERT_TRUE(otherState);
    ASSERT_TRUE(otherState->setColorForPartId(QStringLiteral("1"), swatch(1)));

    // Reading renumbers the stacking order; saved in that form it reads back unchanged.
    Operations::reindexDocumentZ(*document);
    const QByteArray first = DocumentWriter(document.data()).writeJson(nullptr);
    ASSERT_FALSE(first.isEmpty());
    // The comparison of the two texts would also succeed if both left a setting out. These two
    // checks make sure that the flat colours and the look's position are written at all.
    EXPECT_TRUE(first.contains("\"useFlatColors\": true"));
    EXPECT_TRUE(first.contains("\"lookIndex\": 1"));

    // The copy belongs to the same project, so the resource paths in the text lead to the same
    // folder, project and palette.
    const DocumentSP copy(new Document(project.data()));
    // The reader reports bad input by throwing; caught here, it becomes a failure with the
    // reader's own message.
    try {
        DocumentReader(copy.data()).readJson(first);
    } catch (const JSONException &failure) {
        FAIL() << failure.message().toStdString();
    }
    // Written text against written text: whatever reading loses or changes shows up as a
    // difference.
    const QByteArray second = DocumentWriter(copy.data()).writeJson(nullptr);
    EXPECT_EQ(second.toStdString(), first.toStdString());
}

TEST_F(SlxItemTest, ResourceVariationsRangeOverTheLooksInTheProjectsOrder)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP working = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(working);
    ASSERT_TRUE(working->setColorForPartId(QStringLiteral("1"), swatch(0)));

    const auto looksOf = [&item](const QList<VariationSP> &list) {
        QStringList looks;
        for (const VariationSP &variation : list) {
            const SlxItemStateSP state = stateOf(variation.data(), item);
            looks << (state && state->getSolumLook() ? state->getSolumLook()->name() : QStringLiteral("<none>"));
        }
        return looks;
    };
    // Kept on the heap so that the original can be destroyed in the middle of the test while its
    // copies live on.
    auto variations = std::make_unique<Vars::ResourceVariations>();
    variations->init(card, QList<BaseItem *>{item.data()}, false);
    EXPECT_EQ(variations->numberOfAllVariations(), 3);
    // Copies share the working copy and have choices of their own, which
    // outlive the original.
    Vars::ResourceVariations copy(*variations);
    // Built empty and then assigned to, so that assignment is covered as well as the copy
    // constructor above.
    Vars::ResourceVariations assigned;
    assigned = *variations;
    // The working copy is compared by identity, because it is shared between copies.
    EXPECT_EQ(copy.workingCopy(), variations->workingCopy());
    EXPECT_EQ(assigned.choiceCount(), variations->choiceCount());
    EXPECT_EQ(looksOf(variations->produceVariations(false, -1, nullptr)), (QStringList{"Look 1", "Look 2", "Look 3"}));
    // Producing variations runs on other objects: the sheet's own working variation still shows
    // the look it had before.
    EXPECT_EQ(working->getSolumLook()->name(), QStringLiteral("Look 1"));
    variations.reset();
    // The copy was taken before the original ran through its choices, and it yields the full list
    // from Look 1 on. Progress shared between the two would leave it with nothing, or let it start
    // in the middle.
    EXPECT_EQ(looksOf(copy.produceVariations(false, -1, nullptr)), (QStringList{"Look 1", "Look 2", "Look 3"}));
    EXPECT_EQ(assigned.numberOfAllVariations(), 3);
}

// The looks turn fastest; the document's rule keeps the combinations with
// the second badge, and reads the 3D item's project by the item's name.
TEST_F(SlxItemTest, ARuleFiltersTheVariationsOverLooks)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    // Two pictures, named "0.png" and "1.png" in the results below, beside the three looks.
    const ResourceSP badges
        = addPictures(QStringLiteral("badges"), {solidImage(kSize, 0xFFFF0000), solidImage(kSize, 0xFF0000FF)});
    const ImageItemSP badge = addImageItem(card, badges, QSizeF(kSize));
    badge->setName(QStringLiteral("badge"));

    // Turns a variation into a line such as "Look 2,1.png": the look's name and the last piece of
    // the picture's path.
    const auto shown = [&](const QList<VariationSP> &list) {
        QStringList rows;
        for (const VariationSP &variation : list) {
            const SlxItemStateSP state = stateOf(variation.data(), item);
            const QString look = state && state->getSolumLook() ? state->getSolumLook()->name() : QStringLiteral("-");
            const QString picture = variation->getStateFor<BaseItemState>(badge.data(), false)
                                        ->variant()
                                        .stringIdentifier()
                                        .section(QLatin1Char('/'), -1);
            rows << look + QLatin1Char(',') + picture;
        }
        return rows;
    };
    Vars::ResourceVariations variations;
    // The order of the list decides the order of the results. The 3D item comes first and turns
    // fastest, so three looks pass before the badge changes, giving 3 * 2 = 6 combinations.
    variations.init(card, QList<BaseItem *>{item.data(), badge.data()}, false);
    EXPECT_EQ(
        shown(variations.produceVariations(false, -1, nullptr)),
        (QStringList{"Look 1,0.png", "Look 2,0.png", "Look 3,0.png", "Look 1,1.png", "Look 2,1.png", "Look 3,1.png"}));
    // Without a rule set nothing is valid.
    variations.resetProgress();
    // The argument true asks for the combinations that satisfy the document's rule, where false
    // above delivered them unfiltered.
    EXPECT_TRUE(variations.produceVariations(true, -1, nullptr).isEmpty());

    // The first rule joins a refusal of "0.png" with a match on the item's own project and keeps
    // three of the six combinations. The second names a project the item does not use and keeps
    // none, which shows that the item's name really is looked up.
    const struct
    {
        const char *rule;
        QStringList expected;
    } cases[] = {
        {"{\n  not (badge.stringIdentifier contains \"0.png\") and car.stringIdentifier contains \"car.slx\"\n}",
         {"Look 1,1.png", "Look 2,1.png", "Look 3,1.png"}},
        {"{\n  car.stringIdentifier contains \"other.slx\"\n}", {}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.rule);
        auto *rules = new Vars::VariationFilterAsset();
        rules->setFilterText(QLatin1String(each.rule));
        // Catches a rule text that could not be read, which otherwise might look like a rule that
        // simply matches nothing.
        ASSERT_TRUE(rules->ruleSet());
        // The distance between the case's address and the start of the array is its index, giving
        // "pick0.rules" and "pick1.rules", so the two resources do not share a name.
        const ResourceSP resource
            = addChild(projectFolder, QStringLiteral("pick%1.rules").arg(&each - cases), ResourceType_RuleSet, rules);
        document->setSelectedRuleSet(ResourceHandle(resource));
        // Set up again after the rule was selected, so each case starts from the first
        // combination.
        variations.init(card, QList<BaseItem *>{item.data(), badge.data()}, false);
        EXPECT_EQ(shown(variations.produceVariations(true, -1, nullptr)), each.expected);
    }
}

TEST_F(SlxItemTest, ExportsWaitForProjectTexturesAndNameWhatWasNotRendered)
{
    // The job manager is a singleton like the texture manager. The test creates it when there is
    // none and remembers that, so that it destroys at the end just what it made itself.
    const bool ownManager = !AsyncJobManager::InstancePtr();
    if (ownManager)
        AsyncJobManager::CreateSingleton();
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    ASSERT_TRUE(stateOf(card->workingVariation(), item)->setColorForPartId(QStringLiteral("1"), swatch(0)));
    const QList<VariationSP> list{VariationSP(card->workingVariation())};
    // The limit is static and so shared by all exporters; the old value is kept here and put back
    // at the end, or later tests would run with this one's limit.
    const int previous = Exporter::loadingWaitLimit();

    // Textures still loading when the wait ends: reported by name, no file.
    Exporter::setLoadingWaitLimit(0);
    // A folder of its own for the export that is to fail: the successful one writes a "Card.png"
    // too, and in a shared folder the check for no file would prove less.
    QTemporaryDir stuck;
    // With a limit of 0 the export does not wait at all, and this test has not had the project's
    // textures loaded before.
    EXPECT_EQ(
        exporter.exportVariationsFlat(list, 72, stuck.path(), QStringLiteral("{Sheet}"), QStringLiteral("png"), 90),
        QStringLiteral("Rendering \"car\" failed: its content did not finish loading.\n"));
    EXPECT_FALSE(QFile::exists(stuck.filePath(QStringLiteral("Card.png"))));

    // Textures that arrive within the wait are rendered.
    Exporter::setLoadingWaitLimit(10000);
    // The same list and item as before; the longer wait is what turns the failure into a picture.
    EXPECT_EQ(
        exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Sheet}"), QStringLiteral("png"), 90),
        QString());
    const QImage image(folder.filePath(QStringLiteral("Card.png")));
    ASSERT_EQ(image.size(), kSize);
    EXPECT_GT(qRed(image.pixel(4, 8)), 200);
    Exporter::setLoadingWaitLimit(previous);
    if (ownManager)
        AsyncJobManager::DestroySingleton();
}

// The item draws only the failed drawing then: every export stops and names
// it, and writes nothing for it.
TEST_F(SlxItemTest, ExportsNameAThreeDItemWhoseProjectIsMissingOrFailsToLoad)
{
    // The folder exists and has a child, but none that is a 3D project.
    const ResourceSP empty = addChild(projectFolder, QStringLiteral("empty"), ResourceType_Directory);
    addChild(empty, QStringLiteral("notes.txt"), ResourceType_Image, new Asset());
    // Nothing is stored behind the project's resource: its load fails.
    const ResourceSP broken = addChild(projectFolder, QStringLiteral("broken"), ResourceType_Directory);
    addChild(broken, QStringLiteral("broken.slx"), ResourceType_Slx);
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    item->setName(QStringLiteral("engine"));
    const QList<VariationSP> list{VariationSP(card->workingVariation())};
    // One wording for all three causes, naming the item and not the sheet or the folder.
    const QString message
        = QStringLiteral("Rendering \"engine\" failed: its 3D project is missing or could not be loaded.\n");
    using Export = QString (Exporter::*)(const QList<VariationSP> &, float, const QString &, const QString &,
                                         const QString &, int, IProgressListener *) const;
    // Pointers to member functions let one loop go through the three kinds of export, which share
    // a signature.
    const struct
    {
        const char *name;
        Export run;
    } modes[] = {{"flat", &Exporter::exportVariationsFlat},
                 {"layered", &Exporter::exportVariationsLayered},
                 {"sources", &Exporter::exportVariationsSources}};
    // Three ways to have no project: a path that leads nowhere, a folder without a project, and a
    // project resource that cannot be loaded.
    for (const ResourceHandle &source :
         {ResourceHandle(QStringLiteral("/Repo/Proj/missing")), ResourceHandle(empty), ResourceHandle(broken)}) {
        item->setBrookhold(source);
        for (const auto &mode : modes) {
            SCOPED_TRACE(source.stringIdentifier().toStdString() + " " + mode.name);
            // A new folder per run, so a file left by one mode cannot be taken for the output of
            // another.
            QTemporaryDir out;
            // The brackets around exporter.*mode.run are needed, as the call would otherwise bind
            // first. The progress listener is passed although it is null, because default
            // arguments do not apply through a function pointer.
            EXPECT_EQ((exporter.*mode.run)(list, 72, out.path(), QStringLiteral("{Item}"), QStringLiteral("png"), 90,
                                           nullptr),
                      message);
            // The layered export's sheet background comes before the item.
            EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("engine.png"))));
        }
    }

    // Pointed at its project again, it exports.
    item->setBrookhold(ResourceHandle(models));
    // The same item and variation as in the failed runs, so an earlier failure must not stick to
    // either of them.
    EXPECT_EQ(
        exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Sheet}"), QStringLiteral("png"), 90),
        QString());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Card.png"))));
}

TEST_F(SlxItemTest, ItemsWithoutAProjectDrawNothingAndAnswerEmpty)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    // Assembled by hand with the steps of addSlxItem(), which would have pointed the item at the
    // real project folder.
    SlxItemSP item(new SlxItem(document.data()));
    item->setName(QStringLiteral("nothing"));
    item->setBrookhold(ResourceHandle(QStringLiteral("/Repo/Proj/missing")));
    item->setSize(QSizeF(kSize));
    item->insertToParent(card.data(), -1, false);
    card->workingVariation()->addMissingObjects();
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    // The state itself exists even though there is no project; the checks below ask it everything
    // a caller might and expect empty answers.
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->getSolumProject());
    EXPECT_FALSE(state->getSolumLook());
    EXPECT_EQ(state->partCount(), 0);
    // The size of a default QSize, which is invalid, so it cannot be mistaken for a project of no
    // extent.
    EXPECT_EQ(state->optimalSize(), QSize(-1, -1));
    EXPECT_EQ(state->partIdAtPoint(QVector2D(4, 8)), QString());
    EXPECT_FALSE(state->setColorForPartId(QStringLiteral("1"), swatch(0)));
    EXPECT_FALSE(state->doesOriginalLookHaveNotDefaultMaterial());
    // A project that is not there does not count as one still loading, so nobody waits for it.
    EXPECT_FALSE(state->isLoading());
    // The four fixed columns stay without any part to describe; only the metadata columns depend
    // on the project.
    EXPECT_EQ(state->table()->columnNames().size(), 4);
    EXPECT_EQ(state->table()->rowCount(), 0);
    QMatrix4x4 textureMatrix;
    EXPECT_FALSE(state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport).isValid());
}

TEST_F(SlxItemTest, LiveMaterialReferenceFollowsItsPartAcrossLooksAndVariations)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    // The reference below finds its target by number, so the sheet and the item get identifiers
    // that differ: 3 and 7.
    card->setIdentifier(3);
    const SlxItemSP item = addSlxItem(card);
    item->setIdentifier(7);
    const PartSP roof = slx->parts().at(1);
    const QList<QColor> lookColours{Qt::blue, Qt::yellow};
    // Gives the roof blue in the first look and yellow in the second, straight in the looks, with
    // no live material on the item yet.
    for (int i = 0; i < lookColours.size(); ++i) {
        const Solum::MaterialSP material(new Solum::Material());
        material->setColor(lookColours.at(i));
        slx->looks().at(i)->stateForPart(roof)->setEffectiveMaterial(material);
    }
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);

    const LiveMaterialReferenceSP reference(new LiveMaterialReference());
    reference->setTrackedVariation(card->workingVariation());
    // Item 7, part 2. The reference keeps numbers rather than pointers and resolves them to the
    // project's part, the roof.
    reference->setTrackedItemPart(document.data(), 7, 2);
    reference->setTrackedProperty(QStringLiteral("material.color"));
    EXPECT_EQ(reference->trackedItem(), item.data());
    EXPECT_EQ(reference->trackedObject().data(), roof.data());
    EXPECT_EQ(reference->trackedObjectFullName(), QStringLiteral("car.Roof"));
    EXPECT_EQ(reference->currentValue().value<QColor>(), QColor(Qt::blue));
    // Without a live material the part's material comes from the look.
    state->looks()->setVariantIndex(1);
    // The reference was not touched since the look changed; its value is worked out when asked
    // for.
    EXPECT_EQ(reference->currentValue().value<QColor>(), QColor(Qt::yellow));
    // A path without a prefix reads the part itself, so the answer is its name and not that of the
    // item.
    reference->setTrackedProperty(QStringLiteral("name"));
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("Roof"));

    // With one, "state." reads the tracked variation's state of it.
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("2"), swatch(1)));
    const VariationSP other = addVariation(card, 1, QStringLiteral("other"));
    // The second variation gets an assignment of its own before it is coloured, so that the two
    // variations can hold different swatches for the same part.
    const ColorAssignmentSP otherColours(new ColorAssignment());
    otherColours->setName(QStringLiteral("other"));
    card->addColorAssignment(otherColours.data(), -1, true);
    other->setColorAssignment(otherColours);
    other->addMissingObjects();
    ASSERT_TRUE(stateOf(other.data(), item)->setColorForPartId(QStringLiteral("2"), swatch(2)));
    reference->setTrackedProperty(QStringLiteral("state.effectiveSwatchName"));
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("s1"));
    // Only the variation changes here, not the property or the part, and the answer goes from "s1"
    // to "s2".
    reference->setTrackedVariation(other.data());
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("s2"));

    // A copy keeps item and part.
    const LiveMaterialReferenceSP copy(reference->clone());
    EXPECT_EQ(copy->trackedItemPartId(), 2);
    EXPECT_EQ(copy->trackedItem(), item.data());

    // An item that is not a 3D item, or a part number that names no part.
    const LiveMaterialReferenceSP onSheet(new LiveMaterialReference());
    onSheet->setTrackedVariation(card->workingVariation());
    // Number 3 is the sheet. It exists, but as it is no 3D item the reference answers null for
    // both the item and the object.
    onSheet->setTrackedItemPart(document.data(), 3, 1);
    EXPECT_EQ(onSheet->trackedItem(), nullptr);
    EXPECT_FALSE(onSheet->trackedObject());
    // Part identifiers start at 1 in this project, so 0 names no part; the item is still there,
    // but the tracked object is gone.
    reference->setTrackedItemPartId(0);
    EXPECT_FALSE(reference->trackedObject());
}

TEST_F(SlxItemTest, LinkedThreeDItemsFollowALookChangeInTheWorkingVariation)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP a = addSlxItem(card);
    const SlxItemSP b = addSlxItem(card);
    // Made together with the others but added to the group later, so it first serves as the item
    // that must not follow.
    const SlxItemSP late = addSlxItem(card);
    const LinkedItemsGroupSP group(new LinkedItemsGroup(document.data()));
    document->addLinkedItemsGroup(group.data());
    group->addItem(a.data());
    group->addItem(b.data());
    // Reads the look through the state in the given variation, with an empty name when there is
    // none.
    const auto lookOf = [](Variation *variation, const SlxItemSP &item) {
        const LookSP look = stateOf(variation, item)->getSolumLook();
        return look ? look->name() : QString();
    };
    Variation *working = card->workingVariation();
    ASSERT_EQ(lookOf(working, b), QStringLiteral("Look 1"));

    // Only item a is changed. Its look at index 2 becomes the group's selected look, and from
    // there b takes it over.
    stateOf(working, a)->looks()->setVariantIndex(2);
    EXPECT_EQ(group->selectedLookName(), QStringLiteral("Look 3"));
    EXPECT_EQ(lookOf(working, b), QStringLiteral("Look 3"));
    EXPECT_EQ(lookOf(working, late), QStringLiteral("Look 1")) << "not a member";
    // A newcomer takes the group's look.
    group->addItem(late.data());
    EXPECT_EQ(lookOf(working, late), QStringLiteral("Look 3"));

    // Other variations keep their own looks.
    const VariationSP other = addVariation(card, 1, QStringLiteral("other"));
    other->addMissingObjects();
    // Changing a in another variation leaves b at "Look 1" there and the group at "Look 3": the
    // link works in the working variation and nowhere else in this test.
    stateOf(other.data(), a)->looks()->setVariantIndex(1);
    EXPECT_EQ(group->selectedLookName(), QStringLiteral("Look 3"));
    EXPECT_EQ(lookOf(other.data(), b), QStringLiteral("Look 1"));
}

TEST_F(SlxItemTest, LiveMaterialRecordsKeepTheirSourcesAndConvertOlderFiles)
{
    sheet->setIdentifier(5);
    sheet->setSize(QSizeF(kSize));
    const SlxItemSP item = addSlxItem(sheet);
    item->setIdentifier(6);
    ASSERT_TRUE(stateOf(sheet->workingVariation(), item)->setColorForPartId(QStringLiteral("1"), swatch(0)));
    // Colouring the part created this live material, so the colour has to be set before the
    // lookup.
    const LiveMaterialSP door = item->materialForPartId(QStringLiteral("1"));
    ASSERT_TRUE(door);
    const ResourceSP images = addChild(projectFolder, QStringLiteral("images"), ResourceType_Directory);
    const ResourceSP wood = addChild(images, QStringLiteral("wood.png"), ResourceType_Image, new Asset());
    // The texture comes from a folder of the project, the decal from the material's own embedded
    // folder, which is created by this call. The two kinds of source are recorded side by side.
    door->setTextureSource(ResourceHandle(images));
    door->setDecalSource(door->embeddedSourceEnsureExists());
    const Solum::TextureSetupSP texture = door->material()->textureSetup();
    // The values below are chosen to be recognisable, with unequal scales for the two axes, so
    // swapped or dropped fields are noticed after reading.
    texture->setTint(QColor(Qt::red));
    texture->setRotation(45.0f);
    texture->setScale(QVector2D(2, 3));
    texture->setVeshColorBase(QColor(Qt::blue));
    door->material()->decalSetup()->setOpacity(0.25f);
    door->material()->decalSetup()->setAnimate(false);

    // As in the round trip of the items above, the stacking order is brought into the form that
    // reading produces, or the texts would differ for that reason alone.
    Operations::reindexDocumentZ(*document);
    const QByteArray first = DocumentWriter(document.data()).writeJson(nullptr);
    const auto read = [this](const QByteArray &json) {
        const DocumentSP copy(new Document(project.data()));
        try {
            DocumentReader(copy.data()).readJson(json);
        } catch (const JSONException &failure) {
            // Adds a failure without returning, since the lambda has to hand back a document;
            // FAIL() contains a plain return and would not compile here.
            ADD_FAILURE() << failure.message().toStdString();
        }
        return copy;
    };
    // Finds item 6 in the given document, not in the original, and gives a null pointer when it is
    // absent or of another type.
    const auto doorOf = [](const DocumentSP &copy) {
        auto *read = qobject_cast<SlxItem *>(Operations::findItemWithId(*copy, 6));
        return read ? read->materialForPartId(QStringLiteral("1")) : LiveMaterialSP();
    };
    const DocumentSP copy = read(first);
    EXPECT_EQ(DocumentWriter(copy.data()).writeJson(nullptr).toStdString(), first.toStdString());
    const LiveMaterialSP copied = doorOf(copy);
    ASSERT_TRUE(copied);
    // Sources are compared by their paths, as the copy has live materials and handles of its own.
    EXPECT_EQ(copied->textureSource().stringIdentifier(), images->absoluteStringId());
    EXPECT_EQ(copied->decalSource().stringIdentifier(), door->embeddedSource().stringIdentifier());
    const Solum::TextureSetupSP copiedTexture = copied->material()->textureSetup();
    EXPECT_EQ(copiedTexture->veshColorBase(), QColor(Qt::blue));
    EXPECT_FLOAT_EQ(copiedTexture->rotation(), 45.0f);
    EXPECT_EQ(copiedTexture->scale(), QVector2D(2, 3));
    EXPECT_FLOAT_EQ(copied->material()->decalSetup()->opacity(), 0.25f);
    EXPECT_FALSE(copied->material()->decalSetup()->animate());

    // Files of version 4 named the texture itself, which becomes a link in
    // the material's own folder, and kept the animation apart.
    const QByteArray key = "\"textureSource\": \"";
    // Works on the written text: at is the start of the key and end the quote that closes its
    // value, so the text between them is the folder's path in its stored form.
    const int at = first.indexOf(key);
    ASSERT_GE(at, 0) << first.toStdString();
    const int end = first.indexOf('"', at + key.size());
    // The folder as the file stores it, and the entries below it.
    const QByteArray stored = first.mid(at + key.size(), end - at - key.size());
    // The complete entry, from the key's opening quote to the value's closing quote, so that it
    // can be swapped for another entry without leaving stray characters.
    const QByteArray source = first.mid(at, end + 1 - at);
    QByteArray older = first;
    // The version number decides how the reader treats the entries, so it has to be changed along
    // with them.
    older.replace("\"version\": 5", "\"version\": 4");
    older.replace(source, "\"animateTexture\": false, " + key + stored + "/wood.png\"");
    const LiveMaterialSP converted = doorOf(read(older));
    ASSERT_TRUE(converted);
    const ResourceSP own = converted->embeddedSource().resource();
    ASSERT_TRUE(own);
    EXPECT_EQ(converted->textureSource().resource(), own);
    // The texture named directly in the old file is now a link in the embedded folder, and that
    // folder is the texture's source. The link takes the picture's base name: "wood.png" becomes
    // "wood.link".
    ASSERT_EQ(own->childResources().size(), 1);
    EXPECT_EQ(own->childResources().first()->resourceType(), ResourceType_Link);
    EXPECT_EQ(own->childResources().first()->stringIdentifier(), QStringLiteral("wood.link"));
    // The old file had the animation switch beside the texture entry; it ends up in the texture
    // setup.
    EXPECT_FALSE(converted->material()->textureSetup()->animate());

    // The oldest files kept the working variation's choice with the material.
    QByteArray oldest = first;
    oldest.replace("\"version\": 5", "\"version\": 0");
    // The entry of today is kept and a second one is added after it, holding the folder and the
    // picture chosen from it.
    oldest.replace(source, source + ", \"textureVariant\": {\"brookhold\": \"" + stored + "\", \"variant\": \"" + stored
                               + "/wood.png\"}");
    const DocumentSP oldestCopy = read(oldest);
    const LiveMaterialSP oldestDoor = doorOf(oldestCopy);
    ASSERT_TRUE(oldestDoor);
    auto *oldestSheet = qobject_cast<SheetItem *>(Operations::findItemWithId(*oldestCopy, 5));
    ASSERT_TRUE(oldestSheet);
    // The choice no longer sits with the material, so it is looked for in the state the sheet's
    // working variation has for it.
    const LiveMaterialStateSP choice
        = oldestSheet->workingVariation()->getStateFor<LiveMaterialState>(oldestDoor.data(), false);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->textureSource()->variant(false).stringIdentifier(), wood->absoluteStringId());
}

TEST_F(SlxItemTest, AContactSheetCropsAThreeDItemToTheProjectsOpaquePixels)
{
    // Only the middle half of the frame is opaque.
    write(QStringLiteral("Views/front/ProjectPasses/Alpha_0000.png"), paint([](int x, int) {
              // For a width of 32 this leaves columns 8 to 23 opaque, 16 of them, over the full
              // height.
              return x >= kSize.width() / 4 && x < kSize.width() * 3 / 4 ? qRgba(255, 255, 255, 255) : 0u;
          }));
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    // A second variation beside the working one, completed so that it has a state for the item the
    // contact sheet refers to.
    addVariation(card, 1, QStringLiteral("one"))->addMissingObjects();
    // Loads the project's textures beforehand, because the boxes below are measured directly, with
    // no export around them that would wait.
    ASSERT_TRUE(slx->initializeTexturesForRendering(true, nullptr));
    const SheetItemSP layout = namedSheet(QStringLiteral("Layout"), QSizeF(200, 200));
    const ContactSheetItemSP contact(new ContactSheetItem(document.data()));
    contact->setSize(200.f, 200.f);
    contact->insertToParent(layout.data(), -1, false);
    contact->setReferencedItem(item.data());
    const ContactSheetItemStateSP state
        = layout->workingVariation()->getStateFor<ContactSheetItemState>(contact.data(), false);
    ASSERT_TRUE(state);
    // Sets the switch on the item, then fills new parameters, so that nothing of the previous
    // measurement is left in them.
    const auto box = [&state](bool crop) {
        state->owningItem()->setCropToAlpha(crop);
        ContactSheetItemState::RenderParams params;
        EXPECT_TRUE(state->fillRenderParams(params, QSize(200, 200)));
        return QSizeF(params.boxWidth, params.boxHeight);
    };
    EXPECT_EQ(box(false), QSizeF(kSize));
    // The width shrinks from 32 to 16 and the height stays 16, as the opaque band runs from top to
    // bottom.
    EXPECT_EQ(box(true), QSizeF(kSize.width() / 2, kSize.height()));
}

TEST_F(SlxItemTest, ItemsWithoutAProjectOrLookShowTheFailedDrawingAndDoNotCrash)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isItemValid());

    // A look that is no longer there: no look, nothing drawn, the item stays valid.
    QMatrix4x4 textureMatrix;
    // Two ways to lose a look: a position beyond the three that exist, and a path inside the
    // project that names no look.
    for (const auto &choose : std::vector<std::function<void()>>{
             [&] { state->looks()->setVariantIndex(7); },
             [&] { state->looks()->setVariant(ResourceHandle(slxResource->absoluteStringId() + "/Gone")); }}) {
        choose();
        EXPECT_FALSE(state->getSolumLook());
        // A lost look and a lost project are different cases: with the project still there the
        // item counts as valid, though it has no texture to give.
        EXPECT_TRUE(state->isItemValid());
        EXPECT_FALSE(state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport).isValid());
    }
    // The state recovers as soon as an existing look is chosen.
    state->looks()->setVariantIndex(1);
    EXPECT_EQ(state->getSolumLook()->name(), QStringLiteral("Look 2"));

    // A folder that holds no project, and one that is gone.
    const ResourceSP empty = addChild(projectFolder, QStringLiteral("empty"), ResourceType_Directory);
    addChild(empty, QStringLiteral("notes.txt"), ResourceType_Image, new Asset());
    for (const ResourceHandle &folder : {ResourceHandle(empty), ResourceHandle(QStringLiteral("/Repo/Proj/gone"))}) {
        SCOPED_TRACE(folder.stringIdentifier().toStdString());
        item->setBrookhold(folder);
        EXPECT_FALSE(state->getSolumProject());
        // Here the project itself is gone, and now the item is invalid too. The same state is used
        // throughout, so it has to notice the new folder.
        EXPECT_FALSE(state->isItemValid());
        EXPECT_FALSE(state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport).isValid());
    }
}

// A dark part under a light that fades across the frame: the sheet's
// picture keeps the fine steps of the 3D render instead of the coarse
// ladder an 8-bit linear picture gives dark tones (0, 13, 22, 28, ...).
TEST_F(SlxItemTest, DarkTonesOfAThreeDItemOnASheetDoNotBand)
{
    write(QStringLiteral("Views/front/Lights/1/LightPass_0000.png"), paint([](int x, int) {
              // Runs from 0 in the first column to 255 in the last; column 15 gets 255 * 15 / 31 =
              // 123.
              const int level = 255 * x / (kSize.width() - 1);
              return qRgba(level, level, level, 255);
          }));
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    // Drawn smaller than the project renders it, as on most sheets.
    item->setSize(QSizeF(kSize) / 2.0);
    // Handed over as a script does: the item frees it.
    auto *dark = new Swatch(QColor::fromRgbF(0.02, 0.02, 0.02));
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);
    // The same swatch for both parts, so the fade runs across the item without a step at the seam.
    // Using it a second time is allowed, as it outlives the call that first took it.
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("1"), dark));
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("2"), dark));
    ASSERT_EQ(exporter.exportVariationsFlat({VariationSP(card->workingVariation())}, 72, folder.path(),
                                            QStringLiteral("{Variation}"), QStringLiteral("png"), 90),
              QString());
    const QImage picture
        = QImage(folder.filePath(QStringLiteral("Working.png"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), kSize);
    picture.save(QStringLiteral("slx_item_dark_fade.png"));

    // The sRGB values of linear 0/255, 1/255, ... up to where they lie close.
    QSet<int> ladder;
    // For k = 1 this gives 13 and for k = 2 it gives 22. A picture that was held in linear 8 bits
    // on its way can show just these values, so one dark tone between them proves a finer path.
    for (int k = 0; k < 256; ++k)
        ladder.insert(int(std::lround(255.0 * Colors::Float::linearToSRgb({k / 255.0f, 0.f, 0.f, 1.f}).r)));
    QSet<int> darkValues;
    QSet<int> between;
    // The item covers the upper left quarter of the sheet, 16 by 8 pixels, and the rest is left
    // out.
    for (int y = 0; y < kSize.height() / 2; ++y) {
        for (int x = 0; x < kSize.width() / 2; ++x) {
            const int value = qRed(picture.pixel(x, y));
            // From about 60 on the steps lie so close together that hitting or missing one says
            // little.
            if (value >= 60)
                continue;
            darkValues.insert(value);
            if (!ladder.contains(value))
                between.insert(value);
        }
    }
    // Two separate demands: enough different dark tones to speak of a fade, and at least one tone
    // off the ladder.
    EXPECT_GE(darkValues.size(), 6) << "the fade shows few steps";
    EXPECT_FALSE(between.isEmpty()) << "every dark tone is one of an 8-bit linear picture's";
}

// The variations of one export share the 3D renderer: the passes a part's
// colour does not reach are drawn once for the whole call, and every file is
// the one an export of its variation alone writes.
TEST_F(SlxItemTest, AnExportsVariationsDrawThePassesTheirColoursDoNotReachOnce)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    QList<VariationSP> variations;
    for (int i = 0; i < 3; ++i) {
        const VariationSP variation = addVariation(card, i + 1, QStringLiteral("V%1").arg(i + 1));
        // The variations differ in part 2 alone, which is red, green and blue in turn, while part
        // 1 stays red.
        ASSERT_NO_FATAL_FAILURE(colourParts(card, item, variation, i));
        variations << variation;
    }
    // The leading colons and the opening bracket make the search match the whole function name, so
    // "renderLook" does not count messages of a function whose name merely begins that way.
    const auto count = [](const QStringList &messages, const char *pass) {
        const QString name = QStringLiteral("::") + QLatin1String(pass) + QStringLiteral("(");
        return int(std::count_if(messages.begin(), messages.end(), [&](const QString &m) { return m.contains(name); }));
    };
    QStringList messages;
    {
        // The recorder lives for the block, so just the messages of the joint export are counted
        // and not those of the single exports below.
        HueloomTest::LogRecorder log("Solum.ProjectRenderer");
        ASSERT_EQ(exporter.exportVariationsFlat(variations, 72, folder.path(), QStringLiteral("{Variation}"),
                                                QStringLiteral("png"), 90),
                  QString());
        messages = log.messages();
    }
    // Three variations need three looks and three passes over the parts. The object ids and the
    // full light do not depend on a part's colour, so one drawing serves the whole call.
    EXPECT_EQ(count(messages, "renderLook"), 3);
    EXPECT_EQ(count(messages, "renderParts"), 3);
    EXPECT_EQ(count(messages, "renderObjectIDs"), 1);
    EXPECT_EQ(count(messages, "renderFullLightPass"), 1);

    QTemporaryDir alone;
    ASSERT_TRUE(alone.isValid());
    // Backwards and with the cache emptied each time, so no single export can profit from the
    // joint one or from its predecessor in the same order.
    for (int i = 2; i >= 0; --i) {
        SCOPED_TRACE(i);
        OpenGL::TextureManager::Instance().clearTextureCache();
        ASSERT_EQ(exporter.exportVariationsFlat({variations.at(i)}, 72, alone.path(), QStringLiteral("{Variation}"),
                                                QStringLiteral("png"), 90),
                  QString());
        const QString name = QStringLiteral("V%1.png").arg(i + 1);
        QFile together(folder.filePath(name));
        QFile single(alone.filePath(name));
        ASSERT_TRUE(together.open(QIODevice::ReadOnly));
        ASSERT_TRUE(single.open(QIODevice::ReadOnly));
        // Compares the bytes of the files, which is stricter than comparing decoded pixels.
        EXPECT_EQ(together.readAll(), single.readAll());
    }
}

// The project's passes are stored per view and frame: a picture of one view
// or frame is not handed out for another, on the sheet nor in an export,
// and going back finds the first picture again.
TEST_F(SlxItemTest, AnotherViewOrFrameOfTheProjectDrawsItsOwnPicture)
{
    // Writes the entries one view needs for one frame. The number is padded to four digits, so
    // frame 1 gives "_0001.png". The light's grey level is what makes the pictures differ.
    const auto writePasses = [this](const QString &view, int frame, int light) {
        const QString suffix = QStringLiteral("_%1.png").arg(frame, 4, 10, QLatin1Char('0'));
        for (int i = 1; i <= 2; ++i) {
            const bool left = i == 1;
            write(QStringLiteral("Views/%1/Materials/%2/UV").arg(view).arg(i) + suffix,
                  paint([left](int x, int) { return (x < kSize.width() / 2) == left ? qRgba(128, 128, 0, 255) : 0u; }));
        }
        write(QStringLiteral("Views/%1/Lights/1/LightPass").arg(view) + suffix,
              paint([light](int, int) { return qRgba(light, light, light, 255); }));
        write(QStringLiteral("Views/%1/ProjectPasses/Alpha").arg(view) + suffix,
              paint([](int, int) { return qRgba(255, 0, 0, 255); }));
    };
    const Solum::ViewSP front = slx->views().first();
    const Solum::ViewSP back(new Solum::View());
    back->setStringIdentifier(QStringLiteral("back"));
    back->setStartFrame(0);
    // Both views are set before the item is made; the current view is still the front one at frame
    // 0, whose passes come from SetUp().
    slx->setViews({front, back});
    // Frame 1 of the front view is lit with 128 and frame 0 of the back view with 64, against 255
    // in the first picture, so each change darkens the result by a visible amount.
    writePasses(QStringLiteral("front"), 1, 128);
    writePasses(QStringLiteral("back"), 0, 64);

    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);
    // The picture is read into memory before the temporary folder goes away at the end of the
    // lambda, so it stays usable afterwards.
    const auto exported = [&]() {
        QTemporaryDir into;
        EXPECT_EQ(exporter.exportVariationsFlat({VariationSP(card->workingVariation())}, 72, into.path(),
                                                QStringLiteral("{Variation}"), QStringLiteral("png"), 90),
                  QString());
        return QImage(into.filePath(QStringLiteral("Working.png"))).convertToFormat(QImage::Format_ARGB32);
    };
    const auto shown = [&]() {
        QMatrix4x4 textureMatrix;
        return state->texture(QMatrix4x4(), textureMatrix, OutputQualityDisplay);
    };
    // Textures are compared by content in this test, because a picture drawn again may well live
    // in another texture.
    const auto pixels = [](const OpenGL::Texture &texture) { return texture.toImage(false); };

    const QImage first = exported();
    const OpenGL::Texture firstShown = shown();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(firstShown.isValid());
    // Each row changes one of the two, the view or the frame, so a picture kept without regard to
    // either would be caught by its own row.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } rows[] = {
        {"another view", [&] { slx->setCurrentView(back); }},
        {"another frame", [&] { slx->setCurrentFrame(1); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        const OpenGL::Texture changedShown = shown();
        ASSERT_TRUE(changedShown.isValid());
        // Shown and exported pictures are checked separately, as both have to follow the change.
        EXPECT_NE(pixels(changedShown), pixels(firstShown));
        const QImage changed = exported();
        EXPECT_NE(changed, first);
        // What a render with nothing kept gives.
        OpenGL::TextureManager::Instance().clearTextureCache();
        // With the cache empty the project is drawn afresh. An equal result means that the export
        // before it contained no leftover of the first view or frame.
        EXPECT_EQ(exported(), changed);

        // Sets both back, whichever of them the row changed, so that the next row starts from the
        // first picture again.
        slx->setCurrentView(front);
        slx->setCurrentFrame(0);
        EXPECT_EQ(pixels(shown()), pixels(firstShown));
        EXPECT_EQ(exported(), first);
    }
}
