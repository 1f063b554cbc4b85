/*
 * Checks that an SVG picture is rendered into OpenGL textures at the size it is shown, cached,
 * recoloured and hit-tested by part. The fixture makes a GL context current and loads a small
 * two-colour picture; the cases then ask for frames with a matrix and read the texture's size or
 * pixels. Recoloured renders are compared with the same artwork painted straight from its scene by
 * QPainter, which serves as the reference. Renders are told apart by scale and by a hash that the
 * caller passes along with the colour overrides.
 */
#include "model/base/VectorImage.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "shapes/Scene.h"
#include "shapes/Shape.h"
#include "svg/SVGReader.h"

#include <QBuffer>
#include <QPainter>

#include <QOpenGLContext>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace Hueloom;

namespace {

// The left half has an id and the right half has none, so parts can be addressed both by name and
// by number.
const QByteArray kArtwork
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"
      "<rect id=\"left\" x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
      "<rect x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#0000ff\"/>"
      "</svg>";

class VectorImageTest : public ::testing::Test
{
protected:
    // The provider is a singleton that outlives a single test, so it is created only when there is
    // none yet. The scope must exist before the image is asked for frames, since these are
    // textures.
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        scope = std::make_unique<OpenGL::ScopedGLContext>();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
        image = VectorImageSP(new VectorImage());
        image->setSvg(kArtwork);
        ASSERT_EQ(image->width(), 100);
        ASSERT_EQ(image->height(), 50);
    }
    void TearDown() override
    {
        // The image goes first, while the context is still current, because it holds cached
        // textures.
        image = nullptr;
        scope.reset();
    }

    // Gives translation times scale: a point is scaled first and then moved, so tx and ty are in
    // output pixels and are not multiplied by s.
    static QMatrix4x4 scaled(float s, float tx = 0, float ty = 0)
    {
        QMatrix4x4 m;
        m.translate(tx, ty);
        m.scale(s, s);
        return m;
    }

    std::unique_ptr<OpenGL::ScopedGLContext> scope;
    VectorImageSP image;
};

} // namespace

TEST_F(VectorImageTest, RenderSizeFollowsTheScaleUpToTheLimit)
{
    QMatrix4x4 render, texture;
    QSize size;
    VectorImage::calculateRenderMatrix(QSize(100, 50), scaled(2, 300, 400), render, size, texture);
    EXPECT_EQ(size, QSize(200, 100));
    EXPECT_FLOAT_EQ(render(0, 3), 0.0f);
    QMatrix4x4 bigTexture;
    // A scale of 100 asks for 10000 by 5000. The longer side is limited to 8192 and the shorter
    // one shrinks by the same factor, 0.8192, to 4096, which keeps the proportions.
    VectorImage::calculateRenderMatrix(QSize(100, 50), scaled(100), render, size, bigTexture);
    EXPECT_EQ(size, QSize(8192, 4096));
    // The texture matrix stretches the limited render back over the image.
    EXPECT_NEAR(bigTexture.map(QVector3D(1, 1, 0)).x(), 1.0, 1e-4);
    EXPECT_NEAR(bigTexture.map(QVector3D(1, 1, 0)).y(), 1.0, 1e-4);
}

TEST_F(VectorImageTest, RendersAreCachedByScaleAndHash)
{
    QMatrix4x4 t1, t2;
    const OpenGL::Texture first = image->frames(scaled(2, 300, 400), t1).first()->texture();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.size(), QSize(200, 100));
    EXPECT_EQ(image->frames(scaled(2, -5, 9), t2).first()->texture(), first) << "panning reuses the render";
    // The scales run upwards from 3.0 in steps of 0.1, each a new cache entry. Together they fill
    // the cache, which pushes out the render at scale 2.
    for (int i = 0; i < VectorImage::kMaxCachedImages; ++i) {
        QMatrix4x4 t;
        image->frames(scaled(3.0f + 0.1f * float(i)), t);
    }
    EXPECT_EQ(image->cachedImageCount(), VectorImage::kMaxCachedImages);
    QMatrix4x4 t3;
    EXPECT_NE(image->frames(scaled(2), t3).first()->texture(), first) << "evicted after ten other scales";
    QMatrix4x4 t4;
    const QMap<QString, QColor> overrides = {{QStringLiteral("left"), QColor(0, 255, 0)}};
    // Both sides use scale 2. If the hash were left out of the cache key, the second request would
    // get the recoloured render of the first one, or the other way round.
    EXPECT_NE(image->frames(scaled(2), t4, Oberline::Base::Hash(7), overrides).first()->texture(),
              image->frames(scaled(2), t4).first()->texture());
}

TEST_F(VectorImageTest, OverridesRecolourNamedAndNumberedParts)
{
    QMatrix4x4 t;
    const QMap<QString, QColor> overrides
        = {{QStringLiteral("left"), QColor(0, 255, 0)}, {QStringLiteral("3"), QColor(255, 255, 0)}};
    // The sampled points lie far from the colour border at x = 50, so the half pixel of panning
    // cannot change what they show.
    const QImage pixels
        = image->frames(scaled(1.0f, 0.5f, 0), t, Oberline::Base::Hash(1), overrides).first()->texture().toImage(false);
    ASSERT_FALSE(pixels.isNull());
    EXPECT_EQ(QColor(pixels.pixel(10, 25)).rgb(), qRgb(0, 255, 0));
    EXPECT_EQ(QColor(pixels.pixel(90, 25)).rgb(), qRgb(255, 255, 0));

    // Pre-order numbers: the scene 0, its layer 1, the rectangles 2 and 3.
    // The unnamed second one keeps its number as its name once asked (the
    // render above asked).
    const auto second = image->findShapeById(QStringLiteral("3"));
    ASSERT_TRUE(second);
    EXPECT_EQ(image->persistentShapeId(second), QStringLiteral("3"));
    EXPECT_EQ(second->name(), QStringLiteral("3"));
    EXPECT_EQ(image->findShapeById(QStringLiteral("3")), second);
}

TEST_F(VectorImageTest, PartsArePickedFromTheIndexImage)
{
    EXPECT_EQ(image->partIdAtPoint(10, 10), QStringLiteral("left"));
    EXPECT_EQ(image->partIdAtPoint(-1, 10), QString());
    // The width is 100, so the last column is 99 and x = 100 is already outside.
    EXPECT_EQ(image->partIdAtPoint(100, 10), QString());
    // The layer group is painted first and takes index 0.
    EXPECT_EQ(image->partIdToIndex(QStringLiteral("left")), 1);
    // An unknown name gives -1, since 0 is a real index. These indices are not the pre-order
    // numbers used as names elsewhere: there the scene counts too, and the left rectangle is 2.
    EXPECT_EQ(image->partIdToIndex(QStringLiteral("nothing")), -1);
}

// A view box away from the origin: its corner is the picture's corner.
TEST_F(VectorImageTest, ViewBoxOffTheOriginIsDrawnWhereTheFileSays)
{
    VectorImageSP shifted(new VectorImage());
    shifted->setSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" "
                    "viewBox=\"-100 -50 200 100\">"
                    "<rect id=\"left\" x=\"-100\" y=\"-50\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
                    "<rect id=\"right\" x=\"0\" y=\"-50\" width=\"100\" height=\"100\" fill=\"#0000ff\"/>"
                    "</svg>");
    ASSERT_EQ(shifted->width(), 200);
    ASSERT_EQ(shifted->height(), 100);
    QMatrix4x4 t;
    const QImage pixels = shifted->frames(scaled(1.0f), t).first()->texture().toImage(false);
    ASSERT_EQ(pixels.size(), QSize(200, 100));
    // Pixel x stands for x - 100 in the file's own units. Pixel 90 is therefore -10, still in the
    // left rectangle, and pixel 110 is 10, in the right one.
    EXPECT_EQ(QColor(pixels.pixel(10, 50)).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(QColor(pixels.pixel(90, 50)).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(QColor(pixels.pixel(110, 50)).rgb(), qRgb(0, 0, 255));
    EXPECT_EQ(QColor(pixels.pixel(190, 90)).rgb(), qRgb(0, 0, 255));
    // Picking uses the picture's pixels as well: (10, 10) is (-90, -40) in the file's units.
    EXPECT_EQ(shifted->partIdAtPoint(10, 10), QStringLiteral("left"));
    EXPECT_EQ(shifted->partIdAtPoint(190, 90), QStringLiteral("right"));
}

TEST_F(VectorImageTest, RecolouringIsWrittenOutOnTheCopyOnly)
{
    QSignalSpy changed(image.data(), &VectorImage::sceneChanged);
    VectorImageSP copy(image->clone(nullptr));
    copy->applyColorOverrides({{QStringLiteral("left"), QColor(0, 0, 0)}});
    const QByteArray written = copy->serializeToSvg();
    EXPECT_TRUE(written.contains("svg"));
    EXPECT_TRUE(written.contains("fill=\"rgb(0,0,0)\"")) << written.toStdString();
    EXPECT_FALSE(image->serializeToSvg().contains("fill=\"rgb(0,0,0)\"")) << "the original is unchanged";

    image->setSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\"/>");
    // Exactly one signal, from setSvg. Cloning and recolouring the copy must not have sent any
    // from the original.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(image->width(), 10);
    EXPECT_EQ(image->height(), 20);
}

namespace {

// The scene's own painting of the artwork, as the canvas shows its content.
QImage paintedByTheScene(const QByteArray &svg, const QSize &size)
{
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    Oberline::Linewright::SVGReader reader;
    reader.setDevice(&buffer);
    // The smart pointer takes over the scene returned by the reader. If nothing could be read it
    // is null, and the caller gets a fully transparent image.
    const Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Scene> scene(reader.readScene(false));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!scene)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(scene->transform());
    for (const auto &shape : scene->shapes())
        shape->paint(painter);
    return image;
}

// Along x, "under" covers 0 to 20, "a" 10 to 30 and "b" 20 to 40. Opacity belongs to the group, so
// where "a" and "b" overlap, "b" hides "a" completely before the result is made half transparent.
QByteArray halfOpaqueGroup(const char *fillOfA)
{
    // A half-opaque group of two overlapping rectangles over an opaque one.
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" viewBox=\"0 0 40 20\">"
                      "<rect id=\"under\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#0000ff\"/>"
                      "<g id=\"half\" opacity=\"0.5\">"
                      "<rect id=\"a\" x=\"10\" y=\"0\" width=\"20\" height=\"20\" fill=\"")
           + fillOfA
           + "\"/><rect id=\"b\" x=\"20\" y=\"0\" width=\"20\" height=\"20\" fill=\"#00ff00\"/>"
             "</g></svg>";
}

} // namespace

TEST_F(VectorImageTest, RecolouredArtworkPaintsEachShapeOnceAsTheSceneDoes)
{
    image->setSvg(halfOpaqueGroup("#ff0000"));
    const struct
    {
        const char *name;
        QMap<QString, QColor> overrides;
        QByteArray looksLike;
    } rows[] = {
        // Recoloured to the colours they have: the picture does not change.
        {"same colours",
         {{QStringLiteral("a"), QColor(255, 0, 0)}, {QStringLiteral("under"), QColor(0, 0, 255)}},
         halfOpaqueGroup("#ff0000")},
        {"a member recoloured", {{QStringLiteral("a"), QColor(0, 255, 0)}}, halfOpaqueGroup("#00ff00")},
    };
    // Raised for every row, so that a row cannot be served the render cached for the one before it
    // at the same scale.
    int hash = 10;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QImage reference = paintedByTheScene(row.looksLike, QSize(40, 20));
        QMatrix4x4 t;
        const QImage recoloured = image->frames(scaled(1.0f), t, Oberline::Base::Hash(++hash), row.overrides)
                                      .first()
                                      ->texture()
                                      .toImage(true)
                                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(recoloured.size(), reference.size());
        // One point for each combination: "under" alone, "under" below "a", "b" over "a", and "b"
        // alone. A shape painted twice at half opacity would show here as an alpha of about 191
        // instead of 128.
        for (const QPoint &point : {QPoint(5, 10), QPoint(15, 10), QPoint(25, 10), QPoint(35, 10)}) {
            SCOPED_TRACE(point.x());
            const QRgb want = reference.pixel(point);
            const QRgb got = recoloured.pixel(point);
            EXPECT_NEAR(qRed(got), qRed(want), 1);
            EXPECT_NEAR(qGreen(got), qGreen(want), 1);
            EXPECT_NEAR(qBlue(got), qBlue(want), 1);
            EXPECT_NEAR(qAlpha(got), qAlpha(want), 1);
        }
        EXPECT_LT(qAlpha(recoloured.pixel(35, 10)), 255) << "the group stays see-through";
    }
}

TEST_F(VectorImageTest, ArtworkDeclaredHugeIsDrawnAtTheSizeItIsShown)
{
    // Declares 10^8 pixels a side; the content is a 100-unit square.
    image->setSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000000\" height=\"100000000\" "
                  "viewBox=\"0 0 100 100\"><rect id=\"r\" width=\"100\" height=\"100\" fill=\"#ff0000\"/></svg>");
    ASSERT_EQ(image->width(), 100000000);
    // The declared size is square, so both sides meet the limit.
    EXPECT_EQ(image->naturalRenderSize(), QSize(VectorImage::kMaxRenderSide, VectorImage::kMaxRenderSide));

    // A matrix from the natural box to 200 output pixels gives a render of
    // 200, not one of the limit.
    const float toShown = 200.0f / float(VectorImage::kMaxRenderSide);
    const quint64 before = OpenGL::Texture::statistics().totalBytes;
    // The hash is the same in every turn and only the scale changes, which alone must make a new
    // entry. With ten turns the factor runs from 1.00 to 1.09, giving sides of 200 to 218.
    for (int i = 0; i < VectorImage::kMaxCachedImages; ++i) {
        QMatrix4x4 t;
        const OpenGL::Texture texture
            = image
                  ->frames(scaled(toShown * (1.0f + 0.01f * float(i))), t, Oberline::Base::Hash(1),
                           {{QStringLiteral("r"), QColor(0, 0, 255)}})
                  .first()
                  ->texture();
        ASSERT_TRUE(texture.isValid());
        EXPECT_LE(texture.width(), 220);
    }
    // Ten cached renders of about 200 to 220 squared, counted as textures.
    EXPECT_LT(OpenGL::Texture::statistics().totalBytes - before, quint64(10 * 220 * 220 * 4));
    EXPECT_EQ(image->cachedImageCount(), VectorImage::kMaxCachedImages);

    // An ordinary size is its own natural size.
    image->setSvg(kArtwork);
    EXPECT_EQ(image->naturalRenderSize(), QSize(100, 50));
}
