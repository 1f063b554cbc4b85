/*
 * Turns the pointer's position and clicks on a 3D item into a highlighted part and a selection,
 * and offers the outlined picture through proxy and framebuffer. One item state is edited at a
 * time, and setting it replaces the item and the project with it. needsToRender only announces
 * that a render is wanted; render does the work. The renderer, the look texture and its hash form
 * one cache, emptied together by releaseRenderedContent.
 */
#pragma once

#include "model/base/ObjectPointer.h"
#include "renderer/opengl/Texture.h"
#include "ui/canvas/ItemEditorOverlay.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

namespace OpenGL {
class FramebufferObject;
}

namespace Hueloom {
namespace Solum {
class Part;
class Project;
class ProjectRenderer;
} // namespace Solum

namespace Canvas {

class SlxItem;
class SlxItemState;
struct BaseItemProxy;

namespace UI {

class CanvasViewport;

// Points at and picks the parts of a 3D item, and hands the viewport the
// item drawn again with the parts outlined; in the viewport's edit mode the
// picture is a live render of the item's project.
class SlxItemEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::SlxItemState *currentItemState READ currentItemState WRITE setCurrentItemState NOTIFY
                   currentItemStateChanged)
    Q_PROPERTY(
        QList<QObject *> selectedPartsObj READ selectedPartsObj WRITE setSelectedPartsObj NOTIFY selectedPartsChanged)
    Q_PROPERTY(Hueloom::Solum::Part *highlightedPart READ highlightedPart NOTIFY highlightedPartChanged)

public:
    explicit SlxItemEditor(CanvasViewport *viewport);
    ~SlxItemEditor() override;

    SlxItemState *currentItemState() const { return m_currentItemState.data(); }
    void setCurrentItemState(SlxItemState *state);
    QList<QObject *> selectedPartsObj() const;
    void setSelectedPartsObj(const QList<QObject *> &parts);
    Solum::Part *highlightedPart() const { return m_highlightedPart.data(); }

    const BaseItemProxy *proxy() const { return m_overlay.proxy(); }
    const OpenGL::FramebufferObject *framebuffer() const { return m_overlay.framebuffer(); }

public slots:
    void onMouseEntered() { }
    void onMouseExited();
    void onMouseMove(int x, int y, int buttons);
    // True means a part was hit, not that the selection changed.
    bool onMouseClicked(int x, int y, int buttons, int button, Qt::KeyboardModifiers modifiers);

signals:
    void currentItemStateChanged();
    void highlightedPartChanged();
    void selectedPartsChanged();
    void needsToRender();

protected slots:
    void onEditModeChanged();
    void onItemResourceChanged();
    void releaseRenderedContent();
    void resetProxy();
    void queueRender();
    void render();

private:
    ObjectPointer<Solum::Part> partAt(int x, int y) const;
    void setHighlightedPart(const ObjectPointer<Solum::Part> &part);
    void connectProject();
    void disconnectProject();
    int indexOfSelected(const Solum::Part *part) const;

    // Becomes null by itself when the viewport is destroyed, so it is tested before use.
    QPointer<CanvasViewport> m_viewport;
    ObjectPointer<SlxItem> m_item;
    ObjectPointer<SlxItemState> m_currentItemState;
    // The project last connected to; it is compared with the state's project to notice a
    // replacement.
    ObjectPointer<Solum::Project> m_project;
    QList<QMetaObject::Connection> m_projectConnections;
    std::unique_ptr<Solum::ProjectRenderer> m_renderer;
    // Null when the pointer is over no part or over a locked one.
    ObjectPointer<Solum::Part> m_highlightedPart;
    // In the order of selection; emptied whenever the project is disconnected.
    QList<ObjectPointer<Solum::Part>> m_selectedParts;
    ItemEditorOverlay m_overlay;
    OpenGL::Texture m_lookTexture;
    // Hash of the project as drawn in m_lookTexture; it means something only while that texture is
    // valid.
    quint64 m_renderedProjectHash = 0;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
