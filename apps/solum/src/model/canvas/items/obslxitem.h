/*
 * Declares the 3D project item and its render settings, each a Qt property with its own change
 * signal, except useFlatColors, which is derived. SlxItemState connects to these signals: three of
 * them make it redraw, while useMinimalLooksChanged makes it filter the looks again.
 */
#pragma once

#include "model/canvas/items/obmultipartitem.h"
#include "renderer/slx/ProjectRenderer.h"

namespace Hueloom {
namespace Canvas {

// An item that shows one look of a 3D project; every part of the project
// is a colourable region.
class SlxItem : public MultiPartItem
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Solum::ProjectRenderer::FramebufferOutput framebufferOutput READ framebufferOutput WRITE
                   setFramebufferOutput NOTIFY framebufferOutputChanged)
    Q_PROPERTY(Hueloom::Solum::ProjectRenderer::RenderOutput renderOutput READ renderOutput WRITE setRenderOutput NOTIFY
                   renderOutputChanged)
    Q_PROPERTY(bool useAlphaChannel READ useAlphaChannel WRITE setUseAlphaChannel NOTIFY useAlphaChannelChanged)
    Q_PROPERTY(bool useMinimalLooks READ useMinimalLooks WRITE setUseMinimalLooks NOTIFY useMinimalLooksChanged)
    Q_PROPERTY(bool useFlatColors READ useFlatColors WRITE setUseFlatColors NOTIFY renderOutputChanged)

public:
    explicit SlxItem(Document *document);
    ~SlxItem() override;

    ObjectState *createState(Variation *owningVariation) override;
    // Narrowed return type: cloning through an SlxItem pointer gives an SlxItem without a cast.
    SlxItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;

    Solum::ProjectRenderer::FramebufferOutput framebufferOutput() const;
    void setFramebufferOutput(Solum::ProjectRenderer::FramebufferOutput output);
    Solum::ProjectRenderer::RenderOutput renderOutput() const;
    void setRenderOutput(Solum::ProjectRenderer::RenderOutput output);
    bool useAlphaChannel() const;
    void setUseAlphaChannel(bool use);
    bool useMinimalLooks() const;
    void setUseMinimalLooks(bool use);
    // Computed from renderOutput, and so its property shares the renderOutputChanged signal. A
    // change of renderOutput by any route refreshes both.
    bool useFlatColors() const;
    void setUseFlatColors(bool use);

signals:
    void framebufferOutputChanged();
    void renderOutputChanged();
    void useAlphaChannelChanged();
    void useMinimalLooksChanged();

protected:
    // Protected, as a copy is complete only after the finalizeClone call that clone makes.
    SlxItem(const SlxItem &other, Document *document);

private:
    // The defaults give a new item the final picture with alpha and the looks below the minimal
    // range.
    Solum::ProjectRenderer::FramebufferOutput m_framebufferOutput = Solum::ProjectRenderer::eFinalOutput;
    Solum::ProjectRenderer::RenderOutput m_renderOutput = Solum::ProjectRenderer::eFinalRenderOutput;
    bool m_useAlphaChannel = true;
    bool m_useMinimalLooks = false;
};

using SlxItemSP = ObjectPointer<SlxItem>;

} // namespace Canvas
} // namespace Hueloom

// Placed outside the namespaces because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Hueloom::Canvas::SlxItemSP)
