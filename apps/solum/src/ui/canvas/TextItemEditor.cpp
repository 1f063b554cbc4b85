/*
 * Uses a hidden QTextEdit as the engine for text editing and paints it into an image that the
 * canvas viewport draws as a texture. A document change is written to the item state as HTML and
 * then measured. Repaint requests gather in a dirty region and are answered by one queued render,
 * which paints, uploads the texture and hands the viewport a proxy. Text flows both ways between
 * document and state, so each direction compares the HTML first and stops when nothing differs. GL
 * resources are replaced or released inside a scoped context.
 */
#include "ui/canvas/TextItemEditor.h"

#include "model/base/VectorImage.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obtransform.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/canvas/obtextengine.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "ui/canvas/CanvasViewport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <climits>
#include <cmath>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("UI.Canvas.TextItemEditor"));
    return instance;
}

} // namespace

// The text edit works on a document owned by the editor, so the document can be read, styled and
// measured without going through the widget.
TextItemEditor::TextItemEditor(CanvasViewport *viewport)
    : m_viewport(viewport)
    , m_document(std::make_unique<QTextDocument>())
    , m_textEdit(std::make_unique<QTextEdit>())
{
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setDocument(m_document.get());
    // Without its own background the viewport leaves the image transparent around the text, and
    // the canvas shows through.
    m_textEdit->viewport()->setAutoFillBackground(false);

    // The camera is part of the render matrix, so moving or zooming it makes the painted image
    // outdated as a whole.
    if (viewport)
        connect(viewport, &CanvasViewport::cameraChanged, this, &TextItemEditor::requestFullRepaint);
    connect(m_document.get(), &QTextDocument::contentsChanged, this, &TextItemEditor::updateAsset);
    // The text edit's own text control tells what to repaint; it is a
    // private class, reached through its meta-object.
    for (QObject *child : m_textEdit->findChildren<QObject *>()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") != 0)
            continue;
        // The string-based form is needed because the control's class has no public header. A
        // direct connection records the rectangle at once; the painting itself is deferred by
        // scheduleRender.
        connect(child, SIGNAL(updateRequest(QRectF)), this, SLOT(requestRepaint(QRectF)), Qt::DirectConnection);
        connect(child, SIGNAL(microFocusChanged()), this, SLOT(updateMicroFocus()));
        connect(child, SIGNAL(textChanged()), this, SLOT(updateMicroFocus()));
        break;
    }
    // The editor is connected to its own signal through the event queue, so render() runs after
    // the current event is done and several changes made in one go share a single paint.
    connect(this, &TextItemEditor::scheduleRender, this, &TextItemEditor::render, Qt::QueuedConnection);
}

// The order matters: the viewport has to let go of the proxy first, and the text edit has to go
// before the document it displays.
TextItemEditor::~TextItemEditor()
{
    releaseRenderedContent();
    m_textEdit.reset();
    m_document.reset();
}

// Input method events and queries reach this object, but the answers (cursor rectangle,
// surrounding text) are known to the text edit, so they are passed on. Other events get the normal
// QObject handling.
bool TextItemEditor::event(QEvent *event)
{
    if (event->type() == QEvent::InputMethod || event->type() == QEvent::InputMethodQuery)
        return QCoreApplication::sendEvent(m_textEdit.get(), event);
    return QObject::event(event);
}

// Returns the document as HTML from the "<html" tag on, dropping the doctype in front of it.
// updateHtml() and updateAsset() both compare against this form, so a change here affects when
// they consider the text changed. If the tag is not found, the HTML is returned whole.
QString TextItemEditor::documentHtml() const
{
    QTextCursor cursor(m_document.get());
    cursor.select(QTextCursor::Document);
    const QString html = cursor.selection().toHtml();
    const int start = html.indexOf(QLatin1String("<html"));
    return start < 0 ? html : html.mid(start);
}

// Switches the editor to another state, or to none with null. The old state is flushed and
// disconnected before the new one is stored, because updateAsset() writes to whatever
// m_currentItemState points to at that moment.
void TextItemEditor::setCurrentItemState(TextItemState *state)
{
    if (state == m_currentItemState.data())
        return;
    // Takes the old item's picture off the viewport and marks the next render as a full one.
    releaseRenderedContent();
    if (m_item)
        disconnect(m_item.data(), nullptr, this, nullptr);
    if (m_currentItemState) {
        // The last edit is stored before the state goes.
        updateAsset();
        disconnect(m_currentItemState.data(), nullptr, this, nullptr);
    }
    m_currentItemState = ObjectPointer<TextItemState>(state);
    m_styledAsset = state ? state->asset().data() : nullptr;
    // The item stays null when the owner is not a TextItem; measureText() then does nothing and
    // render() releases its content.
    m_item = ObjectPointer<TextItem>(state ? qobject_cast<TextItem *>(state->owningItem()) : nullptr);
    if (state) {
        connect(state, &BaseItemState::variantChanged, this, &TextItemEditor::onItemResourceChanged);
        connect(state, &TextItemState::styleSheetChanged, this, &TextItemEditor::updateStyle);
        connect(state, &TextItemState::rawTextChanged, this, &TextItemEditor::updateHtml);
    }
    if (m_item) {
        connect(m_item.data(), &RenderedItem::fillModeChanged, this, &TextItemEditor::measureText);
        connect(m_item.data(), &TextItem::hintingModeChanged, this, &TextItemEditor::requestFullRepaint);
    }
    // The text has to be loaded before the style, since applyStyle() works on the document's
    // present content.
    updateHtml();
    if (state) {
        state->applyStyle(*m_document);
        measureText();
    }
    emit currentItemStateChanged();
}

// Loads the state's text into the document. Equal text is left alone: setHtml() would rebuild the
// document and lose the cursor and selection, and this slot also runs when the editor's own edit
// comes back through rawTextChanged.
void TextItemEditor::updateHtml()
{
    if (!m_currentItemState)
        return;
    const QString text = m_currentItemState->htmlText(false);
    if (text == documentHtml())
        return;
    if (logger().isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
        LOG4CPLUS_DEBUG(logger(), "Hueloom::Canvas::UI::TextItemEditor::updateHtml(): html: " << text.toStdString());
    // Replacing the content emits contentsChanged, so updateAsset() runs from within this call and
    // may write the document's own form of the HTML back to the state.
    m_document->setHtml(text);
    measureText();
}

// Runs after each document change and stores the HTML in the state if it differs from the raw text
// there. The comparison ends the round trip with updateHtml(). Measuring follows in both cases,
// because a change can alter the layout without altering the stored text.
void TextItemEditor::updateAsset()
{
    if (!m_currentItemState)
        return;
    const QString html = documentHtml();
    if (html != m_currentItemState->rawText()) {
        if (logger().isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
            LOG4CPLUS_DEBUG(logger(),
                            "Hueloom::Canvas::UI::TextItemEditor::updateAsset(): html: " << html.toStdString());
        m_currentItemState->setRawText(html);
    }
    measureText();
}

// Applies the style to the document already loaded, then measures again, as fonts and spacing can
// change the size.
void TextItemEditor::updateStyle()
{
    if (!m_currentItemState)
        return;
    m_currentItemState->applyStyle(*m_document);
    measureText();
}

void TextItemEditor::onItemResourceChanged()
{
    updateHtml();
    // Edits of the text asset itself announce a new variant too; the style
    // is the same then, and applying it again would repaint everything.
    const AssetSP asset = m_currentItemState ? m_currentItemState->asset() : AssetSP();
    // A null asset does not count as unchanged, so the style is applied each time the state has no
    // asset.
    if (asset.data() == m_styledAsset && asset)
        return;
    m_styledAsset = asset.data();
    updateStyle();
}

// Finds the size of the laid-out text and resizes the hidden text edit to it. An unchanged size
// returns early, so neither the geometry nor sizeChanged is touched.
void TextItemEditor::measureText()
{
    if (!m_currentItemState || !m_item)
        return;
    const QSize size = m_item->fitContent() ? m_currentItemState->optimalSize(*m_document)
                                            : m_currentItemState->calculateTextSize(*m_document, 0);
    if (size == m_measuredSize)
        return;
    // Stored before the style is applied below: if that changes the document, contentsChanged
    // leads back here, and the nested call ends at the comparison above when the size is the same.
    m_measuredSize = size;
    // A negative leading fixup becomes extra height for the text edit, cut to whole pixels: -3.5
    // gives 3 more rows, while 2.0 gives none. The measured size itself stays without it.
    const float fixup = -m_currentItemState->leadingFixup();
    const int extra = fixup > 0 ? int(fixup) : 0;
    m_textEdit->setGeometry(QRect(0, 0, size.width(), size.height() + extra));
    m_currentItemState->applyStyle(*m_document);
    emit sizeChanged();
}

// Collects what has to be painted and schedules at most one render. A rectangle that is empty, or
// as wide or high as INT_MAX, stands for the whole text.
void TextItemEditor::requestRepaint(const QRectF &dirtyRect)
{
    // render() changes the cursor width and palette of the text edit, which can ask for repaints
    // itself; accepting those would schedule one render after another.
    if (m_painting)
        return;
    if (dirtyRect.width() <= 0 || dirtyRect.height() <= 0 || dirtyRect.width() == INT_MAX
        || dirtyRect.height() == INT_MAX) {
        m_dirtyRegion = QRegion();
        m_needsFullRepaint = true;
    } else {
        m_dirtyRegion += dirtyRect.toRect();
    }
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    emit scheduleRender();
}

// An empty rectangle is the request for everything.
void TextItemEditor::requestFullRepaint()
{
    requestRepaint(QRectF());
}

// Paints the text edit into m_image, brings the texture up to date and publishes the result as the
// viewport's active proxy. From the first check of m_needsFullRepaint on, an empty dirty region
// means that everything is painted, and a filled one that just this part is.
void TextItemEditor::render()
{
    // Cleared first, so that a request arriving from here on can schedule the next render.
    m_renderScheduled = false;
    TextItemState *state = m_currentItemState.data();
    if (!state || !m_item || !m_viewport) {
        releaseRenderedContent();
        return;
    }
    const QSizeF target = state->calculateTargetSize(m_item->fillMode(), RenderedItem::DisplayMode(0), m_measuredSize);
    const QMatrix4x4 align = state->calculateAlignmentMatrix(target, m_item->alignMode());
    // Applied from right to left: alignment within the item, then the item's world transform, then
    // the camera. The result takes text coordinates to the view.
    const QMatrix4x4 m = m_viewport->glCamera() * state->worldTransform()->transform() * align;
    QMatrix4x4 renderMatrix;
    QSize imageSize;
    QMatrix4x4 textureMatrix;
    VectorImage::calculateRenderMatrix(m_measuredSize, m * state->calculateTextureFitMatrix(m_measuredSize),
                                       renderMatrix, imageSize, textureMatrix);
    if (m_needsFullRepaint)
        m_dirtyRegion = QRegion();
    if (m_image.isNull() || m_image.width() < imageSize.width() || m_image.height() < imageSize.height()) {
        // Room to grow, so that a slightly larger text keeps its image.
        m_image = QImage(int(std::lround(1.5 * imageSize.width())), int(std::lround(1.5 * imageSize.height())),
                         QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        m_dirtyRegion = QRegion();
    } else if (m_dirtyRegion.isEmpty() || renderMatrix != m_renderMatrix) {
        // With another matrix the old pixels lie in the wrong place, so the whole image is wiped
        // and painted anew. A request for everything needs the same.
        m_image.fill(Qt::transparent);
        m_dirtyRegion = QRegion();
    }

    // Creating, updating and dropping textures below needs a current GL context.
    OpenGL::ScopedGLContext scope;
    if (!m_image.isNull() && !imageSize.isEmpty()) {
        {
            QPainter painter(&m_image);
            painter.setTransform(renderMatrix.toTransform());
            TextEngine::setupPainterForText(painter, OutputQualityDisplay, int(m_item->hintingMode()));
            // Set before the cursor width and palette are changed, so requestRepaint() ignores
            // what they trigger.
            m_painting = true;
            // The length of the first column is the horizontal scale from text to view. At a scale
            // of 0.25 the cursor is made 4 units wide and so still covers about one pixel; at 1 or
            // above it stays 1 wide.
            const float s = QVector3D(m.column(0)).length();
            m_textEdit->setCursorWidth(s < 1.0f ? int(std::lround(1.0f / s)) : 1);
            QPalette palette = m_textEdit->palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                palette.setBrush(group, QPalette::Text, state->effectiveFontColor());
                palette.setBrush(group, QPalette::Base, Qt::transparent);
            }
            m_textEdit->setPalette(palette);
            // QWidget::render() puts the top left of the region at the given offset, so a partial
            // paint has to pass that corner to land where the text belongs.
            const QPoint at = m_dirtyRegion.isEmpty() ? QPoint(0, 0) : m_dirtyRegion.boundingRect().topLeft();
            m_textEdit->render(&painter, at, m_dirtyRegion, QWidget::RenderFlags(11));
            m_painting = false;
        }
        // A texture that is missing or of another size cannot be updated in part, so it is built
        // anew from the top left portion of the image that is in use.
        if (m_texture.isNull() || QSize(m_texture.width(), m_texture.height()) != imageSize
            || m_dirtyRegion.isEmpty()) {
            LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::UI::TextItemEditor::render() update whole image");
            const QImage whole = m_image.size() == imageSize ? m_image : m_image.copy(QRect(QPoint(0, 0), imageSize));
            m_texture = OpenGL::Texture(QStringLiteral("TextItemEditorImage"), whole, true);
        } else {
            // The dirty area is in text edit coordinates and is mapped to image pixels here. One
            // pixel more on each side takes in smoothed edges, and the intersection keeps the
            // upload within the texture.
            const QRect rect = renderMatrix.toTransform()
                                   .mapRect(m_dirtyRegion.boundingRect())
                                   .adjusted(-1, -1, 1, 1)
                                   .intersected(QRect(QPoint(0, 0), imageSize));
            LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::UI::TextItemEditor::render() update rect: "
                                          << rect.x() << "," << rect.y() << "," << rect.width() << ","
                                          << rect.height());
            if (!rect.isEmpty()) {
                // A view of the image's rows, not a copy.
                const QImage part(m_image.constBits() + rect.y() * m_image.bytesPerLine() + rect.x() * 4, rect.width(),
                                  rect.height(), m_image.bytesPerLine(), m_image.format());
                m_texture.update(part, rect, true);
            }
        }
    } else {
        m_texture = OpenGL::Texture();
    }

    if (!m_proxy)
        m_proxy = std::make_unique<BaseItemProxy>();
    // The proxy object is kept and refilled on each render; the viewport gets its plain address,
    // which must be withdrawn before the proxy is destroyed.
    m_proxy->state = state;
    m_proxy->texture = m_texture;
    m_proxy->overridesGeometry = true;
    m_proxy->forceOverflow = true;
    m_proxy->textureSize = m_measuredSize;
    m_proxy->targetSize = target;
    m_proxy->localToView = m;
    m_proxy->textureMatrix = textureMatrix;
    m_viewport->setActiveProxy(m_proxy.get());

    // What was asked for is painted now. The matrix is kept to tell next time whether a partial
    // paint is possible.
    m_dirtyRegion = QRegion();
    m_needsFullRepaint = false;
    m_renderMatrix = renderMatrix;

    // Builds the matrix for things laid over the text: the render matrix moved by the translation
    // of the item in the view.
    QMatrix4x4 editor = renderMatrix;
    editor(0, 3) += m(0, 3);
    editor(1, 3) += m(1, 3);
    const float ratio = float(m_viewport->pixelRatio() > 0 ? m_viewport->pixelRatio() : 1.0);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Dividing all but the last element turns device pixels into logical ones: at a ratio
            // of 2, a shift of 100 becomes 50. The last element stays, as dividing it too would
            // cancel the scaling.
            if (row != 3 || column != 3)
                editor(row, column) /= ratio;
        }
    }
    if (editor != m_editorMatrix) {
        m_editorMatrix = editor;
        emit editorMatrixChanged();
    }
}

// Builds a mouse event in text coordinates and sends it to the text edit's viewport, the widget
// that takes mouse input in a scroll area. Positions past the right or bottom edge are pulled back
// inside: in a document 200 wide and 50 high, x 198 becomes 197 and y 50 becomes 49. Negative
// positions pass unchanged.
void TextItemEditor::sendMouse(int type, int x, int y, int buttons, int button, int modifiers)
{
    const QSizeF documentSize = m_document->size();
    if (x >= documentSize.width() - 2)
        x = int(documentSize.width() - 3);
    if (y >= documentSize.height())
        y = int(documentSize.height() - 1);
    QMouseEvent event(QEvent::Type(type), QPointF(x, y), Qt::MouseButton(button), Qt::MouseButtons(buttons),
                      Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendEvent(m_textEdit->viewport(), &event);
}

void TextItemEditor::onMouseMove(int x, int y, int buttons, int modifiers)
{
    // A move has no button of its own; the held ones are in buttons, which is what lets a drag
    // extend the selection.
    sendMouse(QEvent::MouseMove, x, y, buttons, Qt::NoButton, modifiers);
}

bool TextItemEditor::onMousePressed(int x, int y, int buttons, int button, int modifiers)
{
    sendMouse(QEvent::MouseButtonPress, x, y, buttons, button, modifiers);
    // The event counts as handled whether or not the text edit accepted it.
    return true;
}

bool TextItemEditor::onMouseReleased(int x, int y, int buttons, int button, int modifiers)
{
    sendMouse(QEvent::MouseButtonRelease, x, y, buttons, button, modifiers);
    return true;
}

bool TextItemEditor::onMouseDoubleClicked(int x, int y, int buttons, int button, int modifiers)
{
    sendMouse(QEvent::MouseButtonDblClick, x, y, buttons, button, modifiers);
    return true;
}

// Passes a key to the text edit. For a paste shortcut the clipboard is reduced to plain text while
// the event is delivered, and its HTML is put back afterwards.
bool TextItemEditor::onKeyEvent(bool press, int key, int modifiers, int nativeScanCode, const QString &text,
                                bool isAutoRepeat, int count)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QString rememberedHtml;
    const QList<QKeySequence> paste = QKeySequence::keyBindings(QKeySequence::Paste);
    if (clipboard && paste.contains(QKeySequence(key | modifiers))) {
        const QMimeData *offered = clipboard->mimeData();
        // A paste inserts the text without its formatting.
        if (offered && offered->hasHtml() && offered->hasText()) {
            // The HTML has to be copied before setText(), which replaces the clipboard's content
            // and with it the offered data.
            rememberedHtml = offered->html();
            clipboard->setText(offered->text());
        }
    }
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers),
                    quint32(nativeScanCode), 0, 0, text, isAutoRepeat, ushort(count));
    // sendEvent() delivers at once, so the paste is finished when the clipboard is restored below.
    QCoreApplication::sendEvent(m_textEdit.get(), &event);
    if (!rememberedHtml.isEmpty()) {
        auto *restored = new QMimeData();
        restored->setText(clipboard->text());
        restored->setHtml(rememberedHtml);
        // The clipboard takes ownership of the new mime data.
        clipboard->setMimeData(restored);
    }
    return true;
}

// The hidden text edit gets no focus from the window system, so a made-up focus event tells it to
// show or hide its cursor.
void TextItemEditor::onFocusChanged(bool focused)
{
    m_focused = focused;
    QFocusEvent event(focused ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(m_textEdit.get(), &event);
}

// Makes the input method ask again for cursor position and surrounding text. Without focus the
// queries would concern some other object, so nothing is sent.
void TextItemEditor::updateMicroFocus()
{
    if (m_focused)
        QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

// Like the other selection setters, it acts on the text edit's current selection and does nothing
// without a state. The document change then reaches the state through updateAsset().
void TextItemEditor::setSelectionColor(const QColor &color)
{
    if (m_currentItemState)
        m_textEdit->setTextColor(color);
}

void TextItemEditor::setSelectionFont(const QString &fontName)
{
    if (m_currentItemState)
        m_textEdit->setFontFamily(fontName);
}

void TextItemEditor::setSelectionSize(const QString &fontSize)
{
    if (m_currentItemState)
        m_textEdit->setFontPointSize(fontSize.toInt());
}

void TextItemEditor::setSelectionAlign(Qt::Alignment align)
{
    if (m_currentItemState)
        m_textEdit->setAlignment(align);
}

// Sets the line spacing of the paragraphs touched by the selection, as a factor: 1.2 becomes 120
// percent. Merging the format changes the line height alone and keeps alignment and margins.
void TextItemEditor::setSelectionLeading(float textLeading)
{
    if (!m_currentItemState)
        return;
    QTextCursor cursor = m_textEdit->textCursor();
    QTextBlockFormat format;
    format.setLineHeight(double(textLeading) * 100.0, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    m_textEdit->setTextCursor(cursor);
}

void TextItemEditor::toggleSelectionItalic()
{
    if (m_currentItemState)
        m_textEdit->setFontItalic(!m_textEdit->fontItalic());
}

void TextItemEditor::toggleSelectionBold()
{
    // The limit lies between medium (57) and demi-bold (63) on Qt's weight scale: 57 turns to bold
    // at 75, while 63 counts as bold already and goes back to normal at 50.
    if (m_currentItemState)
        m_textEdit->setFontWeight(m_textEdit->fontWeight() < 58 ? 75 : 50);
}

void TextItemEditor::toggleSelectionUnderline()
{
    if (m_currentItemState)
        m_textEdit->setFontUnderline(!m_textEdit->fontUnderline());
}

// Takes the proxy off the viewport but keeps it, so the next render can publish it again. A proxy
// set by someone else is left in place.
void TextItemEditor::resetProxy()
{
    if (m_viewport && m_proxy && m_viewport->activeProxy() == m_proxy.get())
        m_viewport->setActiveProxy(nullptr);
}

// Drops the picture but not the text: document, text edit and state stay as they are.
void TextItemEditor::releaseRenderedContent()
{
    OpenGL::ScopedGLContext scope;
    if (m_proxy) {
        // The viewport holds a plain pointer, so it has to be cleared before the proxy is
        // destroyed.
        if (m_viewport && m_viewport->activeProxy() == m_proxy.get())
            m_viewport->setActiveProxy(nullptr);
        m_proxy.reset();
    }
    m_image = QImage();
    m_texture = OpenGL::Texture();
    m_dirtyRegion = QRegion();
    // Nothing painted is left to build on, so the next render has to cover the whole text.
    m_needsFullRepaint = true;
    m_renderMatrix = QMatrix4x4();
    m_editorMatrix = QMatrix4x4();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
