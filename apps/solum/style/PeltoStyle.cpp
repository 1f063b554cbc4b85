/*
 * Puts a fixed light palette, a handful of style hints and a style sheet on top of Qt's fusion
 * style. Qt calls the polish overloads: the one for widgets adjusts tab bars and attaches the
 * shared drag filter to spin boxes, the one for the application sets the sheet once per process,
 * and the one for palettes swaps in the palette built at construction. Drawing, sizes and metrics
 * go to fusion unchanged.
 */
#include "PeltoStyle.h"

#include "SpinBoxFilter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTabBar>

namespace Oberline {
namespace UI {

namespace {

// Shared by every instance: the sheet is set on the first application polish only.
bool g_styleSheetPending = true;

// Qt derives every role from the grey 230 first, then chosen roles are overwritten. Roles not
// named here, such as Window and Dark, keep the derived colours.
QPalette buildPalette()
{
    QPalette palette(QColor(230, 230, 230));
    const auto all = [&palette](QPalette::ColorRole role, const QColor &colour) {
        palette.setBrush(QPalette::All, role, QBrush(colour));
    };
    all(QPalette::Button, QColor(255, 255, 255));
    all(QPalette::Base, QColor(255, 255, 255));
    all(QPalette::Highlight, QColor(129, 193, 252));
    all(QPalette::HighlightedText, QColor(58, 58, 58));
    all(QPalette::AlternateBase, QColor(200, 200, 200));

    struct TextRow
    {
        QPalette::ColorRole role;
        QColor active;
        QColor inactive;
        QColor disabled;
    };
    // Applied after the calls above, so these rows win. HighlightedText was 58 in all groups and
    // ends as 30 in the inactive one.
    const TextRow rows[] = {
        {QPalette::HighlightedText, QColor(58, 58, 58), QColor(30, 30, 30), QColor(58, 58, 58)},
        {QPalette::Text, QColor(20, 20, 20), QColor(20, 20, 20), QColor(120, 120, 120)},
        {QPalette::WindowText, QColor(44, 44, 44), QColor(44, 44, 44), QColor(120, 120, 120)},
        {QPalette::BrightText, QColor(44, 44, 44), QColor(44, 44, 44), QColor(120, 120, 120)},
        {QPalette::ButtonText, QColor(44, 44, 44), QColor(44, 44, 44), QColor(120, 120, 120)},
    };
    for (const TextRow &row : rows) {
        palette.setBrush(QPalette::Active, row.role, QBrush(row.active));
        palette.setBrush(QPalette::Inactive, row.role, QBrush(row.inactive));
        palette.setBrush(QPalette::Disabled, row.role, QBrush(row.disabled));
    }
    return palette;
}

// Matches the two classes the filter can drive, and their subclasses. Other QAbstractSpinBox
// types, such as date editors, are left out.
bool isSpinBox(const QWidget *widget)
{
    return qobject_cast<const QSpinBox *>(widget) || qobject_cast<const QDoubleSpinBox *>(widget);
}

} // namespace

// The proxy takes ownership of the fusion style it is given.
PeltoStyle::PeltoStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion")))
    , m_palette(buildPalette())
{
}

PeltoStyle::~PeltoStyle() = default;

const char *PeltoStyle::styleSheetLocation()
{
    return "file:///:/Resources/PeltoStyle/stylesheet.css";
}

void PeltoStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *tabBar = qobject_cast<QTabBar *>(widget))
        tabBar->setDocumentMode(true);
    // Polishing a widget twice is harmless: installing a filter again moves it to the front and
    // does not add a second one.
    if (isSpinBox(widget))
        widget->installEventFilter(SpinBoxFilter::shared());
}

void PeltoStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
    // Must use the same test as polish(), or a spin box would keep reacting to drags after the
    // style is taken away.
    if (isSpinBox(widget))
        widget->removeEventFilter(SpinBoxFilter::shared());
}

void PeltoStyle::polish(QApplication *application)
{
    QProxyStyle::polish(application);
    if (application && g_styleSheetPending) {
        // Cleared first: setting the sheet polishes the application again.
        g_styleSheetPending = false;
        application->setStyleSheet(QString::fromLatin1(styleSheetLocation()));
    }
}

void PeltoStyle::polish(QPalette &palette)
{
    // The incoming palette is replaced whole, not merged.
    palette = m_palette;
}

QPalette PeltoStyle::standardPalette() const
{
    return m_palette;
}

// This override and those down to sizeFromContents() pass their arguments straight on to the base
// style.
void PeltoStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void PeltoStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect PeltoStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    return QProxyStyle::subElementRect(element, option, widget);
}

void PeltoStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int PeltoStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize PeltoStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

// Hints listed here have fixed answers for all widgets; the rest come from fusion. The two delays
// are in milliseconds.
int PeltoStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_EtchDisabledText:
    case SH_DitherDisabledText:
        return 0;
    case SH_Menu_SubMenuPopupDelay:
        return 1;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::MacLayout;
    case SH_ToolButton_PopupDelay:
        return 200;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_ComboBox_Popup: {
        // The cast gives null for a missing option or one of another type, and the answer is then
        // 0. Only a combo box known to be non-editable gets 1, the popup that lies over the box
        // like a menu.
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        return combo && !combo->editable ? 1 : 0;
    }
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

} // namespace UI
} // namespace Oberline
