/*
 * Checks how a palette presents the swatch resources below its owning resource. The fixture
 * attaches one palette as the asset of p.jpl in a fresh repository; tests then add swatches below
 * that resource and read them back through listing, colour search, thumbnail and comparison. The
 * listing order ties these together: a swatch's position in it is also its search index and its
 * pixel in the thumbnail strip. The import test sends a hand-built byte stream through the helper
 * and looks at the resources it leaves behind.
 */
#include "RepositoryFixture.h"

#include "io/parsers/ASEFileParser.h"
#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/base/PaletteHelpers.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceHandle.h"

#include <QBuffer>
#include <QDataStream>
#include <QSignalSpy>

#include <functional>

using namespace ColourTest;

namespace {

class PaletteTest : public RepositoryFixture
{
protected:
    // A palette finds its swatches through its owning resource, so it is attached to one before
    // any test runs. If the assertion fails, googletest skips the test body.
    void SetUp() override
    {
        RepositoryFixture::SetUp();
        repository = addRepository(QStringLiteral("Repo"));
        palette = PaletteSP(new Palette());
        paletteResource
            = addChild(ResourceSP(repository.data()), QStringLiteral("p.jpl"), ResourceType_Palette, palette.data());
        ASSERT_EQ(palette->owningResource(), paletteResource.data());
    }

    ResourceSP addSwatch(const ResourceSP &folder, const QString &name, const QColor &color)
    {
        return addChild(folder, name, ResourceType_Swatch, new Swatch(color));
    }

    // Cuts each identifier down to its last path segment, so "/Repo/p.jpl/red" gives "red", and
    // keeps the order of swatches().
    QStringList swatchNames() const
    {
        QStringList names;
        for (const ResourceHandle &handle : palette->swatches())
            names << handle.stringIdentifier().section(QLatin1Char('/'), -1);
        return names;
    }

    RepositorySP repository;
    PaletteSP palette;
    ResourceSP paletteResource;
};

QByteArray aseWithGroup()
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    s.writeRawData("ASEF", 4);
    // The second number is the count of blocks and has to match the five written below.
    s << quint32(0x00010000) << quint32(5);
    // Every block is its type, its length and its body.
    auto name = [](QDataStream &body, const QString &text) {
        // The length includes the closing zero: "Red" is written as 4, three characters and 0, ten
        // bytes in all.
        body << quint16(text.size() + 1);
        for (QChar c : text)
            body << quint16(c.unicode());
        body << quint16(0);
    };
    // Fills the body in a buffer of its own, because the length has to be written before it. A
    // colour named "Red" takes 10 bytes for the name, 4 for the model, 12 for the floats and 2 at
    // the end, so its length is 28.
    auto block = [&](quint16 type, const std::function<void(QDataStream &)> &fill) {
        QByteArray bytes;
        QDataStream body(&bytes, QIODevice::WriteOnly);
        // Precision is set per stream, so the setting on s does not reach this one. Without it
        // each float would go out as an eight-byte double.
        body.setFloatingPointPrecision(QDataStream::SinglePrecision);
        fill(body);
        s << type << quint32(bytes.size());
        s.writeRawData(bytes.constData(), bytes.size());
    };
    auto color = [&](const QString &text, float r, float g, float b) {
        block(1, [&](QDataStream &body) {
            name(body, text);
            body.writeRawData("RGB ", 4);
            body << r << g << b << quint16(2);
        });
    };
    block(0xC001, [&](QDataStream &body) { name(body, QStringLiteral("Group")); });
    color(QStringLiteral("Red"), 1, 0, 0);
    // Same name but another colour, so the import has a name clash to resolve without a duplicate
    // swatch.
    color(QStringLiteral("Red"), 0, 1, 0);
    block(0xC002, [](QDataStream &) {});
    color(QStringLiteral("Blue"), 0, 0, 1);
    return data;
}

} // namespace

TEST_F(PaletteTest, EmptyPalette)
{
    EXPECT_TRUE(palette->swatches().isEmpty());
    EXPECT_EQ(PaletteHelpers::indexOfColor(*palette, Qt::red), -1);
    EXPECT_FALSE(PaletteHelpers::containsColor(*palette, Qt::red));
    const QIcon icon = palette->thumbnail();
    const QImage strip = icon.pixmap(icon.availableSizes().value(0)).toImage();
    // With no swatches the strip is still one pixel wide, but transparent.
    EXPECT_EQ(strip.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(strip.pixel(0, 0)), 0);

    // Without an owning resource there is nothing to list.
    const PaletteSP loose(new Palette());
    EXPECT_TRUE(loose->swatches().isEmpty());
}

TEST_F(PaletteTest, ListsTheSwatchesBelowInTreeOrderAndSearchesByColour)
{
    addSwatch(paletteResource, QStringLiteral("red"), Qt::red);
    const ResourceSP folder = addChild(paletteResource, QStringLiteral("More"), ResourceType_Directory);
    addSwatch(folder, QStringLiteral("green"), Qt::green);
    addSwatch(paletteResource, QStringLiteral("red again"), Qt::red);
    // The order is depth first: the folder's content comes where the folder stands, between the
    // two reds, not after them.
    EXPECT_EQ(swatchNames(), (QStringList{"red", "green", "red again"}));

    // Two swatches are red; the search gives the first in listing order.
    const ResourceHandle found = palette->findSwatchByColor(Qt::red);
    EXPECT_EQ(found.stringIdentifier(), QStringLiteral("/Repo/p.jpl/red"));
    EXPECT_EQ(PaletteHelpers::indexOfColor(*palette, Qt::green), 1);
    EXPECT_EQ(PaletteHelpers::indexOfColor(*palette, Qt::red), 0);
    EXPECT_TRUE(palette->findSwatchByColor(Qt::blue).stringIdentifier().isEmpty());

    const QIcon icon = palette->thumbnail();
    const QImage strip = icon.pixmap(icon.availableSizes().value(0)).toImage();
    // The strip has one pixel per swatch, so three swatches give 3 x 1 and pixel 1 is green, the
    // same position indexOfColor reports.
    ASSERT_EQ(strip.size(), QSize(3, 1));
    EXPECT_EQ(QColor(strip.pixel(1, 0)), QColor(Qt::green));
}

TEST_F(PaletteTest, PositionsCountHandlesThatDoNotResolve)
{
    // A swatch resource without a swatch asset still takes its place.
    addChild(paletteResource, QStringLiteral("empty"), ResourceType_Swatch);
    addSwatch(paletteResource, QStringLiteral("blue"), Qt::blue);
    // Blue is at 1, not 0: the search steps over the entry without a colour but still counts it,
    // and the strip leaves a transparent pixel there.
    EXPECT_EQ(PaletteHelpers::indexOfColor(*palette, Qt::blue), 1);
    const QIcon icon = palette->thumbnail();
    const QImage strip = icon.pixmap(icon.availableSizes().value(0)).toImage();
    EXPECT_EQ(qAlpha(strip.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(strip.pixel(1, 0)), QColor(Qt::blue));
}

TEST_F(PaletteTest, AddingSwatchesMakesNamesUnique)
{
    PaletteHelpers::addSwatch(*palette, Qt::red, QStringLiteral("Swatch"));
    PaletteHelpers::addSwatch(*palette, Qt::green, QStringLiteral("Swatch"));
    // Red is already in the palette, so nothing is added and "Other" does not show up in the
    // names.
    PaletteHelpers::addUniqueSwatch(*palette, Qt::red, QStringLiteral("Other"));
    EXPECT_EQ(swatchNames(), (QStringList{"Swatch", "Swatch (1)"}));
    const QList<ResourceSP> children = paletteResource->childResources();
    ASSERT_EQ(children.size(), 2);
    // Swatches are stored in the palette: a new one marks the palette modified.
    EXPECT_TRUE(paletteResource->isModified());
    EXPECT_EQ(qobject_cast<Swatch *>(children.at(1)->assetPtr())->color(), QColor(Qt::green));
}

TEST_F(PaletteTest, PalettesCompareSwatchBySwatch)
{
    const PaletteSP other(new Palette());
    const ResourceSP otherResource
        = addChild(ResourceSP(repository.data()), QStringLiteral("q.jpl"), ResourceType_Palette, other.data());
    EXPECT_TRUE(PaletteHelpers::palettesEqual(palette.data(), other.data()));
    EXPECT_TRUE(PaletteHelpers::palettesEqual(palette.data(), palette.data()));
    EXPECT_FALSE(PaletteHelpers::palettesEqual(palette.data(), nullptr));

    addSwatch(paletteResource, QStringLiteral("a"), Qt::red);
    EXPECT_FALSE(PaletteHelpers::palettesEqual(palette.data(), other.data()));
    addSwatch(otherResource, QStringLiteral("b"), Qt::red);
    // Only colours and their positions count: the swatches are named "a" and "b", yet the palettes
    // are equal.
    EXPECT_TRUE(PaletteHelpers::palettesEqual(palette.data(), other.data()));
    qobject_cast<Swatch *>(otherResource->childResources().at(0)->assetPtr())->setColor(Qt::blue);
    EXPECT_FALSE(PaletteHelpers::palettesEqual(palette.data(), other.data()));
}

TEST_F(PaletteTest, ChangesBelowTheResourceAreAnnounced)
{
    const ResourceSP red = addSwatch(paletteResource, QStringLiteral("red"), Qt::red);
    // Both are read once before the change, so the checks further down would notice a result kept
    // from before it.
    palette->swatches();
    palette->thumbnail();
    QSignalSpy changed(palette.data(), &Palette::swatchesChanged);
    QSignalSpy thumbnail(palette.data(), &Object::thumbnailChanged);

    red->setName(QStringLiteral("Crimson"));
    ASSERT_GE(changed.count(), 1);
    // The signal carries the swatch's resource and the name of what changed in it.
    EXPECT_EQ(changed.last().at(0).value<Object *>(), red.data());
    EXPECT_EQ(changed.last().at(1).toString(), QStringLiteral("name"));
    EXPECT_GE(thumbnail.count(), 1);

    palette->swatches();
    changed.clear();
    qobject_cast<Swatch *>(red->assetPtr())->setColor(Qt::darkRed);
    ASSERT_GE(changed.count(), 1);
    // A colour change happens in the swatch asset but is reported as a change of the resource's
    // "asset" property, not of the colour.
    EXPECT_EQ(changed.last().at(0).value<Object *>(), red.data());
    EXPECT_EQ(changed.last().at(1).toString(), QStringLiteral("asset"));
    const QIcon icon = palette->thumbnail();
    // The thumbnail shows the colour converted to sRGB. Dark red has a channel value of 128, where
    // the conversion matters, unlike channels at 0 or 255. The tolerance of 1 allows for rounding
    // to 8 bits.
    EXPECT_NEAR(qRed(icon.pixmap(1, 1).toImage().pixel(0, 0)),
                qRed(Colors::linearColorTo(Colors::sRGB, QColor(Qt::darkRed)).rgb()), 1);

    // A new child makes the list longer at once.
    addSwatch(paletteResource, QStringLiteral("blue"), Qt::blue);
    EXPECT_EQ(palette->swatches().size(), 2);
}

TEST_F(PaletteTest, AseImportCreatesOneSwatchPerEntry)
{
    QByteArray data = aseWithGroup();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PaletteHelpers::fromASEFile(ResourceHandle(paletteResource), buffer);
    // The parser gives no groups: the colours of a group arrive flat, and
    // names are made unique among siblings.
    EXPECT_EQ(swatchNames(), (QStringList{"Red", "Red (1)", "Blue"}));
    // Index 2 is a direct child of the palette's resource, so the group made no folder of its own.
    EXPECT_EQ(qobject_cast<Swatch *>(paletteResource->childResources().at(2)->assetPtr())->color(),
              QColor::fromRgbF(0, 0, 1));

    QByteArray garbage("not an ase file");
    QBuffer bad(&garbage);
    bad.open(QIODevice::ReadOnly);
    PaletteHelpers::fromASEFile(ResourceHandle(paletteResource), bad);
    // Unreadable input adds nothing and leaves the three imported swatches in place.
    EXPECT_EQ(palette->swatches().size(), 3);
}
