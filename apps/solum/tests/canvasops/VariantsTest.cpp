/*
 * Checks how links, samples and embedded folders are created and named, how variations are cloned
 * together with their palettes, and how states and colours are copied between variations,
 * assignments and sheets. The first suite works on resource folders, the other two on items of a
 * sheet, and both of those extend the fixture's set-up with their own objects. Cloning and adding
 * are separate steps: a clone gets its palette copy in the project at once but joins its sheet
 * only through a second call, so a rejected clone has to have its palettes removed.
 */
#include "OpsTestSupport.h"

#include "model/base/Link.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/oblivematerial.h"

using namespace OpsTest;

namespace {

// The colours of an object's points in an assignment, invalid where a point
// has no swatch.
QList<QColor> colorsOf(const ColorAssignment &assignment, const Object *object)
{
    QList<QColor> colors;
    for (const SwatchSP &swatch : assignment.getObjectSwatches(object))
        colors << (swatch ? swatch->color() : QColor());
    return colors;
}

// The names come in child order, so comparing two of these lists checks the order of the children
// as well as their names.
QStringList childNames(const ResourceSP &folder)
{
    QStringList names;
    for (const ResourceSP &child : folder->childResources())
        names << child->stringIdentifier();
    return names;
}

class VariantsTest : public OpsFixture
{
protected:
    // Gives a marker text when there is no resource, no asset or an asset that is not a link. A
    // test then fails on a readable comparison and does not dereference a null pointer.
    static QString linkTarget(const ResourceSP &resource)
    {
        const AssetSP asset = resource ? resource->asset() : AssetSP();
        auto *link = qobject_cast<Link *>(asset.data());
        return link ? link->linkTarget() : QStringLiteral("<no link>");
    }
};

TEST_F(VariantsTest, LinksAreMadeOnceAndNamedAfterTheirTarget)
{
    const ResourceSP images = addChild(ResourceSP(repository.data()), QStringLiteral("images"), ResourceType_Directory);
    addChild(images, QStringLiteral("photo.png"), ResourceType_Image, new Asset());
    const ResourceSP folder = addChild(projectFolder, QStringLiteral("variants"), ResourceType_Directory);
    const QString absolute = QStringLiteral("/Repo/images/photo.png");

    // The folder is searched for a link to the same file first, and one is created only if there
    // is none. The link takes the target's name with its suffix replaced, photo.png giving
    // photo.link.
    const ResourceHandle first = Operations::addUniqueVariant(ResourceHandle(folder), absolute);
    ASSERT_TRUE(first.resource());
    EXPECT_EQ(first.resource()->stringIdentifier(), QStringLiteral("photo.link"));
    EXPECT_EQ(first.resource()->resourceType(), ResourceType_Link);
    EXPECT_TRUE(first.resource()->isModified());
    const QString stored = linkTarget(first.resource());
    // The relative form is worked out from the folder that holds the link. It therefore depends on
    // where that folder is, and the same target gives another text in another folder.
    EXPECT_EQ(stored, getRelativeStringIdentifier(absolute, folder)) << "targets are stored relative";
    EXPECT_NE(stored, absolute);

    // Asked again, absolutely or in the stored relative form: the same link.
    EXPECT_EQ(Operations::addUniqueVariant(ResourceHandle(folder), absolute).resource(), first.resource());
    // The stored form has to be recognised too, otherwise passing a link's own target back in
    // would create a second link.
    EXPECT_EQ(Operations::addUniqueVariant(ResourceHandle(folder), stored).resource(), first.resource());
    EXPECT_EQ(folder->childResources().size(), 1);

    // Made directly, a second link to the same file gets a numbered name.
    const ResourceSP second = Operations::createVariant(folder, absolute);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->stringIdentifier(), QStringLiteral("photo (1).link"));
    EXPECT_FALSE(Operations::createVariant(folder, QString())) << "a null identifier makes nothing";
    EXPECT_TRUE(Operations::createVariant(folder, QStringLiteral(""))) << "an empty one still makes a link";
    // addUniqueVariant returns a handle and not a pointer, so a failure shows as a handle that is
    // not valid.
    EXPECT_FALSE(Operations::addUniqueVariant(ResourceHandle(false), absolute).isValid());
}

TEST_F(VariantsTest, SamplesAndEmbeddedFoldersGetNumberedNames)
{
    const ResourceSP folder = addChild(projectFolder, QStringLiteral("samples"), ResourceType_Directory);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Operations::createVariant(folder, ResourceType_Image, new Asset()));
    // The base name is fixed and the suffix follows from the resource type. The first sample has
    // no number, and later ones count from 1.
    EXPECT_EQ(childNames(folder), (QStringList{QStringLiteral("Variant.png"), QStringLiteral("Variant (1).png"),
                                               QStringLiteral("Variant (2).png")}));
    // Without an asset there is no sample, and the folder must not be left with an empty entry.
    EXPECT_FALSE(Operations::createVariant(folder, ResourceType_Image, nullptr));
    EXPECT_EQ(folder->childResources().size(), 3);

    const ResourceSP made = Operations::createEmbeddedResource(*document, QStringLiteral("Logo"));
    ASSERT_TRUE(made);
    // A number already in the requested name is dropped before a free one is sought. Logo (4) is
    // not taken and could have been used as it is, but it is reduced to Logo, which exists, and
    // becomes Logo (1).
    const ResourceSP again = Operations::createEmbeddedResource(*document, QStringLiteral("Logo (4)"));
    ASSERT_TRUE(again);
    EXPECT_EQ(made->stringIdentifier(), QStringLiteral("Logo"));
    EXPECT_EQ(again->stringIdentifier(), QStringLiteral("Logo (1)"));
}

TEST_F(VariantsTest, BrookholdVariantsNeedAnEditableBrookhold)
{
    const ResourceSP own = addChild(projectFolder, QStringLiteral("own"), ResourceType_Directory);
    const ResourceSP target = addChild(projectFolder, QStringLiteral("target.png"), ResourceType_Image, new Asset());
    // A second repository beside the fixture's own. Its folder serves as a brookhold that the item
    // can refer to but not edit.
    const RepositorySP foreign(new Repository());
    foreign->setAsset(new MemoryProvider(), false);
    foreign->setStringIdentifier(QStringLiteral("Foreign"));
    foreign->insertToParent(&Manager::Instance(), -1, false);
    const ResourceSP theirs = addChild(ResourceSP(foreign.data()), QStringLiteral("theirs"), ResourceType_Directory);

    const BoxItemSP item = addBox(sheet.data());
    item->setBrookhold(ResourceHandle(theirs));
    // The refusals below mean nothing unless the item really reports its brookhold as not
    // editable, so this is a fatal check.
    ASSERT_FALSE(item->isBrookholdEditable());
    EXPECT_FALSE(Operations::addBrookholdVariant(*item, target->absoluteStringId()).isValid());
    EXPECT_FALSE(Operations::addBrookholdVariant(*item, new Asset()).isValid());
    // Both forms, the link and the sample, have to refuse before they touch the folder.
    EXPECT_TRUE(theirs->childResources().isEmpty());

    item->setBrookhold(ResourceHandle(own));
    ASSERT_TRUE(item->isBrookholdEditable());
    const ResourceHandle link = Operations::addBrookholdVariant(*item, target->absoluteStringId());
    ASSERT_TRUE(link.resource());
    EXPECT_EQ(link.resource()->parentResource(), own);
    // Links in a brookhold are unique as well: asking twice for the same target returns the link
    // made the first time.
    EXPECT_EQ(Operations::addBrookholdVariant(*item, target->absoluteStringId()).resource(), link.resource());
    // The box accepts images: its samples are images.
    const ResourceHandle sample = Operations::addBrookholdVariant(*item, new Asset());
    ASSERT_TRUE(sample.resource());
    EXPECT_EQ(sample.resource()->resourceType(), ResourceType_Image);
    EXPECT_EQ(sample.resource()->stringIdentifier(), QStringLiteral("Variant.png"));

    // The embedded source needs no editable brookhold and comes into being.
    item->setBrookhold(ResourceHandle(theirs));
    // The brookhold is the foreign folder again, where addBrookholdVariant was refused. This link
    // goes into the item's embedded source, which the call creates when needed, so the brookhold's
    // state does not matter.
    const ResourceHandle embedded = Operations::addEmbeddedSourceVariant(*item, target->absoluteStringId());
    ASSERT_TRUE(embedded.resource());
    EXPECT_EQ(embedded.resource()->parentResource(), item->embeddedSource().resource());
    // The manager is a single instance that outlives the test. A repository left in it would still
    // be there for the tests that run afterwards.
    foreign->removeFromParent();
    CanvasFixture::dismantle(foreign.data());
}

class VariationCloneTest : public OpsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the project, document and sheet used below are made
        // there.
        OpsFixture::SetUp();
        palettes = project->palettesDirectory().resource();
        ASSERT_TRUE(palettes);
        summer = addPalette(palettes, QStringLiteral("Summer.jpl"), {Qt::red, Qt::yellow});
        item = addBox(sheet.data());
        variation = addVariation(sheet, 0, QStringLiteral("First"));
        // A clone is made from the selected palette, so without this line deepCloneVariation would
        // return nothing.
        variation->setSelectedPalette(ResourceHandle(summer));
        // Gives the first variation a state of its own for the item. The second one gets none,
        // which the listing of states below relies on.
        variation->addObject(item.data());
        // Identifiers 0 and 2 leave 1 free. This lets the clone test tell a search that starts at
        // the number of variations from one that fills the first gap.
        addVariation(sheet, 2, QStringLiteral("Second"));
    }
    // The references are dropped before the base takes the project and document down, so that this
    // class does not keep parts of them alive beyond that point.
    void TearDown() override
    {
        variation = nullptr;
        item = nullptr;
        summer = palettes = nullptr;
        OpsFixture::TearDown();
    }

    ResourceSP palettes;
    ResourceSP summer;
    BoxItemSP item;
    VariationSP variation;
};

TEST_F(VariationCloneTest, ClonesCarryACopyOfThePaletteAndAFreshIdentifier)
{
    // The name is used for the clone, for its colour assignment and for the file name of the
    // copied palette.
    const VariationSP clone = Operations::deepCloneVariation(*variation, QStringLiteral("Summer"));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->name(), QStringLiteral("Summer"));
    EXPECT_EQ(clone->owningSheet(), sheet.data());
    EXPECT_FALSE(sheet->variations().contains(clone)) << "the caller adds it";
    // Two variations make 2 the first try; 0 and 2 are taken.
    EXPECT_EQ(clone->identifier(), 3);
    const ResourceSP copy = clone->selectedPalette().resource();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, summer);
    // The copy is named after the clone, not after the source palette. Here both are called
    // Summer, so the name is taken and a number is added; the clone named Winter further down gets
    // Winter.jpl unnumbered.
    EXPECT_EQ(copy->stringIdentifier(), QStringLiteral("Summer (1).jpl"));
    // The copy is in the palettes folder already, although the clone does not belong to the
    // sheet's variations yet.
    EXPECT_EQ(copy->parentResource(), palettes);
    EXPECT_EQ(childNames(copy), childNames(summer)) << "the swatches come along";
    ASSERT_TRUE(clone->colorAssignment());
    // The clone has its own assignment, so recolouring it leaves the source variation as it was.
    EXPECT_NE(clone->colorAssignment(), variation->colorAssignment());
    EXPECT_EQ(clone->colorAssignment()->name(), QStringLiteral("Summer"));
    EXPECT_TRUE(clone->containsObject(item.data()));

    // An equal variation already exists: nothing is added.
    const int before = sheet->variations().size();
    // The clone differs from its source in name, identifier and palette resource and still counts
    // as equal, so none of these takes part in the comparison.
    EXPECT_FALSE(Operations::addVariationToItsSheetIfNotDuplicate(*clone));
    EXPECT_EQ(sheet->variations().size(), before);
    // Needed after a refusal, since the palette copy would otherwise stay in the folder without a
    // variation that uses it. The source's own palette is not touched.
    Operations::destroyVariationPalettes(*clone);
    // The local reference keeps the removed copy alive, so it can still be asked for its parent.
    EXPECT_FALSE(copy->parentResource());
    EXPECT_EQ(childNames(palettes), QStringList{QStringLiteral("Summer.jpl")});

    // A different one is appended.
    const VariationSP other = Operations::deepCloneVariation(*variation, QStringLiteral("Winter"));
    ASSERT_TRUE(other);
    const SwatchSP blue(new Swatch(QColor(Qt::blue)));
    // One other colour at one point is enough to make the variation differ from its source.
    other->colorAssignment()->setObjectSwatch(item.data(), 0, blue.data());
    ASSERT_FALSE(other->variationEquals(variation.data()));
    EXPECT_TRUE(Operations::addVariationToItsSheetIfNotDuplicate(*other));
    // Being last shows that the variation was appended and that the sheet holds this very object,
    // not a copy.
    EXPECT_EQ(sheet->variations().last(), other);
    EXPECT_EQ(other->selectedPalette().resource()->stringIdentifier(), QStringLiteral("Winter.jpl"));
}

TEST_F(VariationCloneTest, WithoutAPaletteNothingIsCloned)
{
    // This variation never gets a selected palette. The clone call must then return nothing and
    // also leave no palette copy in the folder.
    const VariationSP bare = addVariation(sheet, 5, QStringLiteral("Bare"));
    const QStringList before = childNames(palettes);
    EXPECT_FALSE(Operations::deepCloneVariation(*bare, QStringLiteral("Summer")));
    EXPECT_EQ(childNames(palettes), before);
}

TEST_F(VariationCloneTest, StatesAreListedWorkingFirstAndCopiedWithoutOverwriting)
{
    const BoxItemSP onlyWorking = addBox(sheet.data());
    // A box placed on a sheet has a state in the working variation without further calls, so the
    // list has one entry even though no other variation contains the box.
    EXPECT_EQ(Operations::getStatesFor(*sheet, onlyWorking.data()).size(), 1);
    const QList<ObjectStateSP> states = Operations::getStatesFor(*sheet, item.data());
    // The working state and that of the first variation. The variation named Second does not
    // contain the item and adds no entry, in particular no null one.
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states.first(), sheet->workingVariation()->getStateFor(item.data(), false));
    EXPECT_EQ(states.last(), variation->getStateFor(item.data(), false));

    const VariationSP target = addVariation(sheet, 7, QStringLiteral("Target"));
    target->addObject(item.data());
    const auto kept = target->getStateFor<BaseItemState>(item.data(), false);
    // Moves the source's state away from the target's, so the two no longer hold the same
    // placement when the copy is attempted.
    variation->getStateFor<BaseItemState>(item.data(), false)->localTransform()->setPosition(9, 9);
    Operations::copyStatesForObject(*variation, *target, *item);
    // Compares the objects themselves: the target must still hold the state it had before, not a
    // new one in its place.
    EXPECT_EQ(target->getStateFor(item.data(), false), ObjectStateSP(kept.data())) << "an existing state is kept";
    // The first variation has no state for this box, so the call must not create an empty one in
    // the target. The same call with the working variation as source then does add the box.
    Operations::copyStatesForObject(*variation, *target, *onlyWorking);
    EXPECT_FALSE(target->containsObject(onlyWorking.data())) << "nothing to copy from";
    Operations::copyStatesForObject(*sheet->workingVariation(), *target, *onlyWorking);
    EXPECT_TRUE(target->containsObject(onlyWorking.data()));
}

class ColorCopyTest : public OpsFixture
{
protected:
    void SetUp() override
    {
        OpsFixture::SetUp();
        item = ObjectPointer<PartsItem>(new PartsItem(document.data()));
        item->insertToParent(sheet.data(), -1, false);
        shared = LiveMaterialSP(new LiveMaterial(document.data()));
        single = LiveMaterialSP(new LiveMaterial(document.data()));
        // Two parts share one material and the third has its own. A copy for the item has to reach
        // the materials through the parts, and it meets the shared one twice.
        MultiPartItem::MaterialMap materials;
        materials.insert(QStringLiteral("a"), shared);
        materials.insert(QStringLiteral("b"), shared);
        materials.insert(QStringLiteral("c"), single);
        item->setMaterials(materials);
    }

    // The list keeps a reference to each swatch made here. Tests pass raw pointers taken from the
    // returned temporary, and these stay valid until the fixture is destroyed.
    SwatchSP swatch(const QColor &color)
    {
        swatches << SwatchSP(new Swatch(color));
        return swatches.last();
    }

    ObjectPointer<PartsItem> item;
    LiveMaterialSP shared;
    LiveMaterialSP single;
    QList<SwatchSP> swatches;
};

TEST_F(ColorCopyTest, AnAssignmentCopyOverwritesEveryPointOfTheObjectAndItsMaterials)
{
    const BoxItemSP bystander = addBox(sheet.data());
    const ColorAssignmentSP source(new ColorAssignment());
    // Two points for the item and one for the shared material. The other material is left out on
    // purpose, so that the copy has something to clear.
    source->setObjectSwatches(item.data(), {swatch(Qt::red), swatch(Qt::green)});
    source->setObjectSwatch(shared.data(), 0, swatch(Qt::blue).data());
    const ColorAssignmentSP target(new ColorAssignment());
    // Three points against the source's two, with a gap in the middle. The copy has to replace the
    // yellow one, fill the gap with green and remove the white one at the end.
    target->setObjectSwatches(item.data(), {swatch(Qt::yellow), SwatchSP(), swatch(Qt::white)});
    target->setObjectSwatch(single.data(), 0, swatch(Qt::black).data());
    target->setObjectSwatch(bystander.data(), 0, swatch(Qt::cyan).data());

    Operations::copyColorAssignmentsForObject(*source, *target, *item);
    // The lists must agree in length too, so a leftover third point would fail here.
    EXPECT_EQ(colorsOf(*target, item.data()), colorsOf(*source, item.data()));
    EXPECT_EQ(colorsOf(*target, shared.data()), QList<QColor>{QColor(Qt::blue)});
    EXPECT_FALSE(target->getObjectSwatch(single.data(), 0)) << "a point the source lacks is cleared";
    EXPECT_EQ(colorsOf(*target, bystander.data()), QList<QColor>{QColor(Qt::cyan)}) << "other objects stay";

    // Onto itself: nothing changes.
    Operations::copyColorAssignmentsForObject(*source, *source, *item);
    EXPECT_EQ(colorsOf(*source, item.data()), (QList<QColor>{QColor(Qt::red), QColor(Qt::green)}));
}

TEST_F(ColorCopyTest, ASheetCopyFillsTheWorkingColoursAndAssignmentsOfTheSameName)
{
    // The target sheet does not contain the item. Colours are stored by object, so they can be
    // copied there without moving the item.
    const SheetItemSP other = newSheet();
    sheet->workingColors()->setObjectSwatch(item.data(), 0, swatch(Qt::red).data());
    const ColorAssignmentSP summer(new ColorAssignment());
    summer->setName(QStringLiteral("Summer"));
    summer->setObjectSwatch(item.data(), 0, swatch(Qt::yellow).data());
    // A colour on the shared material, to show that the sheet copy takes the item's materials
    // along like the copy between two assignments.
    summer->setObjectSwatch(shared.data(), 0, swatch(Qt::green).data());
    sheet->addColorAssignment(summer.data(), -1, true);
    const ColorAssignmentSP winter(new ColorAssignment());
    winter->setName(QStringLiteral("Winter"));
    winter->setObjectSwatch(item.data(), 0, swatch(Qt::white).data());
    sheet->addColorAssignment(winter.data(), -1, true);
    const ColorAssignmentSP otherSummer(new ColorAssignment());
    otherSummer->setName(QStringLiteral("Summer"));
    other->addColorAssignment(otherSummer.data(), -1, true);
    // Taken before the copy and compared afterwards, so the test does not depend on how many
    // assignments a new sheet starts with.
    const int assignments = other->colorAssignments().size();

    // Working colours go to working colours, and named assignments are paired by name. Summer
    // exists in both sheets and is filled; Winter exists only in the source and is passed over.
    Operations::copyColorAssignmentsForObject(*sheet, *other, *item);
    EXPECT_EQ(colorsOf(*other->workingColors(), item.data()), QList<QColor>{QColor(Qt::red)});
    const ColorAssignmentSP copied = other->findColorAssignmentByName(QStringLiteral("Summer"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(colorsOf(*copied, item.data()), QList<QColor>{QColor(Qt::yellow)});
    EXPECT_EQ(colorsOf(*copied, shared.data()), QList<QColor>{QColor(Qt::green)});
    EXPECT_EQ(other->colorAssignments().size(), assignments) << "an assignment of no match is not made";
    EXPECT_FALSE(other->findColorAssignmentByName(QStringLiteral("Winter")));
}

} // namespace
