/*
 * Runs the canvas exporter against small documents built in memory and checks what it returns and
 * what lands in the test folder. An export call answers with a text: empty when it worked,
 * otherwise the reason it was refused. The fixture prepares the GL context and the exporter
 * singleton before a test runs. The last test takes another path: it collects looks for a 3D
 * project from an item's variations and examines the returned lists without writing files.
 */
#include "ExportTestSupport.h"

#include "model/brookhold/Variant.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "ui/canvas/Exporter.h"

using namespace ExportTest;
using Hueloom::Solum::LookSP;
using Hueloom::Solum::PartSP;
using QuickExporter = Hueloom::Canvas::Quick::Exporter;

namespace {

class EditorExportFixture : public ExportFixture
{
protected:
    // The context provider has to exist before the base fixture sets up. Both singletons are
    // created only when absent, since an earlier test in the same process may already have made
    // them.
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        ExportFixture::SetUp();
        if (!Export::Exporter::InstancePtr())
            Export::Exporter::CreateSingleton();
        addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
    }

    QuickExporter exporter;
};

} // namespace

TEST_F(EditorExportFixture, EmptyChoicesAndUnknownModesAreRefusedWithTheirTexts)
{
    // The card's one stored variation is hidden, so a stored export finds nothing, while the sheet
    // itself remains a valid choice for the mode check further down.
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(20, 10));
    const VariationSP hidden = addVariation(card, 1, QStringLiteral("Hidden"));
    hidden->setHidden(true);
    const QString png = QStringLiteral("png");
    const QString pattern = QStringLiteral("{Sheet}_{Variation}");
    EXPECT_EQ(exporter.exportCurrentState({}, folder.path(), pattern, png, 0, 90),
              QStringLiteral("No variations to export"));
    // Neither pointer is a sheet: one is the exporter itself, the other a variation. After
    // skipping both, the call ends up where the empty list did.
    EXPECT_EQ(exporter.exportCurrentState({&exporter, hidden.data()}, folder.path(), pattern, png, 0, 90),
              QStringLiteral("No variations to export"))
        << "objects that are not sheets are skipped";
    EXPECT_EQ(exporter.exportStoredVariations({card.data()}, folder.path(), pattern, png, 0, 90),
              QStringLiteral("No variations to export"))
        << "every stored variation is hidden";
    // The sheet is valid here, so the refusal can come from the mode 3 alone.
    EXPECT_EQ(exporter.exportCurrentState({card.data()}, folder.path(), pattern, png, 3, 90),
              QStringLiteral("Unknown export mode: 3"));
    // None of the four refused calls may leave a file behind.
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(EditorExportFixture, StatesAndStoredVariationsExportAtTheFirstDocumentsResolution)
{
    // 144 differs from the 300 of the second document, so the resolution in a written file tells
    // which document it was taken from.
    document->setDpi(144);
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(20, 10));
    addSolid(card, QStringLiteral("red"), QSizeF(20, 10), qRgba(255, 0, 0, 255));
    addVariation(card, 1, QStringLiteral("Shown"));
    addVariation(card, 2, QStringLiteral("Hidden"))->setHidden(true);
    // A sheet of another document at another resolution comes second.
    const DocumentSP other(new Document(project.data()));
    other->setDpi(300);
    SheetItemSP elsewhere(new SheetItem(other.data()));
    elsewhere->insertToParent(other.data(), -1, false);
    elsewhere->setName(QStringLiteral("Elsewhere"));
    elsewhere->setSize(QSizeF(20, 10));
    elsewhere->workingVariation()->addMissingObjects();

    const QString pattern = QStringLiteral("{Sheet}_{Variation}");
    // An empty answer means success. The order of the sheets matters: the first one's document
    // sets the resolution for both.
    EXPECT_EQ(exporter.exportCurrentState({card.data(), elsewhere.data()}, folder.path(), pattern,
                                          QStringLiteral("png"), 0, 90),
              QString());
    EXPECT_EQ(exporter.exportStoredVariations({card.data()}, folder.path(), pattern, QStringLiteral("png"), 0, 90),
              QString());
    const QStringList written = files();
    // Two files come from the current states of Card and Elsewhere, and one from the stored
    // variation Shown; Hidden adds none.
    ASSERT_EQ(written.size(), 3) << written.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Card_Shown.png")));
    EXPECT_FALSE(written.join(QString()).contains(QStringLiteral("Hidden")));
    for (const QString &name : written) {
        const QImage image(folder.filePath(name));
        // PNG stores dots per metre: 144 / 0.0254 rounds to 5669. Had Elsewhere kept its own 300,
        // its file would say 11811.
        EXPECT_EQ(image.dotsPerMeterX(), qRound(144 / 0.0254)) << name.toStdString();
    }
}

TEST(EditorExportNames, SaveDialogAnswersGetTheirEndingOnce)
{
    EXPECT_EQ(QuickExporter::withSuffix(QStringLiteral("/a/looks"), QStringLiteral(".lks")),
              QStringLiteral("/a/looks.lks"));
    // The ending is compared without regard to case, and the name keeps its spelling.
    EXPECT_EQ(QuickExporter::withSuffix(QStringLiteral("/a/LOOKS.LKS"), QStringLiteral(".lks")),
              QStringLiteral("/a/LOOKS.LKS"));
    // Only the end of the name counts, so the .svg in the middle does not stop another from being
    // added.
    EXPECT_EQ(QuickExporter::withSuffix(QStringLiteral("/a/art.svg.png"), QStringLiteral(".svg")),
              QStringLiteral("/a/art.svg.png.svg"));
}

TEST_F(EditorExportFixture, LooksForThreeDHoldTheFirstLookAndOneCloneAVariationWithRunningMaterialNames)
{
    const Solum::ProjectSP slx(new Solum::Project());
    QList<PartSP> parts;
    // Two parts per look give the material count checked below: three cloned looks times two parts
    // make six.
    for (int i = 1; i <= 2; ++i) {
        PartSP part(new Solum::Part(slx.data()));
        part->setIdentifier(i);
        part->setStringIdentifier(QString::number(i));
        part->setName(QStringLiteral("Part %1").arg(i));
        part->insertToParent(slx->partTree().data(), -1);
        parts << part;
    }
    slx->setParts(parts);
    slx->workingLook()->initFromProject();
    QVector<LookSP> looks;
    for (const int id : {1, 2, 3}) {
        LookSP look = slx->createLook();
        look->setIdentifier(id);
        look->setName(QStringLiteral("Look %1").arg(id));
        looks << look;
    }
    slx->setLooks(looks);
    const ResourceSP models = addChild(projectFolder, QStringLiteral("models"), ResourceType_Directory);
    addChild(models, QStringLiteral("car.slx"), ResourceType_Slx, slx.data());

    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(32, 16));
    SlxItemSP item(new SlxItem(document.data()));
    item->setBrookhold(ResourceHandle(models));
    item->setSize(QSizeF(32, 16));
    item->insertToParent(card.data(), -1, false);
    card->workingVariation()->addMissingObjects();
    const QStringList names{QStringLiteral("Red"), QStringLiteral("Off"), QStringLiteral("Blue"),
                            QStringLiteral("Green")};
    for (int i = 0; i < names.size(); ++i) {
        const VariationSP variation = addVariation(card, i + 1, names[i]);
        // Gives the variation its state for the item, which the lookup on the next line expects to
        // find.
        variation->addMissingObjects();
        const ObjectPointer<SlxItemState> state = variation->getStateFor<SlxItemState>(item.data(), false);
        ASSERT_TRUE(state) << i;
        // The indices run 0, 1, 2, 2, so Blue and Green both show Look 3.
        state->looks()->setVariantIndex(std::min(i, 2));
    }
    // Hides Off, the one variation that uses Look 2; that look must therefore be missing from the
    // result.
    card->variations().at(1)->setHidden(true);

    const QuickExporter::LooksExport collected = QuickExporter::collectLooks(item.data());
    ASSERT_EQ(collected.project.data(), slx.data());
    QStringList lookNames;
    for (const LookSP &look : collected.looks)
        lookNames << look->name();
    // The project's first look leads under its plain name, followed by a clone for each visible
    // variation, named after the variation and its source look.
    EXPECT_EQ(lookNames, (QStringList{QStringLiteral("Look 1"), QStringLiteral("Red : Look 1"),
                                      QStringLiteral("Blue : Look 3"), QStringLiteral("Green : Look 3")}));
    QSet<int> lookIds;
    for (const LookSP &look : collected.looks)
        lookIds.insert(look->identifier());
    // Blue and Green are cloned from the same look, so a copied identifier would show up here as a
    // duplicate.
    EXPECT_EQ(lookIds.size(), 4) << "each look has an identifier of its own";

    QStringList materialNames;
    QSet<int> materialIds;
    for (const auto &material : collected.materials) {
        materialNames << material->name();
        materialIds.insert(material->identifier());
        EXPECT_EQ(material->stringIdentifier(), material->name());
    }
    // The numbering runs on across the clones instead of starting again at 1 for each look.
    EXPECT_EQ(materialNames,
              (QStringList{QStringLiteral("Material_1"), QStringLiteral("Material_2"), QStringLiteral("Material_3"),
                           QStringLiteral("Material_4"), QStringLiteral("Material_5"), QStringLiteral("Material_6")}));
    EXPECT_EQ(materialIds.size(), 6);
    // The material at index 2 is the third one: Red's clone takes the first two, so Blue's first
    // part gets Material_3.
    EXPECT_FALSE(materialIds.contains(0)) << "a look's material reference of 0 is read as none";
    // Each cloned look's part states carry the new materials.
    EXPECT_EQ(collected.looks[2]->partStates().first()->material().data(), collected.materials[2].data());
    // A clone that shared its part states with the source would have put Material_1 into the
    // project's own first look.
    EXPECT_TRUE(slx->looks().first()->partStates().first()->material().isNull()
                || slx->looks().first()->partStates().first()->material()->name() != QStringLiteral("Material_1"))
        << "the project's own looks are left alone";
}
