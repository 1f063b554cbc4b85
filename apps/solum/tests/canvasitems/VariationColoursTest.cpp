#include "ItemsTestSupport.h"

#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/obdocumentjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ItemsTest;

namespace {

class VariationColoursTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        item = ObjectPointer<TwoPartItem>(new TwoPartItem(document.data()));
        item->insertToParent(sheet.data(), -1, false);
        // The working variation is coloured before any variation is made.
        stateIn(sheet->workingVariation())->setColorForPartId(QStringLiteral("left"), grey.data());
    }

    MultiPartItemState *stateIn(Variation *variation) const
    {
        variation->addObject(item.data());
        return variation->getStateFor<MultiPartItemState>(item.data(), false).data();
    }

    QColor leftIn(Variation *variation) const
    {
        const Swatch *swatch = stateIn(variation)->colorForPartId(QStringLiteral("left"));
        return swatch ? swatch->color() : QColor();
    }

    ObjectPointer<TwoPartItem> item;
    const SwatchSP grey = SwatchSP(new Swatch(QColor(128, 128, 128)));
    const SwatchSP red = SwatchSP(new Swatch(QColor(255, 0, 0)));
    const SwatchSP blue = SwatchSP(new Swatch(QColor(0, 0, 255)));
};

} // namespace

// Variations made one after another from the same coloured working state
// share one stored assignment until one of them is coloured.
TEST_F(VariationColoursTest, ColouringOneVariationLeavesItsTwinAlone)
{
    const VariationSP first(sheet->createAndAddVariation());
    const VariationSP second(sheet->createAndAddVariation());
    ASSERT_EQ(first->colorAssignment(), second->colorAssignment());
    const ColorAssignmentSP sharedBefore = second->colorAssignment();

    stateIn(first.data())->setColorForPartId(QStringLiteral("left"), red.data());
    EXPECT_EQ(leftIn(first.data()), red->color());
    EXPECT_EQ(leftIn(second.data()), grey->color());
    EXPECT_EQ(leftIn(sheet->workingVariation()), grey->color());
    EXPECT_EQ(second->colorAssignment(), sharedBefore);

    // The split-off copy is a stored assignment of its own: new name and identifier.
    const ColorAssignmentSP own = first->colorAssignment();
    ASSERT_NE(own, sharedBefore);
    EXPECT_TRUE(sheet->colorAssignments().contains(own));
    EXPECT_NE(own->identifier(), sharedBefore->identifier());
    EXPECT_GE(own->identifier(), 0);
    EXPECT_NE(own->name(), sharedBefore->name());

    // Colouring the second now touches only its own assignment, without a further copy.
    const int count = sheet->colorAssignments().size();
    stateIn(second.data())->setColorForPartId(QStringLiteral("left"), blue.data());
    EXPECT_EQ(leftIn(second.data()), blue->color());
    EXPECT_EQ(leftIn(first.data()), red->color());
    EXPECT_EQ(second->colorAssignment(), sharedBefore);
    EXPECT_EQ(sheet->colorAssignments().size(), count);

    // Stored as before: each variation names its own assignment, and the
    // copy has its leaf in the assignment tree.
    const QJsonObject top = QJsonDocument::fromJson(DocumentWriter(document.data()).writeJson(nullptr)).object();
    const QJsonObject stored = top.value("sheets").toArray().at(0).toObject();
    QList<int> referenced;
    for (const QJsonValue &variation : stored.value("variations").toArray())
        referenced << variation.toObject().value("colorAssignmentId").toInt();
    EXPECT_EQ(referenced, (QList<int>{own->identifier(), sharedBefore->identifier()}));
    const QByteArray tree
        = QJsonDocument(stored.value("colorAssignmentTree").toObject()).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(tree.contains(QByteArray("{\"identifier\":") + QByteArray::number(own->identifier()) + "}"))
        << tree.constData();
}

// The script's way: id-less variations built on the sheet and added, each
// coloured after the others were added.
TEST_F(VariationColoursTest, IdlessVariationsKeepTheirOwnColoursAndBackupPalettes)
{
    const ResourceSP warm = addPalette(projectFolder, QStringLiteral("warm.jpl"), {Qt::red});
    const ResourceSP cool = addPalette(projectFolder, QStringLiteral("cool.jpl"), {Qt::blue});
    QList<VariationSP> made;
    for (int i = 0; i < 3; ++i) {
        const VariationSP variation(new Variation(sheet.data()));
        variation->setName(QStringLiteral("Look"));
        sheet->addVariation(variation, -1);
        made << variation;
    }
    const QList<SwatchSP> colours{red, blue, grey};
    for (int i = 0; i < 3; ++i)
        stateIn(made.at(i).data())->setColorForPartId(QStringLiteral("left"), colours.at(i).data());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(leftIn(made.at(i).data()), colours.at(i)->color()) << i;

    made.at(0)->setSelectedPalette(ResourceHandle(warm));
    made.at(1)->setSelectedPalette(ResourceHandle(cool));
    const QString firstBackup = made.at(0)->backupPalette().stringIdentifier();
    const QString secondBackup = made.at(1)->backupPalette().stringIdentifier();
    EXPECT_FALSE(firstBackup.isEmpty());
    EXPECT_NE(firstBackup, secondBackup);
    EXPECT_EQ(backupNames(), (QStringList{"Variation0.jpl", "Variation0 (1).jpl"}));
    // Dropping one backup leaves the other's.
    made.at(0)->removeBackupPalette();
    EXPECT_EQ(made.at(1)->backupPalette().resource()->childResources().size(), 1);
}
