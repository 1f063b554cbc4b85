/*
 * Checks that saving a project stores a rendered thumbnail in its container, and that thumbnails
 * can be loaded for a project path or for a single look. The fixture paints passes small enough to
 * reason about pixel by pixel, then sets colours on the working look. Both tests first render that
 * look at the project's own size and compare the middle of the thumbnail with it, so they check
 * scaling and wiring and not a fixed shade of red.
 */
#include "SlxRenderFixture.h"

#include "io/brookhold/SlxLoader.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "renderer/slx/ProjectRenderer.h"

#include <QIcon>

using namespace SlxRenderTest;
using Hueloom::Brookhold::AssetLoader;
using Hueloom::Brookhold::Resource;

namespace {

const QSize kSize(40, 20);
// Covers x 10 to 29 and y 5 to 14. center() gives (19, 9), well inside, so the sampled pixel is
// not blended with the background.
const QRect kPart(10, 5, 20, 10);

// A project twice as wide as high: one red part over the middle, lit by one
// light over the whole frame.
class SlxLoaderThumbnailTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        setSize(kSize);
        PartSP part = addPart(QStringLiteral("1"));
        writePartPass(part, QStringLiteral("UV"), paintImage(kSize, [](int x, int y) {
                          return kPart.contains(x, y) ? qRgba(128, 128, 0, 255) : 0;
                      }));
        LightSP light = addLight(QStringLiteral("1"));
        writeLightPass(light, QStringLiteral("LightPass"),
                       paintImage(kSize, [](int, int) { return qRgba(200, 200, 200, 255); }));
        writeViewPass(QStringLiteral("Alpha"), paintImage(kSize, [](int x, int y) {
                          return kPart.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255);
                      }));
        // Taken after the part and the light exist: the look's states are built from the project,
        // and first() below needs one of each.
        working = look();
        MaterialSP material(new Material());
        material->setColor(QColor::fromRgbF(0.8, 0.2, 0.2));
        working->partStates().first()->setEffectiveMaterial(material);
        working->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
    }

    // The colour the renderer gives the part at the project's own size.
    QRgb partColour()
    {
        ProjectRenderer renderer(project, kSize);
        renderer.setOutputColorSpace(Colors::sRGB);
        renderer.setFilter(working->filter());
        renderer.renderLook(working);
        return renderer.outputImage().pixel(kPart.center());
    }

    // Allows 3 steps per channel, since the compared images are rendered at different sizes. Alpha
    // is not compared.
    static void expectNear(QRgb actual, QRgb expected)
    {
        EXPECT_NEAR(qRed(actual), qRed(expected), 3);
        EXPECT_NEAR(qGreen(actual), qGreen(expected), 3);
        EXPECT_NEAR(qBlue(actual), qBlue(expected), 3);
    }

    LookSP working;
    Hueloom::Brookhold::SlxLoader loader;
};

} // namespace

TEST_F(SlxLoaderThumbnailTest, SavingStoresTheWorkingLookAsThumbnail)
{
    // No thumbnail exists before saving, so the one read below must come from saveResource.
    EXPECT_TRUE(file->readFile(QStringLiteral("thumbnail.png")).isEmpty());
    const QRgb expected = partColour();
    // Counted: the renderer holds the project's resource while it lives.
    const Hueloom::ObjectPointer<Resource> resource(new Resource(nullptr, Hueloom::Brookhold::ResourceType_Slx));
    resource->setAsset(project);
    QString error;
    ASSERT_EQ(loader.saveResource(resource.data(), path, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();

    const QImage stored = QImage::fromData(file->readFile(QStringLiteral("thumbnail.png")), "png");
    // This is 40 x 20 enlarged nine times. Pixel (180, 90) falls on (20, 10) in the project,
    // inside the part, and (5, 5) on (0, 0), outside it.
    ASSERT_EQ(stored.size(), QSize(360, 180));
    stored.save(QStringLiteral("slx_saved_thumbnail.png"));
    expectNear(stored.pixel(180, 90), expected);
    EXPECT_EQ(stored.pixel(5, 5), qRgba(0, 0, 0, 255));

    // The project file's thumbnail is read back from what was stored.
    Resource unloaded(nullptr, Hueloom::Brookhold::ResourceType_Slx);
    const QIcon icon = loader.loadThumbnail(&unloaded, path);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().value(0), QSize(360, 180));
}

TEST_F(SlxLoaderThumbnailTest, ALookIsRenderedAtThumbnailSize)
{
    const QRgb expected = partColour();
    const Hueloom::ObjectPointer<Resource> resource(new Resource(nullptr, Hueloom::Brookhold::ResourceType_SlxLook));
    resource->setAsset(working);
    // The path is empty because the picture comes from the look held by the resource.
    const QIcon icon = loader.loadThumbnail(resource.data(), QString());
    ASSERT_FALSE(icon.isNull());
    // The scale is 3.2 here: (64, 32) is project pixel (20, 10) in the part, and (3, 3) is (0, 0)
    // in the background.
    const QImage image = icon.pixmap(QSize(128, 64)).toImage();
    ASSERT_EQ(image.size(), QSize(128, 64));
    image.save(QStringLiteral("slx_look_thumbnail.png"));
    expectNear(image.pixel(64, 32), expected);
    EXPECT_EQ(qRed(image.pixel(3, 3)), 0);

    // A look resource without a look has no thumbnail.
    Resource empty(nullptr, Hueloom::Brookhold::ResourceType_SlxLook);
    EXPECT_TRUE(loader.loadThumbnail(&empty, QString()).isNull());
}
