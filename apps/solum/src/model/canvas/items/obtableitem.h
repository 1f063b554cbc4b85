/*
 * Declares a canvas item that shows a table, and the state that holds what one variation sees of
 * it. The item keeps the user's settings behind locked getters, and its setters are paired with
 * change signals. The state keeps the resolved colours, its own item reference and cached
 * measurements. For each drawing, hit test or measurement it fills a RenderParams from a table and
 * a rectangle. The painting helpers then take just the painter and those parameters.
 */
#pragma once

#include "model/base/Table.h"
#include "model/canvas/items/obitemfontfields.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obbaseitemreference.h"

#include <QFont>
#include <QPoint>
#include <QRectF>
#include <QSet>
#include <QStringList>

namespace Hueloom {
namespace Canvas {

// Rows and columns of a table asset, from a CSV resource or from a value of
// another item (the parts table of a 3D item).
class TableItem : public RenderedItem
{
    Q_OBJECT
    Q_PROPERTY(TableMode tableMode READ tableMode WRITE setTableMode NOTIFY tableModeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(float fontPixelSize READ fontPixelSize WRITE setFontPixelSize NOTIFY fontSizeChanged)
    Q_PROPERTY(float fontPointSize READ fontPointSize WRITE setFontPointSize NOTIFY fontSizeChanged)
    Q_PROPERTY(Hueloom::Canvas::RenderedItem::HintingMode hintingMode READ hintingMode WRITE setHintingMode NOTIFY
                   hintingModeChanged)
    Q_PROPERTY(float borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(uint numColumns READ numColumns WRITE setNumColumns NOTIFY numColumnsChanged)
    Q_PROPERTY(uint numRows READ numRows WRITE setNumRows NOTIFY numRowsChanged)
    Q_PROPERTY(QList<QString> visibleColumns READ visibleColumns WRITE setVisibleColumns NOTIFY visibleColumnsChanged)
    Q_PROPERTY(QString cellTitleColumn READ cellTitleColumn WRITE setCellTitleColumn NOTIFY cellTitleColumnChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItemReferenceSP referencedItem READ referencedItem WRITE setReferencedItem NOTIFY
                   referencedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItemReference *referencedItemPtr READ referencedItemPtr WRITE setReferencedItemPtr
                   NOTIFY referencedItemChanged)
    Q_PROPERTY(bool isReferencingItem READ isReferencingItem NOTIFY referencedItemChanged)
    Q_PROPERTY(uint maxWrapLines READ maxWrapLines WRITE setMaxWrapLines NOTIFY maxWrapLinesChanged)
    Q_PROPERTY(Hueloom::Canvas::TextItem::WrapMode wordWrap READ wordWrap WRITE setWordWrap NOTIFY wordWrapChanged)
    Q_PROPERTY(bool elideEnabled READ elideEnabled WRITE setElideEnabled NOTIFY elideEnabledChanged)

public:
    // The values are fixed by number and registered with Q_ENUM, so QML and the property system
    // can use them by name or by integer.
    enum TableMode
    {
        TableMode_Table = 0,
        TableMode_TableFlipped = 1,
        TableMode_Grid = 2
    };
    Q_ENUM(TableMode)

    static constexpr uint kDefaultMaxWrapLines = 1;

    explicit TableItem(Document *document);
    ~TableItem() override;

    ObjectState *createState(Variation *owningVariation) override;
    // Copying goes through this method for outside code, because the copy constructor is protected
    // and needs the document that will own the copy.
    TableItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;

    TableMode tableMode() const { return lockedProperty(m_tableMode); }
    void setTableMode(TableMode mode);
    QString tableModeString() const;
    // Shares its name with the enum setter above. A string argument picks this overload, and the
    // tableMode property writes through the enum one.
    bool setTableMode(const QString &mode);
    QString fontFamily() const { return lockedProperty(m_font.family); }
    void setFontFamily(const QString &family);
    float fontPixelSize() const { return lockedProperty(m_font.pixelSize); }
    void setFontPixelSize(float size);
    // Point size is not stored. It is worked out from the pixel size and the document's resolution
    // on each read, which is why both properties share fontSizeChanged.
    float fontPointSize() const { return ItemFontFields::pointsFromPixels(fontPixelSize(), documentDpi()); }
    // Converts and then goes through the pixel setter, so there is a single place that stores the
    // size.
    void setFontPointSize(float size) { setFontPixelSize(ItemFontFields::pixelsFromPoints(size, documentDpi())); }
    HintingMode hintingMode() const { return lockedProperty(m_font.hintingMode); }
    void setHintingMode(HintingMode mode);
    float borderWidth() const { return lockedProperty(m_borderWidth); }
    void setBorderWidth(float width);
    uint numColumns() const { return lockedProperty(m_numColumns); }
    void setNumColumns(uint columns);
    uint numRows() const { return lockedProperty(m_numRows); }
    void setNumRows(uint rows);
    QList<QString> visibleColumns() const { return lockedProperty(m_visibleColumns); }
    void setVisibleColumns(const QList<QString> &columns);
    QString cellTitleColumn() const { return lockedProperty(m_cellTitleColumn); }
    void setCellTitleColumn(const QString &column);
    bool isReferencingItem() const { return !referencedItem().isNull(); }
    BaseItemReferenceSP referencedItem() const { return lockedProperty(m_referencedItem); }
    // The temporary shared pointer is gone when this returns, so the raw pointer lives no longer
    // than the other holders of the reference. Code that keeps it should take referencedItem()
    // instead.
    BaseItemReference *referencedItemPtr() const { return referencedItem().data(); }
    // Both setters end in the raw pointer version. The caller's shared pointer keeps the reference
    // alive during the call.
    void setReferencedItem(const BaseItemReferenceSP &reference) { setReferencedItemPtr(reference.data()); }
    void setReferencedItemPtr(BaseItemReference *reference);
    uint maxWrapLines() const { return lockedProperty(m_maxWrapLines); }
    void setMaxWrapLines(uint lines);
    TextItem::WrapMode wordWrap() const { return lockedProperty(m_wordWrap); }
    void setWordWrap(TextItem::WrapMode mode);
    QString wordWrapString() const;
    void setWordWrapString(const QString &text);
    bool elideEnabled() const { return lockedProperty(m_elideEnabled); }
    void setElideEnabled(bool enabled);

signals:
    void tableModeChanged();
    void fontFamilyChanged();
    void fontSizeChanged();
    void hintingModeChanged();
    void borderWidthChanged();
    void numColumnsChanged();
    void numRowsChanged();
    void visibleColumnsChanged();
    void cellTitleColumnChanged();
    void referencedItemChanged();
    // Notifies no property of this class, unlike referencedItemChanged, which three properties
    // use.
    void referencedItemContentChanged();
    void maxWrapLinesChanged();
    void wordWrapChanged();
    void elideEnabledChanged();

protected:
    // Takes the target document as well, since a copy may belong to another document than its
    // source.
    TableItem(const TableItem &other, Document *document);

private:
    void registerDependentProperties();
    int documentDpi() const { return ItemFontFields::documentDpi(owningDocument()); }

    TableMode m_tableMode = TableMode_Table;
    // Holds the family, the pixel size and the hinting mode that the font getters above read under
    // the lock.
    ItemFontFields m_font;
    float m_borderWidth = 1.f;
    uint m_numColumns = 0;
    uint m_numRows = 0;
    QList<QString> m_visibleColumns;
    QString m_cellTitleColumn;
    BaseItemReferenceSP m_referencedItem;
    uint m_maxWrapLines = kDefaultMaxWrapLines;
    TextItem::WrapMode m_wordWrap = TextItem::WrapModeOff;
    bool m_elideEnabled = true;
};

// Belongs to one item and one variation, both given at construction. Its colour and reference
// properties have no setters, so QML can read and watch them but not write them.
class TableItemState : public RenderedCachedItemState
{
    Q_OBJECT
    Q_PROPERTY(QColor effectiveFontColor READ effectiveFontColor NOTIFY effectiveFontColorChanged)
    Q_PROPERTY(QColor effectiveBorderColor READ effectiveBorderColor NOTIFY effectiveBorderColorChanged)
    Q_PROPERTY(bool isReferencingItem READ isReferencingItem NOTIFY referencedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItemReferenceSP referencedItem READ referencedItem NOTIFY referencedItemChanged)
    Q_PROPERTY(
        Hueloom::Canvas::BaseItemReference *referencedItemPtr READ referencedItemPtr NOTIFY referencedItemChanged)

public:
    // The layout of one drawing, hit test or measurement.
    struct RenderParams
    {
        // Plain values throughout, with no pointer to the table, so the painting helpers do not
        // depend on the table staying alive or unchanged.
        int layoutMode = 0;
        int recordCount = 0;
        int layoutColumns = 0;
        int layoutRows = 0;
        QRectF drawRect;
        float lineWidth = 0.f;
        // Cell sizes start negative, which no real cell can have, so a size not yet worked out
        // differs from a cell of zero size.
        double cellWidth = -1.0;
        double cellHeight = -1.0;
        QStringList shownColumns;
        QStringList tableColumnNames;
        QList<QStringList> tableRecords;
        bool hasTitle = false;
        // Starts at -1 because 0 is a valid column index; the same holds for colorColumn below.
        int titleColumn = -1;
        int titleHeight = 0;
        QList<int> columnIndices;
        bool titleHoldsColor = false;
        QSet<int> colorColumns;
        int colorColumn = -1;
        QFont font;
        QFont titleFont;
        int textFlags = 0;
        int textWrapMode = 0;
        int maxWrapLines = 0;
        bool elideEnabled = true;
    };

    TableItemState(TableItem *item, Variation *variation);
    // The copy gets its own item and variation, so a state can be duplicated into another item or
    // another variation.
    TableItemState(const TableItemState &other, TableItem *item, Variation *variation);
    ~TableItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    TableItem *owningItem() const override;
    AssetSP asset() const override;
    bool isAssetEditable() const override;
    // A table counts as valid even with no asset and no reference. The text item's state, by
    // contrast, asks its base class when it references nothing.
    bool isItemValid() const override { return true; }
    QSize localTextureSize() const override;
    QSize optimalSize() const override;
    bool isPremultipliedByAlpha() const override;
    Hueloom::Swatch *getSwatchAtPosition(const QVector2D &itemPos) override;
    void renderTexture(QPainter &painter, const QSize &texSize, OutputQuality quality) override;
    OpenGL::Texture texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality) override;

    // Read through the lock, like the getters of the item, so a reader on another thread gets a
    // whole colour.
    QColor effectiveFontColor() const { return lockedProperty(m_effectiveFontColor); }
    QColor effectiveBorderColor() const { return lockedProperty(m_effectiveBorderColor); }
    bool isReferencingItem() const { return !referencedItem().isNull(); }
    BaseItemReferenceSP referencedItem() const { return lockedProperty(m_referencedItem); }
    BaseItemReference *referencedItemPtr() const { return referencedItem().data(); }

    Q_INVOKABLE bool isBorder(int x, int y) const;
    Q_INVOKABLE QPoint cellAtPosition(float x, float y) const;
    Q_INVOKABLE QRectF cellRect(int columnIdx, int rowIdx) const;

    static bool doesColumnHoldColor(const QString &name);
    // Fills the caller's structure from the table and rectangle passed in. The table is a raw
    // pointer, so the caller must hold it for the length of the call.
    void fillRenderParams(RenderParams &params, const Table *table, const QRectF &rect) const;

signals:
    void effectiveFontColorChanged();
    void effectiveBorderColorChanged();
    void referencedItemChanged();

protected:
    void colorChanged(uint assignmentPoint) override;

protected slots:
    void requestRepaint() override;

private slots:
    void onReferencedItemChanged();
    void onReferencedTableChanged();

private:
    void makeConnections();
    TableSP currentTable() const;
    void renderTable(QPainter &painter, const RenderParams &params) const;
    void renderGrid(QPainter &painter, const RenderParams &params) const;
    void drawLines(QPainter &painter, const RenderParams &params, double titleOffset) const;
    // Field heights of the shown columns over the records of one grid row.
    QList<double> fieldHeights(const RenderParams &params, int firstRecord, int lastRecord) const;

    // Does not own the item and turns null once the item is destroyed, so owningItem() has to be
    // checked before use.
    QPointer<TableItem> m_owningItem;
    QColor m_effectiveFontColor;
    QColor m_effectiveBorderColor;
    // Kept apart from the reference in the item, so each state can hold one of its own.
    BaseItemReferenceSP m_referencedItem;
    // Mutable so that const methods can fill it when first needed. The flag below starts false and
    // separates a table not read yet from one that was read and turned out null.
    mutable TableSP m_referencedTable;
    mutable bool m_referencedTableRead = false;
    mutable bool m_optimalSizeDirty = true;
    // Negative sides make this an invalid QSize until a real one is stored. The dirty flag starts
    // true for the same reason.
    mutable QSize m_cachedOptimalSize{-1, -1};
};

using TableItemSP = ObjectPointer<TableItem>;
using TableItemStateSP = ObjectPointer<TableItemState>;

} // namespace Canvas
} // namespace Hueloom

// Lets the pointer travel in a QVariant. The macro specialises a global Qt template, so it must
// stand outside the namespaces and use the full name.
Q_DECLARE_METATYPE(Hueloom::Canvas::TableItemSP)
