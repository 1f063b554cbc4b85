/*
 * Builds editing controls from a list of described properties and keeps them in step with a
 * delegate that holds the values. The constructor chooses between plain rows with foldable groups
 * and a scrolling page of boxes; both take their controls from makeControl. Values come in from
 * the delegate through showValue, which raises a flag while it fills a control, and user edits go
 * out through edited, which drops whatever arrives while that flag is up. The maps from property
 * to control, label and editor are filled during building, and the later updates rely on them.
 */
#include "PropertyEditorPanel.h"

#include "ColorPropertyEditor.h"
#include "ImageFormatDesc.h"
#include "Property.h"
#include "PropertyEditor.h"
#include "PropertyEditorDelegate.h"
#include "PropertyEditorRegistry.h"
#include "TexturePropertyEditor.h"
#include "ValueConversion.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGenericMatrix>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <cmath>
#include <functional>
#include <limits>

namespace Oberline {
namespace PropertyUI {

namespace {

// A hint that was never set is an invalid variant and reads as false, so these hints are off by
// default. The enabled hint works the other way round and is read separately in applyHints.
bool hintOn(const Property *property, const char *name)
{
    return property->hint(QString::fromLatin1(name)).toBool();
}

bool isType(const Property *property, const char *type)
{
    return property->type() == QLatin1String(type);
}

// Effect definitions spell the group marks with an underscore.
bool isBeginGroup(const Property *property)
{
    return isType(property, kPropertyTypeBeginGroup) || property->type() == QLatin1String("begin_group");
}

bool isEndGroup(const Property *property)
{
    return isType(property, kPropertyTypeEndGroup) || property->type() == QLatin1String("end_group");
}

// An input the renderer fills itself (another pass's picture): nothing to edit.
bool isFilledByRenderer(const Property *property)
{
    return property->type() == QLatin1String("pass");
}

// Consecutive switches of a boxed page share two columns, the first holding
// the larger half, when the width holds the widest of each column; else they
// keep one column.
class SwitchColumns : public QLayout
{
public:
    SwitchColumns() { setContentsMargins(0, 0, 0, 0); }
    ~SwitchColumns() override
    {
        // A layout has to delete its own items. The widgets inside them belong to their parent
        // widget and are not deleted here.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { items.append(item); }
    int count() const override { return items.size(); }
    QLayoutItem *itemAt(int index) const override { return items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        // Qt expects null for an index out of range; the loop in the destructor ends on it.
        return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // With place false, arrange only measures and moves nothing, so it can serve the const size
    // queries.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // The height at the hinted width, as for wrapped text: a narrower place
    // asks heightForWidth.
    QSize minimumSize() const override
    {
        // The minimum width is that of a single column, which lets the page shrink below the
        // two-column width.
        const QList<QLayoutItem *> list = shown();
        return QSize(widest(list, 0, list.size()), sizeHint().height());
    }
    QSize sizeHint() const override
    {
        const QList<QLayoutItem *> list = shown();
        // An odd count puts the extra item on the left: five items split into three and two.
        const int split = (list.size() + 1) / 2;
        const int width = widest(list, 0, split) + kColumnGap + widest(list, split, list.size());
        return QSize(width, arrange(QRect(0, 0, width, 0), false));
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    static constexpr int kColumnGap = 12;
    static constexpr int kRowGap = 3;

    QList<QLayoutItem *> shown() const
    {
        // Items of hidden widgets report themselves empty. Leaving them out closes their gap and
        // splits the remaining items afresh.
        QList<QLayoutItem *> list;
        for (QLayoutItem *item : items)
            if (!item->isEmpty())
                list.append(item);
        return list;
    }
    static int widest(const QList<QLayoutItem *> &list, int from, int to)
    {
        // An empty range gives zero, as happens for the right column when there is a single item.
        int width = 0;
        for (int i = from; i < to; ++i)
            width = std::max(width, list[i]->sizeHint().width());
        return width;
    }
    // Places one column's items from the top; returns its height.
    static int column(const QList<QLayoutItem *> &list, int from, int to, int x, int y, int width, bool place)
    {
        int height = 0;
        for (int i = from; i < to; ++i) {
            const int itemHeight = list[i]->sizeHint().height();
            if (place)
                list[i]->setGeometry(QRect(x, y + height, width, itemHeight));
            // The gap goes between items only: three items of height 20 take 20 + 3 + 20 + 3 + 20
            // = 66.
            height += itemHeight + (i + 1 < to ? kRowGap : 0);
        }
        return height;
    }
    int arrange(const QRect &rect, bool place) const
    {
        const QList<QLayoutItem *> list = shown();
        const int split = (list.size() + 1) / 2;
        const int left = widest(list, 0, split);
        const int right = widest(list, split, list.size());
        // A single item, or a width too small for both columns with their gap, falls back to one
        // column of full width.
        if (list.size() < 2 || rect.width() < left + kColumnGap + right)
            return column(list, 0, list.size(), rect.x(), rect.y(), rect.width(), place);
        // The second column starts at the middle when both halves fit there.
        const int first = std::min(std::max(left, (rect.width() - kColumnGap) / 2), rect.width() - kColumnGap - right);
        // With a width of 300, a left width of 100 and a right width of 120, the middle gives 144
        // and the limit is 168, so first is 144 and the second column starts 156 from the left
        // edge. With a right width of 170 the limit of 118 wins.
        const int x = rect.x() + first + kColumnGap;
        // QRect::right() is one less than the true edge, hence the added 1. The two columns run
        // side by side, so the taller one sets the height.
        return std::max(column(list, 0, split, rect.x(), rect.y(), first, place),
                        column(list, split, list.size(), x, rect.y(), rect.right() + 1 - x, place));
    }

    QList<QLayoutItem *> items;
};

// A colour swatch that opens the colour dialog.
void paintSwatch(QPushButton *button, const QColor &color)
{
    QPixmap pixmap(32, 14);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    // The alpha comes first in this form: half-transparent red reads "#80ff0000". An invalid
    // colour gets no text.
    button->setText(color.isValid() ? color.name(QColor::HexArgb) : QString());
    // The button itself stores the colour: the dialog starts from this property and the editor's
    // read function returns it.
    button->setProperty("color", color);
}

// The panel's own editors: a control, read and shown through two functions.
class ControlEditor : public PropertyEditor
{
public:
    ControlEditor(Property *property, QWidget *control)
        : PropertyEditor(property)
        , control(control)
    {
    }

    void setValue(const QVariant &value) override
    {
        // Both functions are filled in by makeControl after construction; until then setting does
        // nothing and reading gives an invalid variant.
        if (show)
            show(value);
    }
    QVariant value() const override { return read ? read() : QVariant(); }
    QWidget *widget() override { return row ? row : control; }

    QWidget *control;
    // Set by makeRow when the control was wrapped together with a label, so that widget() hands
    // out the whole row. It stays null on a boxed page.
    QWidget *row = nullptr;
    std::function<void(const QVariant &)> show;
    std::function<QVariant()> read;
};

// Float values: a spin box and, with a range, a slider whose drag reports
// one edit followed by continuing ones.
class FloatControl : public QWidget
{
public:
    // A scale of 100 shows a fraction as a percentage.
    FloatControl(const Property *property, QWidget *parent, std::function<void(double, int)> changed,
                 double scale = 1.0)
        : QWidget(parent)
        , scale(scale)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        spin = new QDoubleSpinBox(this);
        // Plain values show three decimals and step by 0.01; percentages show one decimal and step
        // by 1.
        spin->setDecimals(scale == 1.0 ? 3 : 1);
        spin->setSingleStep(scale == 1.0 ? 0.01 : 1.0);
        if (scale != 1.0)
            spin->setSuffix(QStringLiteral(" %"));
        // The slider needs both ends. If either is missing, the field gets the wide default range
        // and no slider.
        const bool ranged = property->minimum().isValid() && property->maximum().isValid();
        low = ranged ? property->minimum().toDouble() : -1e9;
        high = ranged ? property->maximum().toDouble() : 1e9;
        // low and high stay in the property's own units, and only the spin box is scaled: a range
        // of 0 to 1 with scale 100 shows 0 to 100.
        spin->setRange(low * scale, high * scale);
        if (ranged) {
            slider = new QSlider(Qt::Horizontal, this);
            // The slider counts whole steps from 0 to 1000. In a range from 2 to 6, step 250
            // stands for 2 + 4 * 250 / 1000 = 3.
            slider->setRange(0, kSteps);
            layout->addWidget(slider, 1);
            // Each press starts a new edit, so the first movement of a drag is reported without
            // the continuing flag.
            connect(slider, &QSlider::sliderPressed, this, [this] { continuing = false; });
            connect(slider, &QSlider::valueChanged, this, [this, changed](int step) {
                const double value = low + (high - low) * step / kSteps;
                {
                    // Without the blocker the spin box would report the same movement a second
                    // time through its own handler.
                    const QSignalBlocker blocker(spin);
                    spin->setValue(value * this->scale);
                }
                // In a drag the first change sees continuing false and reports 0, and the later
                // ones report 1. A change by key or wheel finds the slider not held down and
                // reports 0.
                const int flags = slider->isSliderDown() && continuing ? 1 : 0;
                continuing = slider->isSliderDown();
                changed(value, flags);
            });
        }
        layout->addWidget(spin);
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, changed](double shown) {
            // A shown 25 % is reported as 0.25. The slider is moved silently by showSlider, so one
            // typed change gives one report.
            const double value = shown / this->scale;
            showSlider(value);
            changed(value, 0);
        });
    }

    void setValue(double value)
    {
        // An owner that shows each edit back would rewrite the text being
        // typed ("2" becomes "2.000" before the "." comes): the field's own
        // value, shown back while it has the keys, leaves the text alone.
        // Values are stored as floats, so they come back rounded to one.
        const bool ownEcho = spin->hasFocus() && float(spin->value() / scale) == float(value);
        if (!ownEcho) {
            const QSignalBlocker blocker(spin);
            spin->setValue(value * scale);
        }
        showSlider(value);
    }
    double value() const { return spin->value() / scale; }

    QDoubleSpinBox *spin = nullptr;
    QSlider *slider = nullptr;

private:
    static const int kSteps = 1000;

    void showSlider(double value)
    {
        // An empty or reversed range would make the division below meaningless, so the slider is
        // then left where it is.
        if (!slider || high <= low)
            return;
        const QSignalBlocker blocker(slider);
        // This is the inverse of the slider handler: 3 in a range from 2 to 6 gives step 250.
        // Rounding to the nearest step affects the slider only, not the spin box.
        slider->setValue(int(std::lround((value - low) / (high - low) * kSteps)));
    }

    double scale = 1.0;
    double low = 0, high = 1;
    bool continuing = false;
};

// A 3 x 3 matrix as the rows a person reads it in, each entry a short
// decimal.
class MatrixControl : public QWidget
{
public:
    MatrixControl(QWidget *parent, std::function<void(const QMatrix3x3 &)> changed)
        : QWidget(parent)
    {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                auto *spin = new QDoubleSpinBox(this);
                // The name holds row and column, so "m02" is the last entry of the first row.
                spin->setObjectName(QStringLiteral("m%1%2").arg(row).arg(column));
                spin->setDecimals(3);
                spin->setSingleStep(0.01);
                spin->setRange(-1e6, 1e6);
                spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
                grid->addWidget(spin, row, column);
                entries[row][column] = spin;
                // The signal also comes when a field merely loses focus, so the comparison with
                // the last matrix shown or reported decides whether there is anything to send.
                connect(spin, &QDoubleSpinBox::editingFinished, this, [this, changed] {
                    if (value() != shown) {
                        shown = value();
                        changed(shown);
                    }
                });
            }
    }

    void setValue(const QVariant &value)
    {
        // A new QMatrix3x3 is the identity, so an empty text or a value of another kind shows ones
        // on the diagonal and zeros elsewhere.
        QMatrix3x3 matrix;
        if (value.userType() == qMetaTypeId<QMatrix3x3>())
            matrix = value.value<QMatrix3x3>();
        else if (value.canConvert<QString>() && !value.toString().isEmpty())
            matrix = QMatrix3x3_fromString(value.toString());
        // Kept as the reference for the next comparison; without it, leaving a field after an
        // update from outside would be judged against an old matrix.
        shown = matrix;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                const QSignalBlocker blocker(entries[row][column]);
                entries[row][column]->setValue(double(matrix(row, column)));
            }
    }
    QMatrix3x3 value() const
    {
        QMatrix3x3 matrix;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                matrix(row, column) = float(entries[row][column]->value());
        return matrix;
    }

private:
    QDoubleSpinBox *entries[3][3] = {};
    QMatrix3x3 shown;
};

// Two or more numbers side by side (a point, a vector).
class VectorControl : public QWidget
{
public:
    VectorControl(QWidget *parent, int size, std::function<void(const QVariant &)> changed)
        : QWidget(parent)
        , size(size)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < size; ++i) {
            auto *spin = new QDoubleSpinBox(this);
            spin->setDecimals(3);
            spin->setSingleStep(0.01);
            spin->setRange(-1e6, 1e6);
            layout->addWidget(spin);
            entries.append(spin);
            // Changing one number reports the whole vector, read anew from all the fields.
            connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                    [this, changed] { changed(value()); });
        }
    }

    void setValue(const QVariant &value)
    {
        // Each accepted type is widened to four numbers with zeros for the missing ones; a value
        // of no accepted type shows zeros.
        QVector4D v;
        if (value.userType() == QMetaType::QVector2D)
            v = QVector4D(value.value<QVector2D>(), 0, 0);
        else if (value.userType() == QMetaType::QVector3D)
            v = QVector4D(value.value<QVector3D>(), 0);
        else if (value.userType() == QMetaType::QVector4D)
            v = value.value<QVector4D>();
        else if (value.userType() == QMetaType::QPointF)
            v = QVector4D(float(value.toPointF().x()), float(value.toPointF().y()), 0, 0);
        else if (value.canConvert<QString>())
            v = QVector4D_fromString(value.toString());
        for (int i = 0; i < size; ++i) {
            // Silenced per field, because otherwise the first one set would report a mix of new
            // and old numbers.
            const QSignalBlocker blocker(entries[i]);
            entries[i]->setValue(double(v[i]));
        }
    }
    QVariant value() const
    {
        QVector4D v;
        for (int i = 0; i < size; ++i)
            v[i] = float(entries[i]->value());
        // The reported type follows the number of fields: QVector2D for two, QVector3D for three,
        // otherwise QVector4D.
        if (size == 2)
            return QVector2D(v.x(), v.y());
        if (size == 3)
            return QVector3D(v.x(), v.y(), v.z());
        return v;
    }

private:
    int size;
    QVector<QDoubleSpinBox *> entries;
};

// Width and height, optionally kept at an aspect ratio, with a button for
// the full size.
class RenderSizeControl : public QWidget
{
public:
    RenderSizeControl(const Property *property, QWidget *parent, std::function<void(const QSize &)> changed)
        : QWidget(parent)
        , changed(std::move(changed))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        width = new QSpinBox(this);
        height = new QSpinBox(this);
        for (QSpinBox *spin : {width, height}) {
            spin->setRange(1, 32768);
            spin->setObjectName(spin == width ? QStringLiteral("width") : QStringLiteral("height"));
        }
        keepAspect = new QCheckBox(QStringLiteral("Keep Aspect"), this);
        keepAspect->setChecked(true);
        auto *full = new QToolButton(this);
        full->setText(QStringLiteral("Full Size"));
        layout->addWidget(width);
        layout->addWidget(new QLabel(QStringLiteral("x"), this));
        layout->addWidget(height);
        layout->addWidget(keepAspect);
        layout->addWidget(full);
        // A missing hint gives an invalid size with negative sides, which the checks for sides
        // above zero and for a valid full size turn away.
        aspect = property->hint(QString::fromLatin1(kPropertyHintAspectRatio)).toSize();
        fullSize = property->hint(QString::fromLatin1(kPropertyHintFullSize)).toSize();
        connect(width, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int w) {
            if (keepAspect->isChecked() && aspect.width() > 0 && aspect.height() > 0) {
                const QSignalBlocker blocker(height);
                // With an aspect of 16 x 9, a width of 1920 sets the height to 1080. A result that
                // rounds to zero is raised to 1, the lowest size allowed.
                height->setValue(std::max(1, int(std::lround(double(w) * aspect.height() / aspect.width()))));
            }
            report();
        });
        connect(height, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int h) {
            if (keepAspect->isChecked() && aspect.width() > 0 && aspect.height() > 0) {
                // Silencing the other field keeps the two handlers from answering each other. At
                // 16 x 9 a typed height of 1000 gives a width of 1778, and the height stays at
                // 1000.
                const QSignalBlocker blocker(width);
                width->setValue(std::max(1, int(std::lround(double(h) * aspect.width() / aspect.height()))));
            }
            report();
        });
        connect(full, &QToolButton::clicked, this, [this] {
            // Without a usable full size the button does nothing. Since setValue is silent, the
            // new size is reported explicitly, once for both sides.
            if (fullSize.isValid() && !fullSize.isEmpty()) {
                setValue(fullSize);
                report();
            }
        });
    }

    void setValue(const QSize &size)
    {
        // With both fields silent the aspect handlers do not run, so a size from outside is shown
        // as given, whatever its ratio, within the range of the fields.
        const QSignalBlocker w(width), h(height);
        width->setValue(size.width());
        height->setValue(size.height());
    }
    QSize value() const { return QSize(width->value(), height->value()); }

private:
    void report() { changed(value()); }

    std::function<void(const QSize &)> changed;
    QSpinBox *width = nullptr;
    QSpinBox *height = nullptr;
    QCheckBox *keepAspect = nullptr;
    QSize aspect, fullSize;
};

// An image format of those the writer knows, with its quality.
class ImageFormatControl : public QWidget
{
public:
    ImageFormatControl(QWidget *parent, std::function<void(const ImageFormatDesc &)> changed)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        formats = new QComboBox(this);
        const QList<QByteArray> supported = QImageWriter::supportedImageFormats();
        // The menu keeps this order and offers only the formats that the installed image plugins
        // can write.
        for (const char *name : {"png", "tiff", "jpg", "bmp", "tga"})
            if (supported.contains(QByteArray(name)))
                formats->addItem(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name));
        quality = new QSpinBox(this);
        quality->setObjectName(QStringLiteral("quality"));
        quality->setRange(-1, 100);
        quality->setToolTip(QStringLiteral("Quality"));
        auto *qualityLabel = new QLabel(QStringLiteral("Quality"), this);
        qualityLabel->setBuddy(quality);
        layout->addWidget(formats, 1);
        layout->addWidget(qualityLabel);
        layout->addWidget(quality);
        auto report = [this, changed] { changed(value()); };
        // The combo box signals activated only for a choice by the user, while the spin box
        // signals every change, including those made by code.
        connect(formats, QOverload<int>::of(&QComboBox::activated), this, report);
        connect(quality, QOverload<int>::of(&QSpinBox::valueChanged), this, report);
    }

    void setValue(const ImageFormatDesc &desc)
    {
        const QSignalBlocker f(formats), q(quality);
        // The search goes by the stored name, not by the upper-case text in the menu.
        int index = formats->findData(desc.name);
        // A format outside the menu is added to it, so that reading the control back returns the
        // name it was given. An empty name leaves nothing selected, and value() then returns an
        // empty name.
        if (index < 0 && !desc.name.isEmpty()) {
            formats->addItem(desc.name.toUpper(), desc.name);
            index = formats->count() - 1;
        }
        formats->setCurrentIndex(index);
        quality->setValue(desc.compression);
    }
    ImageFormatDesc value() const
    {
        ImageFormatDesc desc;
        desc.name = formats->currentData().toString();
        desc.compression = quality->value();
        return desc;
    }

    QComboBox *formats = nullptr;
    QSpinBox *quality = nullptr;
};

// Spin boxes and combo boxes of a scrolled panel leave the wheel to the page
// until the user has clicked or tabbed into them, so scrolling never changes
// a value on the way.
class WheelWhenFocused : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel) {
            // The cast relies on the filter being installed on widgets only, as
            // leaveTheWheelUnlessFocused does.
            auto *widget = static_cast<QWidget *>(watched);
            if (!widget->hasFocus()) {
                // Ignored and filtered: the parents get the event.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void leaveTheWheelUnlessFocused(QWidget *panel)
{
    // One filter serves all the fields, and the panel owns it as its parent.
    auto *filter = new WheelWhenFocused(panel);
    QList<QWidget *> fields;
    for (QAbstractSpinBox *spin : panel->findChildren<QAbstractSpinBox *>())
        fields << spin;
    for (QComboBox *combo : panel->findChildren<QComboBox *>())
        fields << combo;
    for (QWidget *field : fields) {
        // Strong focus comes by Tab or click. With Qt's wheel focus policy the wheel itself would
        // give the field focus, and the filter would then let the event through.
        field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(filter);
    }
}

} // namespace

IPropertyEditorDelegate::~IPropertyEditorDelegate() = default;

int IPropertyEditorDelegate::propertyFlags(Property *)
{
    return 0;
}

PropertyEditorPanel::PropertyEditorPanel(const QVector<Property *> &properties, IPropertyEditorDelegate *delegate,
                                         void *editorContext, QWidget *parent)
    : QWidget(parent)
    , properties(properties)
    , delegate(delegate)
    , context(editorContext)
{
    // Registering the type by its full name lets Qt find it by name at run time, as queued signals
    // need.
    qRegisterMetaType<ImageFormatDesc>("Oberline::PropertyUI::ImageFormatDesc");
    bool boxed = false;
    // One group that asks for a box is enough to turn the whole panel into the scrolling page.
    for (const Property *property : properties)
        boxed = boxed || (isBeginGroup(property) && hintOn(property, kPropertyHintGroupBox));
    if (boxed)
        buildBoxed();
    else
        buildRows();
    // This has to follow the building, because it only reaches fields that exist by now. Showing
    // the values comes last, since it needs the finished maps.
    leaveTheWheelUnlessFocused(this);
    updateUI();
}

PropertyEditorPanel::~PropertyEditorPanel()
{
    // Registered editors own widgets that are children of this panel: the
    // widgets go with the panel first, so each editor lets go of them.
    for (PropertyEditor *editor : qAsConst(propertyEditors))
        editor->blockSignals(true);
}

void PropertyEditorPanel::InitialiseRegistry()
{
    // Has to run before a panel is built to have an effect on it. When the registry offers no
    // editor for a colour, makeControl falls back to a button that opens the colour dialog.
    PropertyEditorRegistry::Instance()->registerPropertyEditor(
        QString::fromLatin1(kPropertyTypeColor), [](Property *property) { return new ColorPropertyEditor(property); });
}

void PropertyEditorPanel::buildRows()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (Property *property : properties) {
        QWidget *row = nullptr;
        if (isFilledByRenderer(property))
            continue;
        // A group starts open, and its check box folds it. The head is not entered among the
        // property editors, so value updates skip it.
        if (isBeginGroup(property)) {
            auto *head = new QCheckBox(property->name(), this);
            head->setObjectName(property->internalName());
            head->setChecked(true);
            head->setProperty("beginGroup", property->internalName());
            connect(head, &QCheckBox::toggled, this, [this] { updateGroupVisibility(); });
            groupRows.insert(property, head);
            row = head;
        } else if (isEndGroup(property)) {
            // An invisible marker of zero height. It gives the end of the group a place in rows,
            // where updateGroupVisibility needs it to close the group again.
            row = new QWidget(this);
            row->setObjectName(property->internalName());
            row->setFixedHeight(0);
            row->setProperty("endGroup", property->internalName());
        } else if (isType(property, kPropertyTypeSeparator)) {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            row = line;
        } else {
            QWidget *control = makeControl(property, this);
            row = makeRow(property, control);
            // The hints can only be applied after makeRow, which enters the control and its label
            // in the maps that applyHints reads.
            applyHints(property);
        }
        layout->addWidget(row);
        // The order matters: updateGroupVisibility works out the nesting of groups by walking this
        // list from the top.
        rows.append({property, row});
    }
    layout->addStretch(1);
}

QWidget *PropertyEditorPanel::makeRow(Property *property, QWidget *control)
{
    control->setObjectName(property->internalName());
    editors.insert(property, control);
    const bool ownLabel = (isType(property, kPropertyTypeBoolean) && hintOn(property, kPropertyHintBoolHideLabel))
                          || property->type() == QLatin1String("action");
    // These controls stand alone in the row: they carry their own text, want the full width or
    // have no name to show.
    if (ownLabel || hintOn(property, kPropertyHintFullWidth) || property->name().isEmpty())
        return control;
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(property->name(), row);
    label->setMinimumWidth(80);
    labels.insert(property, label);
    layout->addWidget(label);
    control->setParent(row);
    layout->addWidget(control, 1);
    // Editors from the registry and the texture editor are not ControlEditors and have no row to
    // set; their widget() keeps returning the control without its label.
    if (auto *own = dynamic_cast<ControlEditor *>(propertyEditors.value(property)))
        own->row = row;
    return row;
}

// The rows of a boxed page sit closer than a form's default, so the
// preference pages fit their window.
constexpr int kBoxedRowSpacing = 3;
constexpr int kBoxedEdge = 5;
// Labels up to this width keep one line.
constexpr int kBoxedLabelWidth = 220;

void PropertyEditorPanel::buildBoxed()
{
    // Long lists scroll instead of growing the window.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Rows follow the page's width; only a page too short scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    // Three variables carry the state of the walk: form takes the next rows, host is the parent
    // for their widgets, and switches is the current run of check boxes, null when there is none.
    QFormLayout *form = nullptr;
    QWidget *host = content;
    SwitchColumns *switches = nullptr;
    for (Property *property : properties) {
        const bool isSwitch = isType(property, kPropertyTypeBoolean) && hintOn(property, kPropertyHintBoolHideLabel);
        // This test stands before the skip below, so even a property that gets no control ends a
        // run of switches.
        if (!isSwitch)
            switches = nullptr;
        if (isFilledByRenderer(property))
            continue;
        if (isBeginGroup(property)) {
            // Boxes are always added to the page itself, so a group begun inside another one is
            // placed below it, not within it.
            auto *box = new QGroupBox(property->name(), content);
            box->setObjectName(property->internalName());
            outer->addWidget(box);
            form = new QFormLayout(box);
            form->setVerticalSpacing(kBoxedRowSpacing);
            // A field too wide to stand beside its label goes below it.
            form->setRowWrapPolicy(QFormLayout::WrapLongRows);
            // A box's frame already sets its rows apart above and below.
            QMargins margins = form->contentsMargins();
            // The margins are only ever reduced: 11 becomes 5, while 3 stays 3.
            margins.setTop(std::min(margins.top(), kBoxedEdge));
            margins.setBottom(std::min(margins.bottom(), kBoxedEdge));
            form->setContentsMargins(margins);
            host = box;
            groupRows.insert(property, box);
            continue;
        }
        if (isEndGroup(property)) {
            // With no form left, the next property outside a group opens a plain one of its own.
            form = nullptr;
            host = content;
            continue;
        }
        // Reached at the top of the page and after the end of a group, when a property has no box
        // to go into.
        if (!form) {
            auto *plain = new QWidget(content);
            outer->addWidget(plain);
            form = new QFormLayout(plain);
            form->setVerticalSpacing(kBoxedRowSpacing);
            host = plain;
        }
        if (isType(property, kPropertyTypeSeparator)) {
            auto *line = new QFrame(host);
            line->setFrameShape(QFrame::HLine);
            form->addRow(line);
            continue;
        }
        QWidget *editor = makeControl(property, host);
        // The boxed page does not use makeRow, so the name and the map entry that method would
        // provide are set here.
        editor->setObjectName(property->internalName());
        editors.insert(property, editor);
        if (isSwitch) {
            // The first switch of a run creates the shared layout and adds it to the form, which
            // takes ownership; the following ones join it.
            if (!switches) {
                switches = new SwitchColumns;
                form->addRow(switches);
            }
            switches->addWidget(editor);
        } else if (hintOn(property, kPropertyHintFullWidth) || property->name().isEmpty()) {
            form->addRow(editor);
        } else {
            auto *label = new QLabel(property->name(), host);
            // A long label takes a second line rather than widening the page.
            label->setWordWrap(label->sizeHint().width() > kBoxedLabelWidth);
            labels.insert(property, label);
            form->addRow(label, editor);
        }
        applyHints(property);
    }
    outer->addStretch(1);
}

void PropertyEditorPanel::edited(Property *property, const QVariant &value, int flags)
{
    // Filling a control with a value can trigger the same signals as a user's edit. Without this
    // check, showing a value would send it straight back to the delegate.
    if (showing)
        return;
    delegate->setValue(property, value, flags);
}

// The kinds are tried in order: an editor from the registry, the texture editor, the built-in
// controls by type text, and finally a line of text for everything else. On every path the editor
// is entered in propertyEditors before the control is returned, which is what lets updateUI fill
// it.
QWidget *PropertyEditorPanel::makeControl(Property *property, QWidget *parent)
{
    // Wraps a built-in control in an editor that the panel owns. The show and read functions are
    // left for the caller to set.
    auto own = [this, property](QWidget *control) {
        auto *editor = new ControlEditor(property, control);
        editor->setParent(this);
        propertyEditors.insert(property, editor);
        return editor;
    };
    auto report = [this, property](const QVariant &value, int flags) { edited(property, value, flags); };

    // The registry is asked first, so a registered editor takes the place of the built-in control
    // for its type.
    PropertyEditor *custom = PropertyEditorRegistry::Instance()->createPropertyEditor(property);
    if (!custom && isType(property, kPropertyTypeTexture))
        custom = new TexturePropertyEditor(property);
    if (custom) {
        // The editor deletes its widget; the panel deletes the editor.
        custom->setParent(this);
        propertyEditors.insert(property, custom);
        // These editors signal without a value, so the current one is read back, and it is always
        // reported as a new edit.
        connect(custom, &PropertyEditor::propertyChanged, this,
                [this, property, custom] { edited(property, custom->value(), 0); });
        QWidget *widget = custom->widget();
        // The widget has to be moved under the row or box being built; ColorPropertyEditor, for
        // one, creates its widget without a parent.
        widget->setParent(parent);
        return widget;
    }
    if (isType(property, kPropertyTypeBoolean)) {
        auto *box = new QCheckBox(parent);
        // A switch without a label beside it carries its own.
        if (hintOn(property, kPropertyHintBoolHideLabel) || hintOn(property, kPropertyHintFullWidth))
            box->setText(property->name());
        connect(box, &QCheckBox::toggled, this, [report](bool on) { report(on, 0); });
        ControlEditor *editor = own(box);
        editor->show = [box](const QVariant &value) { box->setChecked(value.toBool()); };
        editor->read = [box] { return QVariant(box->isChecked()); };
        return box;
    }
    if (isType(property, kPropertyTypeInteger)) {
        auto *spin = new QSpinBox(parent);
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [report](int value) { report(value, 0); });
        ControlEditor *editor = own(spin);
        editor->show = [spin](const QVariant &value) { spin->setValue(value.toInt()); };
        editor->read = [spin] { return QVariant(spin->value()); };
        return spin;
    }
    if (isType(property, kPropertyTypeFloat) || isType(property, kPropertyTypePercent)) {
        // Percentages are stored as fractions; the scale affects only what the spin box shows.
        const double scale = isType(property, kPropertyTypePercent) ? 100.0 : 1.0;
        auto *control = new FloatControl(
            property, parent, [report](double value, int flags) { report(QVariant(float(value)), flags); }, scale);
        ControlEditor *editor = own(control);
        editor->show = [control](const QVariant &value) { control->setValue(value.toDouble()); };
        editor->read = [control] { return QVariant(float(control->value())); };
        return control;
    }
    if (isType(property, kPropertyTypeEnumeration)) {
        auto *combo = new QComboBox(parent);
        const QVariantList values = property->hint(QString::fromLatin1(kPropertyHintValues)).toList();
        const QVariantList texts = property->hint(QString::fromLatin1(kPropertyHintDisplayValues)).toList();
        // With the values "0" and "1" and the single text "Off", the menu reads "Off" and "1".
        // Each entry carries its value as data.
        for (int i = 0; i < values.size(); ++i)
            combo->addItem(i < texts.size() ? texts.at(i).toString() : values.at(i).toString(), values.at(i));
        // Reports the value stored with the entry, not its position. The signal is limited to
        // choices by the user, so setting the index from code sends nothing.
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [report, combo](int index) { report(combo->itemData(index), 0); });
        ControlEditor *editor = own(combo);
        // A value that is not in the list gives index -1, which leaves the box without a
        // selection.
        editor->show = [combo](const QVariant &value) { combo->setCurrentIndex(combo->findData(value)); };
        editor->read = [combo] { return combo->currentData(); };
        return combo;
    }
    if (isType(property, kPropertyTypeTransform2D)) {
        auto *control
            = new MatrixControl(parent, [report](const QMatrix3x3 &matrix) { report(QVariant::fromValue(matrix), 0); });
        ControlEditor *editor = own(control);
        editor->show = [control](const QVariant &value) { control->setValue(value); };
        editor->read = [control] { return QVariant::fromValue(control->value()); };
        return control;
    }
    // "vec2/point" splits into "vec2" and "point". A type such as "vec4/color" fails the check of
    // the qualifier below and goes on to the colour button.
    const QString base = property->type().section(QLatin1Char('/'), 0, 0);
    const QString qualifier = property->type().section(QLatin1Char('/'), 1);
    if ((base == QLatin1String(kPropertyTypeVec2) || base == QLatin1String(kPropertyTypeVec3)
         || base == QLatin1String(kPropertyTypeVec4))
        && (qualifier.isEmpty() || qualifier == QLatin1String("point"))) {
        // The size is the last character of the base text: "vec3" gives 3.
        const int size = base.right(1).toInt();
        // Only a point of two numbers travels as a QPointF, both when reported and when read;
        // "vec3/point" stays a plain vector.
        const bool point = qualifier == QLatin1String("point") && size == 2;
        auto *control = new VectorControl(parent, size, [report, point](const QVariant &value) {
            report(point ? QVariant(value.value<QVector2D>().toPointF()) : value, 0);
        });
        ControlEditor *editor = own(control);
        editor->show = [control](const QVariant &value) { control->setValue(value); };
        editor->read = [control, point] {
            const QVariant value = control->value();
            return point ? QVariant(value.value<QVector2D>().toPointF()) : value;
        };
        return control;
    }
    if (property->type() == QLatin1String("action")) {
        auto *button = new QPushButton(property->name(), parent);
        // An action has no value: a click reports true as the trigger, and there is nothing to
        // show or to read back.
        connect(button, &QPushButton::clicked, this, [report] { report(QVariant(true), 0); });
        ControlEditor *editor = own(button);
        editor->show = [](const QVariant &) {};
        editor->read = [] { return QVariant(); };
        return button;
    }
    if (isType(property, kPropertyTypeRenderSize)) {
        auto *control
            = new RenderSizeControl(property, parent, [report](const QSize &size) { report(QVariant(size), 0); });
        ControlEditor *editor = own(control);
        editor->show = [control](const QVariant &value) { control->setValue(value.toSize()); };
        editor->read = [control] { return QVariant(control->value()); };
        return control;
    }
    if (isType(property, kPropertyTypeImageFormat)) {
        auto *control = new ImageFormatControl(
            parent, [report](const ImageFormatDesc &desc) { report(QVariant::fromValue(desc), 0); });
        ControlEditor *editor = own(control);
        editor->show = [control](const QVariant &value) { control->setValue(value.value<ImageFormatDesc>()); };
        editor->read = [control] { return QVariant::fromValue(control->value()); };
        return control;
    }
    if (isType(property, kPropertyTypeFilename)) {
        auto *row = new QWidget(parent);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QLineEdit(row);
        auto *browse = new QToolButton(row);
        browse->setText(QStringLiteral("..."));
        layout->addWidget(edit, 1);
        layout->addWidget(browse);
        connect(edit, &QLineEdit::editingFinished, this, [report, edit] {
            // The modified mark is set by typing and cleared by setText, so leaving an untouched
            // field reports nothing. Clearing it here keeps one edit from being sent twice.
            if (edit->isModified()) {
                edit->setModified(false);
                report(edit->text(), 0);
            }
        });
        connect(browse, &QToolButton::clicked, this, [this, property, edit, report] {
            const QFileDialog::Options options = hintOn(property, kPropertyHintUseNativeDialogs)
                                                     ? QFileDialog::Options()
                                                     : QFileDialog::DontUseNativeDialog;
            // A folder value is chosen as a folder.
            const QString path
                = QFileInfo(edit->text()).isDir()
                      ? QFileDialog::getExistingDirectory(this, property->name(), edit->text(),
                                                          options | QFileDialog::ShowDirsOnly)
                      : QFileDialog::getOpenFileName(this, property->name(), edit->text(), QString(), nullptr, options);
            // A cancelled dialog returns an empty path and changes nothing. Setting the text from
            // code does not count as finishing an edit, so the new path is reported explicitly.
            if (!path.isEmpty()) {
                edit->setText(path);
                report(path, 0);
            }
        });
        ControlEditor *editor = own(row);
        editor->show = [edit](const QVariant &value) {
            // showValue silences the outer row widget only, not the field inside it.
            const QSignalBlocker inner(edit);
            edit->setText(value.toString());
            edit->setModified(false);
        };
        editor->read = [edit] { return QVariant(edit->text()); };
        return row;
    }
    if (isType(property, kPropertyTypeColor)) {
        auto *button = new QPushButton(parent);
        connect(button, &QPushButton::clicked, this, [this, property, button, report] {
            const QColor color = QColorDialog::getColor(button->property("color").value<QColor>(), this,
                                                        property->name(), QColorDialog::ShowAlphaChannel);
            // Cancelling the dialog returns an invalid colour, which leaves the swatch and the
            // value as they were.
            if (color.isValid()) {
                paintSwatch(button, color);
                report(color, 0);
            }
        });
        ControlEditor *editor = own(button);
        editor->show = [button](const QVariant &value) { paintSwatch(button, value.value<QColor>()); };
        editor->read = [button] { return button->property("color"); };
        return button;
    }
    if (isType(property, kPropertyTypeStaticText)) {
        auto *label = new QLabel(parent);
        // Plain text gets an editor too, because updateUI fills only the properties that have one.
        ControlEditor *editor = own(label);
        editor->show = [label](const QVariant &value) { label->setText(value.toString()); };
        editor->read = [label] { return QVariant(label->text()); };
        return label;
    }
    // The fallback for the string type and for type texts no branch above knows: the value is
    // edited and reported as text.
    auto *edit = new QLineEdit(parent);
    connect(edit, &QLineEdit::editingFinished, this, [report, edit] { report(edit->text(), 0); });
    ControlEditor *editor = own(edit);
    editor->show = [edit](const QVariant &value) { edit->setText(value.toString()); };
    editor->read = [edit] { return QVariant(edit->text()); };
    return edit;
}

QWidget *PropertyEditorPanel::editor(const Property *property) const
{
    // Gives the bare control without its label, and null for group marks, separators and
    // properties filled by the renderer.
    return editors.value(property);
}

QWidget *PropertyEditorPanel::groupRow(const Property *property) const
{
    // Gives the folding check box in the plain layout and the group box on a boxed page.
    return groupRows.value(property);
}

PropertyEditor *PropertyEditorPanel::propertyEditor(const Property *property) const
{
    return propertyEditors.value(property);
}

void PropertyEditorPanel::getEditors(QVector<PropertyEditor *> &list, const QString &type) const
{
    // Walking the properties rather than the map keeps the panel's order. Matches are appended to
    // what the list already holds; an empty type matches all editors, otherwise the whole type
    // text must be equal, so "vec4" does not find "vec4/color".
    for (const Property *property : properties) {
        PropertyEditor *editor = propertyEditors.value(property);
        if (editor && (type.isEmpty() || property->type() == type))
            list.append(editor);
    }
}

void PropertyEditorPanel::updateUI()
{
    for (Property *property : qAsConst(properties))
        if (propertyEditors.contains(property))
            showValue(property);
}

void PropertyEditorPanel::updateProperty(Property *property)
{
    if (!propertyEditors.contains(property))
        return;
    // The range has to be updated before the value. If the maximum rises from 100 to 200 and the
    // value is 150, a spin box still limited to 100 would show 100.
    applyHints(property);
    showValue(property);
}

void PropertyEditorPanel::applyHints(Property *property)
{
    QWidget *editor = editors.value(property);
    if (!editor)
        return;
    const QVariant enabled = property->hint(QString::fromLatin1(kPropertyHintEnabled));
    // A property without the hint is enabled; only a hint that reads as false disables the control
    // and its label.
    const bool on = !enabled.isValid() || enabled.toBool();
    editor->setEnabled(on);
    if (QWidget *label = labels.value(property))
        label->setEnabled(on);
    // Only the integer control is a QSpinBox itself. A FloatControl reads its range once, when it
    // is built, so a later change of range does not reach it here.
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        // Narrowing the range can force the current number to change, and that must not go out as
        // an edit by the user.
        const QSignalBlocker blocker(spin);
        const int low = property->minimum().isValid() ? property->minimum().toInt() : std::numeric_limits<int>::min();
        const int high = property->maximum().isValid() ? property->maximum().toInt() : std::numeric_limits<int>::max();
        spin->setRange(low, high);
    }
}

void PropertyEditorPanel::showValue(Property *property)
{
    PropertyEditor *editor = propertyEditors.value(property);
    if (!editor)
        return;
    const QVariant value = delegate->value(property);
    // The earlier state is restored rather than set to false, so a call made while another value
    // is being shown does not lower the flag too soon.
    const bool wasShowing = showing;
    showing = true;
    {
        // The blockers silence the editor and its outermost control. Signals from widgets nested
        // deeper still arrive, and the flag makes edited drop those.
        const QSignalBlocker blocker(editor);
        QWidget *control = editors.value(property);
        const QSignalBlocker widgetBlocker(control);
        editor->setValue(value);
    }
    showing = wasShowing;
}

void PropertyEditorPanel::updateGroupVisibility()
{
    // A row shows while every group around it is open.
    QVector<bool> open;
    // The list works as a stack with one entry for each group around the current row. With an open
    // group holding a closed one it reads true, false and hides the inner rows; the inner end mark
    // removes the false, and the rows after it show again.
    for (const auto &[property, row] : qAsConst(rows)) {
        const bool visible = !open.contains(false);
        if (isEndGroup(property)) {
            // An end mark without a matching beginning is ignored.
            if (!open.isEmpty())
                open.removeLast();
            // The marker is judged after its group has been removed, so it follows the groups
            // around it and not the one it closes.
            row->setVisible(!open.contains(false));
            continue;
        }
        row->setVisible(visible);
        // The head is shown or hidden before its own state is added, so a closed group keeps its
        // head visible. A nested group adds its state even while hidden, and so keeps its folding
        // when the outer group opens again.
        if (isBeginGroup(property)) {
            auto *head = qobject_cast<QCheckBox *>(row);
            open.append(head ? head->isChecked() : true);
        }
    }
}

} // namespace PropertyUI
} // namespace Oberline
