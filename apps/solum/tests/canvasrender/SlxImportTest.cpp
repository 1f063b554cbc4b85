/*
 * Tests the import of materials and looks from an slx project into the canvas document. Importing
 * a look gives the item live materials, which its variations share, while colour and texture
 * choices are stored per variation, in the colour assignment, the palette and the live material's
 * state. The fixture prepares a card sheet with one slx item and one variation using the Summer
 * palette; the tests then give looks their materials, run the import operations and compare
 * palettes, links and variations. Repeated imports must add nothing new.
 */
#include "SlxItemFixture.h"

#include "model/base/Link.h"
#include "model/canvas/obcolorassignment.h"
#include "model/slx/Material.h"
#include "model/slx/TextureSetup.h"

using namespace SlxTest;

namespace {

// Looks of the fixture's project with materials of their own, and a sheet
// whose variation has a palette and a colour assignment.
class SlxImportTest : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        SlxItemFixture::SetUp();
        palettes = project->palettesDirectory().resource();
        ASSERT_TRUE(palettes);
        // The order matters: red, green and blue take the indices 0, 1 and 2, and the tests expect
        // these positions.
        summer = addPalette(palettes, QStringLiteral("Summer.jpl"), {Qt::red, Qt::green, Qt::blue});
        card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
        item = addSlxItem(card);
        first = addVariation(card, 1, QStringLiteral("first"), summer);
        wood = TextureSP(new Texture());
        woodResource = addChild(projectFolder, QStringLiteral("wood.png"), ResourceType_Image, wood.data());
    }

    void TearDown() override
    {
        // Drops the handles to the variation, the item and the sheet, innermost first, before the
        // base fixture takes down what they belong to.
        first = nullptr;
        item = nullptr;
        card = nullptr;
        SlxItemFixture::TearDown();
    }

    VariationSP addVariation(const SheetItemSP &onSheet, int id, const QString &name, const ResourceSP &palette)
    {
        // This overload hides the base method of the same name, so the base call has to be
        // qualified.
        const VariationSP variation = SlxItemFixture::addVariation(onSheet, id, name);
        // Each variation gets its own assignment. With a shared one, a colour imported into one
        // variation would change the others too.
        const ColorAssignmentSP colours(new ColorAssignment());
        colours->setName(name);
        onSheet->addColorAssignment(colours.data(), -1, true);
        variation->setColorAssignment(colours);
        // A null palette leaves the variation without one, which the first test uses to show that
        // the import then does nothing.
        if (palette)
            variation->setSelectedPalette(ResourceHandle(palette));
        variation->addMissingObjects();
        return variation;
    }

    // The look gives the part a material of that colour and name, or none.
    Solum::MaterialSP giveMaterial(int lookIndex, int partIndex, const QColor &colour, const QString &name)
    {
        // Stays null for an invalid colour, and setting that null takes the part's material away.
        Solum::MaterialSP material;
        if (colour.isValid()) {
            material = Solum::MaterialSP(new Solum::Material());
            material->setColor(colour);
            material->setName(name);
        }
        slx->looks().at(lookIndex)->stateForPart(slx->parts().at(partIndex))->setEffectiveMaterial(material);
        return material;
    }

    int swatchIndex(Variation &variation, const LiveMaterialSP &material) const
    {
        const SwatchSP swatch = variation.colorAssignment()->getObjectSwatch(material.data(), 0);
        // -2 stands for no swatch assigned, a value that cannot be confused with a position in the
        // palette.
        return swatch ? swatch->index() : -2;
    }

    static QStringList names(const ResourceSP &folder)
    {
        QStringList out;
        // Keeps the order of the children, so comparisons with this list also check the order in
        // which resources were added.
        for (const ResourceSP &child : folder->childResources())
            out << child->stringIdentifier();
        return out;
    }

    ResourceSP palettes;
    ResourceSP summer;
    SheetItemSP card;
    SlxItemSP item;
    VariationSP first;
    TextureSP wood;
    ResourceSP woodResource;
};

} // namespace

TEST_F(SlxImportTest, TheOriginalLookBringsLiveMaterialsColoursAndTextureLinksOnce)
{
    // The first part is the door, with id 1, and the second is the roof, with id 2. Only the door
    // gets a texture, so the link checks below concern it alone.
    const Solum::MaterialSP door = giveMaterial(0, 0, QColor(Qt::yellow), QStringLiteral("Sun"));
    giveMaterial(0, 1, QColor(Qt::green), QStringLiteral("Leaf"));
    door->textureSetup()->setTexture(wood);
    door->textureSetup()->setTint(QColor(Qt::magenta));
    door->textureSetup()->setRotation(30.0f);
    door->textureSetup()->setAnimate(true);
    const SlxItemStateSP state = stateOf(first.data(), item);
    ASSERT_TRUE(state);

    // Without a palette nothing is made.
    const VariationSP bare = addVariation(card, 2, QStringLiteral("bare"), ResourceSP());
    // Has to run before the real import: live materials belong to the item and not to the
    // variation, so afterwards the list would not be empty in any case.
    Operations::importMaterialsFromSlxLook(*slx->looks().first(), *stateOf(bare.data(), item));
    EXPECT_TRUE(item->materials().isEmpty());

    Operations::importMaterialsFromOriginalSlxLook(*state);
    const LiveMaterialSP doorLive = item->materialForPartId(QStringLiteral("1"));
    const LiveMaterialSP roofLive = item->materialForPartId(QStringLiteral("2"));
    ASSERT_TRUE(doorLive);
    ASSERT_TRUE(roofLive);
    // The copies carry no colour: the palette swatch at point 0 gives it.
    ASSERT_TRUE(doorLive->material());
    EXPECT_FALSE(doorLive->material()->color().isValid());
    EXPECT_FALSE(doorLive->material()->swatch());
    // A lambda, so that the count is read afresh after each import.
    const auto summerSwatches = [this] { return summer->childResources().size(); };
    EXPECT_EQ(summerSwatches(), 4) << "yellow is new, green was there";
    // Summer held three swatches, so the new yellow lands at index 3. Green is matched by its
    // colour and reuses index 1.
    EXPECT_EQ(swatchIndex(*first, doorLive), 3);
    EXPECT_EQ(swatchIndex(*first, roofLive), 1);
    const LiveMaterialStateSP doorState = first->getStateFor<LiveMaterialState>(doorLive.data(), false);
    ASSERT_TRUE(doorState);
    // The material copy has no colour of its own, so this yellow can only have come through the
    // assigned swatch.
    EXPECT_EQ(doorState->effectiveColor(), QColor(Qt::yellow));
    EXPECT_EQ(first->getStateFor<LiveMaterialState>(roofLive.data(), false)->effectiveColor(), QColor(Qt::green));

    // The texture is a link in the live material's own folder; the layer's
    // settings come along.
    const ResourceSP ownFolder = doorLive->embeddedSource().resource();
    ASSERT_TRUE(ownFolder);
    // Texture and decal choices both come from the live material's own folder, which is why the
    // link has to be created there to be selectable.
    EXPECT_EQ(doorLive->textureSource().resource(), ownFolder);
    EXPECT_EQ(doorLive->decalSource().resource(), ownFolder);
    const ResourceSP link = doorState->textureSource()->variant(false).resource();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->parentResource(), ownFolder);
    EXPECT_EQ(link->resourceType(), ResourceType_Link);
    // The link takes the base name of wood.png with a new ending.
    EXPECT_EQ(link->stringIdentifier(), QStringLiteral("wood.link"));
    EXPECT_FALSE(doorState->decalSource()->variant(false).resource()) << "the look has no decal";
    const Solum::TextureSetupSP own = doorLive->material()->textureSetup();
    EXPECT_EQ(own->tint(), QColor(Qt::magenta));
    EXPECT_FLOAT_EQ(own->rotation(), 30.0f);
    EXPECT_TRUE(own->animate());

    // Again: no second swatch, no second link.
    Operations::importMaterialsFromSlxLook(*slx->looks().first(), *state);
    // A repeated import finds the yellow swatch and the existing link again, so both counts stay
    // as they were and the door keeps the same live material.
    EXPECT_EQ(summerSwatches(), 4);
    EXPECT_EQ(names(ownFolder), QStringList{QStringLiteral("wood.link")});
    EXPECT_EQ(item->materialForPartId(QStringLiteral("1")), doorLive);

    // A look without a material for the door clears its colour and
    // choices in this variation only; the live material stays.
    giveMaterial(1, 1, QColor(Qt::green), QStringLiteral("Leaf"));
    Operations::importMaterialsFromSlxLook(*slx->looks().at(1), *state);
    EXPECT_EQ(item->materialForPartId(QStringLiteral("1")), doorLive);
    EXPECT_EQ(swatchIndex(*first, doorLive), -2);
    EXPECT_FALSE(doorState->textureSource()->variant(false).resource());
    EXPECT_EQ(swatchIndex(*first, roofLive), 1);
}

TEST_F(SlxImportTest, ItemsWithoutAProjectImportNothing)
{
    SlxItemSP bare(new SlxItem(document.data()));
    bare->insertToParent(card.data(), -1, false);
    // Creates the state of the newly inserted item in the existing variation; the import works on
    // that state.
    first->addMissingObjects();
    const SlxItemStateSP state = stateOf(first.data(), bare);
    ASSERT_TRUE(state);
    // Taken before the calls, so that a palette copy left behind by the variation import would
    // show as a difference.
    const QStringList before = names(palettes);
    Operations::importMaterialsFromOriginalSlxLook(*state);
    Operations::importVariationsFromSlxProject(*state);
    EXPECT_TRUE(bare->materials().isEmpty());
    EXPECT_EQ(card->variations().size(), 1);
    EXPECT_EQ(names(palettes), before);
}

TEST_F(SlxImportTest, EveryLookBecomesAVariationUnlessAnEqualOneExists)
{
    giveMaterial(0, 0, QColor(Qt::yellow), QStringLiteral("Sun"));
    giveMaterial(1, 0, QColor(Qt::cyan), QStringLiteral("Sky"));
    giveMaterial(2, 0, QColor(Qt::green), QStringLiteral("Leaf"));
    const SlxItemStateSP state = stateOf(first.data(), item);
    ASSERT_TRUE(state);
    // The sheet's variation already shows the first look.
    Operations::importMaterialsFromSlxLook(*slx->looks().first(), *state);

    Operations::importVariationsFromSlxProject(*state);
    QStringList variationNames;
    for (const VariationSP &variation : card->variations())
        variationNames << variation->name();
    // Three looks give only two new variations, since the one for the first look equals "first"
    // and is dropped. The new ones follow in the order of the looks and carry their names.
    EXPECT_EQ(variationNames,
              (QStringList{QStringLiteral("first"), QStringLiteral("Look 2"), QStringLiteral("Look 3")}));
    EXPECT_EQ(names(palettes),
              (QStringList{QStringLiteral("Summer.jpl"), QStringLiteral("Look 2.jpl"), QStringLiteral("Look 3.jpl")}))
        << "the dropped clone leaves no palette copy";

    // One live material serves all three variations; the colour differs only through each
    // variation's own state, palette and assignment.
    const LiveMaterialSP door = item->materialForPartId(QStringLiteral("1"));
    ASSERT_TRUE(door);
    const QList<QColor> expected{Qt::yellow, Qt::cyan, Qt::green};
    for (int i = 0; i < 3; ++i) {
        const VariationSP variation = card->variations().at(i);
        SCOPED_TRACE(variation->name().toStdString());
        const LiveMaterialStateSP doorState = variation->getStateFor<LiveMaterialState>(door.data(), false);
        ASSERT_TRUE(doorState);
        EXPECT_EQ(doorState->effectiveColor(), expected.at(i));
    }
    // Each look's colour went into its own palette copy only.
    EXPECT_EQ(summer->childResources().size(), 4);
    // The copy starts with Summer's four swatches, red, green, blue and yellow, and cyan makes
    // five. Summer itself stays at four, so the import did not write into the palette it copied.
    EXPECT_EQ(card->variations().at(1)->selectedPalette().resource()->childResources().size(), 5);
}
