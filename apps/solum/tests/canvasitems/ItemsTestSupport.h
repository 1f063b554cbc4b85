#pragma once

#include "CanvasTestSupport.h"

#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/obdocumentjson.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QOpenGLContext>

#include <memory>

namespace ItemsTest {

using namespace CanvasTest;

using ItemsFixture = WithGLContext<CanvasFixture>;

// Reads document bytes into a fresh document of the project; the reading
// error's text, empty on success.
inline QString readDocumentJson(Project *project, const QByteArray &bytes, DocumentSP &into)
{
    into = DocumentSP(new Document(project));
    try {
        DocumentReader reader(into.data());
        reader.readJson(bytes);
    } catch (const JSONException &failure) {
        return failure.message();
    }
    return QString();
}

inline QByteArray writeDocumentJson(Document *written)
{
    DocumentWriter writer(written);
    return writer.writeJson(nullptr);
}

class PaintItem;

// A cached state that paints its item's colour over its whole texture and
// counts its draws.
class PaintState : public RenderedCachedItemState
{
    Q_OBJECT

public:
    PaintState(RenderedItem *item, Variation *variation)
        : RenderedCachedItemState(item, variation)
    {
    }

    ObjectState *clone(ObjectWithState *, Variation *) const override { return nullptr; }
    QSize localTextureSize() const override { return texSize; }
    void renderTexture(QPainter &painter, const QSize &size, OutputQuality) override
    {
        ++draws;
        if (askOwnTextureWhileDrawing) {
            askOwnTextureWhileDrawing = false;
            QMatrix4x4 textureMatrix;
            nestedTextureValid = texture(QMatrix4x4(), textureMatrix, 0).isValid();
        }
        if (repaintWhileDrawing)
            requestRepaint();
        painter.fillRect(QRect(QPoint(0, 0), size), color);
    }
    std::uint64_t renderIdentity() const override { return identity; }

    void repaint() { requestRepaint(); }

    QSize texSize{16, 8};
    QColor color = Qt::red;
    int draws = 0;
    bool repaintWhileDrawing = false;
    bool askOwnTextureWhileDrawing = false;
    bool nestedTextureValid = false;
    std::uint64_t identity = 0;
};

class PaintItem : public RenderedItem
{
    Q_OBJECT

public:
    explicit PaintItem(Document *document)
        : RenderedItem(ResourceFilter(QList<int>(), false), document)
    {
    }
    ObjectState *createState(Variation *variation) override { return new PaintState(this, variation); }
};

// Two parts, "left" and "right", split at x = 5.
class TwoPartState : public MultiPartItemState
{
public:
    using MultiPartItemState::MultiPartItemState;
    ObjectState *clone(ObjectWithState *owner, Variation *variation) const override
    {
        auto *copy = new TwoPartState(*this, qobject_cast<MultiPartItem *>(owner), variation);
        copy->finalizeClone(*this);
        return copy;
    }
    QString partIdAtPoint(const QVector2D &itemPos) override
    {
        if (itemPos.x() < 0 || itemPos.x() >= 10)
            return QString();
        return itemPos.x() < 5 ? QStringLiteral("left") : QStringLiteral("right");
    }
};

class TwoPartItem : public MultiPartItem
{
public:
    explicit TwoPartItem(Document *document)
        : MultiPartItem(ResourceFilter(QList<int>(), false), document)
    {
    }
    ObjectState *createState(Variation *variation) override { return new TwoPartState(this, variation); }
};

} // namespace ItemsTest
