// Thumbnails of saved looks follow what is done to the looks' own states.
#include "SlxRenderFixture.h"

#include "ui/slx/controller/ProjectController.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using Hueloom::Solum::UI::ProjectController;

const QSize kSize(32, 32);
// Covers pixels 8 to 23 both ways, so the image centre at (16, 16) lies well inside it.
const QRect kCube(8, 8, 16, 16); // image coordinates, y downwards

// Holds one part, one white light and one saved look that gives the part a red material. The
// colour at the centre of the look's thumbnail then tells whether the part was drawn.
class LookThumbnailTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        QSettings().clear();
        setSize(kSize);
        part = addPart(QStringLiteral("1"));
        writePartPass(part, QStringLiteral("UV"), paintImage(kSize, [](int x, int y) {
                          return kCube.contains(x, y) ? qRgba(128, 128, 0, 255) : 0;
                      }));
        LightSP light = addLight(QStringLiteral("1"));
        writeLightPass(light, QStringLiteral("LightPass"),
                       paintImage(kSize, [](int, int) { return qRgba(255, 255, 255, 255); }));
        writeViewPass(QStringLiteral("Alpha"), paintImage(kSize, [](int x, int y) {
                          return kCube.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255);
                      }));
        MaterialSP red(new Material());
        red->setName(QStringLiteral("Red"));
        red->setColor(QColor::fromRgbF(0.9, 0.1, 0.1));
        project->setMaterials({red});
        part->setMaterials({red});
        look();
        // Made after the part and the light, because initFromProject() builds the look's states
        // from what the project holds, and first() below needs one of each.
        saved = LookSP(new Look(project.data()));
        saved->setName(QStringLiteral("Saved"));
        saved->setIdentifier(2);
        saved->initFromProject();
        saved->partStates().first()->setMaterial(red);
        saved->updateEffectiveMaterials();
        const LightStateSP lit = saved->lightStates().first();
        lit->setColor(Qt::white);
        lit->setIntensity(1.0f);
        // Comes after the light's colour and intensity are set, since the effective colours are
        // derived from them; the materials are handled the same way above.
        saved->updateEffectiveColors();
        project->setLooks({saved});
    }
    void TearDown() override
    {
        controller.reset();
        QSettings().clear();
        SlxRenderFixture::TearDown();
    }

    // Gives an invalid colour when there is no thumbnail. Its red reads as 0, so the first check
    // of the test fails instead of passing by accident.
    QColor centreOfThumbnail() const
    {
        const QIcon icon = saved->thumbnail();
        const QList<QSize> sizes = icon.availableSizes();
        if (sizes.isEmpty())
            return QColor();
        const QImage image = icon.pixmap(sizes.first()).toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    PartSP part;
    LookSP saved;
    std::unique_ptr<ProjectController> controller;
};

} // namespace

TEST_F(LookThumbnailTest, MutingAPartOfASavedLookRedrawsThatLooksThumbnailWithoutThePart)
{
    controller = std::make_unique<ProjectController>();
    ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
    // Read straight after opening, without waiting, so the thumbnail must already exist by then.
    const QColor shown = centreOfThumbnail();
    ASSERT_GT(shown.red(), 100) << "the red part is drawn: " << shown.name().toStdString();
    // Equal hashes mean the picture matches the look's present states.
    ASSERT_EQ(saved->thumbnailHash(), saved->hash());

    // Created after the project is opened, so it records only redraws that follow. The signal is
    // overloaded, hence qOverload.
    QSignalSpy redrawn(controller.get(), qOverload<LookSP>(&ProjectController::thumbnailChanged));
    const PartStateSP state = saved->partStates().first();
    controller->muteParts({state}, false);
    EXPECT_TRUE(state->isMute());
    EXPECT_FALSE(state->isEnabled()) << "the look the state belongs to follows its flag";
    // wait() counts only signals that arrive while it runs, so the redraw has to come later from
    // the event loop, not from within muteParts().
    ASSERT_TRUE(redrawn.wait(5000)) << "the thumbnail is redrawn";
    EXPECT_EQ(redrawn.first().first().value<LookSP>(), saved);
    EXPECT_EQ(saved->thumbnailHash(), saved->hash());
    EXPECT_LT(centreOfThumbnail().red(), 40) << "the muted part is gone";

    // Undo gives the part back, and its picture.
    redrawn.clear();
    controller->undoStack()->undo();
    // The state is enabled again at once, while the picture follows later and needs its own wait.
    EXPECT_TRUE(state->isEnabled());
    ASSERT_TRUE(redrawn.wait(5000));
    EXPECT_GT(centreOfThumbnail().red(), 100);
}
