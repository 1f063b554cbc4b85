/*
 * Checks the texture asset of the model: thumbnails, visible bounds, raw data accounting and
 * change signals. Pixels enter as a QImage wrapped in an OpenGL::Texture, which setTexture or a
 * TextureFrame takes over; the results are read back as rectangles, icons or byte counts. Settings
 * and MemoryManager are singletons, so a test that needs one creates it before the texture and
 * destroys it at the end.
 */
#include "GLTestSupport.h"

#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/base/Texture.h"

#include <QSignalSpy>

#include <cmath>

using Hueloom::TextureFrame;
using Hueloom::TextureFrameSP;

namespace {

class TextureAssetTest : public GLTest::GLFixture
{ };

// One colour throughout means that scaling cannot change a pixel, so any difference in a thumbnail
// comes from the colour conversion.
OpenGL::Texture flatTexture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return OpenGL::Texture(QStringLiteral("flat"), image, true);
}

} // namespace

// The longer side becomes 128 and the shorter one is scaled and cut to an integer: 100 x 300 gives
// 100 * 128 / 300 = 42.67, hence 42, and 3000 x 1 gives a height of 0. A zero side on input yields
// the invalid QSize().
TEST(TextureThumbnailSize, LongerSideIs128AndTheAspectStays)
{
    const std::pair<QSize, QSize> rows[] = {{{1024, 512}, {128, 64}}, {{100, 300}, {42, 128}}, {{128, 128}, {128, 128}},
                                            {{3000, 1}, {128, 0}},    {{0, 10}, QSize()},      {{10, 0}, QSize()}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.first.width());
        EXPECT_EQ(Hueloom::Texture::thumbnailSize(row.first.width(), row.first.height()), row.second);
    }
}

TEST_F(TextureAssetTest, AlphaMapBoundsCoverTheVisiblePixels)
{
    struct Row
    {
        const char *label;
        QList<QPoint> visible;
        QRect bounds;
    };
    // A QRect built from two points includes both, so (3, 2) to (7, 9) is 5 x 8 pixels. With
    // nothing visible the result is the 2 x 2 rectangle at the origin, which differs from the 1 x
    // 1 of a lone visible origin.
    const Row rows[] = {
        {"nothing visible", {}, QRect(QPoint(0, 0), QPoint(1, 1))},
        {"only the origin", {QPoint(0, 0)}, QRect(0, 0, 1, 1)},
        {"two corners", {QPoint(3, 2), QPoint(7, 9)}, QRect(QPoint(3, 2), QPoint(7, 9))},
        {"one row", {QPoint(2, 5), QPoint(6, 5)}, QRect(QPoint(2, 5), QPoint(6, 5))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        QImage image(12, 11, QImage::Format_ARGB32);
        // White with alpha 0, and visible points in black with alpha 1, so the bounds can follow
        // from alpha alone and the smallest non-zero alpha already counts.
        image.fill(qRgba(255, 255, 255, 0));
        for (const QPoint &point : row.visible)
            image.setPixel(point, qRgba(0, 0, 0, 1));
        const TextureFrameSP frame(new TextureFrame(OpenGL::Texture(QStringLiteral("alpha"), image, true), 0));
        EXPECT_EQ(frame->alphaMapBounds(), row.bounds);
        EXPECT_EQ(frame->alphaMapBounds(), row.bounds); // cached
    }
    // A frame without a texture has a null rectangle, unlike a transparent one.
    EXPECT_TRUE(TextureFrame().alphaMapBounds().isNull());
}

TEST_F(TextureAssetTest, ThumbnailsShowTheTextureInTheDisplayColourSpace)
{
    // The thumbnail depends on the display colour space held in the settings, so they have to
    // exist first.
    Hueloom::Settings::CreateSingleton();
    const QRgb colour = qRgba(200, 100, 50, 128);
    Hueloom::ObjectPointer<Hueloom::Texture> texture(new Hueloom::Texture());
    texture->setTexture(flatTexture(256, 128, colour));
    EXPECT_EQ(texture->size(), QSize(256, 128));

    // Attached after setTexture, so a signal sent by that call is not counted.
    QSignalSpy changes(texture.data(), &Hueloom::Object::thumbnailChanged);
    struct Row
    {
        const char *label;
        Hueloom::Colors::ColorSpace space;
    };
    for (const Row &row : {Row{"sRGB shows the pixels", Hueloom::Colors::sRGB},
                           Row{"Linear decodes the curve but not alpha", Hueloom::Colors::Linear}}) {
        SCOPED_TRACE(row.label);
        // The second row changes the space after a thumbnail has been built, which makes that
        // thumbnail out of date.
        Hueloom::Settings::Instance().setDisplayColorSpace(row.space);
        const QImage image
            = texture->thumbnail().pixmap(QSize(128, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(128, 64));
        const QRgb pixel = image.pixel(64, 32);
        // The sRGB curve undone: 200 / 255 = 0.784 becomes about 0.578, or 147 of 255. The
        // tolerance of 1 leaves room for rounding in the pixmap's format conversions.
        auto decoded = [&](int value) {
            const double v = value / 255.0;
            const double linear = v < 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            return row.space == Hueloom::Colors::sRGB ? double(value) : linear * 255.0;
        };
        EXPECT_NEAR(qRed(pixel), decoded(200), 1.0);
        EXPECT_NEAR(qGreen(pixel), decoded(100), 1.0);
        EXPECT_NEAR(qBlue(pixel), decoded(50), 1.0);
        EXPECT_NEAR(qAlpha(pixel), 128, 1.0);
    }
    // The first thumbnail was not announced; the rebuild for the new colour space was.
    EXPECT_EQ(changes.count(), 1);
    Hueloom::Settings::DestroySingleton();
}

TEST_F(TextureAssetTest, WithoutFramesThereIsAPlaceholder)
{
    Hueloom::ObjectPointer<Hueloom::Texture> texture(new Hueloom::Texture());
    EXPECT_TRUE(texture->texture().isNull());
    EXPECT_EQ(texture->width(), 0);
    // value(0) gives an invalid size instead of failing when the icon has no sizes.
    EXPECT_EQ(texture->thumbnail().availableSizes().value(0), QSize(48, 48));
}

TEST_F(TextureAssetTest, RawDataIsReservedWithTheMemoryManager)
{
    Hueloom::MemoryManager::CreateSingleton();
    Hueloom::MemoryManager &manager = Hueloom::MemoryManager::Instance();
    // Everything is measured against this level, so memory already counted elsewhere does not
    // matter.
    const qint64 before = manager.ramInUse();
    {
        Hueloom::ObjectPointer<Hueloom::Texture> texture(new Hueloom::Texture());
        texture->setRawData(QByteArray(1000, 'x'));
        EXPECT_EQ(manager.ramInUse() - before, 1000);
        texture->setRawData(QByteArray(1000, 'y'));
        // Replacing 1000 bytes by another 1000 leaves the count as it was: the old reservation is
        // given back.
        EXPECT_EQ(manager.ramInUse() - before, 1000);
        texture->setTexture(flatTexture(4, 4, qRgb(1, 2, 3)));
        Hueloom::ObjectPointer<Hueloom::Texture> copy(texture->clone(nullptr));
        // Twice 1000 bytes of raw data. The clone is counted in full, while the pixels of the 4 x
        // 4 texture, whose handle both share, add nothing here.
        EXPECT_EQ(manager.ramInUse() - before, 2000);
        EXPECT_EQ(copy->texture(), texture->texture());
        EXPECT_EQ(copy->rawData(), QByteArray(1000, 'y'));
        EXPECT_TRUE(copy->isSaved());
    }
    // Both textures went out of scope above and gave back their reservations; the manager is
    // destroyed after that.
    EXPECT_EQ(manager.ramInUse(), before);
    Hueloom::MemoryManager::DestroySingleton();
}

TEST_F(TextureAssetTest, SettersNotifyOnlyOnChange)
{
    Hueloom::ObjectPointer<Hueloom::Texture> texture(new Hueloom::Texture());
    QSignalSpy names(texture.data(), &Hueloom::Texture::filenameChanged);
    QSignalSpy states(texture.data(), &Hueloom::Texture::referencingStateChanged);
    texture->setFilename(QStringLiteral("a.png"));
    // The repeated value must not emit again; the same holds for the state below.
    texture->setFilename(QStringLiteral("a.png"));
    texture->setReferencingState(Hueloom::kReferenceUpToDate);
    texture->setReferencingState(Hueloom::kReferenceUpToDate);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(texture->referenceState(), Hueloom::kReferenceUpToDate);
    const Oberline::Base::Hash first = texture->hash();
    texture->setTexture(flatTexture(2, 2, qRgb(0, 0, 0)));
    // The hash covers the texture, so replacing the pixels has to change it.
    EXPECT_NE(texture->hash(), first);
}
