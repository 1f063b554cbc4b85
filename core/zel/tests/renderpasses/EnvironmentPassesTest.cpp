// Temporal accumulation, cube maps, the sky box and the background image pass on
// real GL, against values computed here.
#include "RenderPassTestSupport.h"

#include "MessageCapture.h"
#include "gl/TextureManager.h"
#include "renderpasses/BackgroundImageRenderPass.h"
#include "renderpasses/CameraJitterPass.h"
#include "renderpasses/CubemapLoaderRenderPass.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/SkyboxRenderPass.h"
#include "renderpasses/TemporalAARenderPass.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMatrix4x4>
#include <QRect>
#include <QTemporaryDir>

#include <cmath>

using namespace Oberline::Zel;

namespace {

std::unique_ptr<Texture> solidTexture(int width, int height, const QVector4D &colour)
{
    auto texture = std::make_unique<Texture>();
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, width, height);
    const std::vector<QVector4D> pixels(size_t(width * height), colour);
    AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    return texture;
}

QString writeImage(const QTemporaryDir &folder, const QString &name, const QColor &colour, int size = 2,
                   int height = -1)
{
    QImage image(size, height < 0 ? size : height, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    image.save(path);
    return path;
}

// Faces +X, -X, +Y, -Y, +Z, -Z in the loader's input order.
const QColor kFaceColours[6] = {Qt::red, Qt::cyan, Qt::green, Qt::magenta, Qt::blue, Qt::yellow};

QStringList writeFaces(const QTemporaryDir &folder, const QString &prefix)
{
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << writeImage(folder, QStringLiteral("%1%2.png").arg(prefix).arg(i), kFaceColours[i]);
    return paths;
}

void feedPaths(CubemapLoaderRenderPass &loader, const QStringList &paths)
{
    for (int i = 0; i < 6; ++i)
        loader.setInput(i, paths.at(i));
}

QVector4D rgba(const QColor &c)
{
    return QVector4D(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

} // namespace

using EnvironmentPassesTest = RenderPassFixture;

// A still view with the two-entry jitter: the frames rendered with entry 0 and
// entry 1 average out, and the mean holds from frame to frame.
TEST_F(EnvironmentPassesTest, TemporalAccumulationConvergesOnTheMeanOfTheJitteredFrames)
{
    const std::unique_ptr<Texture> renders[2] = {solidTexture(4, 2, QVector4D(0.2f, 0.8f, 0.4f, 1.0f)),
                                                 solidTexture(4, 2, QVector4D(0.6f, 0.0f, 1.0f, 1.0f))};
    const QVector4D mean(0.4f, 0.4f, 0.7f, 1.0f);
    CameraJitterPass jitter;
    TemporalAARenderPass temporal;
    for (RenderPass *pass : {static_cast<RenderPass *>(&jitter), static_cast<RenderPass *>(&temporal)}) {
        pass->setInput(0, QRect(0, 0, 4, 2));
        pass->setInput(pass == &jitter ? 3 : 4, false);
    }
    jitter.setInput(4, 2);
    temporal.setInput(5, 1.0f);
    temporal.setInput(6, true);
    temporal.setNumOutputUsers(0, 1);
    std::vector<QVector4D> previous;
    for (int frame = 0; frame < 9; ++frame) {
        jitter.start(nullptr);
        const int index = jitter.output(1).toInt();
        ASSERT_TRUE(index == 0 || index == 1);
        temporal.setInput(1, textureValue(renders[index].get()));
        temporal.start(nullptr);
        const std::vector<QVector4D> accumulated = readTexture(portTexture(temporal.output(0)));
        TextureManager::Instance().releaseTempTextureRef(portTexture(temporal.output(0)), 1);
        // The first frame restarts; every even count of frames after it is the plain mean.
        if (frame >= 2 && frame % 2 == 0) {
            for (const QVector4D &pixel : accumulated)
                EXPECT_RGBA_NEAR(pixel, mean, 3.0 / 255.0);
            if (!previous.empty())
                EXPECT_RGBA_NEAR(accumulated[0], previous[0], 2.0 / 255.0);
            previous = accumulated;
        }
    }

    // Scaled accumulation: 1000 x 800 by 2 is 500 x 400; with the switch off, full size.
    for (const bool scaled : {true, false}) {
        temporal.setInput(0, QRect(0, 0, 1000, 800));
        temporal.setInput(5, 2.0f);
        temporal.setInput(6, scaled);
        temporal.start(nullptr);
        Texture *accumulation = portTexture(temporal.output(0));
        ASSERT_NE(accumulation, nullptr);
        AutoBinder binder(accumulation);
        EXPECT_EQ(accumulation->width(0), scaled ? 500 : 1000);
        EXPECT_EQ(accumulation->height(0), scaled ? 400 : 800);
        TextureManager::Instance().releaseTempTextureRef(accumulation, 1);
    }
}

// Paths A, B, A: each set is read once and the third frame publishes the first
// cube map; a set with a missing or a non-square face is refused with a warning.
TEST_F(EnvironmentPassesTest, CubemapLoaderCachesSetsAndRefusesIncompleteOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList a = writeFaces(folder, QStringLiteral("a"));
    const QStringList b = writeFaces(folder, QStringLiteral("b"));
    CubemapLoaderRenderPass loader;
    feedPaths(loader, a);
    loader.start(nullptr);
    Texture *first = portTexture(loader.output(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->target(), unsigned(GL_TEXTURE_CUBE_MAP));
    feedPaths(loader, b);
    loader.start(nullptr);
    Texture *second = portTexture(loader.output(0));
    EXPECT_NE(second, first);
    // Gone from disk: only the cache can bring the first set back.
    for (const QString &path : a)
        QFile::remove(path);
    feedPaths(loader, a);
    loader.start(nullptr);
    EXPECT_EQ(portTexture(loader.output(0)), first);

    struct Case
    {
        const char *what;
        int face;
        bool remove;
    };
    for (const Case &c : {Case{"missing face", 3, true}, Case{"oblong face", 4, false}}) {
        SCOPED_TRACE(c.what);
        QStringList paths = writeFaces(folder, QString::fromLatin1(c.what));
        if (c.remove)
            QFile::remove(paths[c.face]);
        else
            writeImage(folder, QFileInfo(paths[c.face]).fileName(), Qt::white, 2, 3);
        MessageCapture capture;
        feedPaths(loader, paths);
        loader.start(nullptr);
        EXPECT_FALSE(loader.output(0).isValid());
        EXPECT_EQ(capture.count(QtWarningMsg, QStringLiteral("Cube map refused")), 1);
        loader.start(nullptr);
        EXPECT_EQ(capture.count(QtWarningMsg, QStringLiteral("Cube map refused")), 1) << "reported once";
    }
}

// Looking down -z through a 90-degree projection the centre pixel shows the -z
// face; a background picture wins over the cube map; a given frame keeps its
// opaque pixels.
TEST_F(EnvironmentPassesTest, SkyBoxDrawsTheEnvironmentBehindTheFrame)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CubemapLoaderRenderPass loader;
    feedPaths(loader, writeFaces(folder, QStringLiteral("sky")));
    loader.start(nullptr);
    QMatrix4x4 projection;
    projection.perspective(90.0f, 1.0f, 0.1f, 10.0f);

    SkyboxRenderPass sky;
    sky.setInput(0, QRect(0, 0, 3, 3));
    sky.setInput(1, projection);
    sky.setInput(2, QMatrix4x4());
    sky.setInput(3, loader.output(0));
    sky.setNumOutputUsers(0, 1);
    sky.start(nullptr);
    std::vector<QVector4D> frame = readTexture(portTexture(sky.output(0)));
    TextureManager::Instance().releaseTempTextureRef(portTexture(sky.output(0)), 1);
    ASSERT_EQ(frame.size(), 9u);
    EXPECT_RGBA_NEAR(frame[4], rgba(kFaceColours[5]), 2.0 / 255.0);

    // Turned to look along +x: the +x face.
    QMatrix4x4 camera;
    camera.rotate(90.0f, 0, 1, 0);
    sky.setInput(2, camera);
    sky.start(nullptr);
    frame = readTexture(portTexture(sky.output(0)));
    TextureManager::Instance().releaseTempTextureRef(portTexture(sky.output(0)), 1);
    EXPECT_RGBA_NEAR(frame[4], rgba(kFaceColours[0]), 2.0 / 255.0);

    // A background picture is drawn instead, its colour raised to 2.2.
    const std::unique_ptr<Texture> picture = solidTexture(2, 2, QVector4D(0.5f, 0.25f, 1.0f, 1.0f));
    sky.setInput(5, textureValue(picture.get()));
    sky.start(nullptr);
    frame = readTexture(portTexture(sky.output(0)));
    TextureManager::Instance().releaseTempTextureRef(portTexture(sky.output(0)), 1);
    EXPECT_RGBA_NEAR(frame[0], QVector4D(std::pow(0.5f, 2.2f), std::pow(0.25f, 2.2f), 1.0f, 1.0f), 2e-3);

    // Into a given frame: alpha 1 keeps its colour, alpha 0 shows the environment.
    std::unique_ptr<Texture> given = std::make_unique<Texture>();
    given->create2D(GL_TEXTURE_2D, GL_RGBA32F, 3, 3);
    std::vector<QVector4D> pixels(9, QVector4D(0.1f, 0.2f, 0.3f, 1.0f));
    pixels[4] = QVector4D(0, 0, 0, 0);
    {
        AutoBinder binder(given.get());
        zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, 3, GL_RGBA, GL_FLOAT, pixels.data());
    }
    sky.setInput(5, QVariant());
    sky.setInput(6, textureValue(given.get()));
    sky.start(nullptr);
    EXPECT_EQ(portTexture(sky.output(0)), given.get());
    frame = readTexture(given.get());
    EXPECT_RGBA_NEAR(frame[0], QVector4D(0.1f, 0.2f, 0.3f, 1.0f), 1e-6);
    EXPECT_RGBA_NEAR(frame[4], rgba(kFaceColours[0]), 2.0 / 255.0);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// Material numbers from the normal's alpha pick background, floor blend or
// frame; a new image path is read at once.
TEST_F(EnvironmentPassesTest, BackgroundImageComposesByMaterialAndFollowsItsPaths)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString red = writeImage(folder, QStringLiteral("red.png"), QColor(255, 0, 0));
    const QString blue = writeImage(folder, QStringLiteral("blue.png"), QColor(0, 0, 255));
    const QString green = writeImage(folder, QStringLiteral("green.png"), QColor(0, 255, 0));
    const std::unique_ptr<Texture> frame = solidTexture(4, 1, QVector4D(0.2f, 0.4f, 0.6f, 1.0f));
    std::unique_ptr<Texture> normal = std::make_unique<Texture>();
    normal->create2D(GL_TEXTURE_2D, GL_RGBA32F, 4, 1);
    const QVector4D normals[4] = {{0, 0, 1, 0}, {0, 0, 1, 3}, {0, 0, 1, -3}, {0, 0, 1, 5}};
    {
        AutoBinder binder(normal.get());
        zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 1, GL_RGBA, GL_FLOAT, normals);
    }

    BackgroundImageRenderPass pass;
    pass.setInput(0, QRect(0, 0, 4, 1));
    pass.setInput(1, textureValue(frame.get()));
    pass.setInput(3, red);
    pass.setInput(4, blue);
    pass.setInput(5, 0.5f);
    pass.setInput(6, 0.5f);
    pass.setInput(7, textureValue(normal.get()));
    pass.setInput(8, 2);
    pass.setInput(9, 0.25f);
    pass.setNumOutputUsers(0, 1);
    const auto run = [&pass] {
        pass.start(nullptr);
        std::vector<QVector4D> out = readTexture(portTexture(pass.output(0)));
        TextureManager::Instance().releaseTempTextureRef(portTexture(pass.output(0)), 1);
        return out;
    };
    std::vector<QVector4D> out = run();
    ASSERT_EQ(out.size(), 4u);
    const QVector4D background(0.5f, 0.0f, 0.5f, 1.0f);
    const QVector4D colour(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_RGBA_NEAR(out[0], background, 2e-3);
    EXPECT_RGBA_NEAR(out[1], colour * 0.25f + background * 0.75f, 2e-3);
    EXPECT_RGBA_NEAR(out[2], colour * 0.25f + background * 0.75f, 2e-3);
    EXPECT_RGBA_NEAR(out[3], colour, 2e-3);

    pass.setInput(3, green);
    out = run();
    // The new first image is shown.
    EXPECT_RGBA_NEAR(out[0], QVector4D(0.0f, 0.5f, 0.5f, 1.0f), 2e-3);

    // Without a frame nothing is drawn and the output is empty.
    pass.setInput(1, QVariant());
    pass.start(nullptr);
    EXPECT_FALSE(pass.output(0).isValid());
}
