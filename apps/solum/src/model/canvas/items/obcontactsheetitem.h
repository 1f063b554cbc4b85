/*
 * Splits a grid of variation previews into an item with the settings and a state object that
 * createState makes for a given variation. The item keeps the grid, font, border and name settings
 * in one place, while a state has its own resolved colours and its own pointers to the referenced
 * item and sheet. Drawing geometry is kept in neither: fillRenderParams writes it into a
 * RenderParams for a given size, and cellAt reads such a layout to turn a point into a column, a
 * row and a position in the cell. The property getters of both classes read their fields through
 * lockedProperty, so callers take no lock of their own for a single value.
 */
#pragma once

#include "model/canvas/items/obitemfontfields.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/obvariation.h"

#include <QFont>
#include <QFontMetrics>

namespace Hueloom {
namespace Canvas {

// Shows one other item (usually a whole sheet) once per visible variation of
// that item's sheet, as a grid of equal cells with optional frames and names.
class ContactSheetItem : public RenderedItem
{
    Q_OBJECT
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(float fontPixelSize READ fontPixelSize WRITE setFontPixelSize NOTIFY fontSizeChanged)
    Q_PROPERTY(float fontPointSize READ fontPointSize WRITE setFontPointSize NOTIFY fontSizeChanged)
    Q_PROPERTY(Hueloom::Canvas::RenderedItem::HintingMode hintingMode READ hintingMode WRITE setHintingMode NOTIFY
                   hintingModeChanged)
    Q_PROPERTY(float borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(int referencedItemId READ referencedItemId WRITE setReferencedItemId NOTIFY referencedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItem *referencedItem READ referencedItemPtr WRITE setReferencedItem NOTIFY
                   referencedItemChanged)
    Q_PROPERTY(bool cropToAlpha READ cropToAlpha WRITE setCropToAlpha NOTIFY cropToAlphaChanged)
    Q_PROPERTY(uint numColumns READ numColumns WRITE setNumColumns NOTIFY numColumnsChanged)
    Q_PROPERTY(uint numRows READ numRows WRITE setNumRows NOTIFY numRowsChanged)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(NamePlacement namePlacement READ namePlacement WRITE setNamePlacement NOTIFY namePlacementChanged)

public:
    enum NamePlacement
    {
        HideName = 0,
        ShowNameAbove = 1,
        ShowNameBelow = 2
    };
    // Has to come after the enum's definition. It registers the names with Qt's meta-object
    // system, so QML and QVariant conversions can work with ShowNameAbove instead of a bare 1.
    Q_ENUM(NamePlacement)

    static const char *const kDefaultFontFamily;
    // In points, whereas the stored m_font.pixelSize is in pixels, so this value needs converting
    // with the document's DPI before it can go into that field.
    static constexpr float kDefaultFontPointSize = 12.f;

    explicit ContactSheetItem(Document *document);
    ~ContactSheetItem() override;

    ObjectState *createState(Variation *owningVariation) override;
    ContactSheetItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;

    QString fontFamily() const { return lockedProperty(m_font.family); }
    void setFontFamily(const QString &family);
    float fontPixelSize() const { return lockedProperty(m_font.pixelSize); }
    void setFontPixelSize(float size);
    // Computed on each read, because only the pixel size is stored. The result depends on the
    // document's DPI, so one stored pixel size can read as different point sizes in documents with
    // different DPI.
    float fontPointSize() const { return ItemFontFields::pointsFromPixels(fontPixelSize(), documentDpi()); }
    // Converts first and then goes through setFontPixelSize, so both units share a single write
    // path and can't drift apart.
    void setFontPointSize(float size) { setFontPixelSize(ItemFontFields::pixelsFromPoints(size, documentDpi())); }
    HintingMode hintingMode() const { return lockedProperty(m_font.hintingMode); }
    void setHintingMode(HintingMode mode);
    float borderWidth() const { return lockedProperty(m_borderWidth); }
    void setBorderWidth(float width);
    int referencedItemId() const { return lockedProperty(m_referencedItemId); }
    void setReferencedItemId(int id);
    ObjectPointer<BaseItem> referencedItem() const { return lockedProperty(m_referencedItem); }
    // Exists because the referencedItem property is declared with a raw BaseItem pointer. The
    // temporary ObjectPointer is gone when this returns, so the result holds no reference of its
    // own; code that keeps the item should call referencedItem() instead.
    BaseItem *referencedItemPtr() const { return referencedItem().data(); }
    void setReferencedItem(BaseItem *item);
    bool cropToAlpha() const { return lockedProperty(m_cropToAlpha); }
    void setCropToAlpha(bool crop);
    uint numColumns() const { return lockedProperty(m_numColumns); }
    void setNumColumns(uint columns);
    uint numRows() const { return lockedProperty(m_numRows); }
    void setNumRows(uint rows);
    // The field is a float but the property is an int, so the cast drops any fraction: a stored
    // 10.7 would read as 10.
    int spacing() const { return int(lockedProperty(m_spacing)); }
    void setSpacing(int spacing);
    NamePlacement namePlacement() const { return lockedProperty(m_namePlacement); }
    void setNamePlacement(NamePlacement placement);

signals:
    void fontFamilyChanged();
    // Notifies for both the pixel and the point size property, since they are two views of one
    // stored value.
    void fontSizeChanged();
    void hintingModeChanged();
    void borderWidthChanged();
    // Serves the id and the pointer property alike and carries no argument, so a receiver has to
    // read the new reference back from the item.
    void referencedItemChanged();
    void cropToAlphaChanged();
    void numColumnsChanged();
    void numRowsChanged();
    void spacingChanged();
    void namePlacementChanged();

protected:
    // Protected, so outside code copies an item through clone() and names the document that will
    // own the copy.
    ContactSheetItem(const ContactSheetItem &other, Document *document);

private slots:
    void onParentChanged();
    void onObjectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                       int newIndex);

private:
    bool canReferenceItem(BaseItem *item) const;
    int documentDpi() const { return ItemFontFields::documentDpi(owningDocument()); }
    void makeConnections();

    ItemFontFields m_font;
    float m_borderWidth = 1.f;
    // A new item starts with id -1 and a null pointer. These two fields describe the same
    // reference in two forms and have to be changed together.
    int m_referencedItemId = -1;
    ObjectPointer<BaseItem> m_referencedItem;
    bool m_cropToAlpha = true;
    uint m_numColumns = 0;
    uint m_numRows = 0;
    float m_spacing = 10.f;
    NamePlacement m_namePlacement = HideName;
};

// Needs the full definition of ContactSheetItem above it, because RenderParams uses its nested
// NamePlacement and owningItem() narrows its return type to it.
class ContactSheetItemState : public RenderedCachedItemState
{
    Q_OBJECT
    Q_PROPERTY(QColor effectiveFontColor READ effectiveFontColor NOTIFY effectiveFontColorChanged)
    Q_PROPERTY(QColor effectiveBorderColor READ effectiveBorderColor NOTIFY effectiveBorderColorChanged)
    Q_PROPERTY(QColor effectiveBackColor READ effectiveBackColor NOTIFY effectiveBackColorChanged)

public:
    // The layout of one drawing or hit test.
    struct RenderParams
    {
        // The layout has its own copy of the pointer and of the variation list, so later changes
        // to the state's members don't alter a layout that is already filled.
        ObjectPointer<BaseItem> referencedItem;
        QList<VariationSP> variations;
        bool cropToAlpha = true;
        float borderWidth = 0.f;
        QFont font;
        // QFontMetrics has no default constructor, hence the placeholder font. Metrics are a
        // snapshot of the font they were built from, so they must be assigned again whenever the
        // font field changes.
        QFontMetrics fontMetrics{QFont()};
        float lineSpacing = 0.f;
        float gapX = 0.f;
        float gapY = 0.f;
        float originX = 0.f;
        float originY = 0.f;
        // Signed, while the item's numColumns and numRows are unsigned, so filling them involves a
        // conversion. Signed counts compare directly with the int column and row that cellAt
        // returns.
        int columns = 0;
        int rows = 0;
        // Sizes start at -1, which no real extent can have, so an unfilled layout can be told from
        // one with zero size.
        double width = -1.0;
        double height = -1.0;
        float scale = 0.f;
        double boxWidth = -1.0;
        double boxHeight = -1.0;
        double cellWidth = -1.0;
        double cellHeight = -1.0;
        ContactSheetItem::NamePlacement namePlacement = ContactSheetItem::HideName;

        // The image rectangle of cell k.
        QRectF imageRect(int k) const;
    };

    ContactSheetItemState(ContactSheetItem *item, Variation *variation);
    ContactSheetItemState(const ContactSheetItemState &other, ContactSheetItem *item, Variation *variation);
    ~ContactSheetItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    ContactSheetItem *owningItem() const override;
    // Looks at the state's own pointer and not the item's, so a new reference counts here only
    // once the state has taken it over. With no referenced item the state is invalid.
    bool isItemValid() const override { return !lockedProperty(m_referencedItem).isNull(); }
    QSize localTextureSize() const override;
    QSize optimalSize() const override;
    bool isPremultipliedByAlpha() const override;
    Hueloom::Swatch *getSwatchAtPosition(const QVector2D &itemPos) override;
    OpenGL::Texture texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality) override;
    bool renderTextureGL(OpenGL::FramebufferObject &target, const QMatrix4x4 &matrix, const QSize &size,
                         OutputQuality quality) override;
    bool renderWithQPainter() const override { return false; }

    QColor effectiveFontColor() const { return lockedProperty(m_fontColor); }
    QColor effectiveBorderColor() const { return lockedProperty(m_borderColor); }
    QColor effectiveBackColor() const { return lockedProperty(m_backColor); }

    // Type names are spelled out with their namespaces in the invokable methods because moc
    // records them as text, and QML and string-based lookups match that text.
    Q_INVOKABLE Hueloom::Canvas::VariationSP variationAtPosition(float x, float y) const;
    Q_INVOKABLE Hueloom::Canvas::VariationSP variationTextAtPosition(float x, float y) const;
    Q_INVOKABLE QRectF variationRect(Hueloom::Canvas::Variation *variation) const;

    // Const: the result goes only into params and the bool, so the state itself caches no layout.
    bool fillRenderParams(RenderParams &params, const QSize &size) const;

signals:
    void effectiveFontColorChanged();
    void effectiveBorderColorChanged();
    void effectiveBackColorChanged();

protected:
    void colorChanged(uint assignmentPoint) override;

private slots:
    void onReferencedItemChanged();
    void onSheetObjectChanged(Hueloom::Object *object, const QString &propertyName);

private:
    void makeConnections();
    QList<VariationSP> visibleVariations() const;
    QRectF contentBox(BaseItemState *state, bool cropToAlpha) const;
    // The cell (column, row) and the position inside it, or false.
    bool cellAt(const RenderParams &params, float x, float y, int &column, int &row, float &u, float &v) const;

    // A QPointer turns null by itself when the item is destroyed, so code reading it has to allow
    // for null.
    QPointer<ContactSheetItem> m_owningItem;
    // The three colours are invalid QColors until they are first assigned, and their getters
    // return them as they are without computing anything.
    QColor m_fontColor;
    QColor m_borderColor;
    QColor m_backColor;
    ObjectPointer<BaseItem> m_referencedItem;
    ObjectPointer<SheetItem> m_referencedSheet;
};

using ContactSheetItemSP = ObjectPointer<ContactSheetItem>;
using ContactSheetItemStateSP = ObjectPointer<ContactSheetItemState>;

} // namespace Canvas
} // namespace Hueloom

// Must stand at global scope, outside the namespaces, and lets the pointer type be stored in a
// QVariant.
Q_DECLARE_METATYPE(Hueloom::Canvas::ContactSheetItemSP)
