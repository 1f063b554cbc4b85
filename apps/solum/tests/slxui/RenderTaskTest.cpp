/*
 * Tests rendering on three levels: the static functions that build file names, the job list made
 * from views, frames, looks and filters, and complete runs that write images. generateRenderJobs()
 * fills the caller's list from a template passed to it, so names and order can be checked without
 * rendering. render() uses the template given to the constructor, asks about files that exist,
 * writes the images and emits finished with an empty string on success. After Cancel or a failed
 * write that signal does not come. The whole run happens inside render(), so spies and answerers
 * are set up before it.
 */
#include "ModalAnswerer.h"
#include "SlxRenderFixture.h"

#include "renderer/slx/ProjectRenderer.h"
#include "ui/slx/batchrender/RenderJob.h"
#include "ui/slx/batchrender/RenderTask.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace SlxRenderTest;
using Hueloom::Solum::UI::LookRenderJob;
using Hueloom::Solum::UI::RenderJob;
using Hueloom::Solum::UI::RenderTask;
using SlxUiTest::ModalAnswerer;
using Jobs = QVector<QSharedPointer<RenderJob>>;

// Values are cleaned as they are put in, while the template's own characters stay: the slash after
// {project} remains a folder separator, but "My/Look: Red" turns into "My_Look__Red", with one
// underscore each for slash, colon and blank. The project name keeps its blank. Tokens are case
// sensitive, unknown ones are left as text, and an empty value leaves nothing behind, hence the
// "--" at the end of the second case.
TEST(RenderTaskNamesTest, TokensExpandAndNamesAreCleaned)
{
    struct Case
    {
        const char *fileTemplate;
        const char *expected;
    };
    // Fixed inputs: project "Shoe Project", view "Front/Left", look
    // "My/Look: Red", filter "Warm tone", format png, 640 x 480, frame 7, index 3.
    const Case cases[] = {
        {"{project}/{look}_{frame}.{format}", "Shoe Project/My_Look__Red_0007.png"},
        {"{view}-{filter}-{type}-{pass}-{part}", "Front_Left-Warm_tone-Look--"},
        {"{width}x{height}#{index}", "640x480#3"},
        {"{Frame}{}{{look}x", "{Frame}{}{{look}x"},
        {"no tokens", "no tokens"},
        {"a{unknown}b", "a{unknown}b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RenderTask::expandFileName(QString::fromUtf8(c.fileTemplate), QStringLiteral("Shoe Project"),
                                             QStringLiteral("Front/Left"), QStringLiteral("My/Look: Red"), QString(),
                                             QStringLiteral("Warm tone"), QStringLiteral("png"), QStringLiteral("Look"),
                                             QString(), 640, 480, 7, 3),
                  QString::fromUtf8(c.expected))
            << c.fileTemplate;
    // Four digits are a minimum width: 7 becomes 0007, but 12345 is not cut.
    EXPECT_EQ(RenderTask::expandFileName(QStringLiteral("{frame}"), {}, {}, {}, {}, {}, {}, {}, {}, 0, 0, 12345, 1),
              QStringLiteral("12345"));
    // Quotes, semicolon and backslash are replaced, whereas * ? < > | pass through unchanged.
    EXPECT_EQ(RenderTask::sanitizeName(QStringLiteral("a\"b'c;d\\e*?<>|")), QStringLiteral("a_b_c_d_e*?<>|"));
    // Names from a project file never climb out of the output folder.
    EXPECT_EQ(RenderTask::sanitizeName(QStringLiteral("../../etc")), QStringLiteral("______etc"));
    // Each dot and each slash gives one underscore, so the six characters of "../../" above become
    // six underscores.
    EXPECT_EQ(RenderTask::sanitizeName(QStringLiteral("..")), QStringLiteral("__"));
}

// Sets up a 64 x 48 project stored in a real container file, with one part and one light whose
// left and right halves differ, so that a rendered image can be told from a blank one.
class RenderTaskTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        // The project lives in a folder whose name has a blank.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Shoe Project")));
        // The tests expect {project} to give "Shoe Project", which is the folder's name and not
        // the file's base name "project".
        const QString shoePath = folder.filePath(QStringLiteral("Shoe Project/project.slx"));
        {
            // The block ends the container's life before SqlProjectFile opens the same path.
            SolumtintFile container(shoePath.toStdString());
            std::string error;
            ASSERT_TRUE(container.create(error)) << error;
        }
        file = new SqlProjectFile(shoePath);
        QString error;
        ASSERT_TRUE(file->open(&error, false)) << error.toStdString();
        project->setProjectFile(file);
        setSize(QSize(64, 48));
        part = addPart(QStringLiteral("1"));
        writePartPass(part, QStringLiteral("UV"), paintImage(QSize(64, 48), [](int x, int) {
                          return x < 32 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 0);
                      }));
        LightSP light = addLight(QStringLiteral("1"));
        writeLightPass(light, QStringLiteral("LightPass"), paintImage(QSize(64, 48), [](int x, int) {
                           return x < 32 ? qRgba(200, 200, 200, 255) : qRgba(50, 50, 50, 255);
                       }));
        // Needs the light added above, since first() requires at least one light state. White
        // leaves the grey levels of the pass untinted.
        look()->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
        out = folder.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
        // Together with the start frame this gives the range 7 to 9, which the cases with frames
        // 6, 8, 9 and 10 depend on.
        view->setEndFrame(9);
    }

    LookSP namedLook(const QString &name)
    {
        LookSP look(new Look(project.data()));
        look->initFromProject();
        look->setName(name);
        return look;
    }

    FilterSP namedFilter(const QString &name)
    {
        FilterSP filter(new Filter());
        filter->setName(name);
        return filter;
    }

    // Puts the name below the output folder and renders at 32 x 24, half the project's size, so
    // that scaling shows in the files. The format is passed apart from the suffix in the name.
    // Tests that hand their own template to generateRenderJobs() can leave the name empty.
    RenderTask lookTask(const QVector<LookSP> &looks, const QVector<FilterSP> &filters, const QString &name,
                        QVector<int> frames = {7}, const QString &format = QStringLiteral("png"))
    {
        return RenderTask(project, {view}, looks, filters, frames, out + QLatin1Char('/') + name, format, -1, false,
                          false, QSize(32, 24));
    }

    PartSP part;
    QString out;
};

// Filters change fastest, then looks, and {index} counts from 1 through the whole list. With three
// looks and two filters, the third look with the second filter is therefore job 6.
TEST_F(RenderTaskTest, JobsComeInViewFrameLookFilterOrder)
{
    const LookSP working = project->workingLook();
    const QVector<LookSP> looks{working, namedLook(QStringLiteral("My/Look: Red")), namedLook(QStringLiteral("L3"))};
    const QVector<FilterSP> filters{namedFilter(QStringLiteral("F1")), namedFilter(QStringLiteral("F2"))};
    {
        RenderTask task = lookTask(looks, filters, QString());
        Jobs jobs;
        EXPECT_FALSE(
            task.generateRenderJobs(jobs, out + QStringLiteral("/{project}_{look}_{filter}_{index}.{format}")));
        QStringList names;
        for (const auto &job : jobs) {
            names << QFileInfo(job->path()).fileName();
            EXPECT_EQ(job->frame(), 7);
            EXPECT_EQ(QFileInfo(job->path()).path(), out);
        }
        EXPECT_EQ(names, (QStringList{"Shoe Project_Current_F1_1.png", "Shoe Project_Current_F2_2.png",
                                      "Shoe Project_My_Look__Red_F1_3.png", "Shoe Project_My_Look__Red_F2_4.png",
                                      "Shoe Project_L3_F1_5.png", "Shoe Project_L3_F2_6.png"}));
        // The list holds base class pointers, and look and filter are asked for on the derived
        // job.
        auto *last = dynamic_cast<LookRenderJob *>(jobs.last().data());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->look(), looks[2]);
        EXPECT_EQ(last->filter(), filters[1]);
    }
    struct Case
    {
        const char *name;
        QVector<FilterSP> filters;
        QVector<int> frames;
        int jobs;
        const char *first;
    };
    // The count is looks times filters times the frames inside the view: 3 x 1 x 1 = 3, and 3 x 1
    // x 2 = 6 for frames 8 and 9. An empty filter list gives no jobs at all, so rendering without
    // a filter takes a list with one null pointer, which is named "none".
    const Case cases[] = {
        {"one null filter", {FilterSP()}, {7}, 3, "Current_none_0007"},
        {"no filters", {}, {7}, 0, ""},
        {"frames outside the view", {FilterSP()}, {6, 10}, 0, ""},
        {"two frames", {FilterSP()}, {8, 9}, 6, "Current_none_0008"},
    };
    for (const Case &c : cases) {
        RenderTask task = lookTask(looks, c.filters, QString(), c.frames);
        Jobs jobs;
        task.generateRenderJobs(jobs, out + QStringLiteral("/{look}_{filter}_{frame}"));
        ASSERT_EQ(jobs.size(), c.jobs) << c.name;
        // first() must not be called on an empty list.
        if (c.jobs) {
            EXPECT_EQ(QFileInfo(jobs.first()->path()).fileName(), QLatin1String(c.first)) << c.name;
        }
    }

    // Masks and utility passes: bits 0 (final) and 6 (debug) never render.
    RenderTask masks(project, {view}, QList<PartSP>{part}, {7}, QString(), QStringLiteral("png"), -1, QSize(32, 24));
    Jobs maskJobs;
    masks.generateRenderJobs(maskJobs, out + QStringLiteral("/{type}_{part}{look}{pass}"));
    // One part and one frame make one job. {look} and {pass} have no value for a mask and vanish
    // from the name.
    ASSERT_EQ(maskJobs.size(), 1);
    EXPECT_EQ(QFileInfo(maskJobs[0]->path()).fileName(), QStringLiteral("Mask_Part_1"));
    // Four of the seven bits are set, but only 3 and 5 lead to jobs, which gives the two names
    // checked below.
    QBitArray passes(7);
    passes.setBit(0);
    passes.setBit(6);
    passes.setBit(3);
    passes.setBit(5);
    RenderTask utility(project, {view}, {7}, QString(), QStringLiteral("png"), -1, QSize(32, 24), passes);
    Jobs utilityJobs;
    utility.generateRenderJobs(utilityJobs, out + QStringLiteral("/{type}_{pass}"));
    ASSERT_EQ(utilityJobs.size(), 2);
    EXPECT_EQ(QFileInfo(utilityJobs[0]->path()).fileName(), QStringLiteral("Utility_Normals"));
    EXPECT_EQ(QFileInfo(utilityJobs[1]->path()).fileName(), QStringLiteral("Utility_SurfaceID"));
}

TEST_F(RenderTaskTest, FilesAreWrittenInTheFormatAndSizeAndFiltersKeepApart)
{
    const QVector<LookSP> looks{project->workingLook(), namedLook(QStringLiteral("Blue"))};
    // No {filter} in the name: the two filters still get files of their own.
    RenderTask task = lookTask(looks, {namedFilter(QStringLiteral("Warm")), FilterSP()},
                               QStringLiteral("{look}_{frame}.tif"), {7}, QStringLiteral("tiff"));
    // The signal is emitted during render(), so the spy has to be connected before that call.
    QSignalSpy finished(&task, &RenderTask::finished);
    ModalAnswerer answerer;
    task.render();
    EXPECT_TRUE(answerer.titles.isEmpty()) << answerer.texts.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), QString());
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    // Two looks times two filters make four files. The filter name is added before the suffix, as
    // in "Blue_0007_Warm.tif"; without it both filters would write to the same path.
    EXPECT_EQ(files, (QStringList{"Blue_0007_Warm.tif", "Blue_0007_none.tif", "Current_0007_Warm.tif",
                                  "Current_0007_none.tif"}));
    for (const QString &name : files) {
        QImageReader reader(QDir(out).filePath(name));
        EXPECT_EQ(reader.format(), QByteArray("tiff")) << name.toStdString();
        EXPECT_EQ(reader.size(), QSize(32, 24)) << name.toStdString();
    }
    // The light's two halves show: the image was rendered, not left blank.
    const QImage image(QDir(out).filePath(QStringLiteral("Current_0007_none.tif")));
    // In an image 32 pixels wide the halves meet at x = 16, so 4 lies in the bright half and 28 in
    // the dark one, both well away from the blended edge.
    EXPECT_NE(image.pixel(4, 12), image.pixel(28, 12));

    // A template without size uses the project's.
    RenderTask masks(project, {view}, QList<PartSP>{part}, {7}, out + QStringLiteral("/mask_{part}.png"),
                     QStringLiteral("png"), -1, QSize());
    masks.render();
    EXPECT_EQ(QImageReader(out + QStringLiteral("/mask_Part_1.png")).size(), QSize(64, 48));
}

// The blocks run in this order for a reason: the second copies the B.png that the first has
// written. Each block has an answerer of its own, so the recorded titles and texts start empty.
TEST_F(RenderTaskTest, OverwriteQuestionAndAFailedWrite)
{
    const QVector<LookSP> looks{namedLook(QStringLiteral("A")), namedLook(QStringLiteral("B")),
                                namedLook(QStringLiteral("C")), namedLook(QStringLiteral("D")),
                                namedLook(QStringLiteral("E"))};
    // "A" exists already; answering No keeps it, the others are written.
    QFile existing(out + QStringLiteral("/A.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Not an image, so reading the same bytes back later proves the file was left alone.
    existing.write("old");
    existing.close();
    {
        RenderTask task = lookTask(looks.mid(0, 2), {FilterSP()}, QStringLiteral("{look}.png"));
        QSignalSpy finished(&task, &RenderTask::finished);
        ModalAnswerer answerer(QMessageBox::No);
        task.render();
        EXPECT_EQ(answerer.titles, QStringList{"Overwrite?"});
        EXPECT_EQ(answerer.texts, QStringList{"Do you want to overwrite existing render passes?"});
        // No skips just the existing files; the run still counts as complete and reports it.
        EXPECT_EQ(finished.count(), 1);
        QFile kept(out + QStringLiteral("/A.png"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old"));
        EXPECT_TRUE(QFile::exists(out + QStringLiteral("/B.png")));
    }
    {
        // Cancel renders and writes nothing, and reports nothing.
        RenderTask task = lookTask(looks.mid(2, 1), {FilterSP()}, QStringLiteral("{look}.png"));
        // The target has to exist, or there would be no question to cancel.
        QFile::copy(out + QStringLiteral("/B.png"), out + QStringLiteral("/C.png"));
        const QDateTime before = QFileInfo(out + QStringLiteral("/C.png")).lastModified();
        QSignalSpy finished(&task, &RenderTask::finished);
        ModalAnswerer answerer(QMessageBox::Cancel);
        task.render();
        EXPECT_EQ(answerer.titles.size(), 1);
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(QFileInfo(out + QStringLiteral("/C.png")).lastModified(), before);
    }
    {
        // The third of five cannot be written (a folder is in the way).
        const QString fresh = folder.filePath(QStringLiteral("fresh"));
        // A folder with the target's name makes the write fail without any change to permissions.
        ASSERT_TRUE(QDir().mkpath(fresh + QStringLiteral("/C.png")));
        RenderTask task(project, {view}, looks, {FilterSP()}, {7}, fresh + QStringLiteral("/{look}.png"),
                        QStringLiteral("png"), -1, false, false, QSize(32, 24));
        QSignalSpy finished(&task, &RenderTask::finished);
        ModalAnswerer answerer(QMessageBox::Yes);
        task.render();
        // The folder counts as an existing file: the question comes first.
        ASSERT_EQ(answerer.titles.size(), 2);
        EXPECT_EQ(answerer.texts.last(),
                  QStringLiteral("<b>Can't save image.</b><p>Check the permissions on the folder."));
        EXPECT_EQ(answerer.titles.last(), QStringLiteral("Error"));
        EXPECT_EQ(answerer.titles.count(QStringLiteral("Error")), 1);
        // A failed write is reported by the message box alone. The run stops there: A and B stay
        // on disk, D and E are not started.
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/A.png")));
        EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/B.png")));
        EXPECT_FALSE(QFile::exists(fresh + QStringLiteral("/D.png")));
        EXPECT_FALSE(QFile::exists(fresh + QStringLiteral("/E.png")));
    }
}

TEST_F(RenderTaskTest, NamesFromTheProjectStayInsideTheOutputFolder)
{
    // The jobs get their paths from the full template passed to generateRenderJobs(), not from the
    // name given here.
    RenderTask task = lookTask({namedLook(QStringLiteral("../../escape"))}, {namedFilter(QStringLiteral(".."))},
                               QStringLiteral("{filter}/{look}.png"));
    Jobs jobs;
    task.generateRenderJobs(jobs, out + QStringLiteral("/{filter}/{look}.png"));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0]->path(), out + QStringLiteral("/__/______escape.png"));
    // cleanPath() resolves any ".." parts, so a path that climbed out would no longer start with
    // the folder. The added slash keeps a sibling folder such as "out2" from matching.
    EXPECT_TRUE(QDir::cleanPath(jobs[0]->path()).startsWith(out + QLatin1Char('/')));
}

} // namespace
