// Morphological anti-aliasing on real GL: the built-in tables, 1x on aliased
// edges, the inputs it lets go, the fall-back to 1x and the T2x history.
#include "RenderPassTestSupport.h"

#include "gl/SMAATables.h"
#include "gl/TextureManager.h"
#include "gl/TexturePool.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/SMAARenderPass.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QMatrix4x4>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Oberline::Zel;

namespace {

enum Port
{
    Viewport = 0,
    Frame,
    Mode,
    Transparency,
    Predicate,
    Depth,
    Velocity,
    Camera,
    Projection,
    Jitter
};

const int kSize = 64;

using Image = std::vector<QVector4D>;

Image paint(int width, int height, const std::function<bool(int, int)> &inside, float alpha = 1.0f)
{
    Image pixels(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = inside(x, y) ? QVector4D(1, 1, 1, alpha) : QVector4D(0, 0, 0, alpha);
    return pixels;
}

// Pooled, as frames reach the pass from a renderer: one reference for the pass.
Texture *pooledFrame(const Image &pixels, int width, int height)
{
    Texture *texture = TextureManager::Instance().tempTexture(RGBA32F, width, height, 1, 1);
    AutoBinder binder(texture);
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    return texture;
}

Texture *pooledDepth(float depth, int width, int height)
{
    Texture *texture = TextureManager::Instance().tempTexture(DEPTH32F, width, height, 1, 1);
    const std::vector<float> depths(size_t(width * height), depth);
    AutoBinder binder(texture);
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    return texture;
}

int references(Texture *texture)
{
    return TextureManager::Instance().texturePool().refCount(texture);
}

Image readAndRelease(const QVariant &output)
{
    Texture *texture = portTexture(output);
    if (!texture)
        return {};
    Image pixels = readTexture(texture);
    TextureManager::Instance().releaseTempTextureRef(texture, 1);
    return pixels;
}

void saveImage(const Image &pixels, int width, int height, const QString &name)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = qBound(0, int(std::lround(pixels[size_t(y * width + x)].x() * 255.0f)), 255);
            image.setPixel(x, height - 1 - y, qRgb(v, v, v));
        }
    // Four times larger, so single pixels can be seen.
    image = image.scaled(width * 4, height * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/smaa-") + name + QStringLiteral(".png"));
}

// Neighbours (either axis) that jump by more than three quarters.
int hardSteps(const Image &image, int width, int height)
{
    int steps = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float v = image[size_t(y * width + x)].x();
            if (x > 0)
                steps += std::abs(v - image[size_t(y * width + x - 1)].x()) > 0.75f;
            if (y > 0)
                steps += std::abs(v - image[size_t((y - 1) * width + x)].x()) > 0.75f;
        }
    return steps;
}

// Pixels whose 5 x 5 neighbourhood is one colour.
bool flatAround(const Image &image, int width, int height, int x, int y)
{
    const float v = image[size_t(y * width + x)].x();
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int nx = qBound(0, x + dx, width - 1);
            const int ny = qBound(0, y + dy, height - 1);
            if (image[size_t(ny * width + nx)].x() != v)
                return false;
        }
    return true;
}

struct Driver
{
    SMAARenderPass &pass;
    int width = kSize;
    int height = kSize;

    Image frame(const Image &pixels, int mode, Texture *depth = nullptr, const QVariant &jitter = QVariant(),
                const QMatrix4x4 &camera = QMatrix4x4(), bool transparency = false)
    {
        pass.setInput(Viewport, QRect(0, 0, width, height));
        pass.setInput(Frame, textureValue(pooledFrame(pixels, width, height)));
        pass.setInput(Mode, mode);
        pass.setInput(Transparency, transparency);
        pass.setInput(Depth, depth ? textureValue(depth) : QVariant());
        pass.setInput(Camera, camera);
        pass.setInput(Jitter, jitter);
        pass.start(nullptr);
        return readAndRelease(pass.output(0));
    }
};

} // namespace

// The tables are the published ones, byte for byte.
TEST(SMAATablesTest, TablesAreThePublishedOnes)
{
    const auto sha256 = [](const std::vector<std::uint8_t> &table) {
        return QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(table.data()), int(table.size())),
                                        QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    };
    ASSERT_EQ(smaaAreaTable().size(), size_t(160 * 560 * 2));
    ASSERT_EQ(smaaSearchTable().size(), size_t(64 * 16));
    EXPECT_EQ(sha256(smaaAreaTable()), "35065cef2a02cabcad711d6bf430239ae64e27d71c4e4fa06f29cce2c992f0d2");
    EXPECT_EQ(sha256(smaaSearchTable()), "3694eae5e9d44b8ebb4415a13f8c7b94dc08a2fc86658434d771c4610fe5744d");
}

using SMAAPassTest = RenderPassFixture;

// Shallow, diagonal and steep aliased edges: 1x leaves fewer hard steps, gives
// the edge intermediate values, and changes nothing in flat areas.
TEST_F(SMAAPassTest, OneXSoftensAliasedEdgesAndLeavesFlatAreas)
{
    struct Case
    {
        const char *name;
        std::function<bool(int, int)> inside;
    } cases[] = {
        {"shallow", [](int x, int y) { return float(y) > 20.0f + float(x) / 5.0f; }},
        {"diagonal", [](int x, int y) { return x + y > 60; }},
        {"steep", [](int x, int y) { return float(x) > 10.0f + float(y) / 4.0f; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Image pixels = paint(kSize, kSize, c.inside);
        SMAARenderPass pass;
        pass.setup(nullptr);
        pass.setNumOutputUsers(0, 1);
        const Image out = Driver{pass}.frame(pixels, 0);
        ASSERT_EQ(out.size(), pixels.size());
        saveImage(pixels, kSize, kSize, QString::fromLatin1(c.name) + QStringLiteral("-input"));
        saveImage(out, kSize, kSize, QString::fromLatin1(c.name) + QStringLiteral("-1x"));

        const int before = hardSteps(pixels, kSize, kSize);
        const int after = hardSteps(out, kSize, kSize);
        EXPECT_LT(after * 4, before * 3) << before << " hard steps before, " << after << " after";
        int between = 0;
        for (const QVector4D &p : out)
            between += p.x() > 0.05f && p.x() < 0.95f;
        EXPECT_GT(between, kSize / 2);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (flatAround(pixels, kSize, kSize, x, y)) {
                    ASSERT_EQ(out[size_t(y * kSize + x)], pixels[size_t(y * kSize + x)]) << x << ", " << y;
                }
            }
    }
}

// Without jitter (no sub-sample offset), computed on the CPU by the method's
// rules. A staircase of runs eight pixels long is revectorised into the line
// through the middles of its steps: each pixel beside it ends with the share
// of its square on the white side of that line. An unbroken 45 degree
// staircase, longer than the diagonal search both ways (pattern 0 at 16 and
// 15 steps), blends each white step pixel with the black pixel above it by
// the area table's diagonal coverage for that pattern and distance.
TEST_F(SMAAPassTest, OneXBlendsStraightAndDiagonalStepsAsTheRulesSay)
{
    SMAARenderPass pass;
    pass.setup(nullptr);
    pass.setNumOutputUsers(0, 1);
    Driver run{pass};
    const auto at = [](const Image &image, int x, int y) { return image[size_t(y * kSize + x)].x(); };

    {
        SCOPED_TRACE("straight");
        const Image pixels = paint(kSize, kSize, [](int x, int y) { return y >= 24 + x / 8; });
        const Image out = run.frame(pixels, 0, nullptr, -1);
        ASSERT_EQ(out.size(), pixels.size());
        saveImage(out, kSize, kSize, QStringLiteral("staircase-1x"));
        // The runs touching the image's sides end in no step; leave them out.
        int blended = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 8; x < 56; ++x) {
                const int samples = 256;
                float white = 0.0f;
                for (int s = 0; s < samples; ++s) {
                    const float line = 23.5f + (float(x) + (float(s) + 0.5f) / float(samples)) / 8.0f;
                    white += std::min(std::max(float(y + 1) - std::max(float(y), line), 0.0f), 1.0f);
                }
                const float expected = white / float(samples);
                blended += expected > 0.01f && expected < 0.99f;
                ASSERT_NEAR(at(out, x, y), expected, 0.03f) << x << ", " << y;
            }
        // One pixel a column lies across the line.
        EXPECT_EQ(blended, 48);
    }
    {
        SCOPED_TRACE("diagonal");
        const Image pixels = paint(kSize, kSize, [](int x, int y) { return x + y >= 61; });
        const Image out = run.frame(pixels, 0, nullptr, -1);
        saveImage(out, kSize, kSize, QStringLiteral("diagonal-1x"));
        const std::vector<std::uint8_t> &area = smaaAreaTable();
        const size_t cell = size_t((15 * 160 + 80 + 16) * 2);
        const float takes = float(area[cell]) / 255.0f;
        const float gives = float(area[cell + 1]) / 255.0f;
        ASSERT_GT(takes, 0.2f);
        for (int x = 20; x < 42; ++x) {
            const int y = 61 - x;
            EXPECT_NEAR(at(out, x, y), 1.0f - takes, 0.02f) << x << ", " << y;
            EXPECT_NEAR(at(out, x, y - 1), gives, 0.02f) << x << ", " << y - 1;
            EXPECT_EQ(at(out, x, y + 1), 1.0f) << x << ", " << y + 1;
            EXPECT_EQ(at(out, x, y - 2), 0.0f) << x << ", " << y - 2;
        }
    }
}

// Each texture input goes back once, whether the frame is missing (empty
// output) or present in 1x, where the velocity input goes unused.
TEST_F(SMAAPassTest, EveryTextureInputIsHandedBackOnce)
{
    TextureManager &pool = TextureManager::Instance();
    for (bool withFrame : {false, true}) {
        SCOPED_TRACE(withFrame ? "1x frame" : "no frame");
        Texture *predicate = pooledFrame(Image(16, QVector4D()), 4, 4);
        Texture *depth = pooledDepth(0.5f, 4, 4);
        Texture *velocity = pool.tempTexture(RG16F, 4, 4, 1, 1);
        Texture *frame = pooledFrame(Image(16, QVector4D(1, 1, 1, 1)), 4, 4);
        for (Texture *t : {predicate, depth, velocity, frame})
            pool.addTempTextureRef(t, 1);

        SMAARenderPass pass;
        pass.setNumOutputUsers(0, 1);
        pass.setInput(Viewport, QRect(0, 0, 4, 4));
        pass.setInput(Frame, withFrame ? textureValue(frame) : QVariant());
        pass.setInput(Mode, withFrame ? 0 : 1);
        pass.setInput(Predicate, textureValue(predicate));
        pass.setInput(Depth, textureValue(depth));
        pass.setInput(Velocity, textureValue(velocity));
        pass.start(nullptr);
        EXPECT_EQ(pass.output(0).isValid(), withFrame);
        const Image out = readAndRelease(pass.output(0));
        if (withFrame) {
            EXPECT_EQ(out, Image(16, QVector4D(1, 1, 1, 1)));
        }
        for (Texture *t : {predicate, depth, velocity})
            EXPECT_EQ(references(t), 1);
        EXPECT_EQ(references(frame), withFrame ? 1 : 2);
        for (Texture *t : {predicate, depth, velocity, frame})
            pool.releaseTempTextureRef(t, references(t));
    }
}

// A faint staircase (contrast 0.08) passes the plain threshold of 0.05; with
// predication it needs a step in the predicate as well.
TEST_F(SMAAPassTest, PredicationRaisesTheThresholdAwayFromPredicateEdges)
{
    const auto inside = [](int x, int y) { return x + 3 * y > 90; };
    Image faint = paint(kSize, kSize, inside);
    for (QVector4D &p : faint)
        p = p.x() > 0.5f ? QVector4D(0.54f, 0.54f, 0.54f, 1.0f) : QVector4D(0.46f, 0.46f, 0.46f, 1.0f);
    const Image flat(size_t(kSize * kSize), QVector4D(0.3f, 0.3f, 0.3f, 1.0f));

    struct Case
    {
        const char *name;
        const Image *predicate;
        bool changes;
    } cases[] = {
        {"no predication", nullptr, true},
        {"flat predicate", &flat, false},
        {"predicate with the same step", nullptr, true},
    };
    const Image steps = paint(kSize, kSize, inside);
    cases[2].predicate = &steps;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SMAARenderPass pass;
        pass.setNumOutputUsers(0, 1);
        if (c.predicate)
            pass.setInput(Predicate, textureValue(pooledFrame(*c.predicate, kSize, kSize)));
        const Image out = Driver{pass}.frame(faint, 0);
        ASSERT_EQ(out.size(), faint.size());
        int changed = 0;
        for (size_t i = 0; i < out.size(); ++i)
            changed += std::abs(out[i].x() - faint[i].x()) > 1.5f / 255.0f;
        if (c.changes) {
            EXPECT_GT(changed, kSize / 2);
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

// T2x without depth or velocity is 1x for that frame; with depth the first
// frame resolves with itself: the blended colour, alpha 1 unless transparency
// keeps the frame's. Nothing stays borrowed but the history.
TEST_F(SMAAPassTest, TwoXFallsBackWithoutMotionAndStartsFromItsOwnFrame)
{
    TextureManager &pool = TextureManager::Instance();
    const Image pixels = paint(
        kSize, kSize, [](int x, int y) { return x + 2 * y > 70; }, 0.5f);
    SMAARenderPass oneX;
    oneX.setNumOutputUsers(0, 1);
    const Image reference = Driver{oneX}.frame(pixels, 0);
    saveImage(reference, kSize, kSize, QStringLiteral("t2x-reference-1x"));

    SMAARenderPass fallback;
    fallback.setNumOutputUsers(0, 1);
    EXPECT_EQ(Driver{fallback}.frame(pixels, 1), reference);

    for (bool transparency : {false, true}) {
        SCOPED_TRACE(transparency ? "transparency" : "opaque");
        SMAARenderPass pass;
        pass.setNumOutputUsers(0, 1);
        Texture *depth = pooledDepth(0.5f, kSize, kSize);
        const int activeBefore = pool.texturePool().activeCount();
        const Image out = Driver{pass}.frame(pixels, 1, depth, QVariant(), QMatrix4x4(), transparency);
        ASSERT_EQ(out.size(), reference.size());
        for (size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_RGBA_NEAR(out[i], QVector4D(reference[i].toVector3D(), transparency ? reference[i].w() : 1.0f),
                             1.5 / 255.0);
        }
        // The frame and depth went back; the colour (and packed velocity) stay as history.
        EXPECT_EQ(references(depth), 0);
        EXPECT_EQ(pool.texturePool().activeCount() - activeBefore, (transparency ? 2 : 1) - 1);
    }
}

// The jitter index picks the area table's block: no index reads as 0, -1 (no
// jitter) and 1 blend differently from 0 on the edge, alike in flat areas.
TEST_F(SMAAPassTest, JitterIndexPicksTheSubsampleBlock)
{
    const Image pixels = paint(kSize, kSize, [](int x, int y) { return float(y) > 20.0f + float(x) / 5.0f; });
    SMAARenderPass pass;
    pass.setNumOutputUsers(0, 1);
    Driver run{pass};
    const Image unconnected = run.frame(pixels, 0);
    const Image first = run.frame(pixels, 0, nullptr, 0);
    const Image none = run.frame(pixels, 0, nullptr, -1);
    const Image second = run.frame(pixels, 0, nullptr, 1);
    EXPECT_EQ(unconnected, first);
    EXPECT_NE(none, first);
    EXPECT_NE(second, first);
    EXPECT_NE(second, none);
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] == first[i] && pixels[i] == none[i])
            continue;
        ASSERT_FALSE(flatAround(pixels, kSize, kSize, int(i % kSize), int(i / kSize))) << i;
    }
}

// A still camera mixes each frame half and half with the previous one; a new
// size or a change of transparency starts again from the frame alone. The pool
// holds no more textures after many frames than after the first.
TEST_F(SMAAPassTest, TwoXMixesWithThePreviousFrameUntilSizeOrModeChanges)
{
    TextureManager &pool = TextureManager::Instance();
    const Image a = paint(kSize, kSize, [](int x, int y) { return x + 2 * y > 70; });
    const Image b = paint(kSize, kSize, [](int x, int y) { return 3 * x + y > 90; });
    const auto blended = [](const Image &pixels, int size, bool transparency = false) {
        SMAARenderPass oneX;
        oneX.setNumOutputUsers(0, 1);
        Driver run{oneX};
        run.width = run.height = size;
        Image out = run.frame(pixels, 0, nullptr, QVariant(), QMatrix4x4(), transparency);
        if (!transparency)
            for (QVector4D &p : out)
                p.setW(1.0f);
        return out;
    };
    const Image blendedA = blended(a, kSize);
    const Image blendedB = blended(b, kSize);

    SMAARenderPass pass;
    pass.setNumOutputUsers(0, 1);
    Driver run{pass};
    EXPECT_EQ(run.frame(a, 1, pooledDepth(0.5f, kSize, kSize)), blendedA);
    const int active = pool.texturePool().activeCount();
    Image mixed;
    for (int frame = 0; frame < 4; ++frame)
        mixed = run.frame(b, 1, pooledDepth(0.5f, kSize, kSize));
    EXPECT_EQ(pool.texturePool().activeCount(), active);
    // Frames after the second mix b with b.
    EXPECT_EQ(mixed, blendedB);
    {
        SMAARenderPass second;
        second.setNumOutputUsers(0, 1);
        Driver twice{second};
        twice.frame(a, 1, pooledDepth(0.5f, kSize, kSize));
        mixed = twice.frame(b, 1, pooledDepth(0.5f, kSize, kSize));
        saveImage(mixed, kSize, kSize, QStringLiteral("t2x-mixed"));
    }
    for (size_t i = 0; i < mixed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_RGBA_NEAR(mixed[i], (blendedA[i] + blendedB[i]) / 2.0f, 1.5 / 255.0);
    }

    // Half the size: the history is dropped and the frame resolves with itself.
    const int half = kSize / 2;
    const Image small = paint(half, half, [](int x, int y) { return x + 2 * y > 35; });
    run.width = run.height = half;
    EXPECT_EQ(run.frame(small, 1, pooledDepth(0.5f, half, half)), blended(small, half));
    // Transparency on: built again, started again, the frame's alpha kept.
    const Image translucent = paint(
        half, half, [](int x, int y) { return 2 * x + y > 35; }, 0.25f);
    const Image kept = run.frame(translucent, 1, pooledDepth(0.5f, half, half), QVariant(), QMatrix4x4(), true);
    const Image expected = blended(translucent, half, true);
    ASSERT_EQ(kept.size(), expected.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_RGBA_NEAR(kept[i], expected[i], 1.5 / 255.0);
    }
}

// The camera moves the scene four pixels to the right each frame. The second
// frame moves unlike the first (which had no history) and takes nothing from
// it; the third moves like the second, so the velocities from depth and the two
// view-projections bring the second back onto it, and the mix matches the
// third frame alone.
TEST_F(SMAAPassTest, TwoXReprojectsThePreviousFrameByTheCameraMotion)
{
    const auto scene
        = [](int shift) { return paint(kSize, kSize, [shift](int x, int y) { return (x - shift) + 2 * y > 70; }); };
    const auto camera = [](int frame) {
        QMatrix4x4 moved;
        moved.translate(float(frame) * 8.0f / float(kSize), 0.0f, 0.0f);
        return moved;
    };
    const auto frames = [&](bool moving) {
        SMAARenderPass pass;
        pass.setNumOutputUsers(0, 1);
        Driver run{pass};
        Image out;
        for (int frame = 0; frame < 3; ++frame)
            out = run.frame(scene(4 * frame), 1, pooledDepth(0.5f, kSize, kSize), QVariant(),
                            moving ? camera(frame) : QMatrix4x4());
        return out;
    };
    SMAARenderPass still;
    still.setNumOutputUsers(0, 1);
    const Image alone = Driver{still}.frame(scene(8), 1, pooledDepth(0.5f, kSize, kSize));

    const Image out = frames(true);
    saveImage(out, kSize, kSize, QStringLiteral("t2x-reprojected"));
    // Away from the left border, where the previous frame has nothing to give,
    // and the right one, which cut its edge runs elsewhere.
    for (int y = 0; y < kSize; ++y)
        for (int x = 8; x < kSize - 8; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            EXPECT_RGBA_NEAR(out[size_t(y * kSize + x)], alone[size_t(y * kSize + x)], 1.5 / 255.0);
        }
    // Without the motion the stale frame shows through.
    EXPECT_NE(frames(false), alone);
}
