/*
 * Gives the export tests a ready project, a GL context, a temporary folder and items whose pixels
 * are known in advance. ExportFixture builds sheets, solids, pictures and artwork; a SolidItem
 * hands its colour and content flags to a SolidState for each variation, and that state supplies
 * the texture to be drawn. Items show up in a variation once it has states for them, so tests call
 * addMissingObjects() after adding items and before exporting. The free functions at the end work
 * out expected colours and read PNG files back at full depth.
 */
#pragma once

#include "CanvasTestSupport.h"

#include "base/IProgressListener.h"
#include "io/parsers/Png.h"
#include "model/base/Texture.h"
#include "model/base/VectorImage.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/obtransform.h"
#include "renderer/canvas/obexporter.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

// Readable failure output.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ExportTest {

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace Hueloom::Canvas::Export;
using namespace CanvasTest;


// Counts progress and can cancel an export part way. With cancelAfter at 2, isCancelled() turns
// true once the advanced steps add up to 2; 0 cancels from the start, and the default of -1 never
// does.
class RecordingListener : public IProgressListener
{
public:
    bool isCancelled() override { return cancelAfter >= 0 && advanced >= cancelAfter; }
    void setMaximum(int value) override
    {
        maximum = value;
        ++calls;
    }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int) override { }
    void advance(int step) override
    {
        advanced += step;
        ++calls;
    }

    // Stays at -1 until setMaximum() is called, so a test can tell "not announced" from a maximum
    // of 0.
    int maximum = -1;
    int advanced = 0;
    // Counts setMaximum() and advance() together; the other notifications leave it alone.
    int calls = 0;
    int cancelAfter = -1;
};

// Item content is one solid texture of the item's size.
class SolidState : public RenderedItemState
{
public:
    SolidState(RenderedItem *item, Variation *variation, QRgb color)
        : RenderedItemState(item, variation)
        , color(color)
    {
    }
    OpenGL::Texture texture(const QMatrix4x4 &, QMatrix4x4 &textureMatrix, OutputQuality) override
    {
        // The identity matrix maps the texture onto the item unchanged, whatever the caller passed
        // in.
        textureMatrix = QMatrix4x4();
        QImage image(localTextureSize(), QImage::Format_ARGB32);
        // The colour is written as it is. The premultiplied flag only tells the renderer how to
        // read it, so a translucent colour must already be in the form the flag claims.
        image.fill(color);
        return OpenGL::Texture(QStringLiteral("solid"), image, true);
    }
    // Rounds to whole pixels, so a side below half a unit gives an empty texture.
    QSize localTextureSize() const override { return size().toSize(); }
    // A new colour as a reloaded picture brings one: the texture alone changes.
    void drawAnew(QRgb newColor)
    {
        color = newColor;
        notifyTextureChanged();
    }
    bool isItemValid() const override { return true; }
    bool isPremultipliedByAlpha() const override { return premultiplied; }
    bool isSRGB() const override { return srgb; }
    QRgb color;
    bool premultiplied = true;
    bool srgb = true;
};

// Copies its colour and flags into a state when that state is created. Changing them on the item
// later does not reach existing states; SolidState::drawAnew() is the way to recolour one.
class SolidItem : public RenderedItem
{
public:
    SolidItem(Document *document, QRgb color)
        : RenderedItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Image, true), document)
        , color(color)
    {
    }
    ObjectState *createState(Variation *variation) override
    {
        auto *state = new SolidState(this, variation, color);
        state->premultiplied = premultiplied;
        state->srgb = srgb;
        return state;
    }
    QRgb color;
    bool premultiplied = true;
    bool srgb = true;
};

class ExportFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // If an assertion fails here the test body is skipped but TearDown() still runs, possibly
        // with an empty scope, on which reset() does nothing.
        scope = std::make_unique<OpenGL::ScopedGLContext>();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // Undoes SetUp() in reverse: the context is given up before the base fixture takes its own
        // things down.
        scope.reset();
        CanvasFixture::TearDown();
    }

    SheetItemSP namedSheet(const QString &name, const QSizeF &size)
    {
        SheetItemSP created = newSheet();
        created->setName(name);
        created->setSize(size);
        created->workingVariation()->addMissingObjects();
        return created;
    }

    // Lists by name and leaves out subfolders and hidden files, so an empty list does not prove
    // that the folder is empty.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    // The colours tintedVariations() gives its variations, in their order.
    static QList<QColor> tintColours()
    {
        return {QColor::fromRgbF(0.8, 0.1, 0.1), QColor::fromRgbF(0.1, 0.5, 0.2), QColor::fromRgbF(0.2, 0.2, 0.9)};
    }
    // A 12 x 8 sheet "Card" whose white solid on its left half takes its tint
    // from the second swatch of each variation's own palette (files named by
    // palettePrefix): variations V1 to V3, tinted with tintColours().
    QList<VariationSP> tintedVariations(const QString &palettePrefix)
    {
        const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(12, 8));
        ObjectPointer<SolidItem> tinted(new SolidItem(document.data(), 0xFFFFFFFF));
        tinted->setSize(QSizeF(6, 8));
        tinted->insertToParent(card.data(), -1, false);
        card->workingVariation()->addMissingObjects();
        const QList<QColor> colours = tintColours();
        QList<VariationSP> list;
        for (int i = 0; i < colours.size(); ++i) {
            // Palettes count from 0 and variations from 1: with the prefix "p", V1 uses p0.jpl and
            // V3 uses p2.jpl. Black in the first place makes a tint taken from the wrong index
            // easy to see.
            const ResourceSP palette
                = addPalette(projectFolder, palettePrefix + QString::number(i) + QStringLiteral(".jpl"),
                             {QColor(Qt::black), colours.at(i)});
            VariationSP variation = addVariation(card, i + 1, QStringLiteral("V%1").arg(i + 1));
            variation->addMissingObjects();
            variation->setSelectedPalette(Brookhold::ResourceHandle(palette));
            // The swatch has no valid colour of its own, so the tint can only come from entry 1 of
            // the selected palette.
            SwatchSP swatch(new Swatch(QColor()));
            swatch->setIndex(1);
            variation->colorAssignment()->setObjectSwatch(tinted.data(), RenderedItem::TintColor, swatch.data());
            list.append(variation);
        }
        return list;
    }

    // States are made on insertion: the content flags are set before.
    ObjectPointer<SolidItem> addSolid(const SheetItemSP &onSheet, const QString &name, const QSizeF &size, QRgb color,
                                      bool premultiplied = true, bool srgb = true)
    {
        ObjectPointer<SolidItem> item(new SolidItem(document.data(), color));
        item->premultiplied = premultiplied;
        item->srgb = srgb;
        item->setName(name);
        item->setSize(size);
        item->insertToParent(onSheet.data(), -1, false);
        return item;
    }

    // A folder resource of the project with one picture asset per image,
    // named "<folder>/<n>.png".
    ResourceSP addPictures(const QString &folderName, const QList<QImage> &images)
    {
        const ResourceSP pictures = addChild(projectFolder, folderName, ResourceType_Directory);
        for (int i = 0; i < images.size(); ++i) {
            auto *texture = new Texture();
            texture->setTexture(OpenGL::Texture(folderName + QString::number(i), images.at(i), true));
            addChild(pictures, QStringLiteral("%1.png").arg(i), ResourceType_Image, texture);
        }
        return pictures;
    }

    static QImage solidImage(const QSize &size, QRgb color)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    // A folder resource holding one vector artwork asset.
    ResourceSP addArtwork(const QString &folderName, const QByteArray &svg)
    {
        const ResourceSP drawings = addChild(projectFolder, folderName, ResourceType_Directory);
        auto *artwork = new VectorImage();
        artwork->setSvg(svg);
        addChild(drawings, folderName + QStringLiteral(".svg"), ResourceType_Image, artwork);
        return drawings;
    }

    // An image item showing the folder's content on the sheet; in the working
    // variation its state is given the size and position.
    ImageItemSP addImageItem(const SheetItemSP &onSheet, const ResourceSP &source, const QSizeF &size,
                             const QPointF &position = QPointF())
    {
        ImageItemSP item(new ImageItem(document.data()));
        item->setBrookhold(ResourceHandle(source));
        item->insertToParent(onSheet.data(), -1, false);
        onSheet->workingVariation()->addMissingObjects();
        // Without a state the size and position are silently left out, and the item is still
        // returned.
        if (const ImageItemStateSP state = stateOf(onSheet->workingVariation(), item)) {
            state->setSize(size);
            state->localTransform()->setPosition(position.x(), position.y());
        }
        return item;
    }

    // The result may be null, as the check in addImageItem() allows for; callers that use it
    // directly rely on the variation having a state for the item.
    static ImageItemStateSP stateOf(Variation *variation, const ImageItemSP &item)
    {
        return variation->getStateFor<ImageItemState>(item.data(), false);
    }

    Exporter exporter;
    QTemporaryDir folder;
    std::unique_ptr<OpenGL::ScopedGLContext> scope;
};


inline double linearToSRgb(double value)
{
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1.0 / 2.4) - 0.055;
}

// Decodes a PNG file with the asset layer's reader.
inline bool readPng(const QString &path, ImageUtils::TextureInfo &info)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    // The result is kept so that the file is closed whether or not decoding succeeds. A false
    // answer can mean either a file that would not open or one that would not decode.
    const bool ok = Parsers::Png::readPngImage(&Parsers::Png::readFromFileCallback, file, info, false);
    std::fclose(file);
    return ok;
}

// Expects two bytes per channel, low byte first, and coordinates inside the image, as nothing is
// checked. With 4 channels, x = 3 and channel 1 start (3 * 4 + 1) * 2 = 26 bytes into the row; the
// bytes 0x34 0x12 read as 0x1234.
inline quint16 sample16(const ImageUtils::TextureInfo &info, int x, int y, int channel)
{
    const uchar *at = info.pixels.get() + quint64(y) * info.bytesPerLine + (quint64(x) * info.channels + channel) * 2;
    return quint16(at[0] | (at[1] << 8));
}

} // namespace ExportTest
