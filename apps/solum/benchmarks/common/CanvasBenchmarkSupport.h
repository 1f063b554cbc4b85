/*
 * Lets canvas benchmarks run without stored files or real image content. The provider answers
 * every look-up with nothing, refuses loads and accepts saves, so resources have to be created in
 * memory. The item hands its colour to each state it creates, and the state turns that colour into
 * a texture at the first request and returns the same one from then on. Provider and item do not
 * depend on each other, so a benchmark can use either alone.
 */
#pragma once

// Stand-ins shared by the canvas benchmarks: a repository back-end that stores
// nothing, and an item whose content is a solid texture.

#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "renderer/opengl/Texture.h"

#include <QImage>

namespace CanvasBenchmark {

// The document lives in memory: saving succeeds and stores nothing.
class NullProvider : public Hueloom::Brookhold::ResourceProvider
{
public:
    QString typeId() const override { return QStringLiteral("null"); }
    QString getStringIdForPath(const QString &) override { return QString(); }
    Hueloom::Brookhold::ResourceSP findResourceByPath(const QString &) override
    {
        return Hueloom::Brookhold::ResourceSP();
    }

protected:
    Hueloom::Brookhold::AssetLoader::EErrors loadAsset(Hueloom::Brookhold::Resource &, Hueloom::AssetSP &,
                                                       QString &error, bool, Hueloom::IProgressListener *) override
    {
        // A load always fails with this message, while a save below always succeeds. An asset
        // therefore has to be attached when its resource is created.
        error = QStringLiteral("nothing stored");
        return Hueloom::Brookhold::AssetLoader::ReadError;
    }
    Hueloom::Brookhold::AssetLoader::EErrors saveAsset(Hueloom::Brookhold::Resource &, QString &, bool,
                                                       Hueloom::IProgressListener *) override
    {
        return Hueloom::Brookhold::AssetLoader::Success;
    }
    void createAsset(Hueloom::Brookhold::Resource &) override { }
    void removeAsset(Hueloom::Brookhold::Resource &) override { }
    void commitChildRemovals(const QString &) override { }
};

// Item content is a solid texture of the item's size, made once.
class SolidState : public Hueloom::Canvas::RenderedItemState
{
public:
    SolidState(Hueloom::Canvas::RenderedItem *item, Hueloom::Canvas::Variation *variation, QRgb color)
        : RenderedItemState(item, variation)
        , color(color)
    {
    }
    OpenGL::Texture texture(const QMatrix4x4 &, QMatrix4x4 &textureMatrix, Hueloom::Canvas::OutputQuality) override
    {
        // Reset on every call, also when the texture already exists, since the caller's matrix may
        // hold something else.
        textureMatrix = QMatrix4x4();
        // Only validity is checked, so a size or colour changed after the first call does not
        // reach the texture.
        if (!content.isValid()) {
            QImage image(localTextureSize(), QImage::Format_ARGB32);
            image.fill(color);
            content = OpenGL::Texture(QStringLiteral("solid"), image, true);
        }
        return content;
    }
    // Rounds to whole pixels: a width of 99.6 becomes 100.
    QSize localTextureSize() const override { return size().toSize(); }
    bool isItemValid() const override { return true; }
    // The fill writes the colour value unchanged, so a translucent colour must be passed already
    // multiplied. Opaque ones, such as 0xff3366cc, are the same in both forms.
    bool isPremultipliedByAlpha() const override { return true; }

    QRgb color;
    OpenGL::Texture content;
};

class SolidItem : public Hueloom::Canvas::RenderedItem
{
public:
    SolidItem(Hueloom::Canvas::Document *document, QRgb color)
        : RenderedItem(Hueloom::Brookhold::ResourceFilter(Hueloom::Brookhold::ResourceType_Image, true), document)
        , color(color)
    {
    }
    // The colour is copied into the state, so changing the item's colour later affects only states
    // created after that.
    Hueloom::Canvas::ObjectState *createState(Hueloom::Canvas::Variation *variation) override
    {
        return new SolidState(this, variation, color);
    }
    QRgb color;
};

} // namespace CanvasBenchmark
