/*
 * Draws the variations of a referenced item as a grid of equally sized cells, with optional frames
 * and names, into a texture. The item holds the settings and the reference, kept both as an object
 * and as an id; its states listen to it and ask for a repaint when something that shows has
 * changed. fillRenderParams turns settings, variations and content sizes into one layout, shared
 * by renderTextureGL and the hit tests. Drawing needs a current OpenGL context: one RenderManager
 * goes over the cells in turn, then frames and labels are put on top.
 */
#include "model/canvas/items/obcontactsheetitem.h"

#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/PerfCounterTimedScope.h"
#include "model/base/ObjectMutex.h"
#include "model/base/VectorImage.h"
#include "model/canvas/items/obdrawnfontsize.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "model/slx/Project.h"
#include "renderer/canvas/obrendermanager.h"
#include "renderer/canvas/obtextengine.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/MipmapProvider.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSet>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger stateLogger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.ContactSheetItemState");
    return instance;
}

// The comparison is exact, without a tolerance, and a NaN counts as changed even against another
// NaN.
bool floatChanged(float a, float b)
{
    return !(a == b);
}

// The row count whose cells come out largest: rows grow while the scale
// does not shrink.
int bestRowCount(int n, double w, double h, double boxW, double boxH, double gx, double gy)
{
    // An empty list still gives one row, since fillRenderParams divides by the result.
    if (n <= 0)
        return 1;
    // Starting at minus infinity keeps the first pass from returning, so zero rows cannot come
    // back.
    float best = -std::numeric_limits<float>::infinity();
    for (int i = 1; i <= n; ++i) {
        const int columns = (n - 1) / i + 1;
        const float m = float(std::min(((h - gy) / i - gy) / boxH, ((w - gx) / columns - gx) / boxW));
        // More rows lower the height left for each cell but never add columns, so the first drop
        // marks the peak. A tie goes to more rows: six square boxes of 10 in 100 by 100 without
        // gaps give 1.67, 3.33, 3.33 and 2.5 for one to four rows, and the result is 3.
        if (best > m)
            return i - 1;
        best = m;
    }
    return n;
}

// Contact sheets being drawn on this thread. Two contact sheets that show
// each other's sheets would otherwise draw one another without end.
class DrawingGuard
{
public:
    explicit DrawingGuard(const ContactSheetItem *item)
        : m_item(item)
        , m_entered(!drawing().contains(item))
    {
        // Only the guard that put the item in takes it out again. A nested guard for the same item
        // leaves the entry alone, so the outer drawing stays marked until it ends.
        if (m_entered)
            drawing().insert(item);
    }
    ~DrawingGuard()
    {
        if (m_entered)
            drawing().remove(m_item);
    }
    // A copy would take the item out of the set a second time, and do so while the first guard
    // still counts on it.
    DrawingGuard(const DrawingGuard &) = delete;
    DrawingGuard &operator=(const DrawingGuard &) = delete;

    bool entered() const { return m_entered; }
    static bool isDrawing(const ContactSheetItem *item) { return drawing().contains(item); }

private:
    // Each thread gets its own set on first use, so no lock is needed and drawing the same contact
    // sheet on another thread is not refused. The pointers serve as keys and are not followed.
    static QSet<const ContactSheetItem *> &drawing()
    {
        thread_local QSet<const ContactSheetItem *> items;
        return items;
    }

    const ContactSheetItem *m_item;
    bool m_entered;
};

} // namespace

const char *const ContactSheetItem::kDefaultFontFamily = ItemFontFields::kDefaultFamily;

ContactSheetItem::ContactSheetItem(Document *document)
    : RenderedItem(Brookhold::ResourceFilter(QList<int>(), false), document)
{
    // A new contact sheet starts out showing the first sheet among the document's children. The
    // fields are written directly, without a signal. Without a document, or without a sheet in it,
    // they keep their defaults.
    if (document) {
        for (const ObjectSP &child : document->childObjects()) {
            if (auto *sheet = qobject_cast<SheetItem *>(child.data())) {
                m_referencedItemId = sheet->identifier();
                if (auto *found = qobject_cast<SheetItem *>(Operations::findItemWithId(*document, m_referencedItemId)))
                    m_referencedItem = found;
                break;
            }
        }
    }
    setFontPointSize(kDefaultFontPointSize);
    makeConnections();
}

ContactSheetItem::ContactSheetItem(const ContactSheetItem &other, Document *document)
    : RenderedItem(other, document)
{
    {
        // The other item's mutex covers just the plain fields and is let go of before
        // setReferencedItemId takes this item's own.
        ObjectMutexLocker locker(other.mutex());
        m_font = other.m_font;
        m_borderWidth = other.m_borderWidth;
        m_cropToAlpha = other.m_cropToAlpha;
        m_numColumns = other.m_numColumns;
        m_numRows = other.m_numRows;
        m_spacing = other.m_spacing;
        m_namePlacement = other.m_namePlacement;
    }
    // The reference is carried over as an id and looked up in this item's own document, so a copy
    // in another document shows the item with that id there and not the one the original shows.
    setReferencedItemId(other.referencedItemId());
    makeConnections();
}

ContactSheetItem::~ContactSheetItem() = default;

void ContactSheetItem::makeConnections()
{
    // The set is read, extended and handed back, so dependents registered earlier stay in it.
    QSet<QString> dependents = getDependentProperties(QStringLiteral("referencedItemId"));
    dependents << QStringLiteral("referencedItem");
    addDependentProperties(QStringLiteral("referencedItemId"), dependents);
    // A move of this item and a move of something above it can both put it inside the item it
    // shows, so both lead to the same check.
    connect(this, &Object::objectMoved, this, &ContactSheetItem::onParentChanged, Qt::DirectConnection);
    connect(this, &Object::objectParentMoved, this, &ContactSheetItem::onParentChanged, Qt::DirectConnection);
    if (Document *document = owningDocument())
        connect(document, &Object::objectChildMoved, this, &ContactSheetItem::onObjectMoved, Qt::DirectConnection);
}

ObjectState *ContactSheetItem::createState(Variation *owningVariation)
{
    return new ContactSheetItemState(this, owningVariation);
}

ContactSheetItem *ContactSheetItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new ContactSheetItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

HUELOOM_ITEM_FONT_SETTERS(ContactSheetItem)

void ContactSheetItem::setBorderWidth(float width)
{
    updateProperty(m_borderWidth, width, &ContactSheetItem::borderWidthChanged, QStringLiteral("borderWidth"));
}

// Refuses null, the item itself, other contact sheets and an item that this one sits inside at any
// depth, because drawing that one would mean drawing this contact sheet again. The setters and
// onObjectMoved ask here before they store an item.
bool ContactSheetItem::canReferenceItem(BaseItem *item) const
{
    return item && item != this && !qobject_cast<ContactSheetItem *>(item)
           && !isChildOfRecurent(static_cast<Object *>(item));
}

// The id is kept even when it finds nothing or finds an item that may not be shown; the item is
// then null, and onObjectMoved can fill it in once an item with that id arrives. The item's own id
// is ignored. Directly connected slots run while the mutex is still held.
void ContactSheetItem::setReferencedItemId(int id)
{
    ObjectMutexLocker locker(mutex());
    if (id == m_referencedItemId || id == identifier())
        return;
    m_referencedItemId = id;
    Document *document = owningDocument();
    BaseItem *found = document ? Operations::findItemWithId(*document, id) : nullptr;
    m_referencedItem = canReferenceItem(found) ? found : nullptr;
    emit referencedItemChanged();
    notifyPropertyChanged(QStringLiteral("_referencedItemId"));
}

void ContactSheetItem::setReferencedItem(BaseItem *item)
{
    ObjectMutexLocker locker(mutex());
    if (item == m_referencedItem.data())
        return;
    // An item that may not be shown leaves the old reference in place, unlike setReferencedItemId,
    // which drops it. Null is accepted, clears the reference and sets the id to -1.
    if (item && !canReferenceItem(item))
        return;
    m_referencedItem = item;
    m_referencedItemId = item ? item->identifier() : -1;
    emit referencedItemChanged();
    notifyPropertyChanged(QStringLiteral("_referencedItemId"));
}

// Drops the item when this contact sheet has come to lie inside it, but keeps the id. A later move
// can then bring the reference back through onObjectMoved.
void ContactSheetItem::onParentChanged()
{
    ObjectMutexLocker locker(mutex());
    if (!m_referencedItem || !isChildOfRecurent(m_referencedItem.data()))
        return;
    m_referencedItem = nullptr;
    emit referencedItemChanged();
    notifyPropertyChanged(QStringLiteral("_referencedItem"));
}

// Keeps the reference in step with moves in the document. With a new parent, the moved item is
// searched for the stored id: a match that may be shown becomes the reference, and one that no
// longer may is forgotten together with its id. Without a new parent the object has left, and the
// reference is cleared if it was that very object.
void ContactSheetItem::onObjectMoved(Object *object, Object *, int, Object *newParent, int)
{
    ObjectMutexLocker locker(mutex());
    if (newParent) {
        auto *item = qobject_cast<BaseItem *>(object);
        BaseItem *found = item ? Operations::findItemWithId(*item, m_referencedItemId) : nullptr;
        if (!found)
            return;
        if (canReferenceItem(found)) {
            if (found == m_referencedItem.data())
                return;
            m_referencedItem = found;
            emit referencedItemChanged();
            notifyPropertyChanged(QStringLiteral("_referencedItem"));
        } else if (found == m_referencedItem.data()) {
            m_referencedItem = nullptr;
            m_referencedItemId = -1;
            emit referencedItemChanged();
            notifyPropertyChanged(QStringLiteral("_referencedItemId"));
        }
        return;
    }
    if (object && object == m_referencedItem.data()) {
        m_referencedItem = nullptr;
        m_referencedItemId = -1;
        emit referencedItemChanged();
        notifyPropertyChanged(QStringLiteral("_referencedItemId"));
    }
}

void ContactSheetItem::setCropToAlpha(bool crop)
{
    updateProperty(m_cropToAlpha, crop, &ContactSheetItem::cropToAlphaChanged, QStringLiteral("cropToAlpha"));
}

// Zero leaves the number to fillRenderParams, which derives it from the row count or, when that is
// zero too, from the best fit. The same holds for the rows.
void ContactSheetItem::setNumColumns(uint columns)
{
    updateProperty(m_numColumns, columns, &ContactSheetItem::numColumnsChanged, QStringLiteral("numColumns"));
}

void ContactSheetItem::setNumRows(uint rows)
{
    updateProperty(m_numRows, rows, &ContactSheetItem::numRowsChanged, QStringLiteral("numRows"));
}

void ContactSheetItem::setSpacing(int spacing)
{
    ObjectMutexLocker locker(mutex());
    if (!floatChanged(m_spacing, float(spacing)))
        return;
    m_spacing = float(spacing);
    emit spacingChanged();
    notifyPropertyChanged(QStringLiteral("_spacing"));
}

void ContactSheetItem::setNamePlacement(NamePlacement placement)
{
    updateProperty(m_namePlacement, placement, &ContactSheetItem::namePlacementChanged,
                   QStringLiteral("namePlacement"));
}

// Cells run row by row, so with three columns cell 4 is column 1 of row 1; at origin 10, gap 6 and
// cell width 50 its x is 66. Names above push the image down within its cell. Params that were not
// filled have no columns and give an empty rectangle instead of a division by zero.
QRectF ContactSheetItemState::RenderParams::imageRect(int k) const
{
    if (columns <= 0)
        return QRectF();
    const int j = k % columns;
    const int i = k / columns;
    double x = originX + j * (gapX + cellWidth);
    double y = originY + i * (gapY + cellHeight);
    if (namePlacement == ContactSheetItem::ShowNameAbove)
        y += lineSpacing - borderWidth;
    return QRectF(x, y, cellWidth, cellHeight);
}

ContactSheetItemState::ContactSheetItemState(ContactSheetItem *item, Variation *variation)
    : RenderedCachedItemState(item, variation)
    , m_owningItem(item)
{
    // Reference and colours are loaded before the connections exist, so the colour signals sent
    // here do not yet reach requestRepaint through them.
    onReferencedItemChanged();
    colorChanged(RenderedItem::FontColor);
    colorChanged(RenderedItem::BorderColor);
    colorChanged(RenderedItem::BackColor);
    makeConnections();
    // The counter is shared by all contact sheets and is created by whichever state comes first;
    // renderTextureGL looks it up by the same name.
    if (PerfCounterManager *manager = PerfCounterManager::InstancePtr()) {
        if (!manager->findPerfCounter(QStringLiteral("ContactSheetItemRender")))
            manager->createPerfCounter(QStringLiteral("ContactSheetItemRender"),
                                       QStringLiteral("Contact Sheet Item Render"), PerfCounter::ManualStep,
                                       QStringLiteral("ms"), 0.0, 1.0, 100);
    }
}

ContactSheetItemState::ContactSheetItemState(const ContactSheetItemState &other, ContactSheetItem *item,
                                             Variation *variation)
    : RenderedCachedItemState(other, item, variation)
    , m_owningItem(item)
{
    // Reference and colours are worked out afresh instead of being taken from the other state,
    // because the new variation may assign other colours and the new item may show something else.
    onReferencedItemChanged();
    colorChanged(RenderedItem::FontColor);
    colorChanged(RenderedItem::BorderColor);
    colorChanged(RenderedItem::BackColor);
    makeConnections();
}

ContactSheetItemState::~ContactSheetItemState() = default;

// Connections to the item and to the state's own signals are direct, so the request is made at
// once on the emitting thread. The one to the mipmap provider keeps Qt's default and is queued
// when the signal comes from another thread than the state's.
void ContactSheetItemState::makeConnections()
{
    if (ContactSheetItem *item = m_owningItem.data()) {
        connect(item, &ContactSheetItem::referencedItemChanged, this, &ContactSheetItemState::onReferencedItemChanged,
                Qt::DirectConnection);
        // A braced list in a range loop needs entries of one type, so a signal with arguments, or
        // one declared in another class, needs a connect of its own, as sizeChanged has below.
        for (auto signal : {&ContactSheetItem::fontFamilyChanged, &ContactSheetItem::fontSizeChanged,
                            &ContactSheetItem::hintingModeChanged, &ContactSheetItem::borderWidthChanged,
                            &ContactSheetItem::cropToAlphaChanged, &ContactSheetItem::numColumnsChanged,
                            &ContactSheetItem::numRowsChanged, &ContactSheetItem::spacingChanged,
                            &ContactSheetItem::namePlacementChanged})
            connect(item, signal, this, &ContactSheetItemState::requestRepaint, Qt::DirectConnection);
    }
    for (auto signal :
         {&ContactSheetItemState::effectiveFontColorChanged, &ContactSheetItemState::effectiveBorderColorChanged,
          &ContactSheetItemState::effectiveBackColorChanged})
        connect(this, signal, this, &ContactSheetItemState::requestRepaint, Qt::DirectConnection);
    connect(this, &RenderedItemState::sizeChanged, this, &ContactSheetItemState::requestRepaint, Qt::DirectConnection);
    // Cells drawn before a texture's smaller levels were ready are drawn again
    // with them; the provider announces them from its own thread.
    if (OpenGL::MipmapProvider *provider = OpenGL::MipmapProvider::InstancePtr())
        connect(provider, &OpenGL::MipmapProvider::mipmapReady, this, &ContactSheetItemState::requestRepaint);
}

ObjectState *ContactSheetItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    auto *copy = new ContactSheetItemState(*this, qobject_cast<ContactSheetItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

ContactSheetItem *ContactSheetItemState::owningItem() const
{
    return m_owningItem.data();
}

// Fractional sizes are rounded to whole units. The hit tests lay out the grid over this size, so
// the positions they take are in the item's own units.
QSize ContactSheetItemState::localTextureSize() const
{
    return size().toSize();
}

// The size of the sheet the contact sheet lies on, or an invalid size while it lies on none.
QSize ContactSheetItemState::optimalSize() const
{
    ContactSheetItem *item = owningItem();
    const ObjectPointer<SheetItem> sheet = item ? item->owningSheet() : ObjectPointer<SheetItem>();
    return sheet ? sheet->size().toSize() : QSize(-1, -1);
}

bool ContactSheetItemState::isPremultipliedByAlpha() const
{
    return true;
}

// Takes the colour from the variation's assignment, with opaque black as fallback for text and
// border and full transparency for the background. The range check and the branches rely on
// FontColor coming first, BackColor last and only BorderColor between them. Other points go
// straight to the base class, which is told in every case.
void ContactSheetItemState::colorChanged(uint assignmentPoint)
{
    if (assignmentPoint >= RenderedItem::FontColor && assignmentPoint <= RenderedItem::BackColor) {
        ObjectMutexLocker locker(mutex());
        Variation *variation = owningVariation();
        const QColor fallback = assignmentPoint == RenderedItem::BackColor ? QColor(0, 0, 0, 0) : QColor(0, 0, 0, 255);
        const QColor color = variation && owningItem()
                                 ? variation->getEffectiveColor(owningItem(), assignmentPoint, fallback)
                                 : fallback;
        QColor &stored = assignmentPoint == RenderedItem::FontColor
                             ? m_fontColor
                             : (assignmentPoint == RenderedItem::BorderColor ? m_borderColor : m_backColor);
        if (color != stored) {
            stored = color;
            // The mutex is released before the signals go out, so directly connected slots do not
            // run under this lock.
            locker.unlock();
            if (assignmentPoint == RenderedItem::FontColor) {
                emit effectiveFontColorChanged();
                notifyPropertyChanged(QStringLiteral("_effectiveFontColor"));
            } else if (assignmentPoint == RenderedItem::BorderColor) {
                emit effectiveBorderColorChanged();
                notifyPropertyChanged(QStringLiteral("_effectiveBorderColor"));
            } else {
                emit effectiveBackColorChanged();
                notifyPropertyChanged(QStringLiteral("_effectiveBackColor"));
            }
        }
    }
    RenderedCachedItemState::colorChanged(assignmentPoint);
}

// Moves the connections from the old item and its sheet to the new ones. Returning early on an
// unchanged item matters: connecting again would make each change ask for several repaints. The
// slots are named in each disconnect, as the item and its sheet can be the same object with
// different slots attached.
void ContactSheetItemState::onReferencedItemChanged()
{
    ContactSheetItem *item = owningItem();
    const ObjectPointer<BaseItem> current = item ? item->referencedItem() : ObjectPointer<BaseItem>();
    ObjectMutexLocker locker(mutex());
    if (current == m_referencedItem)
        return;
    if (m_referencedItem) {
        if (m_referencedSheet) {
            disconnect(m_referencedSheet.data(), &SheetItem::redrawNeeded, this,
                       &ContactSheetItemState::requestRepaint);
            disconnect(m_referencedSheet.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
                       &ContactSheetItemState::onSheetObjectChanged);
        }
        disconnect(m_referencedItem.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
                   &ContactSheetItemState::requestRepaint);
    }
    m_referencedItem = current;
    m_referencedSheet = nullptr;
    if (current) {
        m_referencedSheet = current->owningSheet();
        connect(current.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
                &ContactSheetItemState::requestRepaint, Qt::DirectConnection);
        if (m_referencedSheet) {
            connect(m_referencedSheet.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
                    &ContactSheetItemState::onSheetObjectChanged, Qt::DirectConnection);
            connect(m_referencedSheet.data(), &SheetItem::redrawNeeded, this, &ContactSheetItemState::requestRepaint,
                    Qt::DirectConnection);
        }
    }
    requestRepaint();
}

// Lets through just the changes that alter the grid: the sheet's list of variations, a variation
// being hidden or renamed, and loading that starts or ends on any object. Changes to the shown
// item itself arrive over its own connection.
void ContactSheetItemState::onSheetObjectChanged(Object *object, const QString &propertyName)
{
    const bool sheetList = object == m_referencedSheet.data() && propertyName == QLatin1String("variations");
    const bool variationLook = qobject_cast<Variation *>(object)
                               && (propertyName == QLatin1String("isHidden") || propertyName == QLatin1String("name"));
    if (sheetList || variationLook || propertyName == QLatin1String("isLoading"))
        requestRepaint();
}

// When all variations are hidden, the working variation stands in, so the grid still has a cell.
// The list is empty only without a sheet. There is no lock here; fillRenderParams holds the mutex
// around the call.
QList<VariationSP> ContactSheetItemState::visibleVariations() const
{
    QList<VariationSP> visible;
    if (!m_referencedSheet)
        return visible;
    for (const VariationSP &variation : m_referencedSheet->variations()) {
        if (!variation->isHidden())
            visible << variation;
    }
    if (visible.isEmpty())
        visible << VariationSP(m_referencedSheet->workingVariation());
    return visible;
}

// The part of an item that a cell has to hold, in the item's own units. Cropping starts from the
// whole texture, narrows it to the alpha bounds where an Slx or image state can supply them, and
// maps the result from texture to item space. Groups, states without a texture and states still
// loading use their bounding box; the end of loading brings a repaint through
// onSheetObjectChanged.
QRectF ContactSheetItemState::contentBox(BaseItemState *state, bool cropToAlpha) const
{
    if (!cropToAlpha || state->isLoading())
        return state->localBoundingBox();
    auto *rendered = qobject_cast<RenderedItemState *>(state);
    if (!rendered || qobject_cast<GroupItemState *>(state))
        return state->localBoundingBox();
    const QSize texSize = rendered->localTextureSize();
    QRectF rect(0, 0, texSize.width(), texSize.height());
    if (auto *slx = qobject_cast<SlxItemState *>(state)) {
        if (const Solum::ProjectSP project = slx->getSolumProject())
            rect = project->alphaMapBounds();
    } else if (auto *image = qobject_cast<ImageItemState *>(state)) {
        if (const TextureFrameSP frame = image->currentFrame())
            rect = frame->alphaMapBounds();
    }
    RenderedItem *item = rendered->owningItem();
    const RenderedItem::AlignMode align = item ? item->alignMode() : RenderedItem::AlignCenter;
    return rendered->calculateTextureToItemMatrix(texSize, align).mapRect(rect);
}

// Works out the whole grid for a given size. False means there is nothing to lay out, such as no
// item, no variations or no extent; the params may then be partly filled and must not be used.
bool ContactSheetItemState::fillRenderParams(RenderParams &params, const QSize &size) const
{
    ObjectMutexLocker locker(mutex());
    ContactSheetItem *item = owningItem();
    params.referencedItem = m_referencedItem;
    if (!item || !params.referencedItem)
        return false;
    params.variations = visibleVariations();
    if (params.variations.isEmpty())
        return false;
    params.cropToAlpha = item->cropToAlpha();
    params.borderWidth = item->borderWidth();
    params.namePlacement = item->namePlacement();
    params.font = QFont();
    params.font.setFamily(item->fontFamily());
    params.font.setPixelSize(drawnFontPixelSize(item->fontPixelSize()));
    params.fontMetrics = QFontMetrics(params.font);
    params.lineSpacing = float(params.fontMetrics.lineSpacing());
    // Each gap has room for the borders of both neighbours plus the spacing, and the vertical one
    // for a line of text as well. Border 2, spacing 10 and line spacing 20 give 14 across and 34
    // down with names shown.
    params.gapX = params.borderWidth * 2.f + float(item->spacing());
    params.gapY = params.gapX + (params.namePlacement != ContactSheetItem::HideName ? params.lineSpacing : 0.f);
    params.width = size.width();
    params.height = size.height();

    // Width and height are maximised separately, so that one scale fits every variation: contents
    // of 100 by 40 and 60 by 80 give a box of 100 by 80. Variations without a state do not count.
    params.boxWidth = 0.0;
    params.boxHeight = 0.0;
    for (const VariationSP &variation : params.variations) {
        const BaseItemStateSP state = variation->getStateFor<BaseItemState>(params.referencedItem.data(), true);
        if (!state)
            continue;
        const QRectF box = contentBox(state.data(), params.cropToAlpha);
        params.boxWidth = std::max(params.boxWidth, box.width());
        params.boxHeight = std::max(params.boxHeight, box.height());
    }
    // A referenced item without extent cannot be scaled into cells.
    if (params.boxWidth <= 0.0 || params.boxHeight <= 0.0)
        return false;

    // A count below one is derived from the other, rounded up: seven variations in three columns
    // need (7 - 1) / 3 + 1 = 3 rows. When both are set they are taken as they are, even if not all
    // variations fit.
    int columns = int(item->numColumns());
    int rows = int(item->numRows());
    const int n = params.variations.size();
    if (rows < 1 && columns >= 1) {
        rows = (n - 1) / columns + 1;
    } else if (rows < 1) {
        rows
            = bestRowCount(n, params.width, params.height, params.boxWidth, params.boxHeight, params.gapX, params.gapY);
        columns = (n - 1) / rows + 1;
    } else if (columns < 1) {
        columns = (n - 1) / rows + 1;
    }
    params.columns = columns;
    params.rows = rows;
    // The outer margins take a gap too, so four columns have five gaps: width 500 with gap 20
    // leaves (500 - 20) / 4 - 20 = 100 for a cell, and a box 50 wide gives scale 2. The smaller of
    // the two scales keeps the proportions and fits both ways.
    const double scaleY = ((params.height - params.gapY) / rows - params.gapY) / params.boxHeight;
    const double scaleX = ((params.width - params.gapX) / columns - params.gapX) / params.boxWidth;
    params.scale = float(scaleX < scaleY ? scaleX : scaleY);
    params.cellWidth = double(params.scale) * params.boxWidth;
    params.cellHeight = double(params.scale) * params.boxHeight;
    // Centres the columns when height sets the scale: four cells of 60 with gap 20 take up 300 of
    // 500, so the grid starts at 100.
    params.originX = float((params.width - (params.gapX + params.cellWidth) * columns + params.gapX) * 0.5);
    // Centred vertically: the grid is rows of cell and vertical gap, less
    // one vertical gap.
    params.originY = float((params.height - (params.gapY + params.cellHeight) * rows + params.gapY) * 0.5);
    return true;
}

// Finds the cell under a position and the offset within it, where a cell includes the gap after
// it. With origin 20, cell 100 and gap 20, x = 150 is column 1 with u = 10. Callers have to rule
// out the gap and the unused places of the last row themselves.
bool ContactSheetItemState::cellAt(const RenderParams &params, float x, float y, int &column, int &row, float &u,
                                   float &v) const
{
    // This has to come before the conversion to int, which cuts toward zero and would put a
    // position just left of or above the grid into the first cell.
    if (x < params.originX || y < params.originY)
        return false;
    column = int((x - params.originX) / float(params.gapX + params.cellWidth));
    row = int((y - params.originY) / float(params.gapY + params.cellHeight));
    if (column >= params.columns || row >= params.rows)
        return false;
    u = x - params.originX - float(column * (params.gapX + params.cellWidth));
    v = y - params.originY - float(row * (params.gapY + params.cellHeight));
    return true;
}

VariationSP ContactSheetItemState::variationAtPosition(float x, float y) const
{
    RenderParams params;
    if (!fillRenderParams(params, localTextureSize()))
        return VariationSP();
    int column = 0;
    int row = 0;
    float u = 0.f;
    float v = 0.f;
    if (!cellAt(params, x, y, column, row, u, v))
        return VariationSP();
    // Undoes the shift imageRect makes for names above, so a position over the image starts at v =
    // 0 and one above it turns negative.
    if (params.namePlacement == ContactSheetItem::ShowNameAbove)
        v -= params.lineSpacing - params.borderWidth;
    const int index = column + row * params.columns;
    if (v >= 0.f && u <= float(params.cellWidth) && v <= float(params.cellHeight) && index < params.variations.size())
        return params.variations.at(index);
    return VariationSP();
}

VariationSP ContactSheetItemState::variationTextAtPosition(float x, float y) const
{
    ContactSheetItem *item = owningItem();
    if (!item || item->namePlacement() == ContactSheetItem::HideName)
        return VariationSP();
    RenderParams params;
    if (!fillRenderParams(params, localTextureSize()))
        return VariationSP();
    int column = 0;
    int row = 0;
    float u = 0.f;
    float v = 0.f;
    if (!cellAt(params, x, y, column, row, u, v))
        return VariationSP();
    if (params.namePlacement == ContactSheetItem::ShowNameBelow)
        v -= float(params.cellHeight) - params.borderWidth;
    const int index = column + row * params.columns;
    if (v >= 0.f && v <= params.lineSpacing && u <= float(params.cellWidth) && index < params.variations.size())
        return params.variations.at(index);
    return VariationSP();
}

// The variation is matched by identity. One that has no cell, for instance because it is hidden,
// gives an empty rectangle, as does a layout that fails.
QRectF ContactSheetItemState::variationRect(Variation *variation) const
{
    RenderParams params;
    if (!fillRenderParams(params, localTextureSize()))
        return QRectF();
    for (int k = 0; k < params.variations.size(); ++k) {
        if (params.variations.at(k).data() == variation)
            return params.imageRect(k);
    }
    return QRectF(0, 0, 0, 0);
}

// A name gives the text colour, an image the border colour and everything else the background.
// Names are asked first, so they win where both areas match. Without a variation or a colour
// assignment there is no swatch.
Swatch *ContactSheetItemState::getSwatchAtPosition(const QVector2D &itemPos)
{
    uint point = RenderedItem::BackColor;
    if (variationTextAtPosition(itemPos.x(), itemPos.y()))
        point = RenderedItem::FontColor;
    else if (variationAtPosition(itemPos.x(), itemPos.y()))
        point = RenderedItem::BorderColor;
    Variation *variation = owningVariation();
    const ColorAssignmentSP assignment = variation ? variation->colorAssignment() : ColorAssignmentSP();
    return assignment ? assignment->getObjectSwatchPtr(owningItem(), point) : nullptr;
}

OpenGL::Texture ContactSheetItemState::texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix,
                                               OutputQuality quality)
{
    // Asked for from inside its own drawing: nothing, before the cache of
    // the drawing in progress is touched.
    if (DrawingGuard::isDrawing(owningItem()))
        return OpenGL::Texture();
    return RenderedCachedItemState::texture(matrix, textureMatrix, quality);
}

bool ContactSheetItemState::renderTextureGL(OpenGL::FramebufferObject &target, const QMatrix4x4 &matrix,
                                            const QSize &size, OutputQuality quality)
{
    // Looked up on the first draw and kept from then on, which relies on a state's constructor
    // having created the counter by then.
    static PerfCounter *counter
        = PerfCounterManager::InstancePtr()
              ? PerfCounterManager::Instance().findPerfCounter(QStringLiteral("ContactSheetItemRender"))
              : nullptr;
    PerfCounterTimedScope timed(counter);
    ContactSheetItem *item = owningItem();
    if (stateLogger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        LOG4CPLUS_TRACE(stateLogger(), "Hueloom::Canvas::ContactSheetItemState::renderTextureGL"
                                           << "() redraw: " << (item ? item->name().toStdString() : std::string()));
    }
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!item || !context)
        return false;
    // Inside its own drawing (through another contact sheet) it is left empty.
    const DrawingGuard guard(item);
    if (!guard.entered())
        return false;
    RenderParams params;
    if (!fillRenderParams(params, size))
        return false;
    QOpenGLFunctions *gl = context->functions();
    const QSize pixels = target.texture().size();
    const QColor back = effectiveBackColor();
    const QColor border = effectiveBorderColor();
    const QColor font = effectiveFontColor();
    ObjectPointer<SheetItem> referencedSheet;
    {
        // The sheet is copied under the mutex, since onReferencedItemChanged may replace it while
        // the drawing goes on.
        ObjectMutexLocker locker(mutex());
        referencedSheet = m_referencedSheet;
    }

    // What holds for all cells is set once before the manager is created; the loop below changes
    // only the camera and the variation.
    RenderManager manager;
    manager.setSingleItem(params.referencedItem);
    manager.setOutputFBO(target.id());
    manager.setOutputColorSpace(Colors::Linear);
    manager.setOutputQuality(quality);
    // A sheet shows nothing beyond its edges; any other item shows all of itself.
    const bool referencesSheet = referencedSheet && params.referencedItem.data() == referencedSheet.data();
    manager.setOffSheetOpacity(referencesSheet ? 0.0f : 1.0f);
    manager.setRenderInvalidItems(false);
    manager.setSampleSize(1);
    manager.setBackgroundColor(back);
    const QRect viewport(0, 0, pixels.width(), pixels.height());
    manager.setViewport(viewport);
    manager.setTargetRect(QRectF(viewport));
    manager.setBlendTarget(true);
    manager.create(true);
    manager.initialize();
    RenderManager::resetGLState();
    QMatrix4x4 projection;
    // The height is passed as the bottom and zero as the top, so y grows downwards, as it does in
    // the layout.
    projection.ortho(0.0f, float(pixels.width()), float(pixels.height()), 0.0f, -1000.0f, 1000.0f);
    manager.setProjection(projection);

    // The canvas pass draws straight into the target and needs depth there.
    target.addDepthStencil(OpenGL::FramebufferObject::Depth);
    target.bind();
    // The texture is read as alpha-multiplied, as the cells, frames and
    // labels blended over it come out.
    const float backAlpha = float(back.alphaF());
    // Half-transparent red, for example, is cleared as (0.5, 0, 0, 0.5).
    gl->glClearColor(float(back.redF()) * backAlpha, float(back.greenF()) * backAlpha, float(back.blueF()) * backAlpha,
                     backAlpha);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    target.release();

    const float bw = params.borderWidth;
    const float lineSpacing = params.lineSpacing;
    const double cellWidth = params.cellWidth;
    const double cellHeight = params.cellHeight;
    // Cells less than one unit wide leave no room for a name. labelPixels then keeps its invalid
    // default of -1 by -1, which turns the labels off below.
    const QSize labelBox = QSize(int(cellWidth), int(lineSpacing));
    QMatrix4x4 labelMatrix;
    QSize labelPixels;
    QMatrix4x4 labelTextureMatrix;
    if (labelBox.width() > 0 && labelBox.height() > 0)
        VectorImage::calculateRenderMatrix(labelBox, matrix, labelMatrix, labelPixels, labelTextureMatrix);
    const bool drawLabels
        = labelPixels.width() >= 1 && labelPixels.height() >= 1 && params.namePlacement != ContactSheetItem::HideName;

    // With fixed counts the variations beyond the grid are left out: ten in two rows of three
    // columns draw six.
    const int cells = std::min(params.variations.size(), params.columns * params.rows);
    // Frames and labels are collected here and drawn after the last cell, so the content of the
    // cells cannot cover them.
    QVector<QMatrix4x4> frames;
    QVector<RenderManager::TexturedRect> labels;
    const bool drawFrames = bw > 0.f && border.alpha() > 0;

    QImage labelImage;
    std::unique_ptr<QPainter> painter;
    if (drawLabels) {
        labelImage = QImage(labelPixels, QImage::Format_ARGB32);
        painter = std::make_unique<QPainter>(&labelImage);
        painter->setTransform(labelMatrix.toTransform());
        TextEngine::setupPainterForText(*painter, quality, int(item->hintingMode()));
        painter->setFont(params.font);
        painter->setPen(font);
    }

    for (int k = 0; k < cells; ++k) {
        const VariationSP &variation = params.variations.at(k);
        const QRectF image = params.imageRect(k);
        if (drawFrames) {
            // The rectangle lies half a border outside the image on each side: an image from 50 to
            // 150 with border 4 gives 48 to 152.
            QMatrix4x4 frame;
            frame.translate(float(image.x() - bw * 0.5), float(image.y() - bw * 0.5));
            frame.scale(float(cellWidth + bw), float(cellHeight + bw));
            frames.append(frame);
        }
        if (drawLabels) {
            const QString text = params.fontMetrics.elidedText(variation->name(), Qt::ElideMiddle, labelBox.width());
            // A name that elides to nothing leaves its cell without a label.
            if (!text.isEmpty()) {
                // One image serves all names in turn, so the previous name has to be wiped before
                // the next is drawn.
                labelImage.fill(Qt::transparent);
                const qreal advance = params.fontMetrics.horizontalAdvance(text);
                // Centres the line vertically: a box 20 high with a font height of 16 and an
                // ascent of 12 puts the baseline at 14.
                const qreal baseline
                    = (labelBox.height() - params.fontMetrics.height()) * 0.5 + params.fontMetrics.ascent();
                TextEngine::drawText(*painter, QPointF((labelBox.width() - advance) * 0.5, baseline), text);
                const double top = params.namePlacement == ContactSheetItem::ShowNameAbove
                                       ? image.y() - lineSpacing - bw
                                       : image.y() + cellHeight + bw;
                RenderManager::TexturedRect label;
                label.modelMatrix.translate(float(image.x()), float(top));
                label.modelMatrix.scale(float(labelBox.width()), float(labelBox.height()));
                label.textureMatrix = labelTextureMatrix;
                label.texture = OpenGL::Texture(text, labelImage, false);
                labels.append(label);
            }
        }

        // Frame and name are already collected at this point, so a variation without a state still
        // shows both.
        const BaseItemStateSP state = variation->getStateFor<BaseItemState>(params.referencedItem.data(), true);
        // Without a state the cell keeps the background.
        if (!state)
            continue;
        const QRectF box = contentBox(state.data(), params.cropToAlpha);
        // The steps apply to the content from last to first: world placement undone, box shifted,
        // scaled, moved to the cell, then the caller's matrix. In a box 100 wide, content from 10
        // to 70 is shifted by 10 and fills 20 to 80.
        QMatrix4x4 camera = matrix;
        camera.translate(float(image.x()), float(image.y()));
        camera.scale(params.scale, params.scale);
        // Centre the content box in a cell of the largest box.
        camera.translate(float(-(box.left() - (params.boxWidth - box.width()) * 0.5)),
                         float(-(box.top() - (params.boxHeight - box.height()) * 0.5)));
        // The manager draws in sheet space; the cell shows the item's own units.
        camera *= state->worldTransform()->invertedTransform();
        // The manager has to be synchronized after each change of variation and before the render
        // that depends on it.
        manager.setCamera(camera);
        manager.setVariation(variation.data());
        manager.synchronize();
        target.bind();
        manager.render();
        target.release();
    }
    if (painter) {
        TextEngine::setPathTextPostProcessor(*painter, nullptr);
        painter->end();
    }

    RenderManager::resetGLState();
    gl->glViewport(0, 0, pixels.width(), pixels.height());
    gl->glEnable(GL_BLEND);
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    target.bind();
    // Frames and labels are given in the contact sheet's own units, so the camera goes back to the
    // plain matrix without a cell's offset and scale.
    manager.setCamera(matrix);
    if (!frames.isEmpty())
        manager.drawFrameRects(frames, bw, border);
    manager.drawTexturedRects(labels, false);
    target.release();

    // The label textures are let go of while the context is current and before the manager is
    // released. The painter goes before the image it was opened on.
    labels.clear();
    painter.reset();
    labelImage = QImage();
    manager.release();
    RenderManager::resetGLState();
    return true;
}

} // namespace Canvas
} // namespace Hueloom
