/*
 * Declares a text item that keeps the settings of a text and a state, built for an item and a
 * variation, that measures and paints it. The item holds the reference, wrapping, alignment, table
 * cell and font fields. The state holds what is derived from them: the effective font and colour,
 * a layout document, cached markup and the measured size. The state also has its own handle to the
 * referenced item, so the two handles have to be kept in step whenever the reference changes.
 */
#pragma once

#include "model/canvas/items/obitemfontfields.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/obbaseitemreference.h"

#include <QFont>
#include <QStringList>
#include <QTextDocument>

namespace Hueloom {
namespace Canvas {

// Rich text on a sheet: typed into a text asset, taken from one cell of a
// table, or following a property of another item.
class TextItem : public RenderedItem
{
    Q_OBJECT
    Q_PROPERTY(bool isReferencingItem READ isReferencingItem NOTIFY referencedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItemReferenceSP referencedItem READ referencedItem WRITE setReferencedItem NOTIFY
                   referencedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItemReference *referencedItemPtr READ referencedItemPtr WRITE setReferencedItemPtr
                   NOTIFY referencedItemChanged)
    Q_PROPERTY(int numbersPrecision READ numbersPrecision WRITE setNumbersPrecision NOTIFY numbersPrecisionChanged)
    Q_PROPERTY(bool hideFileExtension READ hideFileExtension WRITE setHideFileExtension NOTIFY hideFileExtensionChanged)
    Q_PROPERTY(bool fitContent READ fitContent WRITE setFitContent NOTIFY fitContentChanged)
    Q_PROPERTY(WrapMode wordWrap READ wordWrap WRITE setWordWrap NOTIFY wordWrapChanged)
    Q_PROPERTY(float textLeading READ textLeading WRITE setTextLeading NOTIFY textLeadingChanged)
    Q_PROPERTY(TextAlignMode textAlign READ textAlign WRITE setTextAlign NOTIFY textAlignChanged)
    Q_PROPERTY(QFont effectiveFont READ effectiveFont NOTIFY fontChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QString effectiveFontFamily READ effectiveFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QStringList availableStyles READ availableStyles NOTIFY fontFamilyChanged)
    Q_PROPERTY(float fontPixelSize READ fontPixelSize WRITE setFontPixelSize NOTIFY fontSizeChanged)
    Q_PROPERTY(float fontPointSize READ fontPointSize WRITE setFontPointSize NOTIFY fontSizeChanged)
    Q_PROPERTY(int fontStyle READ fontStyle WRITE setFontStyle NOTIFY fontStyleChanged)
    Q_PROPERTY(bool fontItalic READ fontItalic WRITE setFontItalic NOTIFY fontStyleChanged)
    Q_PROPERTY(int fontStretch READ fontStretch WRITE setFontStretch NOTIFY fontStretchChanged)
    Q_PROPERTY(int fontWeight READ fontWeight WRITE setFontWeight NOTIFY fontWeightChanged)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold NOTIFY fontWeightChanged)
    Q_PROPERTY(bool fontUnderline READ fontUnderline WRITE setFontUnderline NOTIFY fontUnderlineChanged)
    Q_PROPERTY(float fontTracking READ fontTracking WRITE setFontTracking NOTIFY fontTrackingChanged)
    Q_PROPERTY(Hueloom::Canvas::RenderedItem::HintingMode hintingMode READ hintingMode WRITE setHintingMode NOTIFY
                   hintingModeChanged)
    Q_PROPERTY(int tableRow READ tableRow WRITE setTableRow NOTIFY tableRowChanged)
    Q_PROPERTY(int tableColumn READ tableColumn WRITE setTableColumn NOTIFY tableColumnChanged)

public:
    enum WrapMode
    {
        WrapModeOff = 0,
        WrapModeCharacter = 1,
        WrapModeWord = 2
    };
    // Has to follow the enum it names. It puts the value names in the meta-object, so that the
    // property system and QML can use them.
    Q_ENUM(WrapMode)

    enum TextAlignMode
    {
        TextAlignLeft = 0,
        TextAlignCenter = 1,
        TextAlignRight = 2,
        TextAlignJustify = 3
    };
    Q_ENUM(TextAlignMode)

    static const char *const kDefaultFontFamily;
    // In points, while the font field stores pixels: convert it with the document's resolution, as
    // setFontPointSize() does, before it goes into the field.
    static constexpr float kDefaultFontPointSize = 12.f;
    static const char *const kDefaultText;

    explicit TextItem(Document *document);
    ~TextItem() override;

    ObjectState *createState(Variation *owningVariation) override;
    TextItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;
    AssetSP createSampleAsset() const override;

    // Derived from the handle, with no flag of its own, so the two can't disagree. The same signal
    // announces both.
    bool isReferencingItem() const { return !referencedItem().isNull(); }
    // The inline getters of stored fields read them through lockedProperty() and not from the
    // member directly; a new getter should do the same.
    BaseItemReferenceSP referencedItem() const { return lockedProperty(m_referencedItem); }
    // The handle it reads from is a temporary that is gone once the call returns, so the caller
    // gets a bare pointer with no share in ownership. Code that keeps the reference should hold
    // referencedItem() instead.
    BaseItemReference *referencedItemPtr() const { return referencedItem().data(); }
    // Both ways to set the reference end in setReferencedItemPtr(), so a change to how it is
    // stored or announced belongs there.
    void setReferencedItem(const BaseItemReferenceSP &reference) { setReferencedItemPtr(reference.data()); }
    void setReferencedItemPtr(BaseItemReference *reference);

    int numbersPrecision() const { return lockedProperty(m_numbersPrecision); }
    void setNumbersPrecision(int precision);
    bool hideFileExtension() const { return lockedProperty(m_hideFileExtension); }
    void setHideFileExtension(bool hide);
    bool fitContent() const { return lockedProperty(m_fitContent); }
    void setFitContent(bool fit);
    WrapMode wordWrap() const { return lockedProperty(m_wordWrap); }
    void setWordWrap(WrapMode mode);
    float textLeading() const { return lockedProperty(m_textLeading); }
    void setTextLeading(float leading);
    TextAlignMode textAlign() const { return lockedProperty(m_textAlign); }
    void setTextAlign(TextAlignMode align);

    QFont effectiveFont() const;
    // The name as stored, which says nothing about whether such a font is installed.
    // effectiveFontFamily() is the separate query for the family in effect.
    QString fontFamily() const { return lockedProperty(m_font.family); }
    void setFontFamily(const QString &family);
    QString effectiveFontFamily() const;
    QStringList availableStyles() const;
    float fontPixelSize() const { return lockedProperty(m_font.pixelSize); }
    void setFontPixelSize(float size);
    // Points are never stored. They are worked out from the pixel size at the document's current
    // resolution, so the same stored size reads as another number of points once that resolution
    // changes.
    float fontPointSize() const { return ItemFontFields::pointsFromPixels(fontPixelSize(), documentDpi()); }
    void setFontPointSize(float size) { setFontPixelSize(ItemFontFields::pixelsFromPoints(size, documentDpi())); }
    int fontStyle() const { return lockedProperty(m_font.style); }
    void setFontStyle(int style);
    // Any style other than 0 counts as italic, but the setter writes only 0 or 1. A style of 2
    // reads as true, and writing that true back stores 1, so a round trip through the bool can
    // lose the exact style.
    bool fontItalic() const { return fontStyle() != 0; }
    void setFontItalic(bool italic) { setFontStyle(italic ? 1 : 0); }
    int fontStretch() const { return lockedProperty(m_font.stretch); }
    void setFontStretch(int stretch);
    int fontWeight() const { return lockedProperty(m_font.weight); }
    void setFontWeight(int weight);
    // The limit itself is not bold: 57 gives false and 58 gives true. The setter knows two weights
    // only, so turning bold off on a weight of 63 stores 50, and turning it on again stores 75 and
    // not the former 63.
    bool fontBold() const { return fontWeight() > 57; }
    void setFontBold(bool bold) { setFontWeight(bold ? 75 : 50); }
    bool fontUnderline() const { return lockedProperty(m_font.underline); }
    void setFontUnderline(bool underline);
    float fontTracking() const { return lockedProperty(m_font.tracking); }
    void setFontTracking(float tracking);
    HintingMode hintingMode() const { return lockedProperty(m_font.hintingMode); }
    void setHintingMode(HintingMode mode);
    int tableRow() const { return lockedProperty(m_tableRow); }
    // Row and column are set one at a time. Going from cell 0,0 to 3,2 with the row first passes
    // through 3,0, so code that reacts to either signal must cope with the cell in between.
    void setTableRow(int row);
    int tableColumn() const { return lockedProperty(m_tableColumn); }
    void setTableColumn(int column);

    static QString wordWrapToString(WrapMode mode);
    // Being static, it has no current mode to keep, so the caller supplies the fallback.
    static WrapMode wordWrapFromString(const QString &text, WrapMode fallback);
    QString wordWrapString() const;
    void setWordWrapString(const QString &text);
    QString textAlignString() const;
    // Returns a result, unlike setWordWrapString(), whose callers have to read the mode back to
    // learn what was stored.
    bool setTextAlignString(const QString &text);

signals:
    void referencedItemChanged();
    void referencedItemContentChanged();
    void numbersPrecisionChanged();
    void hideFileExtensionChanged();
    void fitContentChanged();
    void wordWrapChanged();
    void textLeadingChanged();
    void textAlignChanged();
    // The notifier of effectiveFont, while the signals below it belong to single font fields.
    // Changing a field that affects the effective font needs both signals, or bindings to
    // effectiveFont keep the old value.
    void fontChanged();
    void fontFamilyChanged();
    void fontSizeChanged();
    void fontStyleChanged();
    void fontStretchChanged();
    void fontWeightChanged();
    void fontUnderlineChanged();
    void fontTrackingChanged();
    void hintingModeChanged();
    void tableRowChanged();
    void tableColumnChanged();

protected:
    // Copies for a given document, which a plain copy constructor could not receive. A field added
    // below must be handled here too: one that the constructor leaves out silently takes its
    // default, so a precision of 5 would become 2 in the copy.
    TextItem(const TextItem &other, Document *document);

private:
    void makeConnections();
    int documentDpi() const { return ItemFontFields::documentDpi(owningDocument()); }

    BaseItemReferenceSP m_referencedItem;
    int m_numbersPrecision = 2;
    bool m_hideFileExtension = false;
    bool m_fitContent = false;
    WrapMode m_wordWrap = WrapModeWord;
    float m_textLeading = 1.f;
    TextAlignMode m_textAlign = TextAlignLeft;
    TextFontFields m_font;
    int m_tableRow = 0;
    int m_tableColumn = 0;
};

// Works out and paints the text of one item for one variation. Its properties for the reference
// and the effective colour are read-only; only the raw text can be written through it.
class TextItemState : public RenderedCachedItemState
{
    Q_OBJECT
    Q_PROPERTY(bool isReferencingItem READ isReferencingItem NOTIFY referencedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItemReferenceSP referencedItem READ referencedItem NOTIFY referencedItemChanged)
    Q_PROPERTY(
        Hueloom::Canvas::BaseItemReference *referencedItemPtr READ referencedItemPtr NOTIFY referencedItemChanged)
    Q_PROPERTY(QColor effectiveFontColor READ effectiveFontColor NOTIFY effectiveFontColorChanged)
    Q_PROPERTY(QString rawText READ rawText WRITE setRawText NOTIFY rawTextChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY rawTextChanged)
    Q_PROPERTY(QString htmlText READ htmlText NOTIFY rawTextChanged)

public:
    TextItemState(TextItem *item, Variation *variation);
    // The layout document can't be copied, as QTextDocument is a QObject, so the new state starts
    // with its own. Other members not copied here start from their defaults, which for the
    // measured size means not valid.
    TextItemState(const TextItemState &other, TextItem *item, Variation *variation);
    ~TextItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    TextItem *owningItem() const override;
    bool isItemValid() const override;
    QSizeF size() const override;
    QSize localTextureSize() const override;
    QSize optimalSize() const override;
    bool isPremultipliedByAlpha() const override;
    Hueloom::Swatch *getSwatchAtPosition(const QVector2D &itemPos) override;
    void renderTexture(QPainter &painter, const QSize &texSize, OutputQuality quality) override;

    bool isReferencingItem() const { return !referencedItem().isNull(); }
    BaseItemReferenceSP referencedItem() const { return lockedProperty(m_referencedItem); }
    BaseItemReference *referencedItemPtr() const { return referencedItem().data(); }
    QColor effectiveFontColor() const { return lockedProperty(m_effectiveFontColor); }
    // Can be smaller than the font set on the item, since its size is bounded for layout. Measure
    // and paint with the same one, or the text won't fit the size measured for it.
    QFont effectiveFont() const { return lockedProperty(m_effectiveFont); }

    QString rawText() const;
    QString plainText() const;
    // The property reads this without an argument, so bindings never ask for the placeholder; a
    // caller that wants one for a blank text must pass true.
    QString htmlText(bool placeholderIfBlank = false) const;
    void setRawText(const QString &text);

    // Works on a document handed in by the caller, which it may change. A const method can't lay
    // out m_layoutDocument, because that member is const there as well.
    QSize optimalSize(QTextDocument &document) const;
    QSize calculateTextSize(QTextDocument &document, int maxWidth) const;
    // The result is a float, but calculateTextSize() takes whole numbers. Passed on directly, 99.8
    // becomes 99, and a line that just fitted may then wrap.
    float calculateMaxWidth(float anchorX, float direction) const;
    void applyStyle(QTextDocument &document) const;
    float leadingFixup() const;

signals:
    void referencedItemChanged();
    void effectiveFontColorChanged();
    // Announces rawText, plainText and htmlText together, so it is due whenever any of the three
    // changes, not only after setRawText().
    void rawTextChanged();
    void styleSheetChanged();

protected:
    void colorChanged(uint assignmentPoint) override;
    void onOwnerLocalTransformChange() override;
    void onStateLocalTransformChange() override;
    void onParentTransformChanged(Hueloom::Canvas::BaseItem *parent) override;

private slots:
    void onStyleChanged();
    void onItemParentChanged();
    void onReferencedItemChanged();
    void onTextChanged();
    void measureText();

private:
    void makeConnections();
    float effectiveLeading() const;
    // The pixel size the text can be laid out at in bounded time: the font's
    // own, or a smaller one for a text that would grow too tall.
    int layoutSafePixelSize(const QString &html, QFont font) const;
    // The item's font, at a size its text can be laid out at.
    void boundEffectiveFont(const QString &html);
    // The proportional line height on every block: stock Qt's text option
    // carries none.
    void applyLineHeight(QTextDocument &document) const;
    QString sourceText(bool plain) const;
    // The shift of a fit-content text whose alignment keeps its centre or
    // right edge in place.
    float alignmentShift() const;

    // Turns null by itself when the item is destroyed, and doesn't keep the item alive, so test it
    // before use.
    QPointer<TextItem> m_owningItem;
    BaseItemReferenceSP m_referencedItem;
    // A QObject held by value, destroyed along with the state. Don't give it a Qt parent, which
    // could try to delete it as well.
    QTextDocument m_layoutDocument;
    QString m_htmlCache;
    QFont m_effectiveFont;
    QColor m_effectiveFontColor;
    bool m_isMeasuring = false;
    // Negative sides make the size invalid to QSize::isValid(), which sets it apart from a
    // measured size of 0 by 0, which is valid. isEmpty() is true for both and can't tell them
    // apart.
    QSize m_measuredSize{-1, -1};
    int m_lineSpacing = 0;
};

using TextItemSP = ObjectPointer<TextItem>;
using TextItemStateSP = ObjectPointer<TextItemState>;

} // namespace Canvas
} // namespace Hueloom

// Lets the item handle be stored in a QVariant. It has to stand outside the namespaces and use the
// full name, since the macro specialises a template in Qt's own scope.
Q_DECLARE_METATYPE(Hueloom::Canvas::TextItemSP)
