// A 3D item draws the look it is set to, and draws it again when that look
// changes.
#include "SlxItemLooksFixture.h"

using namespace SlxTest;

namespace {

class SlxItemLookTest : public SlxItemLooksFixture
{
protected:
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
