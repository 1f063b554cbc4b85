/*
 * Implements the item that shows a 3D project: it stores four render settings and creates the
 * SlxItemState that does the drawing. Getters read through lockedProperty and setters write
 * through updateProperty with the signal and the property name, which is how a state hears that it
 * must redraw or filter its looks anew.
 */
#include "model/canvas/items/obslxitem.h"

#include "model/base/ObjectMutex.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obslxitemstate.h"

namespace Hueloom {
namespace Canvas {

SlxItem::SlxItem(Document *document)
    : MultiPartItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Slx, false), document)
{
}

// Reads the other item through its getters, so each setting is fetched by way of lockedProperty. A
// setting added to the class must be added here too, or clones fall back to its default.
SlxItem::SlxItem(const SlxItem &other, Document *document)
    : MultiPartItem(other, document)
    , m_framebufferOutput(other.framebufferOutput())
    , m_renderOutput(other.renderOutput())
    , m_useAlphaChannel(other.useAlphaChannel())
    , m_useMinimalLooks(other.useMinimalLooks())
{
}

SlxItem::~SlxItem() = default;

ObjectState *SlxItem::createState(Variation *owningVariation)
{
    return new SlxItemState(this, owningVariation);
}

SlxItem *SlxItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new SlxItem(*this, owningDocument);
    // Runs once the copy is fully constructed, a step the constructor alone does not cover; a
    // clone must not be returned without it.
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

Solum::ProjectRenderer::FramebufferOutput SlxItem::framebufferOutput() const
{
    return lockedProperty(m_framebufferOutput);
}

void SlxItem::setFramebufferOutput(Solum::ProjectRenderer::FramebufferOutput output)
{
    updateProperty(m_framebufferOutput, output, &SlxItem::framebufferOutputChanged,
                   QStringLiteral("framebufferOutput"));
}

Solum::ProjectRenderer::RenderOutput SlxItem::renderOutput() const
{
    return lockedProperty(m_renderOutput);
}

void SlxItem::setRenderOutput(Solum::ProjectRenderer::RenderOutput output)
{
    updateProperty(m_renderOutput, output, &SlxItem::renderOutputChanged, QStringLiteral("renderOutput"));
}

bool SlxItem::useAlphaChannel() const
{
    return lockedProperty(m_useAlphaChannel);
}

void SlxItem::setUseAlphaChannel(bool use)
{
    updateProperty(m_useAlphaChannel, use, &SlxItem::useAlphaChannelChanged, QStringLiteral("useAlphaChannel"));
}

bool SlxItem::useMinimalLooks() const
{
    return lockedProperty(m_useMinimalLooks);
}

void SlxItem::setUseMinimalLooks(bool use)
{
    updateProperty(m_useMinimalLooks, use, &SlxItem::useMinimalLooksChanged, QStringLiteral("useMinimalLooks"));
}

bool SlxItem::useFlatColors() const
{
    return renderOutput() == Solum::ProjectRenderer::eDiffuseRenderOutput;
}

// There is no separate flag: this is a view of renderOutput. Writing false sets the final output
// whatever was chosen before, so a third output does not survive it.
void SlxItem::setUseFlatColors(bool use)
{
    setRenderOutput(use ? Solum::ProjectRenderer::eDiffuseRenderOutput : Solum::ProjectRenderer::eFinalRenderOutput);
}

} // namespace Canvas
} // namespace Hueloom
