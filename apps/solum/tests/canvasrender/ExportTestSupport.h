#pragma once

#include "CanvasTestSupport.h"

#include "base/IProgressListener.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "renderer/canvas/obexporter.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QTemporaryDir>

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

    int maximum = -1;
    int advanced = 0;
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
        textureMatrix = QMatrix4x4();
        QImage image(localTextureSize(), QImage::Format_ARGB32);
        image.fill(color);
        return OpenGL::Texture(QStringLiteral("solid"), image, true);
    }
    QSize localTextureSize() const override { return size().toSize(); }
    bool isItemValid() const override { return true; }
    bool isPremultipliedByAlpha() const override { return premultiplied; }
    bool isSRGB() const override { return srgb; }
    QRgb color;
    bool premultiplied = true;
    bool srgb = true;
};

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
        scope = std::make_unique<OpenGL::ScopedGLContext>();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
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

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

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

    Exporter exporter;
    QTemporaryDir folder;
    std::unique_ptr<OpenGL::ScopedGLContext> scope;
};


} // namespace ExportTest
