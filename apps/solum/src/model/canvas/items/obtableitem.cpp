/*
 * Draws a table asset as a plain table, a table with rows and columns swapped, or a grid of cards,
 * and tells which cell, border or swatch lies at a point. The item holds the layout settings; each
 * state holds what depends on its variation, namely the two effective colours and the table read
 * through a reference to another item. Drawing, hit tests, cell rectangles and the optimal size
 * all start from fillRenderParams, so they share one geometry. Changed settings reach the states
 * as direct signals that end in requestRepaint. The methods here fetch the table before they take
 * the state's mutex, because following a reference leads into another item's state.
 */
#include "model/canvas/items/obtableitem.h"

#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/PerfCounterTimedScope.h"
#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obdrawnfontsize.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "renderer/canvas/obtextengine.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Hueloom {
namespace Canvas {

namespace {

// Indexed by the numeric value of TableMode, so the order here must follow the enum: setTableMode
// casts the index back to the mode. Both users loop or test against a fixed 3, which has to grow
// with this list.
const char *const kModeTexts[] = {"Table", "TableFlipped", "Grid"};

// Translated anew on each call instead of kept in a static, so it follows the current language.
// doesColumnHoldColor compares column names with this text, so a table's heading matches only if
// it is in the same language.
QString swatchNameText()
{
    return QCoreApplication::translate("Hueloom::Canvas::TableItemState", "Swatch Name");
}

// Names the column whose cells give the colour of their record. fillRenderParams looks it up to
// set colorColumn, even when that column is not shown.
QString colorText()
{
    return QCoreApplication::translate("Hueloom::Canvas::TableItemState", "Color");
}

// The lookup runs once, at the first drawing, and its result is kept for the rest of the run even
// if it is null. The counter therefore has to exist before that, which the TableItemState
// constructor sees to.
PerfCounter *renderCounter()
{
    static PerfCounter *counter = [] {
        PerfCounterManager *manager = PerfCounterManager::InstancePtr();
        return manager ? manager->findPerfCounter(QStringLiteral("TableItemRender")) : nullptr;
    }();
    return counter;
}

// A count from the item, within what an int holds.
int boundedCount(uint value)
{
    // A plain cast would turn 4294967295 into -1; the bound gives 2147483647, which stays positive
    // and still works as a limit.
    return int(std::min<uint>(value, uint(std::numeric_limits<int>::max())));
}

// A colour named by a cell, without Qt's warning for names it does not know.
QColor cellColor(const QString &text)
{
    // Empty and unknown names both give an invalid QColor. Callers test isValid and then draw the
    // text without a fill.
    if (text.isEmpty() || !QColor::isValidColor(text))
        return QColor();
    QColor color;
    color.setNamedColor(text);
    return color;
}

// The inside of the cell whose top left corner is (x, y), without its border lines. The left and
// top edges are rounded and then moved past the line, while the right and bottom edges are the
// rounded start of the next cell, where the next line begins. With cells 24.5 wide and a line of
// 2, the cell at x = 24.5 spans 27 to 49, and the next line covers 49 to 51. The last cells are
// cut at the edge of drawRect.
QRectF cellBox(const TableItemState::RenderParams &params, double x, double y)
{
    const double w = params.lineWidth;
    const QRectF &r = params.drawRect;
    return QRectF(QPointF(qRound(x) + w, qRound(y) + w), QPointF(qRound(std::min(r.right(), x + params.cellWidth)),
                                                                 qRound(std::min(r.bottom(), y + params.cellHeight))));
}

// One line of a cell inside `part`, centred horizontally and placed by the
// vertical flag.
void drawLineInPart(QPainter &painter, const QRectF &part, const QString &text, int vertical,
                    const QFontMetricsF &metrics)
{
    const double width = metrics.horizontalAdvance(text);
    const double x = part.center().x() - width / 2.0;
    // The baseline is set from the edge that is still whole. A line cut at its top hangs from the
    // bottom of the part, so its lower half shows in the right place, and one cut at both ends is
    // centred.
    double baseline = part.top() + metrics.ascent();
    if (vertical == Qt::AlignBottom)
        baseline = part.bottom() - metrics.descent();
    else if (vertical == Qt::AlignVCenter)
        baseline = part.center().y() - metrics.height() / 2.0 + metrics.ascent();
    TextEngine::drawText(painter, QPointF(x, baseline), text);
}

// Wraps the text to the width of the rectangle, centres the block of lines vertically and draws
// line by line. Lines wholly above or below the rectangle are left out, and a line that crosses an
// edge gets only the part inside it.
void drawCellText(QPainter &painter, const QString &text, const QRectF &rect, const QFont &font,
                  const TableItemState::RenderParams &params)
{
    if (text.isEmpty() || rect.width() <= 0.0 || rect.height() <= 0.0)
        return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(params.textWrapMode));
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        ++lines;
        // Layout stops at the limit, so lineCount never exceeds it and the block is centred by the
        // lines that are really drawn, not by the full text. A limit of 0 means as many lines as
        // the text needs.
        if (params.maxWrapLines > 0 && lines >= params.maxWrapLines)
            break;
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    const double s = metrics.lineSpacing();
    const int n = layout.lineCount();
    // A block taller than the rectangle starts above it and loses the same amount at both ends.
    // Five lines of 14 in a height of 50 start at -10: the first line covers -10 to 4 and gets the
    // part 0 to 4, the last covers 46 to 60 and gets 46 to 50.
    const double y0 = rect.top() + (rect.height() - s * n) / 2.0;
    const int drawn = params.maxWrapLines > 0 ? std::min(n, params.maxWrapLines) : n;
    // The font and the clip change below. The caller goes on painting with its own, so both are
    // put back by the restore at the end.
    painter.save();
    painter.setFont(font);
    for (int i = 0; i < drawn; ++i) {
        const double y = y0 + i * s;
        if (y > rect.bottom())
            break;
        if (y + s <= rect.top())
            continue;
        const QTextLine line = layout.lineAt(i);
        QString shown = text.mid(line.textStart(), line.textLength());
        // The last line is elided from its start to the end of the whole text, not just to its own
        // end. Text that the line limit left out thus makes the line too long and brings up the
        // ellipsis; if nothing is left over, the text fits and stays as it is.
        if (i == drawn - 1 && params.elideEnabled)
            shown = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
        // Done after cutting and eliding, because the line positions from the layout count
        // characters of the unchanged text.
        shown.remove(QLatin1Char('\n'));
        const QRectF part(rect.left(), std::max(y, rect.top()), rect.width(),
                          std::min(y + s, rect.bottom()) - std::max(y, rect.top()));
        // Tells drawLineInPart which edge of the line was cut off. The top flag also serves a line
        // cut only at its bottom, since its top is then in place.
        int vertical = Qt::AlignTop;
        if (y < rect.top() && y + s > rect.bottom())
            vertical = Qt::AlignVCenter;
        else if (y < rect.top())
            vertical = Qt::AlignBottom;
        painter.setClipRect(part, Qt::IntersectClip);
        drawLineInPart(painter, part, shown, vertical, metrics);
        painter.setClipping(false);
    }
    painter.restore();
}

// A cell whose record names a colour is filled with it, its text in white
// or black to stay legible.
void drawCell(QPainter &painter, const TableItemState::RenderParams &params, const QStringList &record, int column,
              const QRectF &box, const QFont &font, bool colorCell)
{
    // Records may be shorter than the list of column names, and a column missing from the table
    // has index -1. Both count as empty text, but the cell can still be filled with a colour
    // below.
    const QString text = column >= 0 && column < record.size() ? record.at(column) : QString();
    // The colour comes from the record's colour column, not from the cell being drawn. A swatch
    // name cell is therefore filled with the colour that the same record names in the other
    // column.
    if (colorCell && params.colorColumn >= 0 && params.colorColumns.contains(column)) {
        const QColor color = cellColor(params.colorColumn < record.size() ? record.at(params.colorColumn) : QString());
        if (color.isValid()) {
            painter.fillRect(box, color);
            const QPen pen = painter.pen();
            // valueF is the HSV value, that is the largest of the three channels. #600000 has 0.38
            // and gets white text, while #0000ff has 1.0 and gets black.
            painter.setPen(color.valueF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
            drawCellText(painter, text, box, font, params);
            painter.setPen(pen);
            return;
        }
    }
    drawCellText(painter, text, box, font, params);
}

} // namespace

TableItem::TableItem(Document *document)
    : RenderedItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Table, false), document)
{
    registerDependentProperties();
    setFontPointSize(12.f);
}

TableItem::TableItem(const TableItem &other, Document *document)
    : RenderedItem(other, document)
{
    {
        // The lock covers only the plain copies. It is released before the reference is cloned and
        // set, so that work does not run under the other item's mutex.
        ObjectMutexLocker locker(other.mutex());
        m_tableMode = other.m_tableMode;
        m_font = other.m_font;
        m_borderWidth = other.m_borderWidth;
        m_numColumns = other.m_numColumns;
        m_numRows = other.m_numRows;
        m_visibleColumns = other.m_visibleColumns;
        m_cellTitleColumn = other.m_cellTitleColumn;
        m_maxWrapLines = other.m_maxWrapLines;
        m_wordWrap = other.m_wordWrap;
        m_elideEnabled = other.m_elideEnabled;
    }
    registerDependentProperties();
    // The copy gets a clone of the reference instead of sharing it, so repointing one item leaves
    // the other alone.
    const BaseItemReferenceSP reference = other.referencedItem();
    if (reference)
        setReferencedItem(BaseItemReferenceSP(reference->clone()));
}

TableItem::~TableItem()
{
    // The reference may be held elsewhere and outlive this item. QObject would cut the connections
    // only in its own destructor, when the TableItem part is already gone.
    if (m_referencedItem)
        disconnect(m_referencedItem.data(), nullptr, this, nullptr);
}

// isReferencingItem and referencedItemPtr are views of referencedItem, so a change of the one has
// to be announced for them as well. The existing dependents are read first and added to, not
// replaced.
void TableItem::registerDependentProperties()
{
    QSet<QString> dependents = getDependentProperties(QStringLiteral("referencedItem"));
    dependents << QStringLiteral("referencedItemPtr") << QStringLiteral("isReferencingItem");
    addDependentProperties(QStringLiteral("referencedItem"), dependents);
}

ObjectState *TableItem::createState(Variation *owningVariation)
{
    return new TableItemState(this, owningVariation);
}

TableItem *TableItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new TableItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

// This and the setters below pass the member, its signal and its property name to updateProperty.
// The states repaint because makeConnections links these signals to requestRepaint, so a new
// setting that affects the drawing has to be added there too.
void TableItem::setTableMode(TableMode mode)
{
    updateProperty(m_tableMode, mode, &TableItem::tableModeChanged, QStringLiteral("tableMode"));
}

QString TableItem::tableModeString() const
{
    const int mode = int(tableMode());
    return mode >= 0 && mode < 3 ? QString::fromLatin1(kModeTexts[mode]) : QString();
}

// Matches without regard to case, so "tableflipped" finds index 1. An unknown text returns false
// and leaves the mode as it was.
bool TableItem::setTableMode(const QString &mode)
{
    for (int i = 0; i < 3; ++i) {
        if (mode.compare(QLatin1String(kModeTexts[i]), Qt::CaseInsensitive) == 0) {
            setTableMode(TableMode(i));
            return true;
        }
    }
    return false;
}

HUELOOM_ITEM_FONT_SETTERS(TableItem)

void TableItem::setBorderWidth(float width)
{
    // NaN is unequal even to itself, so it would look like a change each time, and it would spread
    // into the cell sizes computed from the border width.
    if (std::isnan(width))
        return;
    updateProperty(m_borderWidth, width, &TableItem::borderWidthChanged, QStringLiteral("borderWidth"));
}

// Read in grid mode only; the table modes take their column count from the shown names. 0 means
// automatic: fillRenderParams then derives the count from the records and rows, or uses 4.
void TableItem::setNumColumns(uint columns)
{
    updateProperty(m_numColumns, columns, &TableItem::numColumnsChanged, QStringLiteral("numColumns"));
}

// 0 means as many rows as the records need. In the table modes the count is of records, and the
// heading row is added to it later.
void TableItem::setNumRows(uint rows)
{
    updateProperty(m_numRows, rows, &TableItem::numRowsChanged, QStringLiteral("numRows"));
}

// An empty list shows the table's own columns in their order. A name the table does not have keeps
// its place and shows as an empty column.
void TableItem::setVisibleColumns(const QList<QString> &columns)
{
    updateProperty(m_visibleColumns, columns, &TableItem::visibleColumnsChanged, QStringLiteral("visibleColumns"));
}

// Only the grid uses this. The column moves out of the fields of each card into a band of its own
// at the top.
void TableItem::setCellTitleColumn(const QString &column)
{
    updateProperty(m_cellTitleColumn, column, &TableItem::cellTitleColumnChanged, QStringLiteral("cellTitleColumn"));
}

// The pointer is changed before the signals go out, because each state reacts to
// referencedItemContentChanged at once and reads the item's reference again to clone it.
void TableItem::setReferencedItemPtr(BaseItemReference *reference)
{
    repointItemReference(*this, m_referencedItem, reference, &TableItem::referencedItemContentChanged);
    emit referencedItemChanged();
    notifyPropertyChanged(QStringLiteral("_referencedItem"));
    emit referencedItemContentChanged();
}

// 0 removes the limit. Both the drawing and fieldHeights apply the limit, so measured and drawn
// lines stay in step.
void TableItem::setMaxWrapLines(uint lines)
{
    updateProperty(m_maxWrapLines, lines, &TableItem::maxWrapLinesChanged, QStringLiteral("maxWrapLines"));
}

void TableItem::setWordWrap(TextItem::WrapMode mode)
{
    updateProperty(m_wordWrap, mode, &TableItem::wordWrapChanged, QStringLiteral("wordWrap"));
}

QString TableItem::wordWrapString() const
{
    return TextItem::wordWrapToString(wordWrap());
}

void TableItem::setWordWrapString(const QString &text)
{
    setWordWrap(TextItem::wordWrapFromString(text, wordWrap()));
}

void TableItem::setElideEnabled(bool enabled)
{
    updateProperty(m_elideEnabled, enabled, &TableItem::elideEnabledChanged, QStringLiteral("elideEnabled"));
}

// ---------------------------------------------------------------------------

TableItemState::TableItemState(TableItem *item, Variation *variation)
    : RenderedCachedItemState(item, variation)
    , m_owningItem(item)
{
    // The reference and the colours are filled in before makeConnections, so the change signals
    // they raise do not yet ask this half-built state to repaint.
    onReferencedItemChanged();
    colorChanged(RenderedItem::FontColor);
    colorChanged(RenderedItem::BorderColor);
    makeConnections();
    if (PerfCounterManager *manager = PerfCounterManager::InstancePtr()) {
        if (!manager->findPerfCounter(QStringLiteral("TableItemRender")))
            manager->createPerfCounter(QStringLiteral("TableItemRender"), QStringLiteral("Table Item Render"),
                                       PerfCounter::ManualStep, QStringLiteral("ms"), 0.0, 1.0, 100);
    }
}

// Nothing of the other state's reference or colours is carried over. Both are worked out again,
// since the new state may belong to another variation, with its own table and colour assignments.
TableItemState::TableItemState(const TableItemState &other, TableItem *item, Variation *variation)
    : RenderedCachedItemState(other, item, variation)
    , m_owningItem(item)
{
    onReferencedItemChanged();
    colorChanged(RenderedItem::FontColor);
    colorChanged(RenderedItem::BorderColor);
    makeConnections();
}

TableItemState::~TableItemState() = default;

// The connections are direct, so a slot runs inside the setter that raised the signal, in the same
// thread. When the setter returns, the optimal size is already marked out of date.
void TableItemState::makeConnections()
{
    if (TableItem *item = m_owningItem.data()) {
        connect(item, &TableItem::referencedItemContentChanged, this, &TableItemState::onReferencedItemChanged,
                Qt::DirectConnection);
        // The braced list compiles only if its signals share one pointer type, which means the
        // same class and the same arguments. sizeChanged is declared by RenderedItem, so it needs
        // its own connect below.
        for (auto signal :
             {&TableItem::tableModeChanged, &TableItem::fontSizeChanged, &TableItem::fontFamilyChanged,
              &TableItem::hintingModeChanged, &TableItem::borderWidthChanged, &TableItem::numColumnsChanged,
              &TableItem::numRowsChanged, &TableItem::visibleColumnsChanged, &TableItem::cellTitleColumnChanged,
              &TableItem::maxWrapLinesChanged, &TableItem::wordWrapChanged, &TableItem::elideEnabledChanged})
            connect(item, signal, this, &TableItemState::requestRepaint, Qt::DirectConnection);
        connect(item, &RenderedItem::sizeChanged, this, &TableItemState::requestRepaint, Qt::DirectConnection);
    }
    connect(this, &TableItemState::effectiveFontColorChanged, this, &TableItemState::requestRepaint,
            Qt::DirectConnection);
    connect(this, &TableItemState::effectiveBorderColorChanged, this, &TableItemState::requestRepaint,
            Qt::DirectConnection);
    connect(this, &BaseItemState::assetChanged, this, &TableItemState::requestRepaint, Qt::DirectConnection);
}

// If the new owner is not a TableItem the cast gives null, and the copy then behaves as a state
// without an item.
ObjectState *TableItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    auto *copy = new TableItemState(*this, qobject_cast<TableItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

TableItem *TableItemState::owningItem() const
{
    return m_owningItem.data();
}

// Works in three steps: look under the lock for a table already read, read the reference without
// the lock, then take the lock again to keep the result. Without a reference the base class
// supplies the asset.
AssetSP TableItemState::asset() const
{
    BaseItemReferenceSP reference;
    {
        ObjectMutexLocker locker(mutex());
        if (!m_referencedItem)
            return RenderedCachedItemState::asset();
        // The flag, not the pointer, tells whether the reference was read. A reference that leads
        // to no table is remembered as null and not followed again on each call.
        if (m_referencedTableRead)
            return AssetSP(m_referencedTable.data());
        reference = m_referencedItem;
    }
    // Read outside this state's lock: the value comes from another item's
    // state, which may itself be telling this one about a change.
    const QVariant value = reference->currentValue();
    TableSP table;
    // The value may hold a table pointer of the exact type or a general object. The second form is
    // tried only if the first gives nothing, and an object that is not a table ends as null.
    if (value.canConvert<TableSP>())
        table = value.value<TableSP>();
    if (!table)
        table = qobject_cast<Table *>(value.value<QObject *>());
    ObjectMutexLocker locker(mutex());
    // The state may have been given another reference while the lock was free. The value read is
    // then still returned, but not stored against a reference it did not come from.
    if (m_referencedItem == reference) {
        m_referencedTable = table;
        m_referencedTableRead = true;
    }
    return AssetSP(table.data());
}

OpenGL::Texture TableItemState::texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality)
{
    // The referenced table is read before the drawing takes this state's lock.
    asset();
    return RenderedCachedItemState::texture(matrix, textureMatrix, quality);
}

// A referenced table belongs to the other item, so it is not to be edited through this one.
bool TableItemState::isAssetEditable() const
{
    if (isReferencingItem())
        return false;
    return RenderedCachedItemState::isAssetEditable();
}

// Null when there is no asset or when it is not a table. The hit tests then answer that nothing
// was found, while the drawing goes on with an empty layout.
TableSP TableItemState::currentTable() const
{
    const AssetSP current = asset();
    return TableSP(qobject_cast<Table *>(current.data()));
}

// Rounds to whole units, so 100.6 becomes 101. Hit tests, cell rectangles and the optimal size lay
// the table out in this size.
QSize TableItemState::localTextureSize() const
{
    return size().toSize();
}

bool TableItemState::isPremultipliedByAlpha() const
{
    return true;
}

void TableItemState::colorChanged(uint assignmentPoint)
{
    if (assignmentPoint != RenderedItem::FontColor && assignmentPoint != RenderedItem::BorderColor) {
        RenderedCachedItemState::colorChanged(assignmentPoint);
        return;
    }
    ObjectMutexLocker locker(mutex());
    Variation *variation = owningVariation();
    const QColor fallback(0, 0, 0, 255);
    // Without a variation or an item there is nobody to ask, so the colour falls back to opaque
    // black.
    const QColor color
        = variation && owningItem() ? variation->getEffectiveColor(owningItem(), assignmentPoint, fallback) : fallback;
    QColor &stored = assignmentPoint == RenderedItem::FontColor ? m_effectiveFontColor : m_effectiveBorderColor;
    // An unchanged colour ends here without signals, which spares a repaint for assignments that
    // come to the same result.
    if (color == stored)
        return;
    stored = color;
    // The lock is released before the signals, because requestRepaint is connected directly and
    // takes the same mutex, and other listeners may call back into this state.
    locker.unlock();
    if (assignmentPoint == RenderedItem::FontColor) {
        emit effectiveFontColorChanged();
        notifyPropertyChanged(QStringLiteral("_effectiveFontColor"));
    } else {
        emit effectiveBorderColorChanged();
        notifyPropertyChanged(QStringLiteral("_effectiveBorderColor"));
    }
}

// Gives this state its own clone of the item's reference, tied to its variation, since the same
// reference can lead to another table in each variation.
void TableItemState::onReferencedItemChanged()
{
    // The copy is bound to this variation before this state's lock is taken:
    // binding it locks the reference and the sheet.
    TableItem *item = owningItem();
    const BaseItemReferenceSP reference = item ? item->referencedItem() : BaseItemReferenceSP();
    BaseItemReferenceSP fresh;
    if (reference) {
        fresh = BaseItemReferenceSP(reference->clone());
        fresh->setTrackedVariation(owningVariation());
        connect(fresh.data(), &PropertyReference::currentValueChanged, this, &TableItemState::onReferencedTableChanged,
                Qt::DirectConnection);
        connect(fresh.data(), &PropertyReference::currentValueObjectChanged, this,
                &TableItemState::onReferencedTableChanged, Qt::DirectConnection);
    }
    BaseItemReferenceSP old;
    {
        ObjectMutexLocker locker(mutex());
        // The old reference is kept in a local variable so that it is disconnected, and perhaps
        // destroyed, only after the lock is released. The table read through it is dropped in the
        // same locked step, so the new reference is never paired with the old table.
        old = m_referencedItem;
        m_referencedItem = fresh;
        m_referencedTable = nullptr;
        m_referencedTableRead = false;
    }
    if (old)
        disconnect(old.data(), nullptr, this, nullptr);
    emit referencedItemChanged();
    onReferencedTableChanged();
}

// Only forgets the table that was read. The next call to asset reads it again, so several changes
// in a row cost one read.
void TableItemState::onReferencedTableChanged()
{
    {
        ObjectMutexLocker locker(mutex());
        m_referencedTable = nullptr;
        m_referencedTableRead = false;
    }
    announceAssetChanged();
}

void TableItemState::requestRepaint()
{
    {
        ObjectMutexLocker locker(mutex());
        // Set before the signal, because a listener may ask for optimalSize right away and would
        // otherwise get the old cached value.
        m_optimalSizeDirty = true;
    }
    emit optimalSizeChanged();
    RenderedCachedItemState::requestRepaint();
}

// An exact match, including case, with the translated headings. It tells which columns are filled;
// the colour itself comes from colorColumn.
bool TableItemState::doesColumnHoldColor(const QString &name)
{
    return name == swatchNameText() || name == colorText();
}

// Turns the settings, the table and a rectangle into one layout. The order matters: the title
// column leaves the shown columns before their indices are made, recordCount is limited before the
// title height is measured over those records, and the cell size needs the final row and column
// counts. A null table still gives a layout, without records.
void TableItemState::fillRenderParams(RenderParams &params, const Table *table, const QRectF &rect) const
{
    TableItem *item = owningItem();
    if (!item)
        return;
    params.font = QFont(item->fontFamily());
    params.font.setPixelSize(drawnFontPixelSize(item->fontPixelSize()));
    params.titleFont = params.font;
    params.titleFont.setWeight(75);
    // The wrap setting is kept in two forms: textFlags is for QFontMetrics, which measures the
    // fields, and textWrapMode is for QTextLayout, which draws them. A new mode needs both.
    switch (item->wordWrap()) {
    case TextItem::WrapModeCharacter:
        params.textFlags = Qt::TextWrapAnywhere;
        params.textWrapMode = QTextOption::WrapAnywhere;
        break;
    case TextItem::WrapModeWord:
        params.textFlags = Qt::TextWordWrap;
        params.textWrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
        break;
    case TextItem::WrapModeOff:
        params.textFlags = 0;
        params.textWrapMode = 0;
        break;
    }
    params.maxWrapLines = boundedCount(item->maxWrapLines());
    params.elideEnabled = item->elideEnabled();
    params.layoutMode = int(item->tableMode());
    if (table) {
        params.tableColumnNames = table->columnNames();
        params.tableRecords = table->rows();
    }
    params.recordCount = params.tableRecords.size();
    const QList<QString> visible = item->visibleColumns();
    params.shownColumns = visible.isEmpty() ? params.tableColumnNames : QStringList(visible);

    // First index of each name, made once: a table of many columns would
    // otherwise search its names once per shown column.
    QHash<QString, int> firstIndex;
    // Runs backwards because insert replaces an earlier entry, so the lowest index wins. For the
    // names A, B, A the entry for A is first 2 and then 0.
    for (int i = params.tableColumnNames.size() - 1; i >= 0; --i)
        firstIndex.insert(params.tableColumnNames.at(i), i);

    const bool grid = params.layoutMode == TableItem::TableMode_Grid;
    const QString titleName = item->cellTitleColumn();
    if (grid && !titleName.isEmpty()) {
        params.hasTitle = true;
        // The title is drawn in its own band, so it must not appear again among the fields. If the
        // table has no such column, titleColumn is -1 and the band stays empty.
        params.shownColumns.removeOne(titleName);
        params.titleColumn = firstIndex.value(titleName, -1);
        params.titleHoldsColor = doesColumnHoldColor(titleName);
    }
    params.columnIndices.reserve(params.shownColumns.size());
    for (const QString &name : qAsConst(params.shownColumns)) {
        const int index = firstIndex.value(name, -1);
        // Unknown names are kept as -1 so that this list stays parallel to shownColumns and the
        // later columns do not move up.
        params.columnIndices << index;
        if (index >= 0 && doesColumnHoldColor(name))
            params.colorColumns.insert(index);
    }
    params.colorColumn = firstIndex.value(colorText(), -1);

    // The counts are worked out in 64 bits and narrowed at the end: 70000 columns by 70000 rows
    // make 4900000000 cells, more than an int holds.
    const qint64 records = params.recordCount;
    if (!grid) {
        // With 3 columns, 5 records and no fixed row count this gives 5 rows plus the heading, so
        // 3 by 6, or 6 by 3 when flipped. A row count of 3 limits the records to 3 and gives 4
        // rows. The records are limited before the heading is added, as it takes no record.
        qint64 columns = params.shownColumns.isEmpty() ? 4 : params.shownColumns.size();
        qint64 rows = item->numRows();
        if (rows == 0)
            rows = records > 0 ? records : 2;
        params.recordCount = int(std::min(records, rows));
        rows += 1;
        if (params.layoutMode == TableItem::TableMode_TableFlipped)
            std::swap(columns, rows);
        params.layoutColumns = int(std::min<qint64>(columns, std::numeric_limits<int>::max()));
        params.layoutRows = int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
    } else {
        // Whichever count is 0 is derived from the other, rounded up. Ten records with neither set
        // give 4 columns and (10 - 1) / 4 + 1 = 3 rows; with 4 rows set they give 3 columns. If
        // both are set, 2 by 3 shows at most 6 records. Neither count ends as 0.
        qint64 columns = item->numColumns();
        qint64 rows = item->numRows();
        if (rows == 0) {
            if (columns == 0)
                columns = 4;
            rows = records > 0 ? (records - 1) / columns + 1 : 2;
        } else if (columns == 0) {
            columns = records > 0 ? (records - 1) / rows + 1 : 4;
        }
        params.recordCount = int(std::min(records, columns * rows));
        params.layoutColumns = int(std::min<qint64>(columns, std::numeric_limits<int>::max()));
        params.layoutRows = int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
    }

    // The band is as high as the title with the most lines among the shown records, so the fields
    // of the cards start at the same height. Only line breaks in the text count here, not lines
    // made by wrapping.
    if (grid && params.hasTitle) {
        const int spacing = QFontMetrics(params.titleFont).lineSpacing();
        params.titleHeight = spacing;
        if (params.titleColumn >= 0) {
            for (int i = 0; i < params.recordCount; ++i) {
                const QStringList &record = params.tableRecords.at(i);
                if (params.titleColumn < record.size())
                    params.titleHeight
                        = std::max(params.titleHeight,
                                   spacing * (int(record.at(params.titleColumn).count(QLatin1Char('\n'))) + 1));
            }
        }
    }
    params.drawRect = rect;
    params.lineWidth = item->borderWidth();
    // Each cell includes the line at its left and top, and one more line closes the right and
    // bottom, so one line width is taken off first. A width of 100 with a line of 2 and 4 columns
    // gives 24.5, and the closing line covers 98 to 100.
    params.cellWidth = double(float((rect.width() - double(params.lineWidth)) / std::max(1, params.layoutColumns)));
    params.cellHeight = double(float((rect.height() - double(params.lineWidth)) / std::max(1, params.layoutRows)));
}

// A titleOffset of 0 means no line under the title. An offset as high as the cell is treated the
// same, as the line would fall into the next row.
void TableItemState::drawLines(QPainter &painter, const RenderParams &params, double titleOffset) const
{
    const double w = params.lineWidth;
    const double h = w / 2.0;
    const double t = titleOffset >= params.cellHeight ? 0.0 : titleOffset;
    const QRectF &r = params.drawRect;
    QPen pen(effectiveBorderColor(), w);
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    for (int row = 0; row < params.layoutRows; ++row) {
        // Rounds as cellBox does and then adds half a line, because a pen paints to both sides of
        // its path. The line thus covers exactly the strip that cellBox leaves free.
        const double y = qRound(r.top() + row * params.cellHeight) + h;
        painter.drawLine(QLineF(r.left(), y, r.right() - w, y));
        if (t > 0.0) {
            const double ty = qRound(r.top() + row * params.cellHeight + t) + h;
            painter.drawLine(QLineF(r.left(), ty, r.right() - w, ty));
        }
    }
    painter.drawLine(QLineF(r.left(), r.bottom() - h, r.right() - h - 0.5, r.bottom() - h));
    for (int column = 0; column < params.layoutColumns; ++column) {
        const double x = qRound(r.left() + column * params.cellWidth) + h;
        painter.drawLine(QLineF(x, r.top(), x, r.bottom() - w));
    }
    painter.drawLine(QLineF(r.right() - h, r.top(), r.right() - h, r.bottom() - h - 0.5));
    painter.restore();
}

void TableItemState::renderTable(QPainter &painter, const RenderParams &params) const
{
    PerfCounterTimedScope timed(renderCounter());
    painter.setPen(effectiveFontColor());
    const bool flipped = params.layoutMode == TableItem::TableMode_TableFlipped;
    // The flipped table uses the same loops with the two steps exchanged: the fields of a record
    // run down and the records run to the right.
    const QPointF cellStep = flipped ? QPointF(0.0, params.cellHeight) : QPointF(params.cellWidth, 0.0);
    const QPointF recordStep = flipped ? QPointF(params.cellWidth, 0.0) : QPointF(0.0, params.cellHeight);
    const QRectF &r = params.drawRect;

    // The heading comes first, in the title font. A column with index -1 draws nothing but still
    // moves the position on, so the headings stay over their cells.
    QPointF position = r.topLeft();
    for (int index : params.columnIndices) {
        if (index >= 0 && index < params.tableColumnNames.size())
            drawCellText(painter, params.tableColumnNames.at(index), cellBox(params, position.x(), position.y()),
                         params.titleFont, params);
        position += cellStep;
        if (!r.contains(position))
            break;
    }
    // Starts one step in, past the heading. Records that would begin outside the rectangle are not
    // drawn.
    QPointF recordPosition = r.topLeft() + recordStep;
    for (int i = 0; i < params.recordCount && r.contains(recordPosition); ++i) {
        const QStringList &record = params.tableRecords.at(i);
        position = recordPosition;
        for (int index : params.columnIndices) {
            drawCell(painter, params, record, index, cellBox(params, position.x(), position.y()), params.font, true);
            position += cellStep;
            if (!r.contains(position))
                break;
        }
        recordPosition += recordStep;
    }
    // The lines come last, so the filled colour cells cannot cover them.
    if (params.lineWidth > 0.f)
        drawLines(painter, params, 0.0);
}

// Gives one height per shown column, the greatest among the records from firstRecord up to but not
// including lastRecord. Called with one row of cards, it makes the same field line up across them.
QList<double> TableItemState::fieldHeights(const RenderParams &params, int firstRecord, int lastRecord) const
{
    const QFontMetrics metrics(params.font);
    // With a limit of 2 lines and a spacing of 14, a field that measures 70 counts as 28, which is
    // what the drawing will use. 0 means no limit.
    const int cap = params.maxWrapLines > 0 ? params.maxWrapLines * metrics.lineSpacing() : 0;
    const int boxWidth = std::max(1, int(params.cellWidth - double(params.lineWidth) - 1.0));
    QList<double> heights;
    heights.reserve(params.columnIndices.size());
    for (int index : params.columnIndices) {
        int height = 0;
        for (int i = firstRecord; i < lastRecord; ++i) {
            const QStringList &record = params.tableRecords.at(i);
            if (index < 0 || index >= record.size())
                continue;
            int measured
                = metrics.boundingRect(QRect(0, 0, boxWidth, 99999999), params.textFlags, record.at(index)).height();
            if (cap > 0)
                measured = std::min(measured, cap);
            height = std::max(height, measured);
        }
        heights << height;
    }
    return heights;
}

void TableItemState::renderGrid(QPainter &painter, const RenderParams &params) const
{
    PerfCounterTimedScope timed(renderCounter());
    painter.setPen(effectiveFontColor());
    const double w = params.lineWidth;
    // The title band never exceeds the cell. A cell height of 60 with a line of 2 and a title of
    // 14 leaves 44 for the fields; if nothing is left, only titles are drawn.
    const double band = params.hasTitle ? std::min(double(w) + params.titleHeight, params.cellHeight) : 0.0;
    const double fieldArea = params.cellHeight - band;
    const QRectF &r = params.drawRect;
    const double spacing = QFontMetrics(params.font).lineSpacing();
    int record = 0;
    // The inner loop advances the record, and layoutColumns is at least 1, so each row uses up a
    // record and the loop ends.
    for (int row = 0; record < params.recordCount; ++row) {
        const int last = std::min(params.recordCount, record + params.layoutColumns);
        const QList<double> heights = fieldArea > 0.0 ? fieldHeights(params, record, last) : QList<double>();
        double stack = 0.0;
        for (double height : heights)
            stack += height;
        for (int column = 0; column < params.layoutColumns && record < params.recordCount; ++column, ++record) {
            const double x = r.left() + column * params.cellWidth;
            const double y = r.top() + row * params.cellHeight;
            const QStringList &fields = params.tableRecords.at(record);
            if (params.hasTitle && params.titleColumn >= 0) {
                const QRectF title(QPointF(qRound(x + w / 2.0) + w / 2.0, qRound(y + w / 2.0) + w / 2.0),
                                   QPointF(qRound(std::min(r.right(), x + params.cellWidth + w / 2.0)),
                                           qRound(std::min(r.bottom(), y + band + w / 2.0))));
                const QString text = params.titleColumn < fields.size() ? fields.at(params.titleColumn) : QString();
                // The title is filled only if the title column is one that holds a colour; the
                // colour is then read from the record's colour column, as in drawCell.
                const QColor color
                    = params.titleHoldsColor && params.colorColumn >= 0
                          ? cellColor(params.colorColumn < fields.size() ? fields.at(params.colorColumn) : QString())
                          : QColor();
                if (color.isValid()) {
                    painter.fillRect(title, color);
                    const QPen pen = painter.pen();
                    painter.setPen(color.valueF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
                    drawCellText(painter, text, title, params.titleFont, params);
                    painter.setPen(pen);
                } else {
                    drawCellText(painter, text, title, params.titleFont, params);
                }
            }
            if (fieldArea <= 0.0)
                continue;
            const QRectF area(QPointF(qRound(x) + w, qRound(y + band) + w / 2.0),
                              QPointF(qRound(std::min(r.right(), x + params.cellWidth)),
                                      qRound(std::min(r.bottom(), y + params.cellHeight))));
            painter.save();
            painter.setClipRect(area, Qt::IntersectClip);
            // Centres the fields below the title. In an area of 44, a stack of 28 starts 8 below
            // the band; a stack taller than the area starts above it by half the excess.
            double stackY = y + band + (fieldArea - stack) / 2.0;
            for (int k = 0; k < params.columnIndices.size(); ++k) {
                const int index = params.columnIndices.at(k);
                // A field that the record lacks takes up one line of text, so the fields after it
                // move down. cellAtPosition counts it the same way.
                if (index < 0 || index >= fields.size()) {
                    stackY += spacing;
                    continue;
                }
                const QRectF field(x + w, stackY - 1.0, params.cellWidth - w, heights.at(k) + 2.0);
                drawCell(painter, params, fields, index, field, params.font, params.colorColumns.contains(index));
                stackY += heights.at(k);
            }
            painter.restore();
        }
    }
    if (params.lineWidth > 0.f)
        drawLines(painter, params, params.hasTitle ? params.titleHeight + w : 0.0);
}

void TableItemState::renderTexture(QPainter &painter, const QSize &texSize, OutputQuality quality)
{
    TableItem *item = owningItem();
    if (!item)
        return;
    TextEngine::setupPainterForText(painter, quality, int(item->hintingMode()));
    const TableSP table = currentTable();
    RenderParams params;
    fillRenderParams(params, table.data(), QRectF(0.0, 0.0, texSize.width(), texSize.height()));
    // Cells below one pixel draw nothing (this also covers empty layouts).
    if (!(params.cellWidth >= 1.0) || !(params.cellHeight >= 1.0))
        return;
    if (params.layoutMode == TableItem::TableMode_Grid)
        renderGrid(painter, params);
    else
        renderTable(painter, params);
}

// Tests the position within one cell instead of going through the lines, because each cell begins
// with its line. With cells 24.5 wide and a line of 2, x = 50 lies 1 into its cell and is on a
// line; x = 99 also gives 1, so the closing line is covered too.
bool TableItemState::isBorder(int x, int y) const
{
    const TableSP table = currentTable();
    ObjectMutexLocker locker(mutex());
    if (!table)
        return false;
    RenderParams params;
    const QSize size = localTextureSize();
    fillRenderParams(params, table.data(), QRectF(0.0, 0.0, size.width(), size.height()));
    if (params.lineWidth == 0.f || !(params.cellWidth >= 1.0) || !(params.cellHeight >= 1.0))
        return false;
    const int gx = int(std::fmod(double(x), params.cellWidth));
    const int gy = int(std::fmod(double(y), params.cellHeight));
    if (params.lineWidth > gx || params.lineWidth > gy)
        return true;
    if (params.layoutMode == TableItem::TableMode_Grid && params.hasTitle) {
        // The line under the title starts after the cell's own line and the title height, where
        // drawLines puts it. It counts only if the cell is tall enough to have one.
        const double m = params.titleHeight + params.lineWidth;
        if (params.cellHeight > m && m < gy && gy < m + params.lineWidth)
            return true;
    }
    return false;
}

// Returns the column as an index into the table, not as a position among the shown columns, and
// the record as the row. A column of -1 means that no field was hit, and a row of -1 means the
// heading or nothing.
QPoint TableItemState::cellAtPosition(float x, float y) const
{
    const TableSP table = currentTable();
    ObjectMutexLocker locker(mutex());
    if (!table)
        return QPoint(-1, -1);
    RenderParams params;
    const QSize size = localTextureSize();
    fillRenderParams(params, table.data(), QRectF(0.0, 0.0, size.width(), size.height()));
    if (!(params.cellWidth > 0.0) || !(params.cellHeight > 0.0))
        return QPoint(-1, -1);
    const double cx = double(x) / params.cellWidth;
    const double cy = double(y) / params.cellHeight;
    if (params.layoutMode == TableItem::TableMode_Table || params.layoutMode == TableItem::TableMode_TableFlipped) {
        const bool flipped = params.layoutMode == TableItem::TableMode_TableFlipped;
        const int position = int(flipped ? cy : cx);
        const int column
            = position >= 0 && position < params.columnIndices.size() ? params.columnIndices.at(position) : -1;
        // The heading takes the first row, or the first column when flipped, so it comes out as
        // -1. With cells 20 high, y = 45 is in the third row and gives record 1. The row is not
        // limited to the number of records, so a caller has to compare it with its own list.
        return QPoint(column, int(flipped ? cx : cy) - 1);
    }
    // Cards are numbered row by row. With 4 columns, a point in column 1 of row 2 gives 1 + 2 * 4
    // = 9. Places after the last record count as no cell.
    const qint64 record = qint64(int(cx)) + qint64(int(cy)) * params.layoutColumns;
    if (record < 0 || record >= params.recordCount)
        return QPoint(-1, -1);
    // From here on, local is the distance below the top of the part still to be checked. The title
    // band, the gap above the centred fields and then each field are taken off in turn, and the
    // step that makes it negative is the one that was hit.
    double local = double(y) - int(cy) * params.cellHeight;
    double area = params.cellHeight;
    if (params.hasTitle) {
        local -= params.titleHeight + params.lineWidth;
        if (local < 0.0)
            return QPoint(params.titleColumn, int(record));
        area -= params.titleHeight + params.lineWidth;
        if (area < 0.0)
            return QPoint(-1, -1);
    }
    // The field heights are shared by a whole row of cards, so they are measured from the first
    // record of that row: for record 9 with 4 columns, from record 8.
    const int first = int(record / params.layoutColumns) * params.layoutColumns;
    const QList<double> heights
        = fieldHeights(params, first, std::min(params.recordCount, first + params.layoutColumns));
    double stack = 0.0;
    for (double height : heights)
        stack += height;
    local -= (area - stack) / 2.0;
    if (local < 0.0)
        return QPoint(-1, int(record));
    const QStringList &fields = params.tableRecords.at(int(record));
    const double spacing = QFontMetrics(params.font).lineSpacing();
    for (int k = 0; k < params.columnIndices.size(); ++k) {
        const int index = params.columnIndices.at(k);
        local -= index < 0 || index >= fields.size() ? spacing : heights.at(k);
        if (local < 0.0)
            return QPoint(index, int(record));
    }
    return QPoint(-1, int(record));
}

// The counterpart of cellAtPosition: columnIdx is an index into the table, and -1 asks for the
// whole record, which is a row, a column when flipped, or a card. A column that is not shown gives
// an empty rectangle.
QRectF TableItemState::cellRect(int columnIdx, int rowIdx) const
{
    const TableSP table = currentTable();
    ObjectMutexLocker locker(mutex());
    if (!table)
        return QRectF();
    RenderParams params;
    const QSize size = localTextureSize();
    fillRenderParams(params, table.data(), QRectF(0.0, 0.0, size.width(), size.height()));
    const double w = params.lineWidth;
    const int position = columnIdx < 0 ? -1 : params.columnIndices.indexOf(columnIdx);
    // The title column was taken out of columnIndices, so its position is -1 although it is
    // visible. Without this test it would count as not shown.
    const bool titleColumn = params.hasTitle && columnIdx >= 0 && columnIdx == params.titleColumn;
    if (columnIdx >= 0 && position < 0 && !titleColumn)
        return QRectF();
    if (params.layoutMode != TableItem::TableMode_Grid) {
        if (rowIdx < 0)
            return QRectF();
        const bool flipped = params.layoutMode == TableItem::TableMode_TableFlipped;
        // Skips the heading: record 0 lies in the second row, or in the second column when
        // flipped.
        const int r = rowIdx + 1;
        if (!flipped) {
            const double x = position < 0 ? 0.0 : position * params.cellWidth + w / 2.0;
            const double width = position < 0 ? size.width() : params.cellWidth;
            return QRectF(x, r * params.cellHeight + w / 2.0, width, params.cellHeight);
        }
        const double y = position < 0 ? 0.0 : position * params.cellHeight + w / 2.0;
        const double height = position < 0 ? size.height() : params.cellHeight;
        return QRectF(r * params.cellWidth + w / 2.0, y, params.cellWidth, height);
    }
    if (rowIdx < 0 || params.layoutColumns <= 0)
        return QRectF();
    const int column = rowIdx % params.layoutColumns;
    const int row = rowIdx / params.layoutColumns;
    const QPointF corner(column * params.cellWidth + w / 2.0, row * params.cellHeight + w / 2.0);
    if (columnIdx < 0)
        return QRectF(corner, QSizeF(params.cellWidth, params.cellHeight));
    if (titleColumn)
        return QRectF(corner, QSizeF(params.cellWidth, params.titleHeight + w));
    double area = params.cellHeight - (params.hasTitle ? params.titleHeight + w : 0.0);
    if (area <= 0.0)
        return QRectF();
    const int first = row * params.layoutColumns;
    const QList<double> heights
        = fieldHeights(params, first, std::min(params.recordCount, first + params.layoutColumns));
    double stack = 0.0;
    for (double height : heights)
        stack += height;
    const double spacing = QFontMetrics(params.font).lineSpacing();
    // Repeats the placement used by renderGrid: past the title band, down by half of the free
    // height, then past the fields before the wanted one.
    double y = corner.y() + (params.hasTitle ? params.titleHeight + w : 0.0) + (area - stack) / 2.0;
    for (int k = 0; k < position; ++k)
        y += params.columnIndices.at(k) < 0 ? spacing : heights.at(k);
    return QRectF(corner.x(), y, params.cellWidth, heights.value(position));
}

// Tries the border first, then a colour cell of a table that comes from a 3D item, and otherwise
// answers with the font colour's swatch. For the colour cell it returns the swatch of the part
// that the row stands for.
Swatch *TableItemState::getSwatchAtPosition(const QVector2D &itemPos)
{
    Variation *variation = owningVariation();
    const ColorAssignmentSP assignment = variation ? variation->colorAssignment() : ColorAssignmentSP();
    TableItem *item = owningItem();
    // An assignment can only come from a variation, so the variation needs no further check below.
    if (!assignment || !item)
        return nullptr;
    if (isBorder(int(itemPos.x()), int(itemPos.y())))
        return assignment->getObjectSwatchPtr(item, RenderedItem::BorderColor);
    const BaseItemReferenceSP reference = referencedItem();
    auto *slx = reference ? qobject_cast<SlxItem *>(reference->trackedItem()) : nullptr;
    const ObjectPointer<SlxItemState> slxState
        = slx ? variation->getStateFor<SlxItemState>(slx, false) : ObjectPointer<SlxItemState>();
    const Solum::ProjectSP project = slxState ? slxState->getSolumProject() : Solum::ProjectSP();
    if (project && project->partTree()) {
        const QPoint cell = cellAtPosition(itemPos.x(), itemPos.y());
        const TableSP table = currentTable();
        const QStringList names = table ? table->columnNames() : QStringList();
        if (table && cell.y() >= 0 && cell.x() >= 0 && cell.x() < table->maxColumnsInUse() && cell.x() < names.size()
            && doesColumnHoldColor(names.at(cell.x()))) {
            // The row is matched to a part by position alone, so the table's rows have to be in
            // the order of these parts, with the hidden ones left out. A row beyond the list falls
            // through to the font colour.
            QList<Solum::PartSP> parts;
            for (const Solum::PartSP &part : project->partTree()->getLeafOrCollapsed()) {
                if (!part->isHidden())
                    parts << part;
            }
            if (cell.y() < parts.size())
                return slxState->colorForPartId(parts.at(cell.y())->uniqueId());
        }
    }
    return assignment->getObjectSwatchPtr(item, RenderedItem::FontColor);
}

// The size at which no text has to wrap: cells are as wide as the widest unwrapped text. The
// result is kept until requestRepaint marks it out of date.
QSize TableItemState::optimalSize() const
{
    const TableSP table = currentTable();
    ObjectMutexLocker locker(mutex());
    if (!m_optimalSizeDirty)
        return m_cachedOptimalSize;
    m_optimalSizeDirty = false;
    RenderParams params;
    const QSize size = localTextureSize();
    fillRenderParams(params, table.data(), QRectF(0.0, 0.0, size.width(), size.height()));
    const QFontMetrics metrics(params.font);
    const QFontMetrics titleMetrics(params.titleFont);
    // The least a cell may measure, two line heights wide and one high, so that an empty table
    // still has a size.
    double cellW = 2.0 * metrics.lineSpacing();
    double cellH = metrics.lineSpacing();
    if (params.layoutMode != TableItem::TableMode_Grid) {
        for (int index : params.columnIndices) {
            if (index < 0 || index >= params.tableColumnNames.size())
                continue;
            const QSize text = titleMetrics.size(0, params.tableColumnNames.at(index));
            cellW = std::max(cellW, double(text.width()));
            cellH = std::max(cellH, double(text.height()));
        }
        for (int i = 0; i < params.recordCount; ++i) {
            const QStringList &record = params.tableRecords.at(i);
            for (int index : params.columnIndices) {
                if (index < 0 || index >= record.size())
                    continue;
                const QSize text = metrics.size(0, record.at(index));
                cellW = std::max(cellW, double(text.width()));
                cellH = std::max(cellH, double(text.height()));
            }
        }
    } else {
        // The fields of a card stand on top of each other, so their heights are added up per
        // record, and the tallest record sets the height for all cards.
        double tallest = 0.0;
        for (int i = 0; i < params.recordCount; ++i) {
            const QStringList &record = params.tableRecords.at(i);
            double height = 0.0;
            for (int index : params.columnIndices) {
                if (index < 0 || index >= record.size())
                    continue;
                const QSize text = metrics.size(0, record.at(index));
                cellW = std::max(cellW, double(text.width()));
                height += text.height();
            }
            if (params.titleColumn >= 0 && params.titleColumn < record.size())
                cellW = std::max(cellW, double(titleMetrics.size(0, record.at(params.titleColumn)).width()));
            tallest = std::max(tallest, height);
        }
        cellH = tallest;
        if (params.hasTitle && params.titleColumn >= 0) {
            // The line between title and fields is counted only if there are fields below the
            // title.
            if (cellH >= 1.0)
                cellH += params.lineWidth;
            cellH += params.titleHeight;
        }
        if (cellH == 0.0)
            cellH = metrics.lineSpacing();
    }
    const double w = params.lineWidth;
    // Reverses the cell size formula in fillRenderParams: one line per cell plus the closing one.
    // Cells of 50 by 14 with a line of 2, in 4 columns and 3 rows, give 52 * 4 + 2 = 210 by 16 * 3
    // + 2 = 50.
    m_cachedOptimalSize = QSize(int((cellW + w) * params.layoutColumns + w), int((cellH + w) * params.layoutRows + w));
    return m_cachedOptimalSize;
}

} // namespace Canvas
} // namespace Hueloom
