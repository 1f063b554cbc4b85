/*
 * Stores the settings of a text item and, for each variation, lays its text out, measures it and
 * draws it. The source is the value of a referenced item, a text asset or one table cell. Changes
 * to any of these meet in rawTextChanged, which rebuilds the html in a QTextDocument, measures it
 * and asks for a repaint; style changes take a shorter path over the same document. The
 * connections are direct, so a setter returns after the whole chain has run. The document, font
 * and measured size are guarded by the state's mutex, which is taken again in nested calls and so
 * has to be re-entrant.
 */
#include "model/canvas/items/obtextitem.h"

#include "model/base/ObjectMutex.h"
#include "model/base/Table.h"
#include "model/base/Text.h"
#include "model/canvas/items/obdrawnfontsize.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obvaluetotext.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/obtextengine.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

// Qt lays text out in 26.6 fixed point: wider pages overflow it.
const double kMaxPageWidth = 1000000.0;
// Qt's document layout stalls for minutes once a text grows taller than the
// fixed-point height of its page (2^23 pixels): such a text is drawn at a
// smaller size instead.
const double kMaxLaidOutHeight = 8000000.0;
// The balanced wrap search lays out at most about this many characters in
// all: a wide, long text is searched in coarser steps than ten pixels.
const double kWrapSearchBudget = 400000.0;
// Keeps the search useful on long texts. 1,000 characters allow 400 steps, while 50,000 would
// allow just 8 and are raised to 20.
const double kMinWrapSearchSteps = 20.0;
// The narrowest page the balanced wrap search lays out at.
const double kNarrowestSearchPage = 10.0;

// How tall the text can be at most when laid out at this width: the lines
// of each paragraph as Qt breaks them, each at its full line height.
double laidOutHeightBound(const QString &plain, const QFont &font, const QTextOption &option, double width,
                          double leading)
{
    // Leading below 1 is counted as 1, so the result stays an upper bound for tightly set text.
    const double line = QFontMetricsF(font).lineSpacing() * std::max(1.0, leading);
    // Plain text may carry Unicode separators instead of newlines. Each of them starts a new line,
    // so all are made one character before splitting.
    QString text = plain;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    double lines = 0.0;
    for (const QString &paragraph : paragraphs) {
        // An unwrapped paragraph is one line at any width, and an empty one still takes up a line.
        if (option.wrapMode() == QTextOption::NoWrap || paragraph.isEmpty()) {
            lines += 1.0;
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine next = layout.createLine(); next.isValid(); next = layout.createLine()) {
            // The width must be set before the next createLine(), because it decides where this
            // line ends and the next one starts.
            next.setLineWidth(width);
            lines += 1.0;
        }
        layout.endLayout();
        // Past the limit the exact height no longer matters. The value returned is then lower than
        // the full height but still above the limit, which is enough for the caller to try a
        // smaller size.
        if (lines * line > kMaxLaidOutHeight)
            break;
    }
    return lines * line;
}

bool isNaN(float value)
{
    return std::isnan(value);
}

} // namespace

const char *const TextItem::kDefaultFontFamily = ItemFontFields::kDefaultFamily;
// Serves also as the placeholder that htmlText() shows for a blank text.
const char *const TextItem::kDefaultText = "Text";

TextItem::TextItem(Document *document)
    : RenderedItem(
        Brookhold::ResourceFilter(QList<int>{Brookhold::ResourceType_Text, Brookhold::ResourceType_Table}, true),
        document)
{
    // The default is given in points, so its pixel size depends on the document's resolution. The
    // field is written directly, with no change signal.
    m_font.pixelSize = ItemFontFields::pixelsFromPoints(kDefaultFontPointSize, documentDpi());
    setFillMode(FillFitNone);
    setAlignMode(AlignMode(AlignLeft | AlignTop));
    makeConnections();
}

TextItem::TextItem(const TextItem &other, Document *document)
    : RenderedItem(other, document)
{
    {
        // Guards the plain fields of the source while they are copied. The reference is fetched
        // after this block, through its own getter.
        ObjectMutexLocker locker(other.mutex());
        m_numbersPrecision = other.m_numbersPrecision;
        m_hideFileExtension = other.m_hideFileExtension;
        m_fitContent = other.m_fitContent;
        m_wordWrap = other.m_wordWrap;
        m_textLeading = other.m_textLeading;
        m_textAlign = other.m_textAlign;
        m_font = other.m_font;
        m_tableRow = other.m_tableRow;
        m_tableColumn = other.m_tableColumn;
    }
    // The copy gets its own clone of the reference, so repointing one item leaves the other alone.
    // A null reference stays null.
    const BaseItemReferenceSP reference = other.referencedItem();
    if (reference)
        setReferencedItem(BaseItemReferenceSP(reference->clone()));
    makeConnections();
}

TextItem::~TextItem()
{
    // The reference is shared and may outlive this item. Qt would drop the connections by itself,
    // but only in the QObject destructor, when the TextItem part is already gone.
    if (m_referencedItem)
        disconnect(m_referencedItem.data(), nullptr, this, nullptr);
}

void TextItem::makeConnections()
{
    // The existing set is read first and extended, so dependents registered earlier for this
    // property stay in it.
    QSet<QString> dependents = getDependentProperties(QStringLiteral("referencedItem"));
    dependents << QStringLiteral("referencedItemPtr") << QStringLiteral("isReferencingItem");
    addDependentProperties(QStringLiteral("referencedItem"), dependents);
    // Gathers the separate font signals into fontChanged, so a state needs one connection for all
    // of them.
    for (auto signal : {&TextItem::fontFamilyChanged, &TextItem::fontSizeChanged, &TextItem::fontStyleChanged,
                        &TextItem::fontStretchChanged, &TextItem::fontWeightChanged, &TextItem::fontUnderlineChanged,
                        &TextItem::fontTrackingChanged})
        connect(this, signal, this, &TextItem::fontChanged, Qt::DirectConnection);
}

ObjectState *TextItem::createState(Variation *owningVariation)
{
    return new TextItemState(this, owningVariation);
}

TextItem *TextItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new TextItem(*this, owningDocument);
    // Runs on the finished object, since the constructor knows the new document but not the target
    // sheet.
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

AssetSP TextItem::createSampleAsset() const
{
    return AssetSP(new Text());
}

void TextItem::setReferencedItemPtr(BaseItemReference *reference)
{
    // Passes the member itself and the signal for changes in the reference's content, then
    // announces the new reference below.
    repointItemReference(*this, m_referencedItem, reference, &TextItem::referencedItemContentChanged);
    emit referencedItemChanged();
    notifyPropertyChanged(QStringLiteral("_referencedItem"));
    // The states listen to this signal and not to referencedItemChanged. Without it they would go
    // on using clones of the previous reference.
    emit referencedItemContentChanged();
}

void TextItem::setNumbersPrecision(int precision)
{
    updateProperty(m_numbersPrecision, precision, &TextItem::numbersPrecisionChanged,
                   QStringLiteral("numbersPrecision"));
}

void TextItem::setHideFileExtension(bool hide)
{
    updateProperty(m_hideFileExtension, hide, &TextItem::hideFileExtensionChanged, QStringLiteral("hideFileExtension"));
}

void TextItem::setFitContent(bool fit)
{
    updateProperty(m_fitContent, fit, &TextItem::fitContentChanged, QStringLiteral("fitContent"));
}

void TextItem::setWordWrap(WrapMode mode)
{
    updateProperty(m_wordWrap, mode, &TextItem::wordWrapChanged, QStringLiteral("wordWrap"));
}

void TextItem::setTextLeading(float leading)
{
    // A NaN would be a change on every call and poison every measurement.
    if (isNaN(leading))
        return;
    updateProperty(m_textLeading, leading, &TextItem::textLeadingChanged, QStringLiteral("textLeading"));
}

void TextItem::setTextAlign(TextAlignMode align)
{
    updateProperty(m_textAlign, align, &TextItem::textAlignChanged, QStringLiteral("textAlign"));
}

QFont TextItem::effectiveFont() const
{
    // Held over all the reads, so the font is one consistent set of fields and not a mix of two
    // changes.
    ObjectMutexLocker locker(mutex());
    QFont font(m_font.family);
    font.setPixelSize(drawnFontPixelSize(m_font.pixelSize));
    font.setStyle(QFont::Style(m_font.style));
    font.setStretch(m_font.stretch);
    font.setWeight(m_font.weight);
    font.setUnderline(m_font.underline);
    // Absolute spacing means tracking is a distance in pixels between letters, not a percentage of
    // their width.
    font.setLetterSpacing(QFont::AbsoluteSpacing, double(m_font.tracking));
    return font;
}

HUELOOM_ITEM_FONT_SETTERS(TextItem)

QString TextItem::effectiveFontFamily() const
{
    // QFontInfo reports the family Qt really matched, which differs from the requested one when
    // that font is not installed.
    return QFontInfo(effectiveFont()).family();
}

QStringList TextItem::availableStyles() const
{
    // Asks for the styles of the matched family, so the list fits the font that gets drawn.
    return QFontDatabase().styles(effectiveFontFamily());
}

void TextItem::setFontStyle(int style)
{
    updateProperty(m_font.style, style, &TextItem::fontStyleChanged, QStringLiteral("fontStyle"));
}

void TextItem::setFontStretch(int stretch)
{
    updateProperty(m_font.stretch, stretch, &TextItem::fontStretchChanged, QStringLiteral("fontStretch"));
}

void TextItem::setFontWeight(int weight)
{
    updateProperty(m_font.weight, weight, &TextItem::fontWeightChanged, QStringLiteral("fontWeight"));
}

void TextItem::setFontUnderline(bool underline)
{
    updateProperty(m_font.underline, underline, &TextItem::fontUnderlineChanged, QStringLiteral("fontUnderline"));
}

void TextItem::setFontTracking(float tracking)
{
    // Skipped for the same reason as a NaN leading; it would reach both the letter spacing and the
    // measured width.
    if (isNaN(tracking))
        return;
    updateProperty(m_font.tracking, tracking, &TextItem::fontTrackingChanged, QStringLiteral("fontTracking"));
}

void TextItem::setTableRow(int row)
{
    // A negative row is ignored and the old one kept. No upper limit is applied, so a row past the
    // end reaches the table's own lookup as it is.
    if (row < 0)
        return;
    updateProperty(m_tableRow, row, &TextItem::tableRowChanged, QStringLiteral("tableRow"));
}

void TextItem::setTableColumn(int column)
{
    if (column < 0)
        return;
    updateProperty(m_tableColumn, column, &TextItem::tableColumnChanged, QStringLiteral("tableColumn"));
}

QString TextItem::wordWrapToString(WrapMode mode)
{
    switch (mode) {
    case WrapModeOff:
        return QStringLiteral("off");
    case WrapModeCharacter:
        return QStringLiteral("character");
    case WrapModeWord:
        return QStringLiteral("word");
    }
    // Reached for a value outside the enum, which gives a null string.
    return QString();
}

TextItem::WrapMode TextItem::wordWrapFromString(const QString &text, WrapMode fallback)
{
    // Compares with the names from wordWrapToString(), so the spellings live in one place. "WORD"
    // gives WrapModeWord; an empty or unknown text gives the fallback.
    for (WrapMode mode : {WrapModeOff, WrapModeCharacter, WrapModeWord}) {
        if (text.compare(wordWrapToString(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return fallback;
}

QString TextItem::wordWrapString() const
{
    return wordWrapToString(wordWrap());
}

void TextItem::setWordWrapString(const QString &text)
{
    // The current mode is the fallback, so an unknown text leaves the setting as it was.
    setWordWrap(wordWrapFromString(text, wordWrap()));
}

namespace {

// The position in this list is the numeric value of TextAlignMode, so the order must follow the
// enum and the count must match the 4 used below.
const char *const kAlignTexts[] = {"left", "center", "right", "justify"};

} // namespace

QString TextItem::textAlignString() const
{
    const int align = int(textAlign());
    return align >= 0 && align < 4 ? QString::fromLatin1(kAlignTexts[align]) : QString();
}

bool TextItem::setTextAlignString(const QString &text)
{
    // Matches without regard to case. Unlike setWordWrapString(), it tells the caller about an
    // unknown text by returning false, and the alignment stays.
    for (int i = 0; i < 4; ++i) {
        if (text.compare(QLatin1String(kAlignTexts[i]), Qt::CaseInsensitive) == 0) {
            setTextAlign(TextAlignMode(i));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------

TextItemState::TextItemState(TextItem *item, Variation *variation)
    : RenderedCachedItemState(item, variation)
    , m_owningItem(item)
{
    // The reference comes first because the text may depend on it. These three calls run before
    // makeConnections(), so the signals they emit do not start the handlers yet, and
    // onTextChanged() at the end does the first full layout once.
    onReferencedItemChanged();
    colorChanged(RenderedItem::FontColor);
    onStyleChanged();
    makeConnections();
    onTextChanged();
}

TextItemState::TextItemState(const TextItemState &other, TextItem *item, Variation *variation)
    : RenderedCachedItemState(other, item, variation)
    , m_owningItem(item)
{
    // Nothing of the other state's text, font or measurement is copied here. The same steps as
    // above rebuild them for this item and variation.
    onReferencedItemChanged();
    colorChanged(RenderedItem::FontColor);
    onStyleChanged();
    makeConnections();
    onTextChanged();
}

TextItemState::~TextItemState() = default;

void TextItemState::makeConnections()
{
    TextItem *item = m_owningItem.data();
    if (item) {
        // Moving the item, or a parent of it, can change how far the text may grow on its sheet,
        // so it has to be measured again.
        connect(item, &Object::objectMoved, this, &TextItemState::onItemParentChanged, Qt::DirectConnection);
        connect(item, &Object::objectParentMoved, this, &TextItemState::onItemParentChanged, Qt::DirectConnection);
        // Connected ahead of onStyleChanged, which also listens to the alignment. Direct slots run
        // in connection order, so the transform is brought in line with the new alignment before
        // the restyle.
        connect(item, &TextItem::textAlignChanged, this, &TextItemState::onOwnerLocalTransformChange,
                Qt::DirectConnection);
        for (auto signal : {&TextItem::wordWrapChanged, &TextItem::textLeadingChanged, &TextItem::textAlignChanged,
                            &TextItem::fontChanged})
            connect(item, signal, this, &TextItemState::onStyleChanged, Qt::DirectConnection);
    }
    // The colour is no part of the layout and is applied while drawing. This connection is what
    // brings a colour change to a repaint and to styleSheetChanged.
    connect(this, &TextItemState::effectiveFontColorChanged, this, &TextItemState::onStyleChanged,
            Qt::DirectConnection);
    if (item) {
        connect(item, &TextItem::referencedItemContentChanged, this, &TextItemState::onReferencedItemChanged,
                Qt::DirectConnection);
        // These settings change the resulting text although the asset stays the same, so they are
        // forwarded as a text change.
        for (auto signal : {&TextItem::numbersPrecisionChanged, &TextItem::hideFileExtensionChanged,
                            &TextItem::tableRowChanged, &TextItem::tableColumnChanged})
            connect(item, signal, this, &TextItemState::rawTextChanged, Qt::DirectConnection);
    }
    connect(this, &BaseItemState::assetChanged, this, &TextItemState::rawTextChanged, Qt::DirectConnection);
    // Whatever alters the text arrives here through rawTextChanged, so the html is rebuilt from a
    // single place.
    connect(this, &TextItemState::rawTextChanged, this, &TextItemState::onTextChanged, Qt::DirectConnection);
    if (item) {
        // Size, fill mode and fitting leave the html alone, so measuring again is enough.
        // measureText() also checks the font size again, since that depends on the box width.
        connect(item, &TextItem::fitContentChanged, this, &TextItemState::measureText, Qt::DirectConnection);
        connect(item, &RenderedItem::sizeChanged, this, &TextItemState::measureText, Qt::DirectConnection);
        connect(item, &RenderedItem::fillModeChanged, this, &TextItemState::measureText, Qt::DirectConnection);
        // size() switches between the measured size and the base class's size with this setting.
        // It has to be announced even if the measurement is the same, in which case measureText()
        // stays silent.
        connect(
            item, &TextItem::fitContentChanged, this, [this] { announceSizeChanged(); }, Qt::DirectConnection);
        // Hinting is applied to the painter when drawing, so no new measurement is made.
        connect(item, &TextItem::hintingModeChanged, this, &TextItemState::requestRepaint, Qt::DirectConnection);
    }
}

ObjectState *TextItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    // The cast gives null for an owner that is not a text item. The new state then has no item,
    // and the methods that need one return early.
    auto *copy = new TextItemState(*this, qobject_cast<TextItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

TextItem *TextItemState::owningItem() const
{
    return m_owningItem.data();
}

bool TextItemState::isItemValid() const
{
    // A reference supplies the text by itself, so no asset is needed for the item to be valid.
    if (isReferencingItem())
        return true;
    return RenderedCachedItemState::isItemValid();
}

QSizeF TextItemState::size() const
{
    TextItem *item = owningItem();
    // With fitted content the box is the measured text, so the same item can have a different size
    // in each variation.
    if (item && item->fitContent()) {
        ObjectMutexLocker locker(mutex());
        return QSizeF(m_measuredSize);
    }
    return RenderedCachedItemState::size();
}

QSize TextItemState::localTextureSize() const
{
    // The texture covers the measured text and not the item's box.
    return m_measuredSize;
}

bool TextItemState::isPremultipliedByAlpha() const
{
    return true;
}

Swatch *TextItemState::getSwatchAtPosition(const QVector2D &)
{
    Variation *variation = owningVariation();
    const ColorAssignmentSP assignment = variation ? variation->colorAssignment() : ColorAssignmentSP();
    // The position is ignored, because FontColor is the one assignment point the text offers. The
    // result is null without a variation or a colour assignment.
    return assignment ? assignment->getObjectSwatchPtr(owningItem(), RenderedItem::FontColor) : nullptr;
}

void TextItemState::colorChanged(uint assignmentPoint)
{
    // Other assignment points are left to the base class.
    if (assignmentPoint != RenderedItem::FontColor) {
        RenderedCachedItemState::colorChanged(assignmentPoint);
        return;
    }
    ObjectMutexLocker locker(mutex());
    Variation *variation = owningVariation();
    // Opaque black is used when there is no variation or no item to ask, and is passed along as
    // the default for an item without a colour.
    const QColor fallback(0, 0, 0, 255);
    const QColor color
        = variation && owningItem() ? variation->getEffectiveColor(owningItem(), assignmentPoint, fallback) : fallback;
    if (color == m_effectiveFontColor)
        return;
    m_effectiveFontColor = color;
    // Released before the signal, because the direct slots measure, repaint and may lock other
    // objects.
    locker.unlock();
    emit effectiveFontColorChanged();
    notifyPropertyChanged(QStringLiteral("_effectiveFontColor"));
}

QString TextItemState::sourceText(bool plain) const
{
    TextItem *item = owningItem();
    if (!item)
        return QString();
    // The value is read outside this state's lock: it comes from another
    // item, which may be telling this state about a change.
    const BaseItemReferenceSP reference = referencedItem();
    // A reference wins over the asset: as long as one is set, the asset is not looked at.
    if (reference) {
        const QVariant value = reference->currentValue();
        // Shows the name of the referencing item's root when the reference has no value, so the
        // item does not turn blank.
        if (!value.isValid())
            return Operations::findRoot(*item).name();
        ValueTextOptions options;
        options.numbersPrecision = item->numbersPrecision();
        options.hideFileExtension = item->hideFileExtension();
        const QString text = valueToText(value, options);
        return plain ? TextEngine::htmlToPlainText(text) : text;
    }
    const AssetSP current = asset();
    if (auto *text = qobject_cast<Text *>(current.data()))
        return plain ? text->plainText() : text->text();
    if (auto *table = qobject_cast<Table *>(current.data())) {
        // Cells are read as html like text assets, so the plain version has the markup taken out.
        const QString cell = table->cell(item->tableRow(), item->tableColumn());
        return plain ? TextEngine::htmlToPlainText(cell) : cell;
    }
    return QString();
}

QString TextItemState::rawText() const
{
    return sourceText(false);
}

QString TextItemState::plainText() const
{
    return sourceText(true);
}

QString TextItemState::htmlText(bool placeholderIfBlank) const
{
    QString text;
    // Blankness is judged on the plain text, so markup around nothing but spaces also gets the
    // placeholder.
    if (placeholderIfBlank && plainText().trimmed().isEmpty())
        text = QString::fromLatin1(TextItem::kDefaultText);
    else
        text = rawText();
    // Anything not starting with a lower-case html tag is wrapped as it stands, without escaping.
    // Markup inside therefore takes effect: "Big <b>news</b>" shows one bold word.
    if (!text.startsWith(QLatin1String("<html")))
        text = QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>");
    return text;
}

void TextItemState::setRawText(const QString &text)
{
    TextItem *item = owningItem();
    // A referenced value belongs to another item and is not written back from here.
    if (!item || isReferencingItem() || !isAssetEditable())
        return;
    const AssetSP current = asset();
    // Just the asset is written. The cached html and the layout are left to the rawTextChanged
    // chain.
    if (auto *textAsset = qobject_cast<Text *>(current.data()))
        textAsset->setText(text);
    else if (auto *table = qobject_cast<Table *>(current.data()))
        table->setCell(item->tableRow(), item->tableColumn(), text);
}

void TextItemState::onTextChanged()
{
    // Built before the lock is taken, because it may read the value of another item.
    const QString html = htmlText(true);
    {
        ObjectMutexLocker locker(mutex());
        // Several signals can announce the same text. Stopping here saves a layout, a measurement
        // and a repaint.
        if (html == m_htmlCache)
            return;
        m_htmlCache = html;
        const QFont before = m_effectiveFont;
        // The size limit depends on the text, so the font is settled for the new html before that
        // html is laid out.
        boundEffectiveFont(html);
        if (m_effectiveFont != before) {
            // The old text is not laid out again at the new text's size.
            m_layoutDocument.setPlainText(QString());
            applyStyle(m_layoutDocument);
        }
        // Laid out at the box's width, not at the last text's measured width:
        // a long text in a narrow page makes very many lines.
        if (TextItem *item = owningItem())
            m_layoutDocument.setTextWidth(std::max(1.0, std::min(kMaxPageWidth, item->size().width())));
        m_layoutDocument.setHtml(html);
        // Must follow setHtml(), which replaces the blocks and with them the line height set
        // earlier.
        applyLineHeight(m_layoutDocument);
    }
    // Called outside the block above, because it takes the lock itself and emits signals after
    // releasing it.
    measureText();
    requestRepaint();
}

void TextItemState::onStyleChanged()
{
    TextItem *item = owningItem();
    if (!item)
        return;
    {
        ObjectMutexLocker locker(mutex());
        // Wrap mode and leading affect how tall the text gets, so the size limit is worked out
        // again before the style uses the font.
        boundEffectiveFont(m_htmlCache);
        applyStyle(m_layoutDocument);
    }
    measureText();
    requestRepaint();
    // Sent for each style change, even when the measured size stays the same.
    emit styleSheetChanged();
}

namespace {

// How Qt wraps a text of the item's wrap mode.
QTextOption::WrapMode qtWrapMode(TextItem::WrapMode mode)
{
    switch (mode) {
    case TextItem::WrapModeWord:
        return QTextOption::WordWrap;
    case TextItem::WrapModeCharacter:
        // Breaks between words where it can, and inside a word when that word is too long for the
        // line.
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case TextItem::WrapModeOff:
        break;
    }
    return QTextOption::NoWrap;
}

} // namespace

// Returns the font's own size when the text stays within the height limit, and otherwise a smaller
// one found by repeated trial layouts. The font is a copy, so the caller's stays as it is.
int TextItemState::layoutSafePixelSize(const QString &html, QFont font) const
{
    TextItem *item = owningItem();
    if (!item)
        return font.pixelSize();
    const double leading = double(item->textLeading());
    // With a line of 25 pixels, html of up to 319,999 characters passes the quick check below,
    // since 320,000 such lines are exactly 8,000,000 pixels.
    const double line = QFontMetricsF(font).lineSpacing() * std::max(1.0, leading);
    // Every character on a line of its own still fits: the common case,
    // with no layout.
    if (double(html.size() + 1) * line <= kMaxLaidOutHeight)
        return font.pixelSize();
    QTextOption option;
    option.setWrapMode(qtWrapMode(item->wordWrap()));
    // The balanced wrap search and a text sized to its content lay out at
    // narrower pages than the box.
    const RenderedItem::FillMode fill = item->fillMode();
    const bool narrows = item->fitContent() || fill == RenderedItem::FillFitHeight || fill == RenderedItem::FillFitAll;
    // A narrower page makes more lines, so a size that fits at the narrowest page searched also
    // suits the wider ones.
    const double width = narrows ? kNarrowestSearchPage : std::max(1.0, std::min(kMaxPageWidth, item->size().width()));
    const QString plain = TextEngine::htmlToPlainText(html);
    int size = font.pixelSize();
    // Several rounds are needed, because the height bound stops counting at the limit and can
    // understate how much too tall the text is.
    for (int attempt = 0; attempt < 8 && size > 1; ++attempt) {
        font.setPixelSize(size);
        const double height = laidOutHeightBound(plain, font, option, width, leading);
        if (height <= kMaxLaidOutHeight)
            break;
        // Shrinks in proportion to the overshoot, with a tenth to spare: size 40 at twice the
        // limit becomes 18. Taking at least one pixel off keeps the loop moving, and the size
        // never drops below 1.
        size = std::max(1, std::min(size - 1, int(double(size) * kMaxLaidOutHeight / height * 0.9)));
    }
    return size;
}

void TextItemState::boundEffectiveFont(const QString &html)
{
    TextItem *item = owningItem();
    if (!item)
        return;
    // Starts from the item's own font each time and not from the reduced one, so the size grows
    // back when the text gets shorter. The callers hold the lock.
    QFont font = item->effectiveFont();
    font.setPixelSize(layoutSafePixelSize(html, font));
    if (font == m_effectiveFont)
        return;
    m_effectiveFont = font;
    // Kept in step with the font, because leadingFixup() relies on it.
    m_lineSpacing = QFontMetrics(m_effectiveFont).lineSpacing();
}

float TextItemState::effectiveLeading() const
{
    TextItem *item = owningItem();
    float leading = item ? item->textLeading() : 1.f;
    const float pixelSize = float(m_effectiveFont.pixelSize());
    // Keeps a line at least one pixel high. Size 20 with leading 0.01 would give 0.2 pixels, so
    // the leading is raised to 0.05.
    if (pixelSize > 0.f && pixelSize * leading < 1.f)
        leading = 1.f / pixelSize;
    return leading;
}

void TextItemState::applyLineHeight(QTextDocument &document) const
{
    // Qt takes proportional height in percent, so a leading of 1.2 becomes 120.
    const qreal percent = qreal(effectiveLeading()) * 100.0;
    QTextBlockFormat format;
    format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    // Merging changes the line height alone and keeps the other block settings that came from the
    // html.
    cursor.mergeBlockFormat(format);
}

void TextItemState::applyStyle(QTextDocument &document) const
{
    TextItem *item = owningItem();
    if (!item)
        return;
    // Starts from the document's current option, so settings other than wrapping and alignment are
    // kept.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(qtWrapMode(item->wordWrap()));
    switch (item->textAlign()) {
    case TextItem::TextAlignLeft:
        option.setAlignment(Qt::AlignLeft);
        break;
    case TextItem::TextAlignCenter:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case TextItem::TextAlignRight:
        option.setAlignment(Qt::AlignRight);
        break;
    case TextItem::TextAlignJustify:
        option.setAlignment(Qt::AlignJustify);
        break;
    }
    document.setDefaultFont(m_effectiveFont);
    document.setDefaultTextOption(option);
    // Qt's default margin would otherwise be counted in the measured size and push the text away
    // from the edge.
    document.setDocumentMargin(0);
    applyLineHeight(document);
}

float TextItemState::leadingFixup() const
{
    // Makes one line count at its natural height while the rest keep the leading. Three lines of
    // 20 at leading 1.5 measure 90; adding 20 * (1 - 1.5) = -10 gives 80, which is two lines of 30
    // and one of 20.
    return float(m_lineSpacing) * (1.f - effectiveLeading());
}

// Lays the document out at the page width, may then search for a wrap that fills the box better,
// and last corrects for leading and tracking. The document is left at the last width tried, so a
// caller that draws it must set the width again.
QSize TextItemState::calculateTextSize(QTextDocument &document, int maxWidth) const
{
    ObjectMutexLocker locker(mutex());
    TextItem *item = owningItem();
    if (!item)
        return QSize(-1, -1);
    const QSizeF box = item->size();
    // A maxWidth below 1 means the width of the item's box. The cap keeps the page within Qt's
    // range.
    const double p = std::min(kMaxPageWidth, maxWidth >= 1 ? double(maxWidth) : std::max(0.0, box.width()));
    const double boxHeight = box.height();
    auto layOut = [&document](double width, double &w, double &h) {
        document.setTextWidth(width);
        const QSizeF size = document.size();
        w = size.width();
        h = size.height();
        const double ideal = document.idealWidth();
        if (w > ideal + 4.0)
            w = std::ceil(ideal + 4.0);
    };
    double w = 0.0;
    double h = 0.0;
    layOut(p, w, h);

    const RenderedItem::FillMode fill = item->fillMode();
    const bool wrapping = document.defaultTextOption().wrapMode() != QTextOption::NoWrap;
    // The search pays off when the height limits the scale. With a 400 by 100 box and a 300 by 200
    // text, 4 is greater than 1.5, so a fill-all text qualifies.
    if (wrapping && h > 0.0 && boxHeight > 0.0
        && (fill == RenderedItem::FillFitHeight || (fill == RenderedItem::FillFitAll && p / boxHeight > w / h))) {
        QTextOption option = document.defaultTextOption();
        const QTextOption wrapped = option;
        // Wrapping is switched off for a moment to learn how wide the longest paragraph would be,
        // then put back before any trial layout.
        option.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(option);
        const double unwrapped = document.idealWidth();
        document.setDefaultTextOption(wrapped);

        double t = 0.0;
        double stop = 0.0;
        // A text lower than the box is tried on narrower pages to gain lines. A taller one is
        // tried on wider pages, from its unwrapped width down to just above the current width.
        if (boxHeight / h > 1.0) {
            t = w - 10.0;
            stop = 10.0;
        } else {
            t = unwrapped;
            stop = w + 10.0;
        }
        // Ten pixels at a time, or fewer layouts over a very wide text.
        const double steps = std::max(kMinWrapSearchSteps, kWrapSearchBudget / std::max(1, document.characterCount()));
        // Ten pixels unless that makes too many layouts. 20,000 characters allow 20 steps, so a
        // range from 100,000 down to 400 is searched in steps of 4,980.
        const double step = std::max(10.0, (t - stop) / steps);
        // The width the text would have once scaled to the box height. A text of 300 by 50 in a
        // box 100 high comes to 600; if the page is 400 that does not fit, and 0 lets any fitting
        // candidate win.
        double best = boxHeight / h * w;
        if (best > p)
            best = 0.0;
        double bestW = w;
        double bestH = h;
        while (t >= stop) {
            double b = 0.0;
            double c = 0.0;
            layOut(t, b, c);
            // A result wider than its page means a piece that cannot be broken, so narrower pages
            // bring nothing. The height check protects the division below.
            if (b > t || c <= 0.0)
                break;
            const double d = boxHeight / c * b;
            if (d <= p && d > best) {
                best = d;
                bestW = b;
                bestH = c;
            }
            // Continues from the width really used. If a page of 500 needed just 430, the pages in
            // between would wrap the same way and are skipped.
            t = b - step;
        }
        w = bestW;
        h = bestH;
    }
    // An empty or nearly empty result is left without corrections.
    if (w > 1.0 && h > 1.0) {
        h += double(leadingFixup());
        const float tracking = item->fontTracking();
        // Negative tracking also pulls in the end of the last letter, so the lost pixels are given
        // back: tracking of -2 widens the text by 2.
        if (tracking < 0.f)
            w -= double(tracking);
    }
    // Rounded up so that a fraction of a pixel at the edge is not cut off.
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

// Tells how far the text can run from a point on its local x axis, in the given direction, before
// it meets the edge of its sheet. The result is in the item's own units. Without a sheet around
// the item the answer is a number too large to limit anything.
float TextItemState::calculateMaxWidth(float anchorX, float direction) const
{
    const float unlimited = 2147483648.f;
    TextItem *item = owningItem();
    Variation *variation = owningVariation();
    if (!item || !variation)
        return unlimited;
    BaseItem &root = Operations::findRoot(*item);
    // An item that is its own root has no sheet to stay within.
    if (&root == item)
        return unlimited;
    auto *sheet = qobject_cast<RenderedItem *>(&root);
    const BaseItemStateSP sheetState = variation->getStateFor<BaseItemState>(&root, false);
    if (!sheet || !sheetState)
        return unlimited;
    // Goes from the item to the world and from there into the sheet, so rotation and scale of both
    // are taken into account.
    const QMatrix4x4 toSheet = sheetState->worldTransform()->transform().inverted()
                               * const_cast<TextItemState *>(this)->worldTransform()->transform();
    const QSizeF sheetSize = sheet->size();
    const double width = sheetSize.width();
    const double height = sheetSize.height();
    const QPointF point = toSheet.map(QPointF(double(anchorX), 0.0));
    const QVector3D along = toSheet.mapVector(QVector3D(direction, 0.f, 0.f));
    const double dx = double(along.x());
    const double dy = double(along.y());
    double distance = 0.0;
    // Directions parallel to a side are handled on their own, because the general case divides by
    // both components.
    if (dy == 0.0) {
        distance = dx < 0.0 ? point.x() : width - point.x();
    } else if (dx == 0.0) {
        distance = dy < 0.0 ? point.y() : height - point.y();
    } else {
        const double length = std::sqrt(dx * dx + dy * dy);
        const double edgeX = dx >= 0.0 ? width : 0.0;
        const double edgeY = dy >= 0.0 ? height : 0.0;
        const double tx = (edgeX - point.x()) / dx;
        const double ty = (edgeY - point.y()) / dy;
        // The edge reached first is the limit. On a 100 by 100 sheet, from (10, 10) along (0.6,
        // 0.8), the edges are at 150 and 112.5, so the distance is 112.5.
        distance = std::min(tx, ty) * length;
    }
    // Happens when the point is already at or beyond the edge it faces. The longer side of the
    // sheet is used, so the text still has room to be laid out.
    if (distance <= 0.0)
        distance = std::max(width, height);
    const QVector3D unit = along.normalized();
    const QVector3D scaled = unit * float(distance);
    // Brings the distance back into the item's units: 100 on the sheet is 50 for an item scaled by
    // two.
    const QVector3D local = toSheet.inverted().mapVector(scaled);
    return local.length();
}

QSize TextItemState::optimalSize(QTextDocument &document) const
{
    TextItem *item = owningItem();
    if (!item)
        return QSize(-1, -1);
    const float width = float(size().width());
    float limit = 0.f;
    // The fixed point depends on the alignment. Right-aligned text grows leftwards from its right
    // edge, while left-aligned and justified text grows rightwards from its left edge.
    switch (item->textAlign()) {
    case TextItem::TextAlignRight:
        limit = calculateMaxWidth(width, -1.f);
        break;
    case TextItem::TextAlignCenter:
        // Centred text grows equally on both sides, so the nearer edge decides. With 300 free on
        // the left and 700 on the right, the limit is 600.
        limit = 2.f * std::min(calculateMaxWidth(width / 2.f, -1.f), calculateMaxWidth(width / 2.f, 1.f));
        break;
    default:
        limit = calculateMaxWidth(0.f, 1.f);
        break;
    }
    // The cap also keeps the unlimited value within the range of an int for the conversion below.
    const double ceiled = std::min(kMaxPageWidth, std::ceil(double(limit)));
    return calculateTextSize(document, int(ceiled));
}

QSize TextItemState::optimalSize() const
{
    // Measures on a document of its own, so the one kept for drawing is not changed by the search.
    QTextDocument document;
    QString html;
    {
        ObjectMutexLocker locker(mutex());
        html = m_htmlCache;
        applyStyle(document);
        if (TextItem *item = owningItem())
            document.setTextWidth(std::max(1.0, std::min(kMaxPageWidth, item->size().width())));
        document.setHtml(html);
        applyLineHeight(document);
    }
    return optimalSize(document);
}

float TextItemState::alignmentShift() const
{
    TextItem *item = owningItem();
    if (!item)
        return 0.f;
    // Compares the item's stored box with this state's text. A box of 200 and a text of 120 give a
    // shift of 40 when centred and 80 when right-aligned, which keeps the middle or the right edge
    // in place.
    const float difference = float(item->size().width()) - float(m_measuredSize.width());
    switch (item->textAlign()) {
    case TextItem::TextAlignCenter:
        return difference / 2.f;
    case TextItem::TextAlignRight:
        return difference;
    default:
        return 0.f;
    }
}

void TextItemState::measureText()
{
    QSize previous;
    QSize measured;
    bool fit = false;
    {
        ObjectMutexLocker locker(mutex());
        TextItem *item = owningItem();
        // Measuring can move the item, and moving it asks for another measurement; the flag ends
        // that circle. A detached item is not measured.
        if (m_isMeasuring || isSyncingTransform() || !item || !Operations::isAttachedToDocument(*item))
            return;
        // The box width may have changed since the last style, and the size limit depends on it.
        const QFont before = m_effectiveFont;
        boundEffectiveFont(m_htmlCache);
        if (m_effectiveFont != before) {
            // Set before the style, so the layout the style causes already uses the box's width.
            m_layoutDocument.setTextWidth(
                std::max(kNarrowestSearchPage, std::min(kMaxPageWidth, item->size().width())));
            applyStyle(m_layoutDocument);
        }
        m_isMeasuring = true;
        fit = item->fitContent();
        // Fitted text is measured on a copy, limited by the sheet. Otherwise the drawn document
        // itself is measured, and 0 stands for the box's width.
        measured = fit ? optimalSize() : calculateTextSize(m_layoutDocument, 0);
        previous = m_measuredSize;
        m_measuredSize = measured;
        // Trial layouts may have left another width, and a fitted text was measured elsewhere.
        // This makes the drawn lines match the measured size.
        m_layoutDocument.setTextWidth(measured.width());
        const TextItem::TextAlignMode align = item->textAlign();
        // A new width moves the left edge of centred and right-aligned text. Other alignments have
        // no shift, so their position can stay.
        if (fit && (align == TextItem::TextAlignCenter || align == TextItem::TextAlignRight))
            onOwnerLocalTransformChange();
        m_isMeasuring = false;
    }
    // From here on the lock is released, and listeners hear of a real change alone.
    if (previous == measured)
        return;
    // size() returns the measurement just for fitted content, so a size change is announced in
    // that case alone.
    if (fit)
        announceSizeChanged();
    emit optimalSizeChanged();
    requestRepaint();
}

void TextItemState::onOwnerLocalTransformChange()
{
    TextItem *item = owningItem();
    if (!item || isSyncingTransform())
        return;
    // Without fitting, the box is the same in the item and the state, and the base class handles
    // the transform.
    if (!item->fitContent()) {
        RenderedCachedItemState::onOwnerLocalTransformChange();
        return;
    }
    // Writing the state's transform could call back into the opposite direction below, which
    // returns at once while this flag is set.
    setSyncingTransform(true);
    LocalTransform moved;
    moved = item->localTransformRef();
    // Takes over the state's pivot while keeping the place on the sheet, so the copy does not make
    // the text jump.
    moved.setPivotPreserveWorldPosition(localTransformRef().pivot());
    // Mapped as a vector, so the item's rotation and scale apply to the shift but its position
    // does not.
    const QVector3D shift = moved.transform().mapVector(QVector3D(alignmentShift(), 0.f, 0.f));
    moved.setPosition(moved.position() + shift.toVector2D());
    localTransformRef() = moved;
    setSyncingTransform(false);
    // The new position can leave more or less room to the sheet's edge.
    measureText();
}

void TextItemState::onStateLocalTransformChange()
{
    TextItem *item = owningItem();
    if (!item || isSyncingTransform())
        return;
    if (!item->fitContent()) {
        RenderedCachedItemState::onStateLocalTransformChange();
        return;
    }
    setSyncingTransform(true);
    LocalTransform moved;
    moved = localTransformRef();
    moved.setPivotPreserveWorldPosition(item->localTransformRef().pivot());
    const QVector3D shift = moved.transform().mapVector(QVector3D(alignmentShift(), 0.f, 0.f));
    // Takes off what the other direction adds, so a round trip ends where it began: centred, 200
    // against 120, it is 40 there and 40 back.
    moved.setPosition(moved.position() - shift.toVector2D());
    item->localTransformRef() = moved;
    setSyncingTransform(false);
    measureText();
}

void TextItemState::onParentTransformChanged(BaseItem *parent)
{
    RenderedCachedItemState::onParentTransformChanged(parent);
    TextItem *item = owningItem();
    // Text in a fixed box does not depend on the distance to the sheet's edge, so just the fitted
    // kind is measured again.
    if (item && item->fitContent())
        measureText();
}

void TextItemState::onItemParentChanged()
{
    TextItem *item = owningItem();
    if (!item)
        return;
    const ObjectPointer<SheetItem> sheet = item->owningSheet();
    // An item without a sheet, or on a sheet that has no parent, is not measured from here.
    if (sheet && sheet->hasParent())
        measureText();
}

void TextItemState::onReferencedItemChanged()
{
    // Bound to this variation before this state's lock is taken: binding
    // locks the reference and the sheet.
    TextItem *item = owningItem();
    const BaseItemReferenceSP reference = item ? item->referencedItem() : BaseItemReferenceSP();
    BaseItemReferenceSP fresh;
    if (reference) {
        // Each state tracks its own variation. Setting that on the item's shared reference would
        // make the states overwrite one another.
        fresh = BaseItemReferenceSP(reference->clone());
        fresh->setTrackedVariation(owningVariation());
        connect(fresh.data(), &PropertyReference::currentValueChanged, this, &TextItemState::rawTextChanged,
                Qt::DirectConnection);
        connect(fresh.data(), &PropertyReference::currentValueObjectChanged, this, &TextItemState::rawTextChanged,
                Qt::DirectConnection);
    }
    BaseItemReferenceSP old;
    {
        // Only the swap happens under the lock. The local copy keeps the old reference alive until
        // it is disconnected below.
        ObjectMutexLocker locker(mutex());
        old = m_referencedItem;
        m_referencedItem = fresh;
    }
    if (old)
        disconnect(old.data(), nullptr, this, nullptr);
    // Sent even when the reference was cleared, because the text then comes from the asset again.
    emit rawTextChanged();
    emit referencedItemChanged();
}

namespace {

// The document's glyphs as outlines, fragment by fragment in the
// fragment's own colour where the html gives one.
void drawDocumentAsPaths(QPainter &painter, QTextDocument &document, const QColor &fontColor)
{
    // Blocks are laid out on demand: a document measured elsewhere (a
    // fit-content text is measured on a copy) has no glyph runs until then.
    static_cast<void>(document.documentLayout()->documentSize());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QBrush foreground = format.foreground();
            painter.save();
            // Text without a colour of its own uses the item's colour; html colours are kept.
            QPen pen(foreground.style() == Qt::NoBrush ? QBrush(fontColor) : foreground, 1.0);
            painter.setPen(pen);
            // Outlines come from the fragment's own runs, placed by the block's layout.
            QPainterPath outline;
            // With this rule overlapping letters stay solid, while the odd-even rule would leave
            // holes where they cross.
            outline.setFillRule(Qt::WindingFill);
            for (const QGlyphRun &run : fragment.glyphRuns()) {
                const QRawFont font = run.rawFont();
                const QVector<quint32> indexes = run.glyphIndexes();
                const QVector<QPointF> positions = run.positions();
                for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
                    QPainterPath glyph = TextEngine::glyphOutline(font, indexes.at(i));
                    // Glyph positions are relative to the block, so the block's place in the
                    // document is added.
                    glyph.translate(layout->position() + positions.at(i));
                    outline.addPath(glyph);
                }
            }
            // Glyph outlines carry no underline, so it is added as one rectangle for each line the
            // fragment touches.
            if (format.fontUnderline()) {
                const QFontMetricsF metrics(format.font());
                // Fragments count characters from the start of the document and lines from the
                // start of the block, so the fragment is converted first.
                const int start = fragment.position() - block.position();
                const int end = start + fragment.length();
                for (int l = 0; l < layout->lineCount(); ++l) {
                    const QTextLine line = layout->lineAt(l);
                    // Cuts the fragment to this line. Characters 5 to 25 over lines of ten give 5
                    // to 10, 10 to 20 and 20 to 25.
                    const int from = std::max(start, line.textStart());
                    const int to = std::min(end, line.textStart() + line.textLength());
                    if (from >= to)
                        continue;
                    const double x1 = line.cursorToX(from);
                    const double x2 = line.cursorToX(to);
                    const double y = line.y() + line.ascent() + metrics.underlinePos();
                    // The smaller end and the absolute difference also cover right-to-left text,
                    // where the end lies left of the start. The line is at least one unit thick.
                    outline.addRect(QRectF(layout->position().x() + std::min(x1, x2), layout->position().y() + y,
                                           std::abs(x2 - x1), std::max(1.0, metrics.lineWidth())));
                }
            }
            // Mapped to device coordinates first, so the processor sees the points where they will
            // really land.
            const QPainterPath device = painter.deviceTransform().map(outline);
            QPainterPath processed = device;
            if (TextEngine::PathTextPostProcessor processor = TextEngine::pathTextPostProcessor(painter)) {
                const int count = processed.elementCount();
                QVector<QPointF> points(count);
                QVector<QPainterPath::ElementType> types(count);
                for (int i = 0; i < count; ++i) {
                    const QPainterPath::Element e = processed.elementAt(i);
                    points[i] = QPointF(e.x, e.y);
                    types[i] = e.type;
                }
                // The processor may move points but gets the element types read-only, so the path
                // keeps its structure and the points can be written back one by one.
                processor(points.data(), types.constData(), count);
                for (int i = 0; i < count; ++i)
                    processed.setElementPositionAt(i, points.at(i).x(), points.at(i).y());
            }
            // The path is already in device coordinates, and the painter's transform would
            // otherwise apply twice. restore() brings it back for the next fragment.
            painter.resetTransform();
            painter.fillPath(processed, pen.brush());
            painter.restore();
        }
    }
}

} // namespace

void TextItemState::renderTexture(QPainter &painter, const QSize &, OutputQuality quality)
{
    TextItem *item = owningItem();
    if (!item)
        return;
    TextEngine::setupPainterForText(painter, quality, int(item->hintingMode()));
    // Read before the lock below, through a getter that does its own locking.
    const QColor color = effectiveFontColor();
    ObjectMutexLocker locker(mutex());
    // Some painters get outlines instead of ordinary text; both ways draw the same laid-out
    // document.
    if (TextEngine::paintsTextAsPaths(painter)) {
        drawDocumentAsPaths(painter, m_layoutDocument, color);
        return;
    }
    QAbstractTextDocumentLayout::PaintContext context;
    // No text cursor is drawn.
    context.cursorPosition = -1;
    // The colour is set for each group, so the text looks the same whichever one the palette
    // currently uses.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        context.palette.setBrush(group, QPalette::Text, QBrush(color));
    m_layoutDocument.documentLayout()->draw(&painter, context);
}

} // namespace Canvas
} // namespace Hueloom
