// A 3D item draws the look it is set to, and draws it again when that look
// changes.
#include "SlxItemFixture.h"

#include "model/slx/Material.h"

using namespace SlxTest;

namespace {

class SlxItemLookTest : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        SlxItemFixture::SetUp();
        const QVector<LookSP> looks = slx->looks();
        for (int i = 0; i < looks.size(); ++i) {
            Solum::MaterialSP material(new Solum::Material());
            material->setName(QStringLiteral("Paint %1").arg(i));
            material->setColor(kColours[i]);
            materials << material;
        }
        slx->setMaterials(materials);
        for (const PartSP &part : slx->parts())
            part->setMaterials(materials);
        for (int i = 0; i < looks.size(); ++i) {
            for (const Solum::PartStateSP &state : looks[i]->partStates())
                state->setMaterial(materials[i]);
            looks[i]->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
        }
        slx->updateEffectiveParts();
        card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
        item = addSlxItem(card);
        state = stateOf(card->workingVariation(), item);
    }
    void TearDown() override
    {
        state = nullptr;
        item = nullptr;
        card = nullptr;
        SlxItemFixture::TearDown();
    }

    // The middle of the part on the left, as the viewport draws the item.
    QColor drawn()
    {
        QMatrix4x4 textureMatrix;
        const OpenGL::Texture texture = state->texture(QMatrix4x4(), textureMatrix, OutputQualityDisplay);
        if (!texture.isValid())
            return QColor();
        const QImage image = texture.toImage(false);
        return image.pixelColor(image.width() / 4, image.height() / 2);
    }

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

} // namespace

TEST_F(SlxItemLookTest, TheItemShowsTheChosenLookAndFollowsItsChanges)
{
    ASSERT_TRUE(state);
    for (const int index : {1, 2, 1}) {
        SCOPED_TRACE(index);
        state->looks()->setVariantIndex(index);
        ASSERT_EQ(state->getSolumLook(), slx->looks()[index]);
        expectNear(drawn(), kColours[index]);
    }

    // The shown look takes another look's states, as storing the editor's
    // state into it does: the item draws the new content.
    const LookSP shown = state->getSolumLook();
    shown->copyFrom(*slx->looks()[2]);
    shown->updateEffectiveMaterials();
    expectNear(drawn(), kColours[2]);

    // A colour edit of a material the shown look uses, announced as the
    // 3D editor announces its edits.
    materials[2]->setColor(QColor(30, 230, 30));
    slx->handleLooksChange();
    expectNear(drawn(), QColor(30, 230, 30));
}
