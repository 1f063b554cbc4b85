/*
 * Drives the render dialog over a small project and checks both its widgets and the image files
 * that accept() writes. The settings object made in SetUp is the project's render preset and also
 * the one the dialog edits, so the tests change it directly and read the results back from it.
 * Building the dialog with false gives the batch form, with true the single image form. Rendering
 * is over when accept() returns, so the output folder is read straight after. A ModalAnswerer has
 * to be alive before accept(), because message boxes and file dialogs are answered through it.
 */
#include "FileDialogAnswer.h"
#include "ModalAnswerer.h"
#include "SlxUiFixture.h"

#include "ui/slx/batchrender/RenderDialog.h"

#include <ImageFormatDesc.h>
#include <Property.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Solum::UI::RenderDialog;
using Oberline::PropertyUI::ImageFormatDesc;
using Oberline::PropertyUI::Property;

class RenderDialogTest : public SlxUiFixture
{
protected:
    // The base fixture comes first, since project, view, controller and folder are used right
    // after it. The preset is in place before open(), and the modified flag is cleared last so
    // that tests of that flag start from false.
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        part = addPart(QStringLiteral("1"));
        LightSP light = addLight(QStringLiteral("1"));
        writeLightPass(light, QStringLiteral("LightPass"),
                       paintImage(QSize(64, 48), [](int, int) { return qRgba(120, 120, 120, 255); }));
        settings = RenderSettingsSP(new RenderSettings());
        settings->setFileName(QStringLiteral("{look}_{frame}"));
        settings->setSize(QSize(40, 30));
        project->setRenderPresets({settings});
        // The batch test expects files for frame 7 only, so a render that ran on to the end frame
        // would show up as extra files.
        view->setEndFrame(9);
        out = folder.filePath(QStringLiteral("renders"));
        ASSERT_TRUE(QDir().mkpath(out));
        open();
        project->setModified(false);
    }

    // The name is set after initFromProject(), so nothing that call fills in can replace it. The
    // look is just handed back; the batch test puts it into the project with setLooks().
    LookSP namedLook(const QString &name)
    {
        LookSP look(new Look(project.data()));
        look->initFromProject();
        look->setName(name);
        return look;
    }

    // Asks the dialog for a fixed list of names and keeps those it knows. The result follows the
    // order of this list, not that of the panel, and a new property has to be added here before
    // the tests can see it.
    static QStringList names(const RenderDialog &dialog)
    {
        QStringList list;
        for (const char *name : {"separator0", "size", "imageFormat", "embedAlphaChannel", "renderDiffuseOnly",
                                 "separator1", "directory", "editFileManually", "fileName"})
            if (dialog.property(QLatin1String(name)))
                list << QLatin1String(name);
        return list;
    }

    PartSP part;
    RenderSettingsSP settings;
    QString out;
};

TEST_F(RenderDialogTest, TheTwoFormsShowTheirRowsAndStartOnLooks)
{
    // Starting from another type makes the reset to looks by the constructor visible.
    settings->setOutputType(RenderSettings::eOutputUtility);
    RenderDialog batch(controller.get(), false);
    EXPECT_EQ(batch.windowTitle(), QStringLiteral("Render Project"));
    // The dialog's own property() returns a panel Property, so the Qt property needs the qualified
    // call.
    EXPECT_EQ(batch.QObject::property("class").toString(), QStringLiteral("RenderWindow"));
    EXPECT_EQ(batch.renderSettings(), settings);
    EXPECT_EQ(settings->outputType(), RenderSettings::eOutputLooks) << "a new dialog starts on looks";
    ASSERT_NE(batch.outputTypeBox(), nullptr);
    EXPECT_EQ(batch.outputTypeBox()->count(), 3);
    EXPECT_EQ(batch.outputTypeBox()->itemText(2), QStringLiteral("Utility"));
    EXPECT_EQ(batch.lookSelectionGroup()->checkedId(), 0);
    EXPECT_EQ(names(batch), (QStringList{"separator0", "size", "imageFormat", "embedAlphaChannel", "renderDiffuseOnly",
                                         "separator1", "directory", "editFileManually", "fileName"}));
    // The hint is 64 x 48 although the settings ask for 40 x 30, so it does not simply repeat the
    // output size.
    EXPECT_EQ(batch.property(QStringLiteral("size"))->hint(QStringLiteral("aspectRatio")).toSize(), QSize(64, 48));
    EXPECT_EQ(batch.size(), batch.sizeHint());
    batch.show();
    batch.grab().save(QStringLiteral("slxui-render-dialog-batch.png"));

    RenderDialog single(controller.get(), true);
    // The single form has no type box, so code shared by both forms must expect a null pointer. It
    // also lacks the directory and file name rows, as its path comes from a file dialog in
    // accept().
    EXPECT_EQ(single.outputTypeBox(), nullptr);
    EXPECT_EQ(names(single),
              (QStringList{"separator0", "size", "imageFormat", "embedAlphaChannel", "renderDiffuseOnly"}));
    single.show();
    single.grab().save(QStringLiteral("slxui-render-dialog-single.png"));
}

TEST_F(RenderDialogTest, OutputTypesRewriteTheTemplateAndOptionsGoIntoTheSettings)
{
    RenderDialog dialog(controller.get(), false);
    struct Case
    {
        const char *before;
        int type;
        const char *after;
    };
    // Types 0, 1 and 2 stand for looks, masks and utility, with the tokens {look}, {part} and
    // {pass}. A switch turns whichever of these tokens the template holds into the one of the new
    // type, so "{look}{part}" becomes "{look}{look}" for type 0, while {frame} stays.
    const Case cases[] = {
        {"{look}_{frame}", 2, "{pass}_{frame}"},
        {"{pass}_{frame}", 1, "{part}_{frame}"},
        {"{look}{part}", 0, "{look}{look}"},
        {"{part}-{pass}", 2, "{pass}-{pass}"},
    };
    for (const Case &c : cases) {
        settings->setFileName(QLatin1String(c.before));
        // A combo box signals only a real change of index, so another type is chosen first. That
        // switch can rewrite the template itself, which is why the file name is set a second time
        // before the switch under test.
        dialog.outputTypeBox()->setCurrentIndex(c.type == 0 ? 1 : 0);
        settings->setFileName(QLatin1String(c.before));
        dialog.outputTypeBox()->setCurrentIndex(c.type);
        EXPECT_EQ(settings->fileName(), QLatin1String(c.after)) << c.before;
        EXPECT_EQ(int(settings->outputType()), c.type);
    }

    // The option widgets change the settings without marking the project.
    project->setModified(false);
    dialog.lookSelectionGroup()->button(2)->click();
    EXPECT_EQ(settings->lookSelection(), RenderSettings::eAllLooks);
    dialog.lockedPartsBox()->setChecked(!settings->renderLockedParts());
    // Pass box n belongs to bit n. Bit 1 is remembered to show that checking boxes 2 and 5 leaves
    // a neighbour alone.
    const bool alpha = settings->utilityPassSelection().testBit(1);
    dialog.passBox(2)->setChecked(true);
    dialog.passBox(5)->setChecked(true);
    EXPECT_TRUE(settings->utilityPassSelection().testBit(2));
    EXPECT_TRUE(settings->utilityPassSelection().testBit(5));
    EXPECT_EQ(settings->utilityPassSelection().testBit(1), alpha);
    EXPECT_FALSE(project->isModified());

    // Panel edits do mark it; only png and tiff can embed alpha.
    Property *format = dialog.property(QStringLiteral("imageFormat"));
    Property *embed = dialog.property(QStringLiteral("embedAlphaChannel"));
    settings->setEmbedAlphaChannel(true);
    // The formats alternate between without and with alpha, so the enabled hint has to flip at
    // every step. Png comes last, which is what the format check after the loop relies on.
    for (const char *name : {"jpg", "tiff", "bmp", "png"}) {
        ImageFormatDesc desc;
        desc.name = QLatin1String(name);
        desc.compression = 80;
        dialog.setValue(format, QVariant::fromValue(desc), 0);
        const bool embeds = QLatin1String(name) == QLatin1String("png") || QLatin1String(name) == QLatin1String("tiff");
        EXPECT_EQ(embed->hint(QStringLiteral("enabled")).toBool(), embeds) << name;
        EXPECT_TRUE(settings->embedAlphaChannel()) << "the stored value stays";
    }
    EXPECT_EQ(settings->imageFormat(), QStringLiteral("png"));
    EXPECT_EQ(settings->compressionRate(), 80);
    EXPECT_TRUE(project->isModified());

    Property *file = dialog.property(QStringLiteral("fileName"));
    // The file name row stays disabled until manual editing is switched on, and that switch is
    // stored as a property of the settings.
    EXPECT_FALSE(file->hint(QStringLiteral("enabled")).toBool());
    dialog.setValue(dialog.property(QStringLiteral("editFileManually")), true, 0);
    EXPECT_TRUE(file->hint(QStringLiteral("enabled")).toBool());
    EXPECT_TRUE(settings->Hueloom::Object::property(QStringLiteral("editFileManually")).toBool());
}

TEST_F(RenderDialogTest, BatchRendersWriteTheSettingsFormatAndSize)
{
    project->setLooks({namedLook(QStringLiteral("Red")), namedLook(QStringLiteral("Blue"))});
    // The template has no suffix, so the written format can only come from this setting; the
    // reader below detects it from the file's content.
    settings->setImageFormat(QStringLiteral("tiff"));
    settings->setDirectory(out);
    RenderDialog dialog(controller.get(), false);
    dialog.lookSelectionGroup()->button(2)->click();
    ModalAnswerer answerer;
    dialog.accept();
    EXPECT_TRUE(answerer.titles.isEmpty());
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    // The list is sorted by name, so Blue before Red says nothing about the order of rendering.
    EXPECT_EQ(files, (QStringList{"Blue_0007", "Red_0007"}));
    for (const QString &name : files) {
        QImageReader reader(QDir(out).filePath(name));
        EXPECT_EQ(reader.format(), QByteArray("tiff"));
        EXPECT_EQ(reader.size(), QSize(40, 30));
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("defaultRenderFolder")).toString(), out);
    EXPECT_EQ(settings->outputType(), RenderSettings::eOutputLooks);

    // Several looks need the look token; the dialog is closed by then.
    settings->setFileName(QStringLiteral("same_{frame}"));
    // The dialog was not shown until now. Without this call the visibility check below would pass
    // even if accept() left it open.
    dialog.show();
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0], QStringLiteral("To render multiple looks, the file name must contain \"{look}\"."));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/same_0007")));

    // "Selection" with nothing selected renders the working look.
    settings->setFileName(QStringLiteral("sel_{look}"));
    dialog.lookSelectionGroup()->button(1)->click();
    dialog.accept();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/sel_Current")));

    // Masks of locked parts only, with locked parts left out: nothing, silently.
    part->setLocked(true);
    // {part} is already the token for masks, so the type switch on the next line leaves this name
    // as it is.
    settings->setFileName(QStringLiteral("mask_{part}"));
    dialog.outputTypeBox()->setCurrentIndex(1);
    dialog.lockedPartsBox()->setChecked(false);
    // The answerer still holds the message from the missing look token, so silence is measured
    // against this count and not against zero.
    const int messages = answerer.texts.size();
    dialog.accept();
    EXPECT_EQ(answerer.texts.size(), messages);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/mask_Part_1")));
}

TEST_F(RenderDialogTest, TheSingleImageFormAlwaysRendersTheWorkingLook)
{
    // Left on masks by a batch dialog closed with Cancel.
    settings->setOutputType(RenderSettings::eOutputMasks);
    FilterSP warm(new Filter());
    warm->setName(QStringLiteral("Warm"));
    FilterSP cold(new Filter());
    cold->setName(QStringLiteral("Cold"));
    project->setFilters({warm, cold});
    RenderDialog dialog(controller.get(), true);
    // Building a dialog can reset the type, so masks are set again here: accept() itself has to
    // render looks in this form, whatever the settings say.
    settings->setOutputType(RenderSettings::eOutputMasks);
    const QString chosen = out + QStringLiteral("/shot");
    ModalAnswerer answerer;
    // The handler keeps a reference to the chosen path, which must outlive the answerer. Any
    // dialog other than a file dialog is rejected, so an unexpected one cannot block the test.
    answerer.setDialogHandler([&chosen](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            HueloomTest::answerFileDialog(files, chosen);
        } else {
            dialog->reject();
        }
    });
    dialog.accept();
    // No suffix: the format's is added; both filters get files of their own.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"shot_Cold.png", "shot_Warm.png"}));
    EXPECT_EQ(QImageReader(out + QStringLiteral("/shot_Warm.png")).size(), QSize(40, 30));

    // A cancelled file dialog renders nothing and keeps the dialog open.
    answerer.setDialogHandler([](QDialog *dialog) { dialog->reject(); });
    // Shown first so that staying open can be observed; the batch form, in contrast, closes even
    // when it reports an error.
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
