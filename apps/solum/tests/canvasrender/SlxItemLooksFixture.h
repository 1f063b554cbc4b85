/*
 * Gives the project one material per look and keeps sheet, item and working state as members, so a
 * test can switch looks and compare the drawn colour with expectNear().
 */
#pragma once

// A sheet with one 3D item whose project has a look per colour: look i
// paints every part in kColours[i] under a white light.

#include "SlxItemFixture.h"

#include "model/slx/Material.h"

namespace SlxTest {

class SlxItemLooksFixture : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        SlxItemFixture::SetUp();
        const QVector<LookSP> looks = slx->looks();
        // Reads kColours by look index, so the project may not have more looks than the array has
        // colours.
        for (int i = 0; i < looks.size(); ++i) {
            Solum::MaterialSP material(new Solum::Material());
            material->setName(QStringLiteral("Paint %1").arg(i));
            material->setColor(kColours[i]);
            materials << material;
        }
        slx->setMaterials(materials);
        for (const PartSP &part : slx->parts())
            part->setMaterials(materials);
        // Look 1, at index 1, thus puts "Paint 1" on both parts. The effective parts are updated
        // after these choices, not before.
        for (int i = 0; i < looks.size(); ++i) {
            for (const Solum::PartStateSP &partState : looks[i]->partStates())
                partState->setMaterial(materials[i]);
            looks[i]->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
        }
        slx->updateEffectiveParts();
        card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
        item = addSlxItem(card);
        state = stateOf(card->workingVariation(), item);
    }
    void TearDown() override
    {
        // The handles are dropped from state to sheet before the base fixture takes down what they
        // refer to.
        state = nullptr;
        item = nullptr;
        card = nullptr;
        SlxItemFixture::TearDown();
    }

    // Each channel may be off by 3, so 250 accepts 247 to 253; alpha is not compared.
    static void expectNear(const QColor &actual, const QColor &expected)
    {
        EXPECT_NEAR(actual.red(), expected.red(), 3) << actual.name().toStdString();
        EXPECT_NEAR(actual.green(), expected.green(), 3) << actual.name().toStdString();
        EXPECT_NEAR(actual.blue(), expected.blue(), 3) << actual.name().toStdString();
    }

    const QColor kColours[3] = {QColor(250, 250, 250), QColor(230, 30, 30), QColor(30, 30, 230)};
    QVector<Solum::MaterialSP> materials;
    SheetItemSP card;
    SlxItemSP item;
    SlxItemStateSP state;
};

} // namespace SlxTest
