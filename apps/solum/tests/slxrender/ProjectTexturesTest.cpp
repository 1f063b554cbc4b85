/*
 * Checks what a project derives from its loaded passes: the part under a point, the picture of
 * identifiers, the bounds of the alpha pass and the largest depth, and also how loading on the job
 * worker is started and waited for. Passes are written first, then loaded, then queried. The
 * bounds and depth tests open a second project on the same file, because the first has by then
 * answered without the pass.
 */
#include "SlxRenderFixture.h"

#include "base/AsyncJobManager.h"
#include "renderer/slx/ProjectRenderer.h"

#include <QVector2D>
#include <qfloat16.h>

#include <cstring>

using namespace SlxRenderTest;

namespace {

class ProjectTexturesTest : public SlxRenderFixture
{
protected:
    // Parts covering one pixel each, row by row over the frame.
    void buildGrid(const QSize &size, int count)
    {
        setSize(size);
        for (int i = 0; i < count; ++i) {
            PartSP part = addPart(QString::number(i + 1));
            // Part i covers column i % width of row i / width, rows from the top: in a frame 20
            // wide, i 299 lands on (19, 14).
            const int px = i % size.width();
            const int py = i / size.width();
            writePartPass(part, QStringLiteral("UV"), paintImage(size, [=](int x, int y) {
                              return x == px && y == py ? qRgba(10, 10, 0, 255) : 0;
                          }));
        }
        look();
    }
};

} // namespace

TEST_F(ProjectTexturesTest, PartAtPointReadsTheFullWidthIdentifiers)
{
    // 20 x 15 gives each of the 300 parts its own pixel, and identifiers above 255 no longer fit
    // in one colour channel.
    const QSize size(20, 15);
    buildGrid(size, 300);
    ASSERT_TRUE(project->initializeTexturesForRendering(true, nullptr));
    for (int i = 0; i < 300; ++i) {
        const PartSP part = project->partAtPoint(QVector2D(float(i % 20), float(i / 20)));
        ASSERT_TRUE(part) << i;
        EXPECT_EQ(part.data(), project->parts()[i].data()) << i;
    }
    // Valid columns run from 0 to 19, so -1 and 20 are the first ones outside on either side.
    EXPECT_FALSE(project->partAtPoint(QVector2D(-1.0f, 3.0f)));
    EXPECT_FALSE(project->partAtPoint(QVector2D(20.0f, 3.0f)));
    EXPECT_FALSE(project->partAtPoint(QVector2D(3.0f, 3.0f), static_cast<const Look *>(nullptr)).isNull());
    const QImage ids = project->objectIDImage();
    EXPECT_EQ(ids.size(), size);
    // Identifiers start at 1: pixel (19, 14) is 14 * 20 + 19 + 1 = 300.
    EXPECT_EQ(ProjectRenderer::objectIndexFromPixel(ids.pixel(19, 14)), 300);
}

TEST_F(ProjectTexturesTest, TexturesLoadOnTheJobWorkerOncePerViewAndFrame)
{
    buildGrid(QSize(8, 4), 3);
    // The job manager is destroyed at the end only if it was created here, so one that existed
    // before is left alone.
    const bool ownManager = !AsyncJobManager::InstancePtr();
    if (ownManager)
        AsyncJobManager::CreateSingleton();
    // With false the call returns at once, and its result says whether the textures are ready.
    // With true it waits for the load, after which the call with false succeeds too.
    EXPECT_FALSE(project->initializeTexturesForRendering(false, nullptr));
    EXPECT_TRUE(project->objectIDImage().isNull()) << "no identifiers while the textures load";
    EXPECT_TRUE(project->initializeTexturesForRendering(true, nullptr));
    EXPECT_FALSE(project->isAsyncLoadInProgress());
    EXPECT_TRUE(project->initializeTexturesForRendering(false, nullptr));
    // Another frame needs its frame passes only.
    project->setCurrentFrame(8);
    EXPECT_TRUE(project->initializeTexturesForRendering(true, nullptr));
    EXPECT_TRUE(project->initializeTexturesForRendering(false, nullptr));
    if (ownManager)
        AsyncJobManager::DestroySingleton();
}

TEST_F(ProjectTexturesTest, AlphaMapBoundsAreTheVisiblePixelsInImageCoordinates)
{
    setSize(QSize(16, 8));
    EXPECT_EQ(project->alphaMapBounds(), QRect(0, 0, 16, 8)) << "no alpha pass: the whole frame";

    ProjectSP other(new Project());
    other->setProjectFile(new SqlProjectFile(path));
    QString error;
    ASSERT_TRUE(other->projectFile()->open(&error, true));
    other->setSize(QSize(16, 8));
    other->setViews({view});
    writeViewPass(QStringLiteral("Alpha"), paintImage(QSize(16, 8), [](int x, int y) {
                      return x >= 3 && x <= 9 && y >= 2 && y <= 5 ? qRgba(255, 0, 0, 255) : 0;
                  }));
    // Both corners are inside, and rows count from the top here, unlike in a texture's data
    // window.
    EXPECT_EQ(other->alphaMapBounds(), QRect(QPoint(3, 2), QPoint(9, 5)));
}

TEST_F(ProjectTexturesTest, MaxDepthComesFromTheHalfFloatDepthPass)
{
    setSize(QSize(4, 4));
    EXPECT_EQ(project->calculateMaxDepth(), 1.0f) << "no depth pass";

    ProjectSP deep(new Project());
    deep->setProjectFile(new SqlProjectFile(path));
    QString error;
    ASSERT_TRUE(deep->projectFile()->open(&error, true));
    deep->setSize(QSize(4, 4));
    deep->setViews({view});
    QImage depth(4, 4, QImage::Format_RGBA64);
    depth.fill(Qt::black);
    // Copies the bits of the half float unchanged into an integer, since a 16-bit channel given
    // the number itself would lose its fraction.
    const auto half = [](float value) {
        const qfloat16 h(value);
        quint16 bits = 0;
        std::memcpy(static_cast<void *>(&bits), static_cast<const void *>(&h), sizeof(bits));
        return bits;
    };
    for (int y = 0; y < 4; ++y) {
        QRgba64 *line = reinterpret_cast<QRgba64 *>(depth.scanLine(y));
        for (int x = 0; x < 4; ++x)
            line[x] = QRgba64::fromRgba64(half(0.5f + float(x + y)), 0, 0, 0xffff);
    }
    // Marks the channels as half floats, and must be set before the picture is written.
    depth.setText(QStringLiteral("Is Half Float"), QStringLiteral("1"));
    writeViewPass(QStringLiteral("Depth"), depth, 7);
    EXPECT_FLOAT_EQ(deep->calculateMaxDepth(), 6.5f);
    // Computed once.
    EXPECT_FLOAT_EQ(deep->maxDepthEnsureValid(), 6.5f);
}
