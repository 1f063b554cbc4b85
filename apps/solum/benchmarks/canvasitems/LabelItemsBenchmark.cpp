// Drawing a palette item of 256 swatches and a table item of 1,000 rows into
// their cached textures, and laying out a text item of 10,000 characters,
// each beside one PNG encode of an image of the same item's size.
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/base/Table.h"
#include "model/base/Text.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Hueloom;
using namespace Hueloom::Brookhold;
using namespace Hueloom::Canvas;

namespace {

// The benchmark names below spell these counts out as plain text, so a changed count needs a
// renamed benchmark too, or its figure is reported under the wrong amount.
constexpr int kSwatches = 256;
constexpr int kRows = 1000;
constexpr int kTextLength = 10000;
// Each size fits inside the 8192 by 8192 sheet; the tallest is the table with 8000.
const QSize kPaletteSize(4096, 512);
const QSize kTableSize(1200, 8000);
const QSize kTextSize(2000, 2000);

// One string serves for both of the name arguments of the resource. The asset stays null for plain
// directories.
ResourceSP addChild(Resource *parent, const QString &id, int type, Asset *asset = nullptr)
{
    return ResourceTypeInfo::createLoadedResource(type, asset, id, id, parent, -1);
}

// Everything the benchmarks draw, built in one go: resources in a repository, the sheet with its
// three items, and the items' states. The benchmarks reuse it and change only font sizes and the
// text.
struct Scene
{
    Scene()
    {
        repository = RepositorySP(new Repository());
        repository->setStringIdentifier(QStringLiteral("Bench"));
        // The repository hangs below the Manager, so main() has to create that singleton before
        // the first scene() call.
        repository->insertToParent(Manager::InstancePtr(), -1, false);
        document = DocumentSP(new Document(nullptr));
        sheet = SheetItemSP(new SheetItem(document.data()));
        sheet->insertToParent(document.data(), -1, false);
        sheet->setSize(QSizeF(8192, 8192));

        // Fixed seed: the same colours every run.
        QRandomGenerator random(48);
        // The generator is shared with the table rows further down. One more or one fewer draw
        // here shifts the numbers and colours of every row.
        const ResourceSP palette
            = addChild(repository.data(), QStringLiteral("palette"), ResourceType_Palette, new Palette());
        // The bound is exclusive, so the values run from 0 to 0xffffff, which covers every RGB
        // colour; fromRgb makes each opaque. Two swatches may get the same colour.
        for (int i = 0; i < kSwatches; ++i)
            addChild(palette.data(), QStringLiteral("swatch %1").arg(i), ResourceType_Swatch,
                     new Swatch(QColor::fromRgb(random.bounded(0x1000000u))));
        // The palette reaches its item through the sheet's working variation, whereas the table
        // and the text are set on the source of their item's own state.
        sheet->workingVariation()->setSelectedPalette(ResourceHandle(palette));
        paletteItem = PaletteItemSP(new PaletteItem(document.data()));
        paletteItem->setSize(QSizeF(kPaletteSize));
        paletteItem->setFontPixelSize(10.f);
        paletteItem->setSwatchNamePlacement(PaletteItem::Inside);
        paletteItem->setColorPlacement(PaletteItem::Below);
        paletteItem->setNamePlacement(PaletteItem::Above);
        paletteItem->insertToParent(sheet.data(), -1, false);

        const ResourceSP tables = addChild(repository.data(), QStringLiteral("tables"), ResourceType_Directory);
        // Held in a shared pointer from the start, because it is filled first and handed to its
        // resource only afterwards.
        TableSP table(new Table());
        table->setColumnNames({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Color")});
        QList<QStringList> rows;
        // Three cells per row, in the order of the column names: for row 0 "Record 0", a number
        // from 0 to 9999, and a colour written as #rrggbb.
        for (int i = 0; i < kRows; ++i)
            rows << QStringList{QStringLiteral("Record %1").arg(i), QString::number(random.bounded(10000)),
                                QColor::fromRgb(random.bounded(0x1000000u)).name()};
        table->setRows(rows);
        const ResourceSP tableResource
            = addChild(tables.data(), QStringLiteral("t.csv"), ResourceType_Table, table.data());
        tableItem = TableItemSP(new TableItem(document.data()));
        tableItem->setSize(QSizeF(kTableSize));
        tableItem->setFontPixelSize(6.f);
        tableItem->insertToParent(sheet.data(), -1, false);
        tableItem->setBrookhold(ResourceHandle(tables));

        const ResourceSP texts = addChild(repository.data(), QStringLiteral("texts"), ResourceType_Directory);
        // Kept as a member, unlike the table, because the text benchmarks replace its content. It
        // has no content set until then.
        text = TextSP(new Text());
        const ResourceSP textResource = addChild(texts.data(), QStringLiteral("a.txt"), ResourceType_Text, text.data());
        textItem = TextItemSP(new TextItem(document.data()));
        textItem->setSize(QSizeF(kTextSize));
        textItem->setFontPixelSize(24.f);
        textItem->insertToParent(sheet.data(), -1, false);
        textItem->setBrookhold(ResourceHandle(texts));

        // Has to follow the insertion of all three items and precede the getStateFor calls, whose
        // results are used at once to set the sources.
        sheet->workingVariation()->addMissingObjects();
        paletteState = sheet->workingVariation()->getStateFor<PaletteItemState>(paletteItem.data(), false);
        tableState = sheet->workingVariation()->getStateFor<TableItemState>(tableItem.data(), false);
        // The item was given the directory; this picks the one table inside it. The text below
        // works the same way.
        tableState->source()->setVariant(ResourceHandle(tableResource));
        textState = sheet->workingVariation()->getStateFor<TextItemState>(textItem.data(), false);
        textState->source()->setVariant(ResourceHandle(textResource));

        // The phrase has 39 characters, so 257 copies are joined to 10,023 and then cut to exactly
        // 10,000.
        const QString words = QStringLiteral("lorem ipsum dolor sit amet consectetur ");
        while (longText.size() < kTextLength)
            longText += words;
        longText.truncate(kTextLength);
    }

    // Members are released in reverse order: each state before its item, the items before sheet
    // and document, and the repository last.
    RepositorySP repository;
    DocumentSP document;
    SheetItemSP sheet;
    PaletteItemSP paletteItem;
    PaletteItemStateSP paletteState;
    TableItemSP tableItem;
    TableItemStateSP tableState;
    TextSP text;
    TextItemSP textItem;
    TextItemStateSP textState;
    QString longText;
};

// Built at the first call, which must come after main() has registered the resource types and
// created the singletons. All benchmarks share the instance, so a font size or text set by one is
// still there for the next.
Scene &scene()
{
    static Scene instance;
    return instance;
}

// One drawing of the state: a changed font size empties its cache, the
// texture call draws it again.
template <typename Item, typename State>
QImage draw(Item &item, State &state, int round)
{
    // Round 0 sets 10.5, round 1 sets 10, round 2 again 10.5, so consecutive rounds differ. The
    // scene starts the items at 10 and 6, so round 0 is a change as well.
    item.setFontPixelSize(round % 2 ? 10.f : 10.5f);
    QMatrix4x4 textureMatrix;
    const OpenGL::Texture texture = state.texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
    // The image is taken from the cache that the texture call has just filled. An invalid texture
    // gives a null image, which the draw benchmarks report as an error.
    return texture.isValid() ? state.cachedTextures().value(0).image : QImage();
}

// Encodes the same image in every iteration, into memory, so no disk access enters the figure. The
// buffer is new each time and therefore starts empty.
void encode(benchmark::State &state, const QImage &image)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(90);
        writer.write(image);
        // Using the size keeps the compiler from treating the encoded result as unneeded.
        benchmark::DoNotOptimize(buffer.data().size());
    }
}

void BM_DrawPaletteItem256Swatches(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    // Counts on through the loop so that draw() alternates its font size; a constant here would
    // leave the cache valid after the first round.
    int round = 0;
    for (auto _ : state) {
        const QImage image = draw(*scene().paletteItem, *scene().paletteState, round++);
        if (image.isNull())
            state.SkipWithError("the palette item drew nothing");
    }
}

void BM_EncodePngOfPaletteItem(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    // The argument is evaluated before encode() enters its loop, and timing starts with that loop,
    // so the drawing is not part of the PNG figure.
    encode(state, draw(*scene().paletteItem, *scene().paletteState, 0));
}

void BM_DrawTableItem1000Rows(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    int round = 0;
    for (auto _ : state) {
        const QImage image = draw(*scene().tableItem, *scene().tableState, round++);
        if (image.isNull())
            state.SkipWithError("the table item drew nothing");
    }
}

void BM_EncodePngOfTableItem(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    // Round 0 fixes the font size at 10.5, whatever size the drawing benchmark left behind.
    encode(state, draw(*scene().tableItem, *scene().tableState, 0));
}

// A new text each round: the html is set, laid out and measured again.
void BM_LayOutTextItem10000Characters(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        // The appended number makes each text differ from the one before: round 0 has 10,001
        // characters, round 10 has 10,002.
        scene().text->setText(scene().longText + QString::number(round++));
        // Asking for the size is what brings the layout about. Nothing is drawn, so this benchmark
        // opens no GL context.
        benchmark::DoNotOptimize(scene().textState->localTextureSize());
    }
    // Checked after the loop and so untimed. A single line in a 24 pixel font stays far below 100,
    // so a smaller height means the text did not wrap over many lines.
    if (scene().textState->localTextureSize().height() < 100)
        state.SkipWithError("the text was not laid out");
}

void BM_EncodePngOfTextItem(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    // Drops the number the layout rounds appended, so the encoded image shows the plain 10,000
    // characters. The texture call then fills the cache that is read below.
    scene().text->setText(scene().longText);
    QMatrix4x4 textureMatrix;
    scene().textState->texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
    encode(state, scene().textState->cachedTextures().value(0).image);
}

} // namespace

// Fixed iteration counts keep the library from searching for its own. Benchmarks run in the order
// they are registered.
BENCHMARK(BM_DrawPaletteItem256Swatches)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EncodePngOfPaletteItem)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DrawTableItem1000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EncodePngOfTableItem)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LayOutTextItem10000Characters)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EncodePngOfTextItem)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Qt reads this attribute when the application object is constructed, so it has to be set
    // before that.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication application(argc, argv);
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    // Settings files go to a directory that is deleted when main() returns, so a run neither reads
    // nor changes the user's own. The path must be set before a QSettings object exists, since it
    // does not affect existing ones.
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // Types first, then singletons, then the benchmarks: the scene needs them all and is built
    // during the run.
    ResourceTypeInfo::registerBuiltInResourceTypes();
    Settings::CreateSingleton();
    PerfCounterManager::CreateSingleton();
    MemoryManager::CreateSingleton();
    Manager::CreateSingleton();
    OpenGL::ContextProvider::CreateSingleton();
    // Takes the library's own flags out of the arguments, after QGuiApplication has taken Qt's.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
