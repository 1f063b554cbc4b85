/*
 * Declares the object that connects a text item's state, an off-screen text edit and the canvas
 * viewport. The public slots take input and formatting commands, the protected ones keep text,
 * style, size and picture in step. The size properties come from the last measurement, and the
 * editor matrix from the last render. Both therefore lag behind an edit until those steps have
 * run.
 */
#pragma once

#include "model/base/ObjectPointer.h"
#include "renderer/opengl/Texture.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QObject>
#include <QRegion>

#include <memory>

class QTextDocument;
class QTextEdit;

namespace Hueloom {
namespace Canvas {

class TextItem;
class TextItemState;
struct BaseItemProxy;

namespace UI {

class CanvasViewport;

// Edits a text item's rich text in place: a text edit that is never shown
// takes the forwarded input, every change goes back into the item's state
// as HTML, and the viewport shows the painted text edit instead of the item.
class TextItemEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::TextItemState *currentItemState READ currentItemState WRITE setCurrentItemState NOTIFY
                   currentItemStateChanged)
    Q_PROPERTY(QMatrix4x4 editorMatrix READ editorMatrix NOTIFY editorMatrixChanged)
    Q_PROPERTY(float width READ width NOTIFY sizeChanged)
    Q_PROPERTY(float height READ height NOTIFY sizeChanged)
    Q_PROPERTY(QSize size READ size NOTIFY sizeChanged)

public:
    explicit TextItemEditor(CanvasViewport *viewport);
    ~TextItemEditor() override;

    TextItemState *currentItemState() const { return m_currentItemState.data(); }
    void setCurrentItemState(TextItemState *state);
    QMatrix4x4 editorMatrix() const { return m_editorMatrix; }
    float width() const { return float(m_measuredSize.width()); }
    float height() const { return float(m_measuredSize.height()); }
    QSize size() const { return m_measuredSize; }

    // This and the next three accessors give access to objects the editor owns; the proxy is null
    // until a render has succeeded and after a release.
    QTextDocument *document() const { return m_document.get(); }
    QTextEdit *textEdit() const { return m_textEdit.get(); }
    const BaseItemProxy *proxy() const { return m_proxy.get(); }
    const OpenGL::Texture &texture() const { return m_texture; }
    // The allocated size, which can exceed the part in use because the image is given room to
    // grow.
    QSize imageSize() const { return m_image.size(); }

public slots:
    // Forwards input method events to the text edit.
    bool event(QEvent *event) override;
    void onMouseMove(int x, int y, int buttons, int modifiers);
    bool onMousePressed(int x, int y, int buttons, int button, int modifiers);
    bool onMouseReleased(int x, int y, int buttons, int button, int modifiers);
    bool onMouseDoubleClicked(int x, int y, int buttons, int button, int modifiers);
    bool onKeyEvent(bool press, int key, int modifiers, int nativeScanCode, const QString &text, bool isAutoRepeat,
                    int count);
    void onFocusChanged(bool focused);
    void setSelectionColor(const QColor &color);
    void setSelectionFont(const QString &fontName);
    void setSelectionSize(const QString &fontSize);
    void setSelectionAlign(Qt::Alignment align);
    void setSelectionLeading(float textLeading);
    void toggleSelectionItalic();
    void toggleSelectionBold();
    void toggleSelectionUnderline();

signals:
    void currentItemStateChanged();
    void editorMatrixChanged();
    void sizeChanged();
    // Emitted by the editor to itself and connected through the event queue; requestRepaint() is
    // the way to ask for a paint, as it also keeps the flags.
    void scheduleRender();

protected slots:
    void onItemResourceChanged();
    void releaseRenderedContent();
    void resetProxy();
    void updateHtml();
    void updateStyle();
    void measureText();
    void requestFullRepaint();
    void requestRepaint(const QRectF &dirtyRect);
    void render();
    void updateAsset();
    void updateMicroFocus();

private:
    QString documentHtml() const;
    void sendMouse(int type, int x, int y, int buttons, int button, int modifiers);

    // Not owned, and used up to the destructor, so the viewport has to outlive the editor.
    CanvasViewport *m_viewport = nullptr;
    ObjectPointer<TextItem> m_item;
    ObjectPointer<TextItemState> m_currentItemState;
    std::unique_ptr<QTextDocument> m_document;
    // Displays m_document without owning it and is destroyed before it.
    std::unique_ptr<QTextEdit> m_textEdit;
    // The viewport may hold its address; see releaseRenderedContent() before resetting it
    // elsewhere.
    std::unique_ptr<BaseItemProxy> m_proxy;
    // The asset whose style the document has (compared, never used).
    const void *m_styledAsset = nullptr;
    QImage m_image;
    OpenGL::Texture m_texture;
    // In text edit coordinates; empty at the time of painting means everything.
    QRegion m_dirtyRegion;
    // Invalid until the first measurement.
    QSize m_measuredSize = QSize(-1, -1);
    // The matrix m_image was painted with; a partial repaint needs it unchanged.
    QMatrix4x4 m_renderMatrix;
    QMatrix4x4 m_editorMatrix;
    bool m_needsFullRepaint = false;
    // True while a queued render is pending, which keeps further requests from queueing another.
    bool m_renderScheduled = false;
    // True while render() drives the text edit, whose repaint requests are ignored meanwhile.
    bool m_painting = false;
    bool m_focused = false;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
