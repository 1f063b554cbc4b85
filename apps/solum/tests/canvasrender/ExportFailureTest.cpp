/*
 * Drives the exporter into failures, such as writes over a size limit, blocked or read-only
 * targets, cancels, unknown formats and content that does not load, and checks the exact message
 * returned as well as the files left behind. An empty message stands for success. exportIn() sends
 * one case through the flat, layered and sources export, so tables and loops can share their
 * checks. Slow content is played by LoadingItem, whose states count how often they are asked,
 * while LoadingWait shortens the exporter's wait for the length of a test.
 */
#include "ExportTestSupport.h"
#include "FileSizeLimit.h"
#include "Unprivileged.h"

#include "model/base/VectorImage.h"
#include "model/canvas/items/obimageitem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace ExportTest;

namespace {

// Selects the exporter method in exportIn(). The tests also choose the file name pattern by it:
// flat export writes one file for a variation, while the other two write files for single items
// and need an item field in the pattern to keep the names apart.
enum Mode
{
    Flat,
    Layered,
    Sources
};

// Gives SCOPED_TRACE a label, so a failure inside a loop tells which mode it came from.
const char *modeName(Mode mode)
{
    return mode == Flat ? "flat" : mode == Layered ? "layered" : "sources";
}

// Resolution and quality are fixed at 72 and 90. At 72 one sheet unit becomes one pixel, so a 10 x
// 10 sheet gives a 10 x 10 picture and the tests can use sheet coordinates as pixel positions.
QString exportIn(const Exporter &exporter, Mode mode, const QList<VariationSP> &list, const QString &folder,
                 const QString &pattern, const QString &extension, IProgressListener *listener = nullptr)
{
    switch (mode) {
    case Flat:
        return exporter.exportVariationsFlat(list, 72, folder, pattern, extension, 90, listener);
    case Layered:
        return exporter.exportVariationsLayered(list, 72, folder, pattern, extension, 90, listener);
    case Sources:
        return exporter.exportVariationsSources(list, 72, folder, pattern, extension, 90, listener);
    }
    // Reached only with a value outside the enum. It would read as success, so a new mode needs a
    // case of its own above.
    return QString();
}

// Hidden files are included so that a leftover temporary file with a leading dot is noticed.
// Folders are not, so a folder placed in the way of an export does not count as a written file.
QStringList filesIn(const QString &path)
{
    return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Content that is still loading for a given number of questions, or for
// ever with -1.
class LoadingState : public SolidState
{
public:
    // The green handed to the base class is what a test looks for in the output to see that the
    // content itself was drawn.
    LoadingState(RenderedItem *item, Variation *variation, int loadingAnswers)
        : SolidState(item, variation, 0xFF00FF00)
        , remaining(loadingAnswers)
    {
    }
    // Counts questions, not time: with 3 it answers true three times and false from then on. A
    // negative count is never lowered, so the content stays loading for good.
    bool isLoading() const override
    {
        if (remaining < 0)
            return true;
        if (remaining == 0)
            return false;
        --remaining;
        return true;
    }
    // Mutable because isLoading() is const and still has to count down.
    mutable int remaining;
};

// An item whose states start out loading. Each state it creates begins with the full count, so the
// questions put to one variation do not use up those of another.
class LoadingItem : public RenderedItem
{
public:
    LoadingItem(Document *document, int loadingAnswers)
        : RenderedItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Image, true), document)
        , loadingAnswers(loadingAnswers)
    {
    }
    ObjectState *createState(Variation *variation) override
    {
        return new LoadingState(this, variation, loadingAnswers);
    }
    int loadingAnswers;
};

// Restores the exporter's wait for loading content.
class LoadingWait
{
public:
    // The limit is static and shared by all exporters, so the old value is read before the new one
    // is set. The destructor puts it back even when a failing ASSERT leaves the test early.
    explicit LoadingWait(int msecs)
        : previous(Exporter::loadingWaitLimit())
    {
        Exporter::setLoadingWaitLimit(msecs);
    }
    ~LoadingWait() { Exporter::setLoadingWaitLimit(previous); }

private:
    int previous;
};

} // namespace

// Plays the full disk with a limit on file size: a write that would grow a file beyond it fails
// with EFBIG. The limit has to lie between the sizes of the two sheets' files, which an export
// without a limit confirms for each row.
TEST_F(ExportFixture, AFullDiskStopsTheExportKeepsEarlierFilesAndLeavesNoPartialOne)
{
    // A small sheet whose files fit under the limit, then a large one whose
    // files do not.
    const SheetItemSP small = namedSheet(QStringLiteral("Small"), QSizeF(4, 4));
    addSolid(small, QStringLiteral("dot"), QSizeF(2, 2), 0xFFFF0000);
    const SheetItemSP large = namedSheet(QStringLiteral("Large"), QSizeF(1200, 1200));
    addSolid(large, QStringLiteral("field"), QSizeF(1200, 1200), 0xFF2040C0);
    small->workingVariation()->addMissingObjects();
    large->workingVariation()->addMissingObjects();
    const QList<VariationSP> list = {VariationSP(small->workingVariation()), VariationSP(large->workingVariation())};
    constexpr qint64 kLimit = 4096;

    // The pdf row also goes through the flat export but ends in a different output format, which
    // has to report the failed write in the same way.
    const struct
    {
        const char *name;
        Mode mode;
        const char *extension;
        const char *failure;
    } rows[] = {
        {"flat", Flat, "png", "Writing \"%1\" failed: %2\n"},
        {"pdf", Flat, "pdf", "Writing \"%1\" failed: %2\n"},
        {"layered", Layered, "png", "Writing \"%1\" failed: %2\n"},
        {"sources", Sources, "png", "Writing \"%1\" failed: %2\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString extension = QString::fromLatin1(row.extension);
        // Layered and sources export write several files for a sheet, so the item index keeps them
        // from sharing one name.
        const QString pattern = row.mode == Flat ? QStringLiteral("{Sheet}") : QStringLiteral("{Sheet}-{ItemIndex}");

        // Without a limit: what each sheet gives, and that the limit falls
        // between the two.
        QTemporaryDir reference;
        ASSERT_EQ(exportIn(exporter, row.mode, list, reference.path(), pattern, extension), QString());
        QStringList kept;
        QString failing;
        // Collects the small sheet's files, which must survive the failure, and makes sure that at
        // least one file of the large sheet exceeds the limit. A file of the large sheet that fits
        // is passed over.
        for (const QFileInfo &file : QDir(reference.path()).entryInfoList(QDir::Files, QDir::Name)) {
            if (file.fileName().startsWith(QLatin1String("Small"))) {
                EXPECT_LT(file.size(), kLimit) << file.fileName().toStdString();
                kept << file.fileName();
            } else if (file.size() > kLimit) {
                failing = file.fileName();
            }
        }
        ASSERT_FALSE(kept.isEmpty());
        ASSERT_FALSE(failing.isEmpty());

        QTemporaryDir out;
        QString result;
        {
            // Lives in a block of its own, so the limit is gone before the results are read and
            // before the next row makes its reference export.
            TestSupport::FileSizeLimit limit(kLimit);
            ASSERT_TRUE(limit.isValid());
            result = exportIn(exporter, row.mode, list, out.path(), pattern, extension);
        }
        const QString prefix = QStringLiteral("Writing \"") + out.path() + QStringLiteral("/Large");
        EXPECT_TRUE(result.startsWith(prefix)) << result.toStdString();
        // The text before the path, Writing and the opening quote, is 9 characters long. The path
        // therefore starts at index 9 and ends at the next quote, which for "/tmp/x/Large.png"
        // leaves just that path.
        const QString path = result.mid(9, result.indexOf(QLatin1Char('"'), 9) - 9);
        // The writer's own reason, not an unknown one.
        EXPECT_EQ(result, QString::fromLatin1(row.failure).arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        EXPECT_FALSE(QFile::exists(path)) << "nothing under the final name";
        // The earlier sheet's files stay; no temporary file is left behind.
        const QStringList written = filesIn(out.path());
        // Checked both ways: each small file is there, and nothing else is. A partial large file
        // or a hidden temporary one would fail the second loop.
        for (const QString &name : kept)
            EXPECT_TRUE(written.contains(name)) << name.toStdString();
        for (const QString &name : written)
            EXPECT_TRUE(name.startsWith(QLatin1String("Small"))) << name.toStdString();
    }

    // SVG: the earlier file under the name stays as it was.
    const ImageItemSP vectorItem = addImageItem(
        small,
        addArtwork(QStringLiteral("drawings"),
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                   "<rect id=\"square\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>"),
        QSizeF(2, 2));
    const ImageItemStateSP state = stateOf(small->workingVariation(), vectorItem);
    ASSERT_TRUE(state);
    const QString svg = folder.path() + QStringLiteral("/artwork.svg");
    {
        // The block closes the file, so its old content is on disk before the export starts.
        QFile previous(svg);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    QString result;
    {
        // 32 bytes leave room for the old content but not for an SVG document with the rectangle
        // in it.
        TestSupport::FileSizeLimit limit(32);
        ASSERT_TRUE(limit.isValid());
        result = exporter.exportImageToSvg(state.data(), svg);
    }
    EXPECT_EQ(result, QStringLiteral("Error writing SVG to:\n    '") + svg + QStringLiteral("'"));
    QFile kept(svg);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content is still complete, so the failed export did not truncate the file or write
    // into it.
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("artwork.svg")});
}

TEST_F(ExportFixture, WriterFailuresAndCancelsAreReportedInEveryMode)
{
    const SheetItemSP a = namedSheet(QStringLiteral("S"), QSizeF(6, 6));
    addSolid(a, QStringLiteral("one"), QSizeF(3, 3), 0xFFFF0000);
    addSolid(a, QStringLiteral("two"), QSizeF(3, 3), 0xFF0000FF);
    // Two variations of a sheet with two items, so a run that stops early can be told from a
    // complete one in each mode.
    const VariationSP first = addVariation(a, 1, QStringLiteral("A"));
    const VariationSP second = addVariation(a, 2, QStringLiteral("B"));
    first->addMissingObjects();
    second->addMissingObjects();
    const QList<VariationSP> list = {first, second};

    // A format no image writer knows is named before anything is written.
    for (Mode mode : {Flat, Layered, Sources}) {
        SCOPED_TRACE(modeName(mode));
        QTemporaryDir out;
        const QString pattern = mode == Flat ? QStringLiteral("{Variation}") : QStringLiteral("{Variation}-{Item}");
        // The message gives the format in lower case, although it was asked for in mixed case.
        EXPECT_EQ(exportIn(exporter, mode, list, out.path(), pattern, QStringLiteral("NoSuchFormat")),
                  QStringLiteral("Unsupported image format: nosuchformat"));
        EXPECT_TRUE(filesIn(out.path()).isEmpty());
    }

    // Cancelling after the first written file stops there and says so.
    const struct
    {
        // cancelAfter is the number of steps after which the listener asks to stop, and written
        // lists the files that must exist by then. In no row does variation B get a file.
        Mode mode;
        int cancelAfter;
        QStringList written;
    } cancels[] = {
        {Flat, 1, {"A.png"}},
        // The sheet's background and step, then the first item's layer.
        {Layered, 2, {"A-S.png", "A-one.png"}},
        // The sheet's step (it has no picture of its own), then the first item.
        {Sources, 2, {"A-one.png"}},
    };
    for (const auto &row : cancels) {
        SCOPED_TRACE(modeName(row.mode));
        QTemporaryDir out;
        RecordingListener listener;
        listener.cancelAfter = row.cancelAfter;
        const QString pattern = row.mode == Flat ? QStringLiteral("{Variation}") : QStringLiteral("{Variation}-{Item}");
        EXPECT_EQ(exportIn(exporter, row.mode, list, out.path(), pattern, QStringLiteral("png"), &listener),
                  QStringLiteral("Export cancelled"));
        QStringList expected = row.written;
        // filesIn() returns its names sorted, so the expected list is put in the same order.
        expected.sort();
        EXPECT_EQ(filesIn(out.path()), expected);
    }
}

// Files are written while the next variation renders: a write that fails
// still stops the export before any later file, and counts no step.
TEST_F(ExportFixture, AFailedFlatWriteStopsBeforeTheNextVariationsFile)
{
    const SheetItemSP a = namedSheet(QStringLiteral("S"), QSizeF(6, 6));
    addSolid(a, QStringLiteral("one"), QSizeF(3, 3), 0xFFFF0000);
    QList<VariationSP> list;
    for (int v = 0; v < 3; ++v) {
        // Names the variations A, B and C for v = 0, 1 and 2; the file names below follow from
        // that.
        list << addVariation(a, v + 1, QString(QChar('A' + v)));
        list.last()->addMissingObjects();
    }
    const struct
    {
        // The file name that is made unusable. With B.png blocked, A.png is written and counted as
        // one step, B.png fails, and C.png must not appear even if it has already been drawn.
        const char *blocked;
        QStringList written;
        int steps;
    } rows[] = {{"A.png", {}, 0}, {"B.png", {"A.png"}, 1}, {"C.png", {"A.png", "B.png"}, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.blocked);
        QTemporaryDir out;
        const QString blocked = out.path() + QLatin1Char('/') + QLatin1String(row.blocked);
        // A folder under the name of the output file stops the write whatever the user's rights,
        // so the test needs no permission bits.
        ASSERT_TRUE(QDir().mkdir(blocked));
        RecordingListener listener;
        EXPECT_EQ(
            exportIn(exporter, Flat, list, out.path(), QStringLiteral("{Variation}"), QStringLiteral("png"), &listener),
            QStringLiteral("File name is not valid:\n   ") + blocked);
        EXPECT_EQ(filesIn(out.path()), row.written);
        EXPECT_EQ(listener.advanced, row.steps);
    }
}

// A variation is drawn before the one ahead of it is written: a later one
// that cannot be drawn still leaves every earlier file written and counted,
// in order, and its own failure is the answer.
TEST_F(ExportFixture, AVariationThatCannotRenderKeepsTheFilesDrawnBeforeIt)
{
    // The stuck item never finishes, so the export runs into this limit each time; 100
    // milliseconds keep the test short.
    const LoadingWait wait(100);
    const SheetItemSP ready = namedSheet(QStringLiteral("Ready"), QSizeF(6, 6));
    addSolid(ready, QStringLiteral("one"), QSizeF(3, 3), 0xFFFF0000);
    QList<VariationSP> list;
    for (int v = 0; v < 3; ++v) {
        list << addVariation(ready, v + 1, QString(QChar('A' + v)));
        list.last()->addMissingObjects();
    }
    const SheetItemSP stuck = namedSheet(QStringLiteral("Stuck"), QSizeF(4, 4));
    // -1 keeps the item loading for ever.
    ObjectPointer<LoadingItem> item(new LoadingItem(document.data(), -1));
    item->setName(QStringLiteral("stuck"));
    item->setSize(QSizeF(4, 4));
    item->insertToParent(stuck.data(), -1, false);
    stuck->workingVariation()->addMissingObjects();
    // The order is A, B, C, the stuck sheet, then A again. The repeated one would overwrite
    // Ready-A.png without adding a name, so a run that wrongly went on would show in the step
    // count, not in the file list.
    list << VariationSP(stuck->workingVariation()) << list.first();

    QTemporaryDir out;
    RecordingListener listener;
    EXPECT_EQ(exportIn(exporter, Flat, list, out.path(), QStringLiteral("{Sheet}-{Variation}"), QStringLiteral("png"),
                       &listener),
              QStringLiteral("Rendering \"stuck\" failed: its content did not finish loading.\n"));
    EXPECT_EQ(filesIn(out.path()), (QStringList{"Ready-A.png", "Ready-B.png", "Ready-C.png"}));
    EXPECT_EQ(listener.advanced, 3);
    // C is the last file before the failure. The pixel lies inside the 3 x 3 red item, so the file
    // holds the finished drawing and not just a name.
    EXPECT_EQ(QImage(out.path() + QStringLiteral("/Ready-C.png")).pixel(1, 1), 0xFFFF0000u);
}

TEST_F(ExportFixture, SheetsWithoutAreaAreRefusedBeforeAnyFileIsWritten)
{
    // One side of zero is enough to leave no area, even though the sheet has a height and an item
    // on it.
    const SheetItemSP empty = namedSheet(QStringLiteral("Empty"), QSizeF(0, 40));
    addSolid(empty, QStringLiteral("item"), QSizeF(4, 4), 0xFFFF0000);
    empty->workingVariation()->addMissingObjects();
    const QList<VariationSP> list = {VariationSP(empty->workingVariation())};
    const QString refusal = QStringLiteral("Sheet \"Empty\" cannot be exported at 0 x 40 pixels: it has no area\n");

    // Picture and PDF output must refuse the sheet with the same words.
    for (const char *extension : {"png", "pdf"}) {
        SCOPED_TRACE(extension);
        QTemporaryDir out;
        EXPECT_EQ(exportIn(exporter, Flat, list, out.path(), QStringLiteral("{Sheet}"), QLatin1String(extension)),
                  refusal);
        EXPECT_TRUE(filesIn(out.path()).isEmpty());
    }
    QTemporaryDir out;
    EXPECT_EQ(exportIn(exporter, Layered, list, out.path(), QStringLiteral("{Item}"), QStringLiteral("png")), refusal);
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
}

// A picture that fails to load does not stop the export, unlike one that never finishes loading:
// the file is written and the message comes on top. A returned text therefore does not always mean
// that no file exists.
TEST_F(ExportFixture, PicturesThatFailToLoadArePlaceholdersAndWriteNoSource)
{
    const SheetItemSP a = namedSheet(QStringLiteral("Broken"), QSizeF(10, 10));
    const ResourceSP pictures = addPictures(QStringLiteral("pictures"), {});
    // Nothing is stored behind the resource: its load fails.
    addChild(pictures, QStringLiteral("gone.png"), ResourceType_Image);
    const ImageItemSP picture = addImageItem(a, pictures, QSizeF(10, 10));
    // This name appears in the message and, through the {Item} field, in the file name that must
    // not exist after the sources export.
    picture->setName(QStringLiteral("picture"));
    const ImageItemStateSP state = stateOf(a->workingVariation(), picture);
    ASSERT_TRUE(state);
    const QList<VariationSP> list = {VariationSP(a->workingVariation())};

    // Written with its placeholder; the text names what is missing.
    const QString missing = QStringLiteral("Exported with missing artwork, shown as placeholders: picture\n");
    EXPECT_EQ(exportIn(exporter, Flat, list, folder.path(), QStringLiteral("{Sheet}"), QStringLiteral("png")), missing);
    const QImage flat(folder.path() + QStringLiteral("/Broken.png"));
    ASSERT_EQ(flat.size(), QSize(10, 10));
    // The load has been tried and has failed by now, so the placeholder below is not a picture
    // that is merely late.
    EXPECT_FALSE(state->isItemValid());
    // The red crossed box stands in for the picture.
    int red = 0;
    for (int y = 0; y < flat.height(); ++y) {
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb pixel = flat.pixel(x, y);
            // The thresholds are loose so that softened edges of the lines still count.
            // Transparent pixels are left out, and blue is not looked at.
            red += qAlpha(pixel) > 0 && qRed(pixel) > 128 && qGreen(pixel) < 64 ? 1 : 0;
        }
    }
    // Only the presence of red is asked for, so the exact shape and line width of the box may
    // change.
    EXPECT_GT(red, 0);

    // The sources export has no placeholder to offer: it returns the same message but writes no
    // file for the picture.
    QTemporaryDir sources;
    EXPECT_EQ(exportIn(exporter, Sources, list, sources.path(), QStringLiteral("{Item}"), QStringLiteral("png")),
              missing);
    EXPECT_FALSE(QFile::exists(sources.path() + QStringLiteral("/picture.png")));

    const QString svg = folder.path() + QStringLiteral("/picture.svg");
    // A single SVG export refuses the broken picture outright instead of drawing a placeholder.
    EXPECT_EQ(exporter.exportImageToSvg(state.data(), svg), QStringLiteral("Cannot save image to SVG - invalid asset"));
    EXPECT_FALSE(QFile::exists(svg));
}

TEST_F(ExportFixture, ReadOnlyFoldersAndFilesAreRefused)
{
    const SheetItemSP a = namedSheet(QStringLiteral("S"), QSizeF(4, 4));
    addSolid(a, QStringLiteral("item"), QSizeF(2, 2), 0xFFFF0000);
    a->workingVariation()->addMissingObjects();
    const QList<VariationSP> list = {VariationSP(a->workingVariation())};
    // Root is not held back by permission bits, so the checks run without its rights. An ASSERT
    // inside leaves only this lambda, not the test function.
    TestSupport::runUnprivileged([&] {
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString locked = base.path() + QStringLiteral("/locked");
        ASSERT_TRUE(QDir().mkdir(locked));
        // 0555 lets the folder be listed and entered, but no file can be created in it.
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        for (Mode mode : {Flat, Layered, Sources}) {
            SCOPED_TRACE(modeName(mode));
            EXPECT_EQ(exportIn(exporter, mode, list, locked, QStringLiteral("{Item}"), QStringLiteral("png")),
                      QStringLiteral("Path is not writable:\n    ") + locked);
        }
        EXPECT_TRUE(filesIn(locked).isEmpty());

        // A read-only file where the export would write.
        const QString target = base.path() + QStringLiteral("/S.png");
        {
            // The block closes the file before its mode is changed and before the export looks at
            // it.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        // The folder around the file stays writable. On POSIX systems a rename could replace a
        // read-only file there, so the refusal has to come from a check of the file itself.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
        EXPECT_EQ(exportIn(exporter, Flat, list, base.path(), QStringLiteral("{Sheet}"), QStringLiteral("png")),
                  QStringLiteral("File name is not valid:\n   ") + target);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The refusal must leave the old content as it was.
        EXPECT_EQ(file.readAll(), QByteArray("kept"));
        ::chmod(QFile::encodeName(locked).constData(), 0755);
    });
}

TEST_F(ExportFixture, ContentStillLoadingIsWaitedForAndReportedWhenItStaysLoading)
{
    // Long enough for the content that is ready after a few questions, and short enough that the
    // three stuck exports do not hold up the test.
    const LoadingWait wait(200);
    // Builds a new sheet for each call, because a state uses up its loading answers and could not
    // play slow content twice. The item gets the sheet's name in lower case, so "Stuck" is the
    // sheet and "stuck" the item, and the message shows which of them it names.
    auto sheetWith = [this](const QString &name, int loadingAnswers) {
        const SheetItemSP created = namedSheet(name, QSizeF(4, 4));
        ObjectPointer<LoadingItem> item(new LoadingItem(document.data(), loadingAnswers));
        item->setName(name.toLower());
        item->setSize(QSizeF(4, 4));
        item->insertToParent(created.data(), -1, false);
        created->workingVariation()->addMissingObjects();
        return QList<VariationSP>{VariationSP(created->workingVariation())};
    };
    for (Mode mode : {Flat, Layered, Sources}) {
        SCOPED_TRACE(modeName(mode));
        const QString pattern = mode == Flat ? QStringLiteral("{Sheet}") : QStringLiteral("{Item}");

        // Ready after a few questions: rendered as if it had always been.
        QTemporaryDir ready;
        EXPECT_EQ(exportIn(exporter, mode, sheetWith(QStringLiteral("Slow"), 3), ready.path(), pattern,
                           QStringLiteral("png")),
                  QString());
        // Flat export names the file after the sheet and the other modes after the item, hence the
        // different case.
        const QString name = mode == Flat ? QStringLiteral("/Slow.png") : QStringLiteral("/slow.png");
        // The green of LoadingState: the content itself was drawn once it was ready.
        EXPECT_EQ(QImage(ready.path() + name).pixel(1, 1), 0xFF00FF00u);

        // Still loading when the wait ends: an error naming it, no file for it.
        QTemporaryDir out;
        EXPECT_EQ(exportIn(exporter, mode, sheetWith(QStringLiteral("Stuck"), -1), out.path(), pattern,
                           QStringLiteral("png")),
                  QStringLiteral("Rendering \"stuck\" failed: its content did not finish loading.\n"));
        EXPECT_FALSE(QFile::exists(out.path() + QStringLiteral("/stuck.png")));
        // Only flat export has to leave the folder empty. Layered export writes the sheet's
        // background as a file of its own, which may be there before the stuck item is reached.
        if (mode == Flat) {
            EXPECT_TRUE(filesIn(out.path()).isEmpty());
        }
    }
}
