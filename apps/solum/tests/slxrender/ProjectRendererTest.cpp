/*
 * Renders tiny projects, built from painted passes with known pixel values, through
 * ProjectRenderer and compares the pictures with colours worked out by hand. Most tests call
 * buildCube() for the scene, set up a renderer, run renderProject() and read the result back with
 * outputImage(). What the renderer chose to redraw does not show in the picture, so the caching
 * tests read its log through LogCapture and compare with a second renderer that has nothing
 * stored. Two tests hold the shared render lock while a worker thread renders, to check waiting
 * and cancelling. The passes and the look's states must be in place before a renderer is asked to
 * draw.
 */
#include "SlxRenderFixture.h"

#include "io/slx/XMLEffectReader.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Filter.h"
#include "model/slx/RenderSettings.h"
#include "renderer/slx/ProjectRenderer.h"
#include "renderer/slx/RenderedImageWriter.h"

#include <log4cplus/appender.h>
#include <log4cplus/spi/loggingevent.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using namespace SlxRenderTest;

namespace {

// Collects the messages of one logger while it lives.
class LogCapture
{
public:
    // The members are initialised in the order of their declaration, so the old level is read
    // before the body changes it. The level drops to TRACE because the tests look for messages
    // that a higher level could filter out.
    explicit LogCapture(const char *name)
        : logger(log4cplus::Logger::getInstance(name))
        , previousLevel(logger.getLogLevel())
        , appender(new Appender(this))
    {
        logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
        logger.addAppender(appender);
    }
    ~LogCapture()
    {
        // The appender goes first: it holds a plain pointer to this object, and a message logged
        // after the destructor would otherwise be written into a dead list.
        logger.removeAppender(appender);
        logger.setLogLevel(previousLevel);
    }
    QStringList messages;

private:
    class Appender : public log4cplus::Appender
    {
    public:
        explicit Appender(LogCapture *owner)
            : owner(owner)
        {
        }
        // log4cplus wants destructorImpl() called from the most derived destructor, because it
        // calls the virtual close(), which must still resolve to this class.
        ~Appender() override { destructorImpl(); }
        void close() override { }

    protected:
        // log4cplus calls this with the appender's own lock held, so messages from several threads
        // are added one at a time. Reading or clearing the list takes no lock, so do that only
        // while no other thread logs.
        void append(const log4cplus::spi::InternalLoggingEvent &event) override
        {
            owner->messages << QString::fromStdString(event.getMessage());
        }

    private:
        LogCapture *owner;
    };

    log4cplus::Logger logger;
    log4cplus::LogLevel previousLevel;
    log4cplus::SharedAppenderPtr appender;
};

const QSize kSize(32, 32);
// Covers the pixels 8 to 23 in both directions, so (16, 16) lies well inside and (2, 2) well
// outside; the tests sample these two again and again.
const QRect kCube(8, 8, 16, 16); // image coordinates, y downwards
// Lambert shading of the cube's front face (normal (0, 0, 1)) under a
// directional light from (1, 1, 2), as the light pass stores it.
const float kLambert = float(2.0 / std::sqrt(6.0));

// Keeps the frame at 32 by 32 pixels, so that each test can name the pixels it paints and samples.
class ProjectRendererTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        setSize(kSize);
    }

    // A unit cube seen face on: one part with full coverage over kCube, a
    // directional light's pass over the whole frame and the view's alpha.
    PartSP buildCube(const QColor &materialColor = QColor::fromRgbF(0.8, 0.2, 0.2))
    {
        PartSP part = addPart(QStringLiteral("1"));
        // A pixel with alpha 255 is covered by the part; the plain 0 elsewhere is fully
        // transparent and means no part there.
        writePartPass(part, QStringLiteral("UV"), paintImage(kSize, [](int x, int y) {
                          return kCube.contains(x, y) ? qRgba(128, 128, 0, 255) : 0;
                      }));
        LightSP light = addLight(QStringLiteral("1"));
        // The pass holds 8 bits per channel: 0.8165 * 255 = 208.2 is stored as 208.
        // expectedCubeColor() repeats this rounding.
        const int shade = qRound(kLambert * 255.0f);
        writeLightPass(light, QStringLiteral("LightPass"),
                       paintImage(kSize, [=](int, int) { return qRgba(shade, shade, shade, 255); }));
        // Here the red channel tells the cube from the background; the image's own alpha is 255
        // everywhere.
        writeViewPass(QStringLiteral("Alpha"), paintImage(kSize, [](int x, int y) {
                          return kCube.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255);
                      }));
        // The look is fetched after the part and the light were added, because the first() calls
        // below need a state for each of them.
        LookSP working = look();
        material = MaterialSP(new Material());
        material->setColor(materialColor);
        working->partStates().first()->setEffectiveMaterial(material);
        working->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
        return part;
    }

    // The shading formula at a covered pixel: light times the diffuse colour
    // (no environment, no unaffected light, no reflections), 8-bit.
    static QColor expectedCubeColor(const QColor &materialColor, bool srgb)
    {
        // Starts from the rounded value of the pass, 208 / 255 = 0.8157, rather than from
        // kLambert. For a red of 0.8 that gives 0.6525, which is 166 in linear output and 211 in
        // sRGB; a green of 0.2 gives 42 and 112.
        const float light = float(qRound(kLambert * 255.0f)) / 255.0f;
        const auto encode = [&](double c) {
            double v = light * c;
            // The sRGB curve is a straight line below 0.04045 / 12.92, about 0.0031, and a power
            // function above it. The limit is compared with the linear value, before encoding.
            if (srgb)
                v = v < 0.04045 / 12.92 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            return int(std::lround(v * 255.0));
        };
        return QColor(encode(materialColor.redF()), encode(materialColor.greenF()), encode(materialColor.blueF()));
    }

    // Null until buildCube() has run. It is kept so that a test can give the same material to a
    // look it fetches later.
    MaterialSP material;
};

// Compares colour only; alpha needs a check of its own. The tolerance of 2 steps leaves room for
// rounding between the passes and the 8-bit result.
void expectColorNear(QRgb actual, const QColor &expected, int tolerance = 2)
{
    EXPECT_NEAR(qRed(actual), expected.red(), tolerance);
    EXPECT_NEAR(qGreen(actual), expected.green(), tolerance);
    EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance);
}

} // namespace

TEST_F(ProjectRendererTest, CubeCentreHasTheShadedMaterialColour)
{
    buildCube();
    for (const bool srgb : {false, true}) {
        // An unset size makes the renderer take the project's, which the next line checks. Each
        // round has its own renderer, so the second colour space is not served from the first
        // one's buffers.
        ProjectRenderer renderer(project, QSize());
        EXPECT_EQ(renderer.outputSize(), kSize);
        renderer.setOutputColorSpace(srgb ? Colors::sRGB : Colors::Linear);
        renderer.renderProject();
        const QImage image = renderer.outputImage();
        ASSERT_EQ(image.size(), kSize);
        expectColorNear(image.pixel(16, 16), expectedCubeColor(QColor::fromRgbF(0.8, 0.2, 0.2), srgb));
        EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
        // Without alpha output the background is opaque black.
        EXPECT_EQ(image.pixel(2, 2), qRgba(0, 0, 0, 255));
        // Written to the working directory for viewing; no check reads it back.
        image.save(QStringLiteral("slx_cube_%1.png").arg(srgb ? "srgb" : "linear"));
    }
}

TEST_F(ProjectRendererTest, AlphaOutputLeavesTheBackgroundTransparentAndThePartOpaque)
{
    buildCube();
    ProjectRenderer renderer(project, kSize);
    renderer.setEmbedAlpha(true);
    renderer.setOutputColorSpace(Colors::sRGB);
    renderer.renderProject();
    const QImage image = renderer.outputImage();
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
    // The transfer curve is applied to colour only: an opaque pixel keeps
    // the same colour as without alpha output.
    expectColorNear(image.pixel(16, 16), expectedCubeColor(QColor::fromRgbF(0.8, 0.2, 0.2), true));
}

// A look's effects change colours, never where the view is transparent:
// with alpha output every look leaves the background transparent, whatever
// its effects paint there, and without it each shows its own backdrop.
TEST_F(ProjectRendererTest, EveryLooksEffectsKeepTheViewsAlpha)
{
    // The static initialiser reads the effect definitions once per process, even if the test is
    // repeated. It must run before createEffect() is asked for them by key.
    static const bool effectsRead = [] {
        XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
        return true;
    }();
    ASSERT_TRUE(effectsRead);
    buildCube();
    const struct
    {
        const char *name;
        QStringList effects;
    } rows[] = {
        {"backdrop", {QStringLiteral("backdrop")}},
        {"backdrop and vignette", {QStringLiteral("backdrop"), QStringLiteral("vignette")}},
        {"backdrop and colour correction", {QStringLiteral("backdrop"), QStringLiteral("color-correct")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FilterSP filter(new Filter());
        QVector<EffectSP> effects;
        for (const QString &key : row.effects)
            effects << EffectRegistry::Instance()->createEffect(key);
        // A key that yields no effect leaves a null pointer in the list. Stopping here keeps a row
        // from passing with fewer effects than it names.
        ASSERT_FALSE(effects.contains(EffectSP()));
        filter->setEffects(effects);
        ProjectRenderer renderer(project, kSize);
        renderer.setFilter(filter);
        renderer.setEmbedAlpha(true);
        renderer.renderProject();
        QImage image = renderer.outputImage();
        for (const QPoint corner : {QPoint(1, 1), QPoint(30, 1), QPoint(1, 30), QPoint(30, 30)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
        // The same renderer is used again, so this also shows that a changed alpha setting is
        // noticed and not answered with the stored picture.
        renderer.setEmbedAlpha(false);
        renderer.renderProject();
        image = renderer.outputImage();
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
    }
}

// Reads the decision from the log, since a skipped render and a repeated one give the same
// picture. The list is cleared before each further render, so that every check sees the messages
// of one call.
TEST_F(ProjectRendererTest, RepeatedRenderDrawsNothingAndSaysSo)
{
    buildCube();
    ProjectRenderer renderer(project, kSize);
    LogCapture capture("Solum.ProjectRenderer");
    renderer.renderProject();
    EXPECT_TRUE(capture.messages.contains(QStringLiteral("Need to render:")));
    capture.messages.clear();
    renderer.renderProject();
    EXPECT_TRUE(capture.messages.contains(QStringLiteral("No need to render")));
    EXPECT_FALSE(capture.messages.contains(QStringLiteral("Need to render:")));
    // Only the final stage runs for a changed filter-side setting.
    capture.messages.clear();
    // The output starts out linear, so this is a real change of a setting that only the last stage
    // uses.
    renderer.setOutputColorSpace(Colors::sRGB);
    renderer.renderProject();
    const int need = capture.messages.indexOf(QStringLiteral("Need to render:"));
    ASSERT_GE(need, 0);
    // The reasons follow the heading one per message, so the entry after it is the first reason.
    // value() returns an empty string past the end, which fails the comparison instead of reading
    // outside the list.
    EXPECT_EQ(capture.messages.value(need + 1), QStringLiteral(" - filter"));
    EXPECT_FALSE(capture.messages.contains(QStringLiteral(" - non-interactive parts")));
    // The entry message begins with the renderer's address and the function's full name. Only this
    // beginning is compared, so the arguments after the bracket do not matter.
    const QString entry = QString::asprintf("%p", static_cast<void *>(&renderer))
                          + QStringLiteral(".Hueloom::Solum::ProjectRenderer::renderLook(");
    EXPECT_TRUE(std::any_of(capture.messages.begin(), capture.messages.end(),
                            [&](const QString &m) { return m.startsWith(entry); }));
}

TEST_F(ProjectRendererTest, WatermarkFlagAndViewAreInputsOfTheCachedImage)
{
    buildCube();
    ProjectRenderer renderer(project, kSize);
    renderer.renderProject();
    const QImage plain = renderer.outputImage();
    renderer.setAddWatermark(true);
    renderer.renderProject();
    const QImage marked = renderer.outputImage();
    EXPECT_NE(marked, plain) << "a changed watermark flag must give a new picture";
    renderer.setAddWatermark(false);
    renderer.renderProject();
    EXPECT_EQ(renderer.outputImage(), plain);

    // A second view whose part covers another square.
    ViewSP side(new View());
    side->setStringIdentifier(QStringLiteral("side"));
    // The start frame is part of the file names of the passes, padded to four digits: 7 makes
    // UV_0007.png.
    side->setStartFrame(7);
    project->setViews({view, side});
    ASSERT_TRUE(file->writeFile(
        QStringLiteral("Views/side/Materials/1/UV_0007.png"),
        pngBytes(paintImage(kSize, [](int x, int y) { return x < 8 && y < 8 ? qRgba(128, 128, 0, 255) : 0; }))));
    ASSERT_TRUE(file->writeFile(QStringLiteral("Views/side/Lights/1/LightPass_0007.png"),
                                pngBytes(paintImage(kSize, [](int, int) { return qRgba(255, 255, 255, 255); }))));
    renderer.setView(side);
    renderer.renderProject();
    const QImage changed = renderer.outputImage();
    // A renderer that never saw the first view gives the reference; anything the reused one kept
    // from that view would differ from it.
    ProjectRenderer fresh(project, kSize);
    fresh.setView(side);
    fresh.renderProject();
    EXPECT_EQ(GLTest::differingPixels(fresh.outputImage(), changed, 1), 0);
    // The two sample points swap roles against the cube's view: (2, 2) lies in the new 8 by 8
    // square and (16, 16) lies outside it.
    EXPECT_NE(qRed(changed.pixel(2, 2)), 0);
    EXPECT_EQ(qRed(changed.pixel(16, 16)), 0);
}

// With 300 parts the identifiers go past 255, the most that one 8-bit channel can hold. Each part
// covers a single pixel of the 20 by 15 frame: i = 255 lands at column 15, row 12, and must read
// back as 256, because the indices count from 1.
TEST_F(ProjectRendererTest, ObjectIdentifiersOfThreeHundredPartsAreDistinct)
{
    const QSize size(20, 15);
    setSize(size);
    for (int i = 0; i < 300; ++i) {
        PartSP part = addPart(QString::number(i + 1));
        const int px = i % 20;
        const int py = i / 20;
        writePartPass(part, QStringLiteral("UV"),
                      paintImage(size, [=](int x, int y) { return x == px && y == py ? qRgba(10, 10, 0, 255) : 0; }));
    }
    // Called for its effect once all the parts are there; the returned look is not needed.
    look();
    ProjectRenderer renderer(project, size);
    renderer.renderObjectIDs();
    const QImage ids = renderer.outputBufferImage(ProjectRenderer::eObjectIDOutput);
    ASSERT_EQ(ids.size(), size);
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int index = ProjectRenderer::objectIndexFromPixel(ids.pixel(i % 20, i / 20));
        EXPECT_EQ(index, i + 1);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 300);
}

TEST_F(ProjectRendererTest, PartMaskIsWhiteExactlyWhereThePartIs)
{
    buildCube();
    PartSP other = addPart(QStringLiteral("2"));
    // This square overlaps the cube in the pixels 20 to 23. The mask is expected to be white there
    // too, so it shows the part's own coverage whatever else lies on the same pixels.
    writePartPass(other, QStringLiteral("UV"),
                  paintImage(kSize, [](int x, int y) { return x >= 20 && y >= 20 ? qRgba(1, 1, 0, 255) : 0; }));
    look();
    ProjectRenderer renderer(project, kSize);
    const QImage mask = renderer.renderPartMask(other);
    ASSERT_EQ(mask.size(), kSize);
    // Counts the wrong pixels, so that a broken mask gives one failure with a number instead of up
    // to 1024 messages.
    int wrong = 0;
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            wrong += mask.pixel(x, y) != (x >= 20 && y >= 20 ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255));
    EXPECT_EQ(wrong, 0);
    mask.save(QStringLiteral("slx_part_mask.png"));
}

TEST_F(ProjectRendererTest, ThumbnailsOfTwoLooksDifferWhereTheirMaterialsDiffer)
{
    buildCube();
    PartSP other = addPart(QStringLiteral("2"));
    writePartPass(other, QStringLiteral("UV"),
                  paintImage(kSize, [](int x, int y) { return x < 6 && y < 6 ? qRgba(1, 1, 0, 255) : 0; }));
    // Fetched again after the second part was added, so that index 0 is the cube and index 1 the
    // new part. The cube's material and the light's colour are then assigned on this look as well.
    LookSP first = look();
    first->partStates()[0]->setEffectiveMaterial(material);
    first->lightStates()[0]->setEffectiveColor(QVector4D(1, 1, 1, 1));
    MaterialSP blue(new Material());
    blue->setColor(QColor::fromRgbF(0.1, 0.2, 0.9));
    MaterialSP green(new Material());
    green->setColor(QColor::fromRgbF(0.1, 0.9, 0.2));
    first->partStates()[1]->setEffectiveMaterial(blue);
    LookSP second(new Look(*first, project.data(), nullptr));
    // Done before the first look is rendered, on purpose: if the copy shared its part states, the
    // first look would turn green too and the check for blue would fail.
    second->partStates()[1]->setEffectiveMaterial(green);

    // Half the project's size, so a thumbnail pixel stands for two by two project pixels: (1, 1)
    // falls on 2 to 3, inside the second part, and (8, 8) on 16 to 17, inside the cube.
    ProjectRenderer renderer(project, QSize(16, 16));
    renderer.setOutputColorSpace(Colors::sRGB);
    renderer.renderLook(first);
    const QImage a = renderer.outputImage();
    renderer.renderLook(second);
    const QImage b = renderer.outputImage();
    a.save(QStringLiteral("slx_look_thumbnail_a.png"));
    b.save(QStringLiteral("slx_look_thumbnail_b.png"));
    // The second part (top left) differs, the cube (centre) does not.
    EXPECT_GT(qBlue(a.pixel(1, 1)), qGreen(a.pixel(1, 1)));
    EXPECT_GT(qGreen(b.pixel(1, 1)), qBlue(b.pixel(1, 1)));
    EXPECT_EQ(a.pixel(8, 8), b.pixel(8, 8));
}

// A cancel request counts only for a render that is under way, which includes one still waiting
// for the lock. The main thread holds that lock to keep the worker's render at a known point while
// it cancels.
TEST_F(ProjectRendererTest, CancellationStopsAWaitingRenderAndNeverALaterOne)
{
    buildCube();
    const QColor cube = expectedCubeColor(QColor::fromRgbF(0.8, 0.2, 0.2), false);
    {
        // Asked while nothing renders: dropped.
        ProjectRenderer renderer(project, kSize);
        renderer.cancelRendering();
        renderer.renderProject();
        EXPECT_FALSE(renderer.wasCancelled());
        expectColorNear(renderer.outputImage().pixel(16, 16), cube);
    }

    // Asked while a render waits for the render lock: that render stops, and
    // as it stored nothing, the next one does all the work.
    ProjectRenderer *waiting = nullptr;
    std::atomic<bool> started{false};
    // Both flags start with the opposite of what is expected, so a worker that never got as far as
    // setting them fails the checks.
    bool firstCancelled = false, secondCancelled = true;
    QImage second;
    LogCapture capture("Solum.ProjectRenderer");
    // Must be taken before the thread starts, or the worker's render could be over before it is
    // cancelled.
    QMutexLocker held(&ProjectRenderer::renderMutex());
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // An OpenGL context is current for one thread only, so the worker needs its own.
        OpenGL::ScopedGLContext context;
        ProjectRenderer renderer(project, kSize);
        waiting = &renderer;
        // Set after the pointer is stored: the main thread reads the plain pointer only once it
        // has seen this atomic flag, and so sees the stored value.
        started = true;
        renderer.renderProject();
        firstCancelled = renderer.wasCancelled();
        // Drops the messages of the cancelled render, so that the check at the end speaks of the
        // second render alone.
        capture.messages.clear();
        renderer.renderProject();
        secondCancelled = renderer.wasCancelled();
        second = renderer.outputImage();
    }));
    thread->start();
    QElapsedTimer timer;
    timer.start();
    while (!started && timer.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_TRUE(started);
    // Time for the render to reach the lock.
    QThread::msleep(300);
    // Cancels before the lock is released. The renderer lives on the worker's stack, and as long
    // as it waits for the lock it can neither finish nor be destroyed.
    waiting->cancelRendering();
    held.unlock();
    ASSERT_TRUE(thread->wait(60000));
    EXPECT_TRUE(firstCancelled);
    EXPECT_FALSE(secondCancelled);
    // The second render lists the final stage as due, so the cancelled one did not mark it as
    // done.
    EXPECT_TRUE(capture.messages.contains(QStringLiteral(" - filter")));
    expectColorNear(second.pixel(16, 16), cube);
}

TEST_F(ProjectRendererTest, ThumbnailsWaitForTheRenderLock)
{
    PartSP part = buildCube();
    // Atomic because the main thread reads it while the worker may still be running; the thumbnail
    // itself is read only after wait() has returned.
    std::atomic<bool> done{false};
    QImage thumbnail;
    QMutexLocker held(&ProjectRenderer::renderMutex());
    std::unique_ptr<QThread> thread(QThread::create([&] {
        OpenGL::ScopedGLContext context;
        ProjectRenderer renderer(project, kSize);
        thumbnail = renderer.renderPartThumbnail(part);
        done = true;
    }));
    thread->start();
    QThread::msleep(300);
    // Shows only that the worker had not finished after 300 ms; the checks after the unlock show
    // that it was waiting and not stuck.
    EXPECT_FALSE(done) << "the thumbnail ran while another render held the lock";
    held.unlock();
    ASSERT_TRUE(thread->wait(20000));
    EXPECT_TRUE(done);
    ASSERT_EQ(thumbnail.size(), kSize);
    // The part in red over the half-bright scene, the background grey.
    EXPECT_GT(qRed(thumbnail.pixel(16, 16)), qGreen(thumbnail.pixel(16, 16)));
    EXPECT_EQ(qRed(thumbnail.pixel(2, 2)), qGreen(thumbnail.pixel(2, 2)));
}

TEST_F(ProjectRendererTest, BadInputDrawsWhatItCanAndRefusesImpossibleSizes)
{
    // No parts: the full light pass is the image.
    LightSP light = addLight(QStringLiteral("1"));
    writeLightPass(light, QStringLiteral("LightPass"),
                   paintImage(kSize, [](int, int) { return qRgba(100, 100, 100, 255); }));
    look()->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
    {
        ProjectRenderer renderer(project, kSize);
        renderer.renderProject();
        expectColorNear(renderer.outputImage().pixel(5, 5), QColor(100, 100, 100));
    }
    // A look without materials draws its parts in the unassigned colour; a
    // part without passes draws nothing.
    PartSP part = addPart(QStringLiteral("1"));
    writePartPass(part, QStringLiteral("UV"),
                  paintImage(kSize, [](int x, int) { return x < 16 ? qRgba(1, 1, 0, 255) : 0; }));
    addPart(QStringLiteral("2"));
    // The look is fetched again for the new parts and the light colour set once more. No material
    // is assigned, which is the case under test.
    look()->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
    {
        ProjectRenderer renderer(project, kSize);
        renderer.renderProject();
        const QImage image = renderer.outputImage();
        EXPECT_TRUE(renderer.errorString().isEmpty());
        expectColorNear(image.pixel(4, 4), QColor(100, 100, 100)); // white default material
        // Column 24 is outside the part, which covers the columns below 16. Once the project has
        // parts, an uncovered pixel is black, although the light pass alone filled the whole frame
        // above.
        EXPECT_EQ(image.pixel(24, 4), qRgba(0, 0, 0, 255));
        EXPECT_TRUE(renderer.renderTexture(QStringLiteral("Normals")).isNull());
    }
    // One size has no pixels; the other has 2^32, one more than an unsigned 32-bit count can hold.
    for (const QSize &size : {QSize(0, 0), QSize(65536, 65536)}) {
        ProjectRenderer renderer(project, size);
        // The constructor replaces an unset size with the project's, so the size is set explicitly
        // to be sure that the renderer works with the one under test.
        renderer.setOutputSize(size);
        renderer.renderProject();
        EXPECT_FALSE(renderer.errorString().isEmpty()) << size.width();
        EXPECT_EQ(renderer.outputFramebuffer(ProjectRenderer::eFinalOutput, false), nullptr);
        EXPECT_TRUE(renderer.renderPartMask(part).isNull());
    }
}

TEST_F(ProjectRendererTest, OutputBuffersCanBeTakenAndAreMadeAgain)
{
    buildCube();
    ProjectRenderer renderer(project, kSize);
    renderer.renderProject();
    // With true the caller takes the buffer over and has to delete it, hence the unique_ptr; with
    // false the renderer keeps it. Asking again afterwards gives null, so a lookup alone does not
    // make a new one.
    std::unique_ptr<OpenGL::FramebufferObject> taken(renderer.outputFramebuffer(ProjectRenderer::eFinalOutput, true));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(renderer.outputFramebuffer(ProjectRenderer::eFinalOutput, false), nullptr);
    EXPECT_EQ(renderer.outputFramebuffer(ProjectRenderer::FramebufferOutput(11), false), nullptr);
    EXPECT_EQ(renderer.outputFramebuffer(ProjectRenderer::eInvalidBufferOutput, false), nullptr);
    // Nothing in the project changed, yet this call has to draw: the missing final buffer is
    // reason enough.
    renderer.renderProject();
    expectColorNear(renderer.outputImage().pixel(16, 16), expectedCubeColor(QColor::fromRgbF(0.8, 0.2, 0.2), false));
    // Ten half-float buffers of 8 bytes and the 4-byte identifier buffer.
    EXPECT_EQ(renderer.bufferBytes(), quint64(kSize.width() * kSize.height()) * 84u);
}

TEST_F(ProjectRendererTest, RenderSettingsSizeFormatAndCompressionReachTheFile)
{
    buildCube();
    RenderSettings settings;
    ProjectRenderer renderer(project, settings.size());
    renderer.setOutputColorSpace(Colors::sRGB);
    renderer.renderProject();
    const QImage image = renderer.outputImage();
    QString error;
    const QString path = folder.filePath(QStringLiteral("look.png"));
    ASSERT_TRUE(writeRenderedImage(image, settings, path, error)) << error.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(1280, 1080));
    const QImage written = reader.read();
    // The 32 by 32 scene is stretched to 1280 by 1080, which puts the cube at 320 to 960 across
    // and 270 to 810 down; (640, 540) is its centre.
    expectColorNear(written.pixel(640, 540), expectedCubeColor(QColor::fromRgbF(0.8, 0.2, 0.2), true));

    // The compression rate reaches the encoder; another format and size too.
    const auto fileSize = [&](int rate) {
        settings.setCompressionRate(rate);
        const QString ratePath = folder.filePath(QStringLiteral("rate%1.png").arg(rate));
        EXPECT_TRUE(writeRenderedImage(image, settings, ratePath, error));
        return QFileInfo(ratePath).size();
    };
    // A higher rate means a smaller file, so 0 must give the larger of the two.
    EXPECT_GT(fileSize(0), fileSize(100));
    settings.setImageFormat(QStringLiteral("jpg"));
    // The image in memory keeps its 1280 by 1080 pixels, so the writer has to scale it to reach
    // this size.
    settings.setSize(QSize(64, 54));
    const QString jpeg = folder.filePath(QStringLiteral("look.jpg"));
    ASSERT_TRUE(writeRenderedImage(image, settings, jpeg, error));
    QImageReader jpegReader(jpeg);
    // Qt reports the format as "jpeg" although the setting says "jpg".
    EXPECT_EQ(jpegReader.format(), QByteArray("jpeg"));
    EXPECT_EQ(jpegReader.size(), QSize(64, 54));
    // An unknown format writes nothing and says why.
    settings.setImageFormat(QStringLiteral("nonsense"));
    EXPECT_FALSE(writeRenderedImage(image, settings, folder.filePath(QStringLiteral("x.nonsense")), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("x.nonsense"))));
}

TEST_F(ProjectRendererTest, LightThumbnailIsThePassTimesTheLightColour)
{
    setSize(kSize);
    LightSP light = addLight(QStringLiteral("3"));
    writeLightPass(light, QStringLiteral("LightPass"),
                   paintImage(kSize, [](int x, int y) { return x < 16 && y < 16 ? qRgba(200, 100, 50, 255) : 0; }));
    // Chosen so that each channel ends at 100: 200 * 0.5, 100 * 1 and 50 * 2. Channels mixed up
    // would give unequal values, and the factor of 2 shows that a light colour above 1 is not cut
    // off.
    look()->lightStates().first()->setEffectiveColor(QVector4D(0.5f, 1.0f, 2.0f, 1.0f));
    ProjectRenderer renderer(project, kSize);
    const QImage thumbnail = renderer.renderLightThumbnail(light);
    ASSERT_EQ(thumbnail.size(), kSize);
    expectColorNear(thumbnail.pixel(4, 4), QColor(100, 100, 100));
    // Opaque black outside the pass's data window.
    EXPECT_EQ(thumbnail.pixel(24, 24), qRgba(0, 0, 0, 255));
    thumbnail.save(QStringLiteral("slx_light_thumbnail.png"));
}

// A variation that recolours a part keeps the full light pass, which reads
// the lights alone; a recoloured light draws it again and keeps the parts.
// Either way the picture is a fresh renderer's.
TEST_F(ProjectRendererTest, OnlyAChangeOfTheLightsDrawsTheFullLightPassAgain)
{
    buildCube();
    ProjectRenderer renderer(project, kSize);
    renderer.renderProject();
    const LookSP working = project->workingLook();
    const PartStateSP part = working->partStates().first();
    const auto recolour = [&](const QColor &colour) {
        MaterialSP changed(new Material());
        changed->setColor(colour);
        part->setEffectiveMaterial(changed);
    };
    const LightStateSP light = working->lightStates().first();
    // The rows build on each other, as one renderer and one look serve them all. The last row
    // depends on the light changed before it: the new light pass must be kept while the part is
    // drawn again.
    const struct
    {
        const char *change;
        std::function<void()> apply;
        bool lightPassDrawn;
    } cases[] = {
        {"part recoloured", [&] { recolour(QColor::fromRgbF(0.1, 0.3, 0.9)); }, false},
        {"part recoloured again", [&] { recolour(QColor::fromRgbF(0.6, 0.6, 0.1)); }, false},
        {"light recoloured", [&] { light->setEffectiveColor(QVector4D(0.5f, 1.0f, 0.25f, 1.0f)); }, true},
        {"part recoloured under the new light", [&] { recolour(QColor::fromRgbF(0.9, 0.1, 0.4)); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        // Made anew for each row and after the change, so it holds the messages of this row's
        // render only.
        LogCapture capture("Solum.ProjectRenderer");
        renderer.renderProject();
        const auto ran = [&](const char *pass) {
            // The "::" before and the bracket after the name keep a longer function name that
            // contains it from matching.
            const QString name = QStringLiteral("::") + QLatin1String(pass) + QStringLiteral("(");
            return std::any_of(capture.messages.begin(), capture.messages.end(),
                               [&](const QString &m) { return m.contains(name); });
        };
        EXPECT_EQ(ran("renderFullLightPass"), c.lightPassDrawn);
        EXPECT_EQ(ran("renderParts"), !c.lightPassDrawn);
        // Created after the log checks, because its own full render writes to the same logger and
        // would make every pass look drawn.
        ProjectRenderer fresh(project, kSize);
        fresh.renderProject();
        EXPECT_EQ(renderer.outputImage(), fresh.outputImage());
        EXPECT_EQ(renderer.outputBufferImage(ProjectRenderer::eFullLightPassOutput),
                  fresh.outputBufferImage(ProjectRenderer::eFullLightPassOutput));
    }
}

// Works like the light pass test, with a log check and a fresh reference for each row, but changes
// one property of the material at a time. A new material object alone must not cause a redraw,
// only a different reflectivity or override.
TEST_F(ProjectRendererTest, OnlyAChangeOfReflectivityDrawsTheReflectivityAgain)
{
    buildCube();
    ProjectRenderer renderer(project, kSize);
    renderer.renderProject();
    const PartStateSP part = project->workingLook()->partStates().first();
    const auto remake = [&](const QColor &colour, float reflectivity, bool override) {
        MaterialSP changed(new Material());
        changed->setColor(colour);
        changed->setReflectivity(reflectivity);
        changed->setOverrideReflectivity(override);
        part->setEffectiveMaterial(changed);
    };
    // The order matters again: each row is compared with the state the one before it left. The
    // first row keeps the reflectivity the cube started with, the fourth changes the override
    // alone at an unchanged 0.3, and hiding the part leaves the stored reflectivity in use.
    const struct
    {
        const char *change;
        std::function<void()> apply;
        bool reflectivityDrawn;
    } cases[] = {
        {"part recoloured", [&] { remake(QColor::fromRgbF(0.1, 0.3, 0.9), 1.0f, false); }, false},
        {"reflectivity lowered", [&] { remake(QColor::fromRgbF(0.1, 0.3, 0.9), 0.3f, false); }, true},
        {"recoloured at the lower reflectivity", [&] { remake(QColor::fromRgbF(0.7, 0.5, 0.1), 0.3f, false); }, false},
        {"reflectivity overridden", [&] { remake(QColor::fromRgbF(0.7, 0.5, 0.1), 0.3f, true); }, true},
        {"the part hidden", [&] { part->setEnabled(false); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        LogCapture capture("Solum.ProjectRenderer");
        renderer.renderProject();
        // Evaluated here, before the fresh renderer below adds its own messages to the capture.
        const bool drawn = std::any_of(capture.messages.begin(), capture.messages.end(), [](const QString &m) {
            return m.contains(QStringLiteral("::applyReflectivity("));
        });
        EXPECT_EQ(drawn, c.reflectivityDrawn);
        ProjectRenderer fresh(project, kSize);
        fresh.renderProject();
        EXPECT_EQ(renderer.outputImage(), fresh.outputImage());
        EXPECT_EQ(renderer.outputBufferImage(ProjectRenderer::eReflectivityOutput),
                  fresh.outputBufferImage(ProjectRenderer::eReflectivityOutput));
    }
}
