/*
 * Runs the consolidator on a real project saved in a temporary folder and checks the returned
 * path, the error text, the progress steps and the files that land on disk. The fixture builds a
 * project with one sheet and the consolidator singleton; a test adds pictures to the sheet, saves
 * the project and then calls consolidate() with a folder or an archive as target. The results are
 * compared with the source folder, so the project has to be saved first. The largest test renders
 * the sheet, takes the outside pictures away, opens the copy and renders again, expecting equal
 * pixels.
 */
#include "ExportTestSupport.h"

#include "model/base/Link.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/canvas/obconsolidator.h"
#include "model/canvas/obdocument.h"

#include <QDirIterator>

using namespace ExportTest;

namespace {

// Creates the parent folders first, because QImage::save() does not make them. A failed mkpath()
// is not checked here; it shows up as false from the save.
bool writeImage(const QString &path, QRgb color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(path, "png");
}

// Paths are relative to the folder and sorted, so two trees in different places can be compared
// with ==. QDirIterator promises no order of its own. Hidden files are left out, and a folder that
// does not exist gives an empty list.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Keeps what the consolidator reports so that a test can look at it afterwards; the calls no test
// here asks about do nothing.
class StepListener : public IProgressListener
{
public:
    explicit StepListener(bool cancelling = false)
        : cancelling(cancelling)
    {
    }
    // The answer is fixed at construction, so a cancelling listener asks to stop from the very
    // first question on.
    bool isCancelled() override { return cancelling; }
    void setMaximum(int value) override { maximum = value; }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int) override { }
    void advance(int step) override { steps << step; }
    bool cancelling;
    // Stays at -1 until setMaximum() is called, which is how a test sees that no progress was ever
    // started.
    int maximum = -1;
    // The raw arguments in the order they came, not a running total.
    QList<int> steps;
};

// A canvas project on disk ("Source" below the work folder) with one
// document, and the consolidator singleton.
class ConsolidatorTest : public ExportFixture
{
protected:
    // A failing ASSERT leaves SetUp() at once; googletest then skips the test body but still runs
    // TearDown(), which therefore has to cope with members that are still null.
    void SetUp() override
    {
        ExportFixture::SetUp();
        Consolidator::CreateSingleton();
        ASSERT_TRUE(work.isValid());
        sourcePath = work.path() + QStringLiteral("/Source");
        sourceHandle = source->initializeProject(QStringLiteral("Source"), sourcePath);
        ASSERT_TRUE(sourceHandle.resource());
        layout = source->createDocument(QStringLiteral("Layout"));
        ASSERT_TRUE(layout);
        // The 48 x 16 area holds exactly three 16 x 16 pictures side by side, at x = 0, 16 and 32.
        layoutSheet = SheetItemSP(new SheetItem(layout));
        layoutSheet->setName(QStringLiteral("Card"));
        layoutSheet->setSize(QSizeF(48, 16));
        layoutSheet->insertToParent(layout, -1, false);
        layoutSheet->workingVariation()->addMissingObjects();
    }
    void TearDown() override
    {
        // The sheet, the document pointer and the handle are let go before the project they belong
        // to. layout is a bare pointer, so clearing it frees nothing and only keeps it from
        // dangling.
        layoutSheet = nullptr;
        layout = nullptr;
        sourceHandle = ResourceHandle();
        source = nullptr;
        for (const RepositorySP &added : repositories) {
            // The manager is shared by the whole process, so a repository left in it would still
            // be there for the next test.
            added->removeFromParent();
            dismantle(added.data());
        }
        repositories.clear();
        Consolidator::DestroySingleton();
        ExportFixture::TearDown();
    }

    // The id serves as name and as string identifier, and it is the first part of resource paths
    // such as "/Lib/green.png". The repository enters the manager only once its folder is set and
    // it is enabled, and it is remembered so that TearDown() can take it out again.
    RepositorySP addDiskRepository(const QString &id, const QString &path)
    {
        RepositorySP added(qobject_cast<Repository *>(
            ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
        auto *provider = new DiskRepository();
        added->setAsset(provider, false);
        added->setName(id);
        added->setStringIdentifier(id);
        provider->setDirectoryPath(path, true);
        provider->setEnabled(true);
        added->insertToParent(Manager::InstancePtr(), -1, false);
        repositories << added;
        return added;
    }

    // Places a 16 x 16 picture with its left edge at x. The image may be a plain resource or a
    // link to one.
    ImageItemSP showImage(const ResourceSP &image, qreal x)
    {
        ImageItemSP item(new ImageItem(layout));
        item->setBrookhold(ResourceHandle(image));
        item->insertToParent(layoutSheet.data(), -1, false);
        // The new item needs a state in the working variation before it can be sized and moved, so
        // this comes after the insertion and before stateOf().
        layoutSheet->workingVariation()->addMissingObjects();
        if (const ImageItemStateSP state = stateOf(layoutSheet->workingVariation(), item)) {
            state->setSize(QSizeF(16, 16));
            state->localTransform()->setPosition(x, 0);
        }
        return item;
    }

    // Returns an empty string on success. A failure that brings no text of its own becomes "not
    // saved", so a comparison with QString() cannot mistake it for success.
    QString saveSource()
    {
        QString error;
        const ResourceSP folder = sourceHandle.resource();
        if (!folder || folder->save(error, false, nullptr, Resource::SaveMode_Children) != AssetLoader::Success)
            return error.isEmpty() ? QStringLiteral("not saved") : error;
        return QString();
    }

    // Declared first among these members and so destroyed last: the folder on disk goes away after
    // the objects that were using it.
    QTemporaryDir work;
    QString sourcePath;
    ProjectSP source{new Project()};
    ResourceHandle sourceHandle;
    Document *layout = nullptr;
    SheetItemSP layoutSheet;
    // Repositories to detach in TearDown(). A test that detaches them earlier has to clear this
    // list itself.
    QList<RepositorySP> repositories;
};

} // namespace

// Covers the calls that return an empty path. With no project or no target that is not an error,
// so the empty path alone does not tell a failure; a real failure also fills the error text.
TEST_F(ConsolidatorTest, NothingToDoAndWhatItReports)
{
    QString error = QStringLiteral("untouched");
    StepListener quiet;
    EXPECT_EQ(Consolidator::Instance().consolidate(nullptr, work.path(), false, {}, Consolidator::ConsolidateOnlyLinks,
                                                   error, nullptr, &quiet),
              QString());
    EXPECT_EQ(error, QStringLiteral("untouched"));
    // The listener is not touched either: the maximum still has its starting value.
    EXPECT_EQ(quiet.maximum, -1);
    EXPECT_EQ(Consolidator::Instance().consolidate(source.data(), QString(), false, {},
                                                   Consolidator::ConsolidateOnlyLinks, error),
              QString());

    // The file comparison below reads the source folder, so the project must be on disk by now.
    ASSERT_EQ(saveSource(), QString());
    const QString target = work.path() + QStringLiteral("/Copy");
    StepListener listener;
    error.clear();
    EXPECT_EQ(Consolidator::Instance().consolidate(source.data(), target, false, {}, Consolidator::ConsolidateOnlyLinks,
                                                   error, nullptr, &listener),
              target + QStringLiteral("/") + Project::kProjectFileName)
        << error.toStdString();
    // The steps below add up to this maximum: 0 + 3 + 1 + 2 + 4 = 10.
    EXPECT_EQ(listener.maximum, 10);
    EXPECT_EQ(listener.steps, (QList<int>{0, 3, 1, 2, 4}));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/") + Project::kProjectFileName));
    // With nothing outside the project to bring in, the copy has the same relative file names as
    // the source. Only names are compared here, not contents.
    EXPECT_EQ(filesBelow(target), filesBelow(sourcePath));

    // A listener that asks to stop does not stop the consolidation.
    StepListener cancelling(true);
    // A fresh folder, so the project file found there cannot stem from the first run.
    const QString second = work.path() + QStringLiteral("/Second");
    EXPECT_EQ(Consolidator::Instance().consolidate(source.data(), second, false, {}, Consolidator::ConsolidateOnlyLinks,
                                                   error, nullptr, &cancelling),
              second + QStringLiteral("/") + Project::kProjectFileName);
    EXPECT_TRUE(QFile::exists(second + QStringLiteral("/") + Project::kProjectFileName));

    // A target that cannot be made: no result, a message, nothing written.
    QFile plain(work.path() + QStringLiteral("/plain.txt"));
    // Opening for writing creates the file. No folder can be made below a plain file, whatever the
    // user's rights, so the case also holds when the tests run as root.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Emptied first, or text from an earlier call could satisfy the check for a message.
    error.clear();
    EXPECT_EQ(Consolidator::Instance().consolidate(source.data(), plain.fileName() + QStringLiteral("/Copy"), false, {},
                                                   Consolidator::ConsolidateOnlyLinks, error),
              QString());
    EXPECT_FALSE(error.isEmpty());

    // A target inside the project's own folder would copy the project into itself.
    error.clear();
    EXPECT_EQ(Consolidator::Instance().consolidate(source.data(), sourcePath + QStringLiteral("/Inner"), false, {},
                                                   Consolidator::ConsolidateOnlyLinks, error),
              QString());
    EXPECT_FALSE(error.isEmpty());
    // The refusal comes without leaving even an empty folder behind.
    EXPECT_FALSE(QFile::exists(sourcePath + QStringLiteral("/Inner")));
}

TEST_F(ConsolidatorTest, CompressedIntoAnArchive)
{
    ASSERT_EQ(saveSource(), QString());
    const QString archive = work.path() + QStringLiteral("/Packed.zip");
    QString error;
    // With the archive flag set, the target is the archive itself, and its path comes back
    // unchanged instead of the path of a project file.
    EXPECT_EQ(Consolidator::Instance().consolidate(source.data(), archive, true, {}, Consolidator::ConsolidateOnlyLinks,
                                                   error),
              archive)
        << error.toStdString();
    ASSERT_TRUE(QFile::exists(archive));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Zip files begin with these two letters.
    EXPECT_TRUE(bytes.startsWith("PK"));
    // Zip keeps entry names uncompressed, so a plain byte search finds them. The entries lie below
    // a folder named after the archive: Packed.zip gives "Packed/".
    EXPECT_TRUE(bytes.contains(QByteArray("Packed/") + Project::kProjectFileName.toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(work.path() + QStringLiteral("/Packed"))) << "packed from a temporary copy";
}

// Uses three kinds of outside picture: one from a repository, one opened from a loose file, and
// one reached through a link stored in the project. Each has its own colour, so a lost or swapped
// picture shows in the pixels.
TEST_F(ConsolidatorTest, ExternalResourcesAreCopiedInAndReferencesRedirected)
{
    const QString libPath = work.path() + QStringLiteral("/lib");
    ASSERT_TRUE(writeImage(libPath + QStringLiteral("/red.png"), 0xFFFF0000));
    ASSERT_TRUE(writeImage(libPath + QStringLiteral("/green.png"), 0xFF00FF00));
    const QString loosePath = work.path() + QStringLiteral("/loose/blue.png");
    ASSERT_TRUE(writeImage(loosePath, 0xFF0000FF));
    const RepositorySP lib = addDiskRepository(QStringLiteral("Lib"), libPath);
    const ResourceSP red = lib->findResourceByPath(libPath + QStringLiteral("/red.png"));
    ASSERT_TRUE(red);
    const ResourceSP blue = Manager::Instance().temporaryRepository().openTemporaryResource(loosePath);
    ASSERT_TRUE(blue);
    // A link inside the project to an image outside it.
    auto *link = new Link();
    // The path starts with the identifier given to addDiskRepository() above.
    link->setLinkTarget(QStringLiteral("/Lib/green.png"));
    const ResourceSP documents = source->documentsDirectory().resource();
    ASSERT_TRUE(documents);
    const ResourceSP linkResource
        = ResourceTypeInfo::createResource(ObjectPointer<Object>(documents.data()), ResourceType_Link, link,
                                           QStringLiteral("greenlink"), true, true, -1, false);
    ASSERT_TRUE(linkResource);
    showImage(red, 0);
    showImage(blue, 16);
    showImage(linkResource, 32);
    ASSERT_EQ(saveSource(), QString());

    // Rendered while the outside files are still in place; this is the picture the copy has to
    // reproduce at the end.
    QTemporaryDir before;
    ASSERT_EQ(exporter.exportVariationsFlat({VariationSP(layoutSheet->workingVariation())}, 72, before.path(),
                                            QStringLiteral("card"), QStringLiteral("bmp"), 90),
              QString());
    // QImage equality also depends on the pixel format, so both pictures are brought to RGB32,
    // where the alpha byte does not count.
    const QImage reference = QImage(before.path() + QStringLiteral("/card.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), QSize(48, 16));
    // Samples the middle of each strip: the pictures cover x = 0 to 15, 16 to 31 and 32 to 47, so
    // 8, 24 and 40 are their centres.
    ASSERT_EQ(reference.pixel(8, 8), 0xFFFF0000u);
    ASSERT_EQ(reference.pixel(24, 8), 0xFF0000FFu);
    ASSERT_EQ(reference.pixel(40, 8), 0xFF00FF00u);

    const QString target = work.path() + QStringLiteral("/Consolidated");
    QString error;
    const QString result = Consolidator::Instance().consolidate(source.data(), target, false, {},
                                                                Consolidator::ConsolidateUsedVariants, error);
    ASSERT_EQ(result, target + QStringLiteral("/") + Project::kProjectFileName) << error.toStdString();
    const QStringList files = filesBelow(target);
    // Exactly one match means the picture was neither forgotten nor copied twice. filter() looks
    // for the text anywhere in the relative path.
    EXPECT_EQ(files.filter(QStringLiteral("red.png")).size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(files.filter(QStringLiteral("blue.png")).size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(files.filter(QStringLiteral("greenlink")).size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    // Every file the documents name lies in the copy.
    for (const QString &file : files.filter(QStringLiteral("Documents/"))) {
        // The loop would pass without a single document, but the child count checked on the opened
        // copy further down rules that out.
        QFile document(target + QStringLiteral("/") + file);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        const QByteArray text = document.readAll();
        EXPECT_FALSE(text.contains("/Lib/")) << file.toStdString();
        EXPECT_FALSE(text.contains(loosePath.toUtf8())) << file.toStdString();
    }

    // The same into an archive.
    const QString archive = work.path() + QStringLiteral("/Consolidated.zip");
    error.clear();
    ASSERT_EQ(Consolidator::Instance().consolidate(source.data(), archive, true, {},
                                                   Consolidator::ConsolidateUsedVariants, error),
              archive)
        << error.toStdString();
    QFile zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray packed = zip.readAll();
    for (const char *name : {"Consolidated/Repositories/Image/red.png", "Consolidated/Documents/Layout.hdm"})
        EXPECT_TRUE(packed.contains(name)) << name;
    EXPECT_TRUE(packed.contains("blue.png"));

    // The copy opened on its own, with the originals gone, shows the same pixels.
    for (const RepositorySP &added : repositories) {
        added->removeFromParent();
        dismantle(added.data());
    }
    // TearDown() walks the same list, so it must not find the repositories that were just
    // detached.
    repositories.clear();
    blue->removeFromParent();
    // Moving both folders makes every path that still leads to the originals fail, on top of the
    // resources having left the manager.
    ASSERT_TRUE(QDir().rename(libPath, work.path() + QStringLiteral("/lib-moved")));
    ASSERT_TRUE(QDir().rename(work.path() + QStringLiteral("/loose"), work.path() + QStringLiteral("/loose-moved")));
    const ResourceSP opened = Manager::Instance().temporaryRepository().openTemporaryResource(target);
    ASSERT_TRUE(opened);
    const ResourceSP projectFile = opened->findResourceByStringId(Project::kProjectFileName);
    ASSERT_TRUE(projectFile);
    auto *copy = qobject_cast<Project *>(projectFile->asset().data());
    ASSERT_TRUE(copy);
    const ResourceSP copiedDocuments = copy->documentsDirectory().resource();
    ASSERT_TRUE(copiedDocuments);
    // The layout document and the link.
    ASSERT_EQ(copiedDocuments->childResources().size(), 2);
    Document *copiedLayout = nullptr;
    for (const ResourceSP &child : copiedDocuments->childResources()) {
        // The cast gives null for the link, so only the layout is picked, whatever the order of
        // the children.
        if (auto *candidate = qobject_cast<Document *>(child->asset().data()))
            copiedLayout = candidate;
    }
    ASSERT_TRUE(copiedLayout);
    ASSERT_EQ(copiedLayout->sheets().size(), 1);
    QTemporaryDir after;
    // Same resolution and format as the reference, so the two pictures can be compared pixel by
    // pixel.
    ASSERT_EQ(exporter.exportVariationsFlat({VariationSP(copiedLayout->sheets().first()->workingVariation())}, 72,
                                            after.path(), QStringLiteral("card"), QStringLiteral("bmp"), 90),
              QString());
    EXPECT_EQ(QImage(after.path() + QStringLiteral("/card.bmp")).convertToFormat(QImage::Format_RGB32), reference);
}
