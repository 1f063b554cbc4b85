/*
 * Declares an editor that marks and picks parts of one image item. The item's state comes in
 * through a property and mouse events through the public slots; changes go out as signals. Drawing
 * goes through the overlay member, whose proxy and framebuffer can be read from outside.
 */
#pragma once

#include "model/base/ObjectPointer.h"
#include "renderer/opengl/Texture.h"
#include "ui/canvas/ItemEditorOverlay.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace OpenGL {
class FramebufferObject;
}

namespace Hueloom {
namespace Canvas {

class ImageItem;
class ImageItemState;
struct BaseItemProxy;

namespace UI {

class CanvasViewport;

// Points at and picks one part of an image item showing vector artwork, and
// hands the viewport the item drawn again with the parts outlined.
class ImageItemEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::ImageItemState *currentItemState READ currentItemState WRITE setCurrentItemState NOTIFY
                   currentItemStateChanged)
    Q_PROPERTY(QList<QString> selectedParts READ selectedParts NOTIFY selectedPartsChanged)
    Q_PROPERTY(QString highlightedPart READ highlightedPart NOTIFY highlightedPartChanged)
    Q_PROPERTY(bool isPartHighlighted READ isPartHighlighted)

public:
    explicit ImageItemEditor(CanvasViewport *viewport);
    ~ImageItemEditor() override;

    ImageItemState *currentItemState() const { return m_currentItemState.data(); }
    void setCurrentItemState(ImageItemState *state);
    QList<QString> selectedParts() const { return m_selectedParts; }
    QString highlightedPart() const { return m_highlightedPart; }
    bool isPartHighlighted() const { return !m_highlightedPart.isEmpty(); }

    // Null before the first picture and after a release; a non-null proxy is not necessarily on
    // the viewport.
    const BaseItemProxy *proxy() const { return m_overlay.proxy(); }
    const OpenGL::FramebufferObject *framebuffer() const { return m_overlay.framebuffer(); }
    const OpenGL::Texture &partIdTexture() const { return m_partIdTexture; }

public slots:
    void onMouseEntered() { }
    void onMouseExited();
    void onMouseMove(int x, int y, int buttons);
    // True for a left or right click, whether or not it changed the selection.
    bool onMouseClicked(int x, int y, int buttons, int button);

signals:
    void currentItemStateChanged();
    void highlightedPartChanged();
    void selectedPartsChanged();
    // Emitted by queueRender() and tied to render() by a queued connection.
    void needsToRender();

protected slots:
    void onEditModeChanged();
    void onItemResourceChanged();
    void releaseRenderedContent();
    void resetProxy();
    void queueRender();
    void render();

private:
    QString partAt(int x, int y) const;
    void setHighlightedPart(const QString &id);

    // Becomes null when the viewport is destroyed; render() then returns early.
    QPointer<CanvasViewport> m_viewport;
    // Taken from the state's owner; null when that is no image item.
    ObjectPointer<ImageItem> m_item;
    ObjectPointer<ImageItemState> m_currentItemState;
    QString m_highlightedPart;
    // At most one id, since a click replaces the list.
    QStringList m_selectedParts;
    ItemEditorOverlay m_overlay;
    OpenGL::Texture m_partIdTexture;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
