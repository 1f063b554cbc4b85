// The master palette the program ships beside itself: the named web colours,
// in the form our own palette writer gives them.
#include "RepositoryFixture.h"

#include "base/Colors.h"
#include "io/brookhold/PaletteLoader.h"
#include "model/base/Swatch.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <iterator>

using namespace ColourTest;

namespace {

// One expected colour. All three tests walk the table of these rows, so a change to a row changes
// both what is written and what is expected back.
struct WebColour
{
    // A plain Latin-1 literal, wrapped in QLatin1String wherever it meets a QString.
    const char *name;
    // Six digits only, so the alpha byte is zero: aliceblue is 0x00F0F8FF here, while
    // QColor::rgb() gives 0xFFF0F8FF for the same opaque colour. The comparisons below therefore
    // mask the colour under test with 0xFFFFFF.
    QRgb rgb;
};

// The 148 named colours of CSS, in their alphabetical order.
const WebColour kWebColours[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// The macro has to expand to a string literal, as the path is joined from adjacent literals at
// compile time.
const QString kShippedPalette = QStringLiteral(HUELOOM_RESOURCES_SOURCE_DIR "/palette_webColors.jpl");

// Gives each test a repository and a loader. load() turns bytes into a palette resource and save()
// turns such a resource back into bytes, so chaining the two yields the writer's form of any input
// that can be read.
class WebColoursPaletteTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        // This override replaces the base's set-up, so the base has to be called by hand, and
        // before the repository is added through it.
        RepositoryFixture::SetUp();
        repository = addRepository(QStringLiteral("Repo"));
    }

    // Adds a new palette resource below the repository and lets the loader fill it from the bytes.
    // A failed load is recorded with the loader's message but does not stop the test: the resource
    // is returned all the same, so callers check what they get from it.
    ResourceSP load(const QByteArray &bytes, const QString &name)
    {
        const ResourceSP palette = addChild(ResourceSP(repository.data()), name, ResourceType_Palette);
        // QBuffer wants a pointer to an array it may change, hence the copy of the const argument.
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QString error;
        AssetSP asset;
        // The content comes from the buffer; the path is only text put together from the name, and
        // nothing here creates such a file.
        EXPECT_EQ(
            loader.loadResource(palette.data(), buffer, QStringLiteral("/data/") + name, asset, error, false, nullptr),
            AssetLoader::Success)
            << error.toStdString();
        return palette;
    }

    // The reverse of load(): the loader writes the resource into a buffer over a local array. As
    // in load(), a failure is recorded and the function still returns what was written, which may
    // be empty.
    QByteArray save(const ResourceSP &palette)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_EQ(loader.saveResource(palette.data(), buffer, QStringLiteral("/data/out.jpl"), error, false, nullptr),
                  AssetLoader::Success)
            << error.toStdString();
        return bytes;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so both
    // callers need a check against emptiness.
    static QByteArray shipped()
    {
        QFile file(kShippedPalette);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PaletteLoader loader;
    // Set anew in SetUp() for each test; load() hangs its palettes below it.
    RepositorySP repository;
};

} // namespace

// The table itself: every name that Qt knows gives the same colour, and no
// name comes twice.
TEST_F(WebColoursPaletteTest, TheTableHoldsTheNamedColours)
{
    EXPECT_EQ(std::size(kWebColours), 148u);
    QSet<QString> names;
    for (const WebColour &colour : kWebColours) {
        SCOPED_TRACE(colour.name);
        // Checked before the insert, or every name would be found. Only names must differ: aqua
        // and cyan rightly share 0x00FFFF.
        EXPECT_FALSE(names.contains(QLatin1String(colour.name)));
        names.insert(QLatin1String(colour.name));
        const QColor known(QLatin1String(colour.name));
        // A name that Qt does not know makes an invalid colour and is passed over, so its value is
        // not checked here.
        if (known.isValid()) {
            EXPECT_EQ(known.rgb() & 0xFFFFFFu, colour.rgb);
        }
    }
}

// The shipped file is what our writer makes of the table (read as sRGB
// colours): a developer who changes the writer or the table finds the new
// file beside this test to ship instead.
TEST_F(WebColoursPaletteTest, TheShippedFileIsTheWritersFormOfTheTable)
{
    QJsonArray swatches;
    for (const WebColour &colour : kWebColours) {
        // QColor(QRgb) ignores the alpha byte, so the table's zero does no harm, and name() gives
        // "#rrggbb": aliceblue becomes "#f0f8ff".
        swatches.append(QJsonObject{{QStringLiteral("stringIdentifier"), QLatin1String(colour.name)},
                                    {QStringLiteral("hexValue"), QColor(colour.rgb).name()}});
    }
    const QJsonObject table{{QStringLiteral("sRGB"), true}, {QStringLiteral("swatches"), swatches}};
    // The table goes in through the loader and out through the writer, so the layout QJsonDocument
    // chooses for the input need not match that of the shipped file.
    const QByteArray written = save(load(QJsonDocument(table).toJson(), QStringLiteral("table.jpl")));
    // Without this stop, an empty result would equal the empty array that shipped() gives for an
    // unreadable file, and the comparison would pass.
    ASSERT_FALSE(written.isEmpty());
    // Compared byte for byte, so a change in spacing or key order counts as much as a changed
    // colour.
    if (written != shipped()) {
        QFile fresh(QStringLiteral(HUELOOM_TEST_BINARY_DIR "/palette_webColors.jpl"));
        if (fresh.open(QIODevice::WriteOnly))
            fresh.write(written);
        // Stands outside the check on opening, so the test fails whether or not the new file could
        // be written.
        ADD_FAILURE() << kShippedPalette.toStdString() << " is not the writer's form of the table; the writer's is "
                      << fresh.fileName().toStdString();
    }
}

// Read back as the program reads it, every swatch shows its web colour in
// sRGB, named and in the table's order.
TEST_F(WebColoursPaletteTest, TheShippedFileReadsBackAsTheWebColours)
{
    const QByteArray bytes = shipped();
    ASSERT_FALSE(bytes.isEmpty()) << kShippedPalette.toStdString();
    const ResourceSP palette = load(bytes, QStringLiteral("palette_webColors.jpl"));
    const QList<ResourceSP> children = palette->childResources();
    // Stops the test on a different count, because the loop uses the same index for the children
    // and for the table.
    ASSERT_EQ(children.size(), int(std::size(kWebColours)));
    for (int i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(kWebColours[i].name);
        EXPECT_EQ(children.at(i)->stringIdentifier(), QLatin1String(kWebColours[i].name));
        // The cast gives null for a child whose asset is not a swatch; the assertion after it ends
        // the test before the pointer is used.
        const Swatch *swatch = qobject_cast<Swatch *>(children.at(i)->assetPtr());
        ASSERT_NE(swatch, nullptr);
        // The swatch's colour is taken as linear and has to be converted before it can be compared
        // with the table's 8-bit sRGB value.
        EXPECT_EQ(Colors::linearColorToSRgb(swatch->color()).rgb() & 0xFFFFFFu, kWebColours[i].rgb);
    }
}
