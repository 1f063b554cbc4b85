// The viewport asks a 3D item for its picture at the size it is shown; a
// render made smaller must look as the full one reduced, and exports still
// get the full one.
#include "SlxItemFixture.h"

#include "model/canvas/items/oboutputquality.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <algorithm>
#include <cstdlib>

using namespace SlxTest;

namespace {

using SlxItemShownSizeTest = SlxTest::SlxItemFixture;

QMatrix4x4 shownAt(float scale, float x = 0.0f, float y = 0.0f)
{
    QMatrix4x4 matrix;
    matrix.translate(x, y);
    matrix.scale(scale, scale, 1.0f);
    return matrix;
}

// The largest channel difference between each pixel of small and the mean
// of the block of big it covers.
int worstBlockDifference(const QImage &small, const QImage &big)
{
    const int fx = big.width() / small.width();
    const int fy = big.height() / small.height();
    int worst = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < fy; ++dy) {
                for (int dx = 0; dx < fx; ++dx) {
                    const QRgb p = big.pixel(x * fx + dx, y * fy + dy);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    sum[3] += qAlpha(p);
                }
            }
            const QRgb s = small.pixel(x, y);
            const int n = fx * fy;
            const int own[4] = {qRed(s), qGreen(s), qBlue(s), qAlpha(s)};
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(own[c] - (sum[c] + n / 2) / n));
        }
    }
    return worst;
}

} // namespace

TEST_F(SlxItemShownSizeTest, TheViewportRendersAtTheShownSizeKeepsItForAPanAndExportsStayFull)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const SlxItemStateSP state = stateOf(card->workingVariation(), item);
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("1"), swatch(0)));
    ASSERT_TRUE(state->setColorForPartId(QStringLiteral("2"), swatch(2)));
    OpenGL::ScopedGLContext context;

    QMatrix4x4 textureMatrix;
    const OpenGL::Texture half = state->texture(shownAt(0.5f), textureMatrix, OutputQualityDisplay);
    ASSERT_TRUE(half.isValid());
    EXPECT_EQ(half.size(), kSize / 2);
    EXPECT_EQ(textureMatrix, QMatrix4x4()) << "a render of whole pixels fills the item";
    const QImage small = half.toImage(false).convertToFormat(QImage::Format_ARGB32);

    // A pan shows it at the same size: the render is kept.
    QMatrix4x4 pannedMatrix;
    EXPECT_EQ(state->texture(shownAt(0.5f, 37.0f, -11.0f), pannedMatrix, OutputQualityDisplay), half);

    // Exports render the project's size even with the small render kept.
    QMatrix4x4 exportMatrix;
    const OpenGL::Texture full = state->texture(QMatrix4x4(), exportMatrix, OutputQualityExport);
    ASSERT_TRUE(full.isValid());
    EXPECT_EQ(full.size(), kSize);
    EXPECT_EQ(exportMatrix, QMatrix4x4());
    const QImage big = full.toImage(false).convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(qRed(big.pixel(2, 8)), 200) << "the left part shows its red swatch";
    EXPECT_GT(qBlue(big.pixel(30, 8)), 200) << "the right part shows its blue swatch";
    EXPECT_LE(worstBlockDifference(small, big), 1) << "the smaller render is not the full one reduced";

    // Shown at a size of no whole pixels: rounded up, and the matrix lays
    // the render's covered part on the item.
    QMatrix4x4 oddMatrix;
    const OpenGL::Texture odd = state->texture(shownAt(0.4f), oddMatrix, OutputQualityDisplay);
    ASSERT_TRUE(odd.isValid());
    EXPECT_EQ(odd.size(), QSize(13, 7));
    const QVector3D corner = oddMatrix.map(QVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(corner.x(), 12.8f / 13.0f, 1e-4f);
    EXPECT_NEAR(corner.y(), 1.0f - 6.4f / 7.0f, 1e-4f);

    // Zoomed in past the project's size, the full render is shown.
    QMatrix4x4 zoomedMatrix;
    const OpenGL::Texture zoomed = state->texture(shownAt(3.0f), zoomedMatrix, OutputQualityDisplay);
    ASSERT_TRUE(zoomed.isValid());
    EXPECT_EQ(zoomed.size(), kSize);
    EXPECT_EQ(zoomedMatrix, QMatrix4x4());
    EXPECT_EQ(worstBlockDifference(zoomed.toImage(false).convertToFormat(QImage::Format_ARGB32), big), 0);
}
