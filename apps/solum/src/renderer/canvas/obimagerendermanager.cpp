/*
 * Renders sheets off screen into QImages by pointing the base renderer's output at a framebuffer
 * this class owns and reading its texture back. A frame runs through synchronize, render and a
 * read-back, with GL state reset around them. The read-back either happens at once or is queued as
 * a GPU copy and fetched later in order. Size and bit depth shape the target texture, so changing
 * either swaps the texture while the framebuffer stays. initialize must come before drawing and
 * release after it, both with a GL context current; the fullRender methods wrap that whole
 * sequence in a context of their own.
 */
#include "renderer/canvas/obimagerendermanager.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/oboutlinesrenderpass.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "gl/FramebufferObject.h"
#include "gl/Texture.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Hueloom {
namespace Canvas {

namespace {

// The read-back's rows as the image's own: GL gives them bottom first, and
// 8-bit pixels in R, G, B, A byte order (RGBA64 is GL's order already). Both
// turn in place: a mirrored copy would allocate and fill another image for
// each exported variation.
void toTopFirstImage(QImage &image, bool wide)
{
    if (wide)
        image = std::move(image).mirrored(false, true);
    else
        OpenGL::Texture::convertFromGLImage(image, image.width(), image.height(), true, true);
}

} // namespace

// The size may be empty here: initialize puts the sheet's size in its place once the variations
// are known. The background is fully transparent, so uncovered pixels keep alpha 0 in the images.
ImageRenderManager::ImageRenderManager(const QSize &size)
    : m_imageSize(size)
{
    setBackgroundColor(QColor(0, 0, 0, 0));
    updateTargetRectAndViewport();
}

// Needs the context the objects were made in if release has not run. After release the framebuffer
// pointer is null and the copy lists are empty, so nothing is freed twice.
ImageRenderManager::~ImageRenderManager()
{
    releaseCopies();
    if (m_targetFramebuffer) {
        m_targetFramebuffer->bind();
        destroyTargetTexture();
        m_targetFramebuffer->unbind();
        m_targetFramebuffer.reset();
    }
}

// Rounds half up to whole pixels: a sheet of 210.5 x 99.4 gives 211 x 99. Without a first
// variation or its sheet the answer is an invalid size, which the texture and read-back code clamp
// to 1 x 1.
QSize ImageRenderManager::owningSheetSize() const
{
    const QList<VariationSP> list = variations();
    if (list.isEmpty() || !list.first() || !list.first()->owningSheet())
        return QSize();
    const QSizeF size = list.first()->owningSheet()->size();
    return QSize(int(std::floor(size.width() + 0.5)), int(std::floor(size.height() + 0.5)));
}

// Both rectangles must follow m_imageSize together. When they match, the target pass's
// placementMatrix answers the identity and the frame fills the texture exactly.
void ImageRenderManager::updateTargetRectAndViewport()
{
    setViewport(QRect(0, 0, m_imageSize.width(), m_imageSize.height()));
    setTargetRect(QRectF(0, 0, m_imageSize.width(), m_imageSize.height()));
}

void ImageRenderManager::initialize()
{
    // The images are tagged straight alpha; the frame holds alpha-multiplied
    // colour.
    const int target = engineRenderer().findPass(kTextureToFboRenderPassName);
    if (auto *pass = dynamic_cast<TextureToFboRenderPass *>(engineRenderer().renderPass(target)))
        pass->straightAlpha = true;
    // The size has to be settled before initializeTargetFBO, which allocates the texture from it.
    if (m_imageSize.width() <= 0 || m_imageSize.height() <= 0) {
        m_imageSize = owningSheetSize();
        updateTargetRectAndViewport();
    }
    RenderManager::initialize();
    initializeTargetFBO();
}

void ImageRenderManager::release()
{
    releaseCopies();
    if (m_targetFramebuffer) {
        m_targetFramebuffer->bind();
        destroyTargetTexture();
        m_targetFramebuffer->unbind();
        m_targetFramebuffer.reset();
    }
    RenderManager::release();
    resetGLState();
}

// Frames already copied aside keep their own size and are not touched. A frame queued as direct
// exists only in the target texture, which is replaced here, so it must be taken first. The same
// holds for setOutputBitDepth.
void ImageRenderManager::changeImageSize(const QSize &size)
{
    if (size == m_imageSize)
        return;
    m_imageSize = size;
    if (m_imageSize.width() <= 0 || m_imageSize.height() <= 0)
        m_imageSize = owningSheetSize();
    updateTargetRectAndViewport();
    recreateTargetTexture();
}

void ImageRenderManager::setOutputBitDepth(int bits)
{
    const int depth = bits == 16 ? 16 : 8;
    if (depth == m_bitDepth)
        return;
    m_bitDepth = depth;
    recreateTargetTexture();
}

// A new size or depth needs a new target texture on the framebuffer.
void ImageRenderManager::recreateTargetTexture()
{
    if (!m_targetFramebuffer)
        return;
    // The helpers for the texture work on the bound framebuffer, and the old texture is deleted
    // before the new one is reserved, so the two never count against GPU memory together.
    m_targetFramebuffer->bind();
    destroyTargetTexture();
    effectiveSampleSize();
    m_targetFramebuffer->attach(initializeTargetTexture(), GL_COLOR_ATTACHMENT0, 0);
    m_targetFramebuffer->unbind();
    // The framebuffer keeps its name: the next frame must fill all of it.
    if (TextureToFboRenderPass *pass = textureToFboRenderPass())
        pass->forgetOutput();
}

void ImageRenderManager::initializeTargetFBO()
{
    m_targetFramebuffer = std::make_unique<Oberline::Zel::FramebufferObject>();
    Oberline::Zel::Texture *texture = initializeTargetTexture();
    m_targetFramebuffer->bind();
    m_targetFramebuffer->attach(texture, GL_COLOR_ATTACHMENT0, 0);
    m_targetFramebuffer->unbind();
    // The output is set by framebuffer name once only; later size and depth changes swap the
    // attachment and leave this name valid.
    setOutputFBO(m_targetFramebuffer->getFBO());
}

Oberline::Zel::Texture *ImageRenderManager::initializeTargetTexture()
{
    const int width = std::max(1, m_imageSize.width());
    const int height = std::max(1, m_imageSize.height());
    const bool wide = m_bitDepth == 16;
    const GLenum internalFormat = wide ? GL_RGBA16 : GL_RGBA8;
    // The amount is remembered because the size or depth has usually changed by the time the
    // texture is destroyed, and the same number must be given back. An image of 2000 x 1000
    // reserves 8,000,000 bytes at 8 bits and 16,000,000 at 16.
    m_reservedGpuBytes = quint64(width) * quint64(height) * (wide ? 8 : 4);
    OpenGL::Texture::reserveGpuMemory(m_reservedGpuBytes);
    auto *texture = new Oberline::Zel::Texture();
    texture->setTarget(GL_TEXTURE_2D);
    texture->setSize(0, int(internalFormat), width, height, 1);
    texture->bind();
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (wide)
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16, width, height, 0, GL_RGBA, GL_UNSIGNED_SHORT, nullptr);
    else
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    texture->unbind();
    return texture;
}

void ImageRenderManager::destroyTargetTexture()
{
    if (m_targetFramebuffer && m_targetFramebuffer->hasAttachment(GL_COLOR_ATTACHMENT0)) {
        // detach hands the texture back to the caller, so it is deleted here. The attachment check
        // keeps the memory from being released twice.
        delete m_targetFramebuffer->detach(GL_COLOR_ATTACHMENT0);
        OpenGL::Texture::releaseGpuMemory(m_reservedGpuBytes);
        m_reservedGpuBytes = 0;
    }
}

// Maps the owning sheet of the first variation onto the whole image. Without a variation, sheet or
// group state it returns early and the previous projection and camera stay in force.
void ImageRenderManager::synchronize()
{
    const QList<VariationSP> list = variations();
    if (list.isEmpty() || !list.first())
        return;
    Variation *variation = list.first().data();
    SheetItemSP sheet(variation->owningSheet());
    if (!sheet)
        return;
    ObjectPointer<GroupItemState> state = variation->getStateFor<GroupItemState>(sheet.data(), true);
    if (!state)
        return;
    const QSizeF sheetSize = state->size();
    const double w = m_imageSize.width();
    const double h = m_imageSize.height();
    QMatrix4x4 projection;
    // Bottom is h and top is 0, so y grows downward as in the sheet's items.
    projection.ortho(0.0f, float(w), float(h), 0.0f, -1000.0f, 1000.0f);
    setProjection(projection);
    QMatrix4x4 camera;
    // The inverse transform applies first and moves the sheet's corner to the origin, then the
    // scale stretches it to the image. A 200 x 100 sheet in an 800 x 400 image scales by 4, so
    // sheet point (50, 25) lands on pixel (200, 100). The axes scale separately, so another aspect
    // ratio distorts the picture.
    camera.scale(float(w / sheetSize.width()), float(h / sheetSize.height()));
    camera = camera * state->worldTransform()->invertedTransform();
    setCamera(camera);
    RenderManager::synchronize();
}

QImage ImageRenderManager::renderImage()
{
    synchronize();
    resetGLState();
    render();
    QImage image = fetchOutputTexture();
    resetGLState();
    return image;
}

bool ImageRenderManager::queueImage()
{
    synchronize();
    resetGLState();
    render();
    ReadBack copy;
    copy.size = QSize(std::max(1, m_imageSize.width()), std::max(1, m_imageSize.height()));
    copy.wide = m_bitDepth == 16;
    // A large frame is not copied, which would hold it twice more in memory:
    // it is read from the target itself, before anything else is drawn.
    if (quint64(copy.size.width()) * quint64(copy.size.height()) * (copy.wide ? 8 : 4) > kLargestCopiedFrameBytes) {
        // A direct entry owns no texture, framebuffer or reserved bytes; it only holds the frame's
        // place in the queue. With the limit at 67,108,864 bytes, 4096 x 4096 at 8 bits is exactly
        // that and is still copied, while at 16 bits it is read directly.
        copy.direct = true;
        m_queuedCopies.push_back(copy);
        resetGLState();
        return false;
    }
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    // A spare copy of another size or depth is of no use any more.
    while (!m_spareCopies.empty()
           && (m_spareCopies.back().size != copy.size || m_spareCopies.back().wide != copy.wide)) {
        deleteCopy(m_spareCopies.back());
        m_spareCopies.pop_back();
    }
    if (!m_spareCopies.empty()) {
        // The loop above leaves a matching copy at the back or none at all, so the whole record,
        // with its GL names and byte count, can be taken over.
        copy = m_spareCopies.back();
        m_spareCopies.pop_back();
    } else {
        copy.bytes = quint64(copy.size.width()) * quint64(copy.size.height()) * (copy.wide ? 8 : 4);
        OpenGL::Texture::reserveGpuMemory(copy.bytes);
        gl->glGenTextures(1, &copy.texture);
        gl->glBindTexture(GL_TEXTURE_2D, copy.texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, copy.wide ? GL_RGBA16 : GL_RGBA8, copy.size.width(), copy.size.height(), 0,
                         GL_RGBA, copy.wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE, nullptr);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glGenFramebuffers(1, &copy.framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, copy.framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.texture, 0);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The frame is copied as it is (same size and format, nearest), a draw
    // of its own that does not wait for the frame, unlike a read-back.
    if (m_targetFramebuffer) {
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_targetFramebuffer->getFBO());
        gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.framebuffer);
        gl->glBlitFramebuffer(0, 0, copy.size.width(), copy.size.height(), 0, 0, copy.size.width(), copy.size.height(),
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Starts the drawing now rather than at the next wait.
    gl->glFlush();
    m_queuedCopies.push_back(copy);
    resetGLState();
    return true;
}

// An empty queue gives a null image. Reading a copied frame blocks until the GPU has finished it.
QImage ImageRenderManager::takeImage()
{
    if (m_queuedCopies.empty())
        return QImage();
    const ReadBack copy = m_queuedCopies.front();
    m_queuedCopies.pop_front();
    if (copy.direct) {
        QImage image = fetchOutputTexture();
        resetGLState();
        return image;
    }
    const int width = copy.size.width();
    const int height = copy.size.height();
    QImage image(width, height, copy.wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (!m_targetFramebuffer || image.isNull()) {
        // The copy goes back to the spares even when no image could be read, so its GL objects and
        // reserved memory stay tracked.
        m_spareCopies.push_back(copy);
        return image;
    }
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, copy.framebuffer);
    // Rows are 4 or 8 bytes a pixel, so they are multiples of 4 and match QImage's 32-bit aligned
    // scan lines without padding.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, width, height, GL_RGBA, copy.wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE, image.bits());
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A caller that holds at most two queued frames of one size thus allocates two copies and then
    // cycles through them.
    m_spareCopies.push_back(copy);
    toTopFirstImage(image, copy.wide);
    return image;
}

void ImageRenderManager::deleteCopy(const ReadBack &copy)
{
    // Without a current context the objects went with it.
    if (QOpenGLContext::currentContext()) {
        QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
        gl->glDeleteFramebuffers(1, &copy.framebuffer);
        gl->glDeleteTextures(1, &copy.texture);
    }
    OpenGL::Texture::releaseGpuMemory(copy.bytes);
}

void ImageRenderManager::releaseCopies()
{
    for (const ReadBack &copy : m_queuedCopies)
        if (!copy.direct)
            deleteCopy(copy);
    for (const ReadBack &copy : m_spareCopies)
        deleteCopy(copy);
    m_queuedCopies.clear();
    m_spareCopies.clear();
}

// Gives one image for each direct child of each variation's sheet: two variations of a sheet with
// three children make six. A null variation or one without a sheet adds none, so positions in the
// result need not match the variation list.
QList<QImage> ImageRenderManager::renderImages()
{
    resetGLState();
    const QList<VariationSP> list = variations();
    QList<QImage> images;
    for (const VariationSP &variation : list) {
        if (!variation || !variation->owningSheet())
            continue;
        const QList<BaseItemSP> children = variation->owningSheet()->childrenItems();
        for (const BaseItemSP &item : children) {
            // synchronize looks at the first variation only, so each is set by itself. The loop
            // runs over a copy of the list, which is also what restores the manager afterwards.
            setVariation(variation.data());
            setSingleItem(item);
            synchronize();
            render();
            images.append(fetchOutputTexture());
        }
    }
    setSingleItem(BaseItemSP());
    setVariations(list);
    resetGLState();
    return images;
}

QImage ImageRenderManager::fullRenderImage()
{
    // Declared first so the context outlives every GL call here, release included. The returned
    // image lives in ordinary memory and does not depend on it.
    OpenGL::ScopedGLContext scope;
    create(false);
    initialize();
    QImage image = renderImage();
    release();
    return image;
}

QList<QImage> ImageRenderManager::fullRenderImages()
{
    OpenGL::ScopedGLContext scope;
    create(false);
    initialize();
    QList<QImage> images = renderImages();
    release();
    return images;
}

QImage ImageRenderManager::fetchOutputTexture() const
{
    const int width = std::max(1, m_imageSize.width());
    const int height = std::max(1, m_imageSize.height());
    const bool wide = m_bitDepth == 16;
    QImage image(width, height, wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (!m_targetFramebuffer)
        return image;
    m_targetFramebuffer->bind();
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // RGBA64 is four native 16-bit words in R, G, B, A order: GL's layout.
    gl->glReadPixels(0, 0, width, height, GL_RGBA, wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE, image.bits());
    m_targetFramebuffer->unbind();
    toTopFirstImage(image, wide);
    return image;
}

} // namespace Canvas
} // namespace Hueloom
