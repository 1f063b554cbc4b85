// A document binds resources of a folder on disk whose assets come into
// memory only when read: their loads reach the document as notices like an
// edit's, and must not mark it modified, while an edit still does.
#include "CanvasTestSupport.h"

#include "model/base/Text.h"
#include "model/brookhold/DiskRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>

using namespace CanvasTest;

namespace {

// Declared ahead because the types need each other: Step takes the fixture, Case holds Steps, and
// the fixture takes Case as its parameter.
class LoadingIsNoEditTest;
using Step = std::function<void(LoadingIsNoEditTest &)>;

struct Case
{
    const char *name;
    // Runs before the modified flag is cleared and the spy attached, so nothing it does counts;
    // only what act does is judged.
    Step prepare;
    Step act;
    bool modifies;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row with it; otherwise it
// would dump the row's bytes.
void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

class LoadingIsNoEditTest : public CanvasFixture, public ::testing::WithParamInterface<Case>
{
public:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(QDir().mkpath(files.path() + QStringLiteral("/texts")));
        ASSERT_TRUE(writeFile(QStringLiteral("a.txt"), "first"));
        // OtherTextChosen switches to variant index 1, so the folder needs a second text.
        ASSERT_TRUE(writeFile(QStringLiteral("b.txt"), "second"));

        disk = RepositorySP(qobject_cast<Repository *>(
            ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
        auto *provider = new DiskRepository();
        disk->setAsset(provider, false);
        disk->setName(QStringLiteral("Disk"));
        disk->setStringIdentifier(QStringLiteral("Disk"));
        provider->setDirectoryPath(files.path(), true);
        provider->setEnabled(true);
        disk->insertToParent(&Manager::Instance(), -1, false);

        documentResource
            = addChild(projectFolder, QStringLiteral("doc.hdm"), ResourceType_CanvasDocument, document.data());
        box = BoxItemSP(new BoxItem(document.data(), QRectF(0, 0, 10, 10), ResourceFilter(ResourceType_Text, true)));
        box->insertToParent(sheet.data(), -1, false);
        box->setBrookhold(ResourceHandle(QStringLiteral("/Disk/texts")));
        sheet->workingVariation()->addObject(box.data());
        state = sheet->workingVariation()->getStateFor<BoxState>(box.data(), false);
        ASSERT_TRUE(state);
        text = state->variant().resource();
        ASSERT_TRUE(text);
        ASSERT_TRUE(text->absoluteStringId().startsWith(QStringLiteral("/Disk/texts/")));
        // A text already in memory would send no load notice, and FirstRead would have nothing to
        // test.
        ASSERT_FALSE(text->isLoaded()) << "the fixture needs a text that loads when read";
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so disk may still be null
        // here. The references into the repository go first, then the repository itself, and the
        // base fixture last.
        state = nullptr;
        text = nullptr;
        box = nullptr;
        documentResource = nullptr;
        if (disk) {
            disk->removeFromParent();
            dismantle(disk.data());
            disk = nullptr;
        }
        CanvasFixture::TearDown();
    }

    bool writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(files.path() + QStringLiteral("/texts/") + name);
        // WriteOnly truncates, so a second call replaces the old content, and a short write counts
        // as failure. The file is closed on return, before a later step reads it.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    Text *loadedText()
    {
        QString error;
        // The read happens here, on demand. The error text is dropped: a failed read or an asset
        // of another type shows only as null.
        return qobject_cast<Text *>(text->asset(error, false, nullptr).data());
    }

    QTemporaryDir files;
    RepositorySP disk;
    ResourceSP documentResource;
    BoxItemSP box;
    BoxStateSP state;
    ResourceSP text;
};

void nothing(LoadingIsNoEditTest &)
{
}

void load(LoadingIsNoEditTest &t)
{
    ASSERT_TRUE(t.loadedText());
}

// The rows expecting true keep the test honest: a document that never became modified would pass
// all the others.
const Case kCases[] = {
    {"FirstRead", nothing, load, false},
    {"Unload", load, [](LoadingIsNoEditTest &t) { t.text->unloadAsset(); }, false},
    {"UnloadAndReadAgain", load,
     [](LoadingIsNoEditTest &t) {
         t.text->unloadAsset();
         load(t);
     },
     false},
    {"ReloadFromTheFile", load,
     [](LoadingIsNoEditTest &t) {
         // Takes the last part of the path, "a.txt" from "/Disk/texts/a.txt", so the step need not
         // know which of the two files the box picked.
         ASSERT_TRUE(t.writeFile(t.text->absoluteStringId().section(QLatin1Char('/'), -1), "changed outside"));
         t.text->reloadAsset();
         ASSERT_TRUE(t.loadedText());
         // Shows that the new content was really read; a reload that did nothing would leave the
         // document unmodified too.
         EXPECT_EQ(t.loadedText()->text(), QStringLiteral("changed outside"));
     },
     false},
    // Delivered from the event loop, as a project's textures job does.
    {"AsynchronousLoadFinishing", load,
     [](LoadingIsNoEditTest &t) {
         emit t.loadedText()->asyncLoadFinished();
         // Delivers queued calls within the step, since the test reads the flag and the count
         // right after it.
         QCoreApplication::sendPostedEvents();
     },
     false},
    {"LoadedTextEdited", load, [](LoadingIsNoEditTest &t) { t.loadedText()->setText(QStringLiteral("edited")); }, true},
    {"OtherTextChosen", nothing, [](LoadingIsNoEditTest &t) { t.state->source()->setVariantIndex(1); }, true},
    {"ItemTurned", nothing, [](LoadingIsNoEditTest &t) { t.box->localTransform()->setRotation(30); }, true},
};

} // namespace

TEST_P(LoadingIsNoEditTest, OnlyEditsMarkTheDocumentModifiedAndTheDocumentHearsBoth)
{
    const Case &row = GetParam();
    row.prepare(*this);
    // Building the fixture and preparing the row may have marked the document, so the flag is
    // cleared to speak for act alone.
    documentResource->markModified(false);
    QSignalSpy heard(document.data(), qOverload<Object *, const QString &>(&Object::objectChanged));
    row.act(*this);
    EXPECT_EQ(documentResource->isModified(), row.modifies);
    // Guards the unmodified rows against passing because the notice got lost on its way to the
    // document.
    EXPECT_GT(heard.count(), 0) << "the views below the document hear of it no more";
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(BoundTexts, LoadingIsNoEditTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
