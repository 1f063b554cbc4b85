#include "base/Settings.h"
#include "model/base/Swatch.h"
#include "model/slx/Material.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace Hueloom;
using namespace Hueloom::Solum;

namespace {

int toSRgb8(double linear)
{
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    return int(std::lround(encoded * 255.0));
}

class MaterialThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("MaterialThumbnailTest"));
        Settings::CreateSingleton();
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        m_scope = std::make_unique<OpenGL::ScopedGLContext>();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
    }
    void TearDown() override
    {
        m_scope.reset();
        Settings::DestroySingleton();
    }

    static QImage picture(const Material &material)
    {
        return material.thumbnail().pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<OpenGL::ScopedGLContext> m_scope;
};

} // namespace

TEST_F(MaterialThumbnailTest, ShadedSphereInTheMaterialsColour)
{
    Material material;
    material.setColor(QColor::fromRgbF(0.2, 0.4, 0.8));
    material.setDiffuse(0.5f);
    const QImage image = picture(material);
    ASSERT_EQ(image.size(), QSize(64, 64));
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("material-thumbnail.png")));

    // The sphere's front faces the viewer: base colour times diffuse, shown
    // in sRGB, fully opaque.
    const QColor centre = image.pixelColor(32, 32);
    EXPECT_NEAR(centre.red(), toSRgb8(0.1), 2);
    EXPECT_NEAR(centre.green(), toSRgb8(0.2), 2);
    EXPECT_NEAR(centre.blue(), toSRgb8(0.4), 2);
    EXPECT_EQ(centre.alpha(), 255);
    for (const QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63), QPoint(3, 5)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << "outside the disc";
}

TEST_F(MaterialThumbnailTest, RedrawnOnlyWhenTheHashChanges)
{
    Material material;
    QSignalSpy thumbnail(&material, &Object::thumbnailChanged);
    const QImage first = picture(material);
    EXPECT_EQ(thumbnail.count(), 0) << "the first picture is not announced";
    material.setSwatchEditable(true);
    material.setClonedFromID(4);
    material.thumbnail();
    EXPECT_EQ(thumbnail.count(), 0);
    material.setColor(Qt::red);
    const QImage red = picture(material);
    EXPECT_EQ(thumbnail.count(), 1);
    EXPECT_NE(first, red);
}

TEST_F(MaterialThumbnailTest, SwatchLinkedMaterialsAreMarked)
{
    Material plain;
    plain.setColor(Qt::black);
    Material linked;
    const SwatchSP swatch(new Swatch(QColor(Qt::black)));
    linked.setSwatch(swatch.data());
    const QImage a = picture(plain);
    const QImage b = picture(linked);
    int marked = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QColor c = b.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60 && a.pixelColor(x, y).red() < 60)
                ++marked;
        }
    }
    EXPECT_GT(marked, 50) << "a red L over the black sphere";
}
