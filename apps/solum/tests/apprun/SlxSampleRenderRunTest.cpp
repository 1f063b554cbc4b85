// The render dialog of the 3D edit mode, on the shipped flask sample, against
// the renders of the looks script.
#include "RunnerSupport.h"
#include "SlxRunSupport.h"

#include <QDir>
#include <QImage>

namespace {

using namespace AppRun;

// The Meadow look's green body, far greener than the panels' greys and the
// selection's blue.
QRect greenPart(const QImage &screen, const QRect &region)
{
    return matching(screen, region,
                    [](const QColor &c) { return c.green() - c.red() > 50 && c.green() - c.blue() > 40; });
}

// The largest difference of a channel over a grid of the two images' pixels.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); y += 7)
        for (int x = 0; x < a.width(); x += 7) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

class SlxSampleRenderRun : public SlxRunFixture
{
protected:
    void SetUp() override { copyTheSample(); }
};

} // namespace

// With the Meadow look shown, Render from its shortcut writes one image per
// look, each in that look's materials behind that look's own backdrop, the
// same pixels as the looks script writes, and says where they went.
TEST_F(SlxSampleRenderRun, TheRenderShortcutWritesEachLookAsTheScriptRendersIt)
{
    const QString scripted = folder.path() + QStringLiteral("/scripted");
    const RunnerRun script = runScript(folder,
                                       "import runpy, sys\n"
                                       "g = runpy.run_path(sys.argv[1])\n"
                                       "sys.exit(g['run'](sys.argv[2:]))\n",
                                       {QStringLiteral(HUELOOM_3D_SAMPLE_SCRIPT), project, scripted});
    ASSERT_EQ(script.exitCode, 0) << script.errors.toStdString();

    // The canvas keeps the project's own colours, so the looks' materials show.
    enterOnTheSample(QStringLiteral("AppSlxRenderSample"), "n");
    if (HasFatalFailure())
        return;
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSampleEntered"));

    // The Meadow look from its thumbnail in the looks panel.
    input.key("1", {QStringLiteral("Control_L")});
    const QRect panelArea(grabScreen().width() * 3 / 4, 0, grabScreen().width() / 4, grabScreen().height());
    QRect thumbnail;
    const bool listed = waitFor(
        [&] {
            thumbnail = greenPart(grabScreen(), panelArea);
            return thumbnail.width() > 6 && thumbnail.height() > 6;
        },
        30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSampleLooks"));
    ASSERT_TRUE(listed) << "the Meadow look's thumbnail " << path.toStdString();
    input.doubleClick(thumbnail.center());
    const QRect viewerMiddle(middle.left(), middle.top(), middle.width() / 2, middle.height());
    const bool shown = waitFor([&] { return greenPart(grabScreen(), viewerMiddle).width() > 100; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSampleMeadow"));
    ASSERT_TRUE(shown) << path.toStdString();

    const QString title = QStringLiteral("Render Project");
    const QString renders = folder.path() + QStringLiteral("/renders");
    ASSERT_TRUE(QDir().mkpath(renders));
    input.key("R", {QStringLiteral("Control_L")});
    const bool dialog = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSampleDialog"));
    ASSERT_TRUE(dialog) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    input.key("Return");
    const bool chooser = waitFor([&] { return input.windowTitles().count(title) == 2; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSampleFile"));
    ASSERT_TRUE(chooser) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    input.type(renders + QStringLiteral("/flask.png"));
    input.key("Return");

    // Done: the dialogs have gone and a message names the folder.
    const bool told = waitFor(
        [&] {
            return input.windowTitles().count(title) == 1
                   && QDir(renders).entryList({QStringLiteral("*.png")}, QDir::Files).size() == 3;
        },
        120000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSampleDone"));
    ASSERT_TRUE(told) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    ASSERT_TRUE(input.focusWindowTitled(title));
    input.key("Return");
    EXPECT_TRUE(waitFor([&] { return !input.windowTitles().contains(title); }, 30000));

    const QStringList files = QDir(renders).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("flask_Coral.png"), QStringLiteral("flask_Meadow.png"),
                                  QStringLiteral("flask_Ocean.png")}));
    for (const char *look : {"Coral", "Meadow", "Ocean"}) {
        SCOPED_TRACE(look);
        const QImage rendered(renders + QStringLiteral("/flask_") + QLatin1String(look) + QStringLiteral(".png"));
        const QImage expected(scripted + QLatin1Char('/') + QLatin1String(look) + QStringLiteral(".png"));
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(rendered.size(), expected.size());
        EXPECT_LE(largestDifference(rendered.convertToFormat(QImage::Format_RGB32),
                                    expected.convertToFormat(QImage::Format_RGB32)),
                  3);
    }

    leaveDiscarding(QStringLiteral("AppSlxRenderSample"));
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxRenderSampleQuitting"));
}
