#include "HugePng.h"
#include "SlxRenderFixture.h"

#include "base/IProgressListener.h"
#include "model/base/Texture.h"
#include "renderer/slx/ProjectTextureManager.h"
#include "renderer/slx/SlxTextureRecipe.h"

using namespace SlxRenderTest;

namespace {

// Counts the steps reported; asks to stop once the count passes stopAfter.
class CountingListener : public IProgressListener
{
public:
    explicit CountingListener(int stopAfter = -1)
        : stopAfter(stopAfter)
    {
    }
    // A negative stopAfter never cancels. Otherwise the answer turns true as soon as steps reaches
    // stopAfter, so with 6 it is already true after the sixth step.
    bool isCancelled() override { return stopAfter >= 0 && steps >= stopAfter; }
    void setMaximum(int) override { }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    // The first argument is ignored and the step added, just as advance does, so the total is the
    // same whichever of the two the reporting code calls.
    void setProgress(int, int step) override { steps += step; }
    void advance(int step) override { steps += step; }

    int stopAfter;
    int steps = 0;
};

using ProjectTextureManagerTest = SlxRenderFixture;

// The instance is dereferenced unchecked, so the singleton must exist before a test calls this.
ProjectTextureManager &manager()
{
    return *ProjectTextureManager::Instance();
}

} // namespace

TEST_F(ProjectTextureManagerTest, PartPassIsReadFromItsStoredPathWithItsDataWindow)
{
    setSize(QSize(16, 8));
    PartSP part = addPart(QStringLiteral("12"));
    // One non-zero pixel at x 3, y 2 (image rows, top first): row 5 from the bottom.
    writePartPass(part, QStringLiteral("UV"),
                  paintImage(QSize(16, 8), [](int x, int y) { return x == 3 && y == 2 ? qRgba(10, 20, 30, 255) : 0; }));
    // Checks the stored path by itself, with the frame padded to four digits (7 gives 0007), so
    // that a failure further down points at the lookup and not at the writing.
    EXPECT_FALSE(file->readFile(QStringLiteral("Views/front/Materials/12/UV_0007.png")).isNull());

    const OpenGL::Texture texture = project->loadTexture(part, view, 7, QStringLiteral("UV"));
    ASSERT_TRUE(texture.isValid());
    // Width and height stay those of the frame although only the lit pixel is kept. The window
    // counts rows from the bottom: 8 - 1 - 2 = 5.
    EXPECT_EQ(texture.width(), 16);
    EXPECT_EQ(texture.height(), 8);
    EXPECT_EQ(texture.dataWindow(), QRect(3, 5, 1, 1));
    EXPECT_EQ(texture.name(), QStringLiteral("Part 12:Front:7:0:UV"));
    // No view and frame -1: the first view's first frame (7).
    EXPECT_EQ(project->loadTexture(part, ViewSP(), -1, QStringLiteral("UV")), texture);
}

TEST_F(ProjectTextureManagerTest, ViewPassesKeepTheWholeFrameAndEmptyPassesUploadNothing)
{
    setSize(QSize(8, 8));
    writeViewPass(QStringLiteral("Depth"),
                  paintImage(QSize(8, 8), [](int x, int) { return x == 0 ? qRgba(255, 0, 0, 255) : 0; }));
    writeViewPass(QStringLiteral("Alpha"), paintImage(QSize(8, 8), [](int, int) { return qRgba(0, 0, 0, 0); }));
    const OpenGL::Texture depth = project->loadTexture(view, 7, QStringLiteral("Depth"));
    // Only column 0 is lit, so a window trimmed as for a part would be one pixel wide; the full 8
    // x 8 shows that a view pass is not trimmed.
    EXPECT_EQ(depth.dataWindow(), QRect(0, 0, 8, 8));
    EXPECT_EQ(project->loadTexture(view, 7, QStringLiteral("Alpha")), OpenGL::Texture::TransparentTexture());
}

TEST_F(ProjectTextureManagerTest, MissingPassIsBlackAndDecodedOnce)
{
    setSize(QSize(4, 4));
    PartSP part = addPart(QStringLiteral("1"));
    // This load has to come before the pass is written: it puts the black answer into the cache
    // that the second load must then get.
    const OpenGL::Texture first = project->loadTexture(part, view, 7, QStringLiteral("UV"));
    EXPECT_EQ(first, OpenGL::Texture::BlackTexture());
    // Written afterwards: the cached answer stands.
    writePartPass(part, QStringLiteral("UV"), paintImage(QSize(4, 4), [](int, int) { return qRgba(1, 1, 1, 255); }));
    EXPECT_EQ(project->loadTexture(part, view, 7, QStringLiteral("UV")), OpenGL::Texture::BlackTexture());
    // A light and a view pass of the same name are other recipes.
    EXPECT_EQ(project->loadTexture(view, 7, QStringLiteral("UV")), OpenGL::Texture::BlackTexture());
}

TEST_F(ProjectTextureManagerTest, FramePreloadReportsItsStepsAndStopsWhenAsked)
{
    setSize(QSize(4, 4));
    addPart(QStringLiteral("1"));
    addPart(QStringLiteral("2"));
    addLight(QStringLiteral("9"));
    QStringList errors;
    struct Case
    {
        bool reflections;
        int steps;
    };
    // The same two parts and one light take 30 steps fewer without reflections (66 - 36). The
    // second round runs after the first has already loaded this frame, and must still report its
    // full 36 steps, or the progress would end short of the announced count.
    for (const Case &c : {Case{true, 66}, Case{false, 36}}) {
        project->setReflectionsEnabled(c.reflections);
        EXPECT_EQ(manager().countInitialisationStepsForFrame(project.data()), c.steps);
        CountingListener listener;
        EXPECT_TRUE(manager().initializeTexturesForFrame(project.data(), errors, &listener));
        EXPECT_EQ(listener.steps, c.steps);
    }
    // Reflections are still off from the last round, so 6 is well short of the 36 steps of a full
    // run. Being stopped returns false but adds nothing to errors, and no step is reported once
    // the listener has asked to stop.
    CountingListener stopping(6);
    EXPECT_FALSE(manager().initializeTexturesForFrame(project.data(), errors, &stopping));
    EXPECT_EQ(stopping.steps, 6);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(manager().countInitialisationStepsForFrame(nullptr), 0);
}

// The preload decodes several passes at once: each part's must still land
// under that part, a missing one black, as loads one by one make them.
TEST_F(ProjectTextureManagerTest, FramePreloadPutsEachPartsPassUnderThatPart)
{
    // Sixteen columns leave room for a different lit column for each of the seven parts, and for
    // the view pass to light column 15, which no part uses.
    setSize(QSize(16, 4));
    project->setReflectionsEnabled(false);
    QList<PartSP> parts;
    for (int k = 0; k < 7; ++k) {
        parts << addPart(QString::number(k + 1));
        // Part 4 has no UV pass; the others one lit pixel at x == k.
        if (k != 3)
            writePartPass(parts.last(), QStringLiteral("UV"), paintImage(QSize(16, 4), [k](int x, int y) {
                              // Red is 0 when k is 0, but the other channels keep that pixel
                              // non-zero, so the first part gets a one-pixel window like the rest.
                              return x == k && y == 1 ? qRgba(10 * k, 20, 30, 255) : 0;
                          }));
    }
    writeViewPass(QStringLiteral("Depth"),
                  paintImage(QSize(16, 4), [](int x, int) { return x == 15 ? qRgba(255, 0, 0, 255) : 0; }));
    QStringList errors;
    CountingListener listener;
    ASSERT_TRUE(manager().initializeTexturesForFrame(project.data(), errors, &listener));
    EXPECT_EQ(listener.steps, manager().countInitialisationStepsForFrame(project.data()));
    // Written afterwards: what the preload cached stands.
    writePartPass(parts.at(3), QStringLiteral("UV"),
                  paintImage(QSize(16, 4), [](int, int) { return qRgba(1, 1, 1, 255); }));
    // Each part's lit pixel is somewhere else: its window tells whose it is.
    for (int k = 0; k < parts.size(); ++k) {
        SCOPED_TRACE(k);
        const OpenGL::Texture texture = project->loadTexture(parts.at(k), view, 7, QStringLiteral("UV"));
        if (k == 3) {
            EXPECT_EQ(texture, OpenGL::Texture::BlackTexture());
            continue;
        }
        ASSERT_TRUE(texture.isValid());
        EXPECT_EQ(texture.name(), QStringLiteral("Part %1:Front:7:0:UV").arg(k + 1));
        // The column is the part's k and the row is counted from the bottom, 4 - 1 - 1 = 2. A
        // texture filed under the wrong part would show another column, for example 5 where 4 is
        // expected.
        EXPECT_EQ(texture.dataWindow(), QRect(k, 2, 1, 1));
    }
    EXPECT_EQ(project->loadTexture(view, 7, QStringLiteral("Depth")).dataWindow(), QRect(0, 0, 16, 4));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProjectTextureManagerTest, ImageTexturesLoadAsImagesOrTgaAndReportUnreadableOnes)
{
    // A null array, as opposed to an empty one, means that no file is written, which gives a
    // texture with an identifier but no stored picture. The list is fetched, extended and set
    // again, so the textures keep the order of the calls, and the errors expected below follow
    // that order.
    const auto addTexture = [&](int id, const QString &name, const QByteArray &bytes) {
        TextureSP texture(new Hueloom::Texture());
        texture->setIdentifier(id);
        texture->setName(name);
        if (!bytes.isNull()) {
            EXPECT_TRUE(file->writeFile(QStringLiteral("Textures/%1").arg(id), bytes));
        }
        QVector<TextureSP> textures = project->textures();
        textures << texture;
        project->setTextures(textures);
        return texture;
    };
    QImage red(2, 2, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 255));
    // Uncompressed 32-bit true colour, 2 x 2, top-left origin: a format only
    // the second, explicit attempt reads.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 32;
    tga[17] = 0x28;
    for (int i = 0; i < 4; ++i)
        tga += QByteArray::fromHex("0000ffff");
    // The TGA footer is 26 bytes: 8 zero bytes, the 17 characters of the signature and a closing
    // zero. The explicit length 17 leaves out the literal's own terminator, which is added
    // separately.
    tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 17) + QByteArray(1, '\0');
    TextureSP png = addTexture(1, QStringLiteral("png"), pngBytes(red));
    TextureSP targa = addTexture(2, QStringLiteral("targa"), tga);
    TextureSP broken = addTexture(3, QStringLiteral("broken"), QByteArray("not an image"));
    TextureSP missing = addTexture(4, QStringLiteral("missing"), QByteArray());
    TextureSP none = addTexture(0, QStringLiteral("none"), QByteArray());
    // A small file that declares more pixels than any picture may have.
    TextureSP huge = addTexture(5, QStringLiteral("huge"), HueloomTest::hugeGreyPng(16000, 16000));

    // All six textures are in the project here, and the listener must reach the same 50 although
    // some of them can't be loaded.
    EXPECT_EQ(manager().countInitialisationGeneralSteps(project.data()), 50);
    QStringList errors;
    CountingListener listener;
    EXPECT_TRUE(manager().initializeTextures(project.data(), errors, &listener));
    EXPECT_EQ(listener.steps, 50);
    // Only pictures that are stored but can't be read are reported; the one without a file and the
    // one with identifier 0 add no error. At 16000 the sides are within 16384, so it is the total
    // that refuses the huge one: 256000000 pixels against 67108864.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Can't read image for texture broken (not a known image format)"),
                                   QStringLiteral("Can't read image for texture huge: The picture declares 16000 x "
                                                  "16000 pixels, more than a picture may have (at most 16384 pixels "
                                                  "a side and 67108864 pixels in all)")}));
    EXPECT_EQ(huge->texture(), OpenGL::Texture::WhiteTexture());
    EXPECT_EQ(png->texture().width(), 2);
    EXPECT_EQ(targa->texture().width(), 2);
    EXPECT_EQ(broken->texture(), OpenGL::Texture::WhiteTexture());
    EXPECT_EQ(missing->texture(), OpenGL::Texture::WhiteTexture());
    // Identifier 0 is left without a texture, whereas a failed or missing picture gets the white
    // one.
    EXPECT_TRUE(none->texture().isNull());
}

TEST(SlxTextureRecipeTest, HashAndEqualityFollowIdentityOfAssetAndView)
{
    ObjectPointer<Asset> part(new Asset());
    part->setIdentifier(0);
    ViewSP view(new View());
    view->setIdentifier(3);
    ViewSP twin(new View());
    twin->setIdentifier(3);
    const auto recipe = [&](ObjectPointer<Asset> asset, ViewSP v, const std::string &path = "p.slx") {
        SlxTextureRecipe r;
        r.projectPath = path;
        r.asset = asset;
        r.view = v;
        r.frame = 7;
        r.name = QStringLiteral("UV");
        return r;
    };
    const SlxTextureRecipe a = recipe(part, view);
    EXPECT_TRUE(a == recipe(part, view));
    EXPECT_EQ(a.getHash(), recipe(part, view).getHash());
    // Identifier 0 folds like no asset, but the two differ.
    EXPECT_EQ(a.getHash(), recipe(ObjectPointer<Asset>(), view).getHash());
    // As the hashes agree, only the comparison keeps a pass of no asset apart from one of an asset
    // with identifier 0.
    EXPECT_FALSE(a == recipe(ObjectPointer<Asset>(), view));
    // Another view object with the same identifier: same hash, not equal.
    EXPECT_EQ(a.getHash(), recipe(part, twin).getHash());
    EXPECT_TRUE(a != recipe(part, twin));
    // A zero byte ends the hashed path, not the compared one.
    const std::string zero("p.slx\0x", 7);
    // The length 7 given to the string keeps the zero byte and the x after it; without it the path
    // would be just p.slx and the two recipes would be equal.
    EXPECT_EQ(a.getHash(), recipe(part, view, zero).getHash());
    EXPECT_FALSE(a == recipe(part, view, zero));
    OpenGL::ScaledTextureRecipe other;
    EXPECT_FALSE(a == other);
    // The clone belongs to the caller. It is compared through the base type, so it has to keep its
    // own type and all its fields to be equal.
    std::unique_ptr<OpenGL::TextureRecipe> copy(a.clone());
    EXPECT_TRUE(*copy == a);
}

// The same pass asked for through the objects of a project opened again
// (other objects, the same identifiers) remakes the cached texture: the
// cache takes it quietly. Anything else that hashes alike stays a collision.
TEST(SlxTextureRecipeTest, TheSamePassThroughOtherObjectsRemakesTheCachedOne)
{
    // Each call makes a new object, so two recipes built with the same identifier never share an
    // asset; the view helper below does the same.
    const auto asset = [](int identifier) {
        ObjectPointer<Asset> a(new Asset());
        a->setIdentifier(identifier);
        return a;
    };
    const auto view = [](int identifier) {
        ViewSP v(new View());
        v->setIdentifier(identifier);
        return v;
    };
    // The defaults are the values of the cached recipe, so each row that must not remake it
    // differs in just one thing.
    const auto recipe = [](ObjectPointer<Asset> a, ViewSP v, int frame = 7, const QString &name = QStringLiteral("UV"),
                           const std::string &path = "p.slx") {
        SlxTextureRecipe r;
        r.projectPath = path;
        r.asset = a;
        r.view = v;
        r.frame = frame;
        r.name = name;
        return r;
    };
    const SlxTextureRecipe cached = recipe(asset(4), view(3));
    const struct
    {
        const char *what;
        SlxTextureRecipe asked;
        bool remakes;
    } rows[] = {
        {"other objects, same identifiers", recipe(asset(4), view(3)), true},
        {"another part", recipe(asset(5), view(3)), false},
        {"no part", recipe(ObjectPointer<Asset>(), view(3)), false},
        {"another view", recipe(asset(4), view(2)), false},
        {"another frame", recipe(asset(4), view(3), 8), false},
        {"another pass", recipe(asset(4), view(3), 7, QStringLiteral("Shading")), false},
        {"another file", recipe(asset(4), view(3), 7, QStringLiteral("UV"), "q.slx"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // No row is equal to the cached recipe, not even the first, because equality goes by
        // object. Only remakes, which goes by identifier, tells the first row from the others.
        EXPECT_FALSE(row.asked == cached);
        EXPECT_EQ(row.asked.remakes(cached), row.remakes);
    }
    EXPECT_FALSE(cached.remakes(OpenGL::ScaledTextureRecipe()));
}
