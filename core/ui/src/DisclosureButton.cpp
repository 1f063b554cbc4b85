/*
 * Implements a checkbox drawn as a disclosure triangle that shows its attached widgets while it is
 * both checked and visible, and hides them otherwise. A change of visibility walks the attached
 * widgets and nested buttons, passing wishes to one VisibilitySetter, which applies them when it
 * is destroyed. Widgets that are also DisclosableWidgets keep a set of their buttons and can
 * refuse to be shown.
 */
#include "DisclosureButton.h"

#include "DisclosableWidget.h"
#include "VisibilitySetter.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace Oberline {
namespace UI {

// Looks at the checked state alone, not at whether the buttons are visible. With no buttons the
// loop finds no objection and the answer is true.
bool DisclosableWidget::isDisclosed() const
{
    for (DisclosureButton *button : buttons) {
        if (!button->isChecked())
            return false;
    }
    return true;
}

VisibilitySetter::~VisibilitySetter()
{
    // Acts just where the wish differs from the current state, which spares widgets needless show
    // and hide calls.
    for (const auto &entry : wanted) {
        QWidget *widget = entry.first;
        if (entry.second && !widget->isVisible())
            widget->show();
        else if (!entry.second && widget->isVisible())
            widget->hide();
    }
}

DisclosureButton::DisclosureButton(QWidget *parent, bool showAddedWidgets)
    : QCheckBox(QString(), parent)
    , showAddedWidgets(showAddedWidgets)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

DisclosureButton::~DisclosureButton()
{
    // Disclosable widgets still attached must not keep asking a dead button.
    for (const QPointer<QWidget> &widget : qAsConst(attachedWidgets)) {
        if (auto *disclosable = dynamic_cast<DisclosableWidget *>(widget.data()))
            disclosable->removeButton(this);
    }
}

// The list holds guarded pointers that turn null when a widget is destroyed; those entries are
// skipped here, so callers get live widgets.
QList<QWidget *> DisclosureButton::attached() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &widget : attachedWidgets) {
        if (widget)
            widgets << widget.data();
    }
    return widgets;
}

void DisclosureButton::addWidget(QWidget *widget)
{
    if (!widget)
        return;
    attachedWidgets.append(widget);
    // With showAddedWidgets off, a widget added to an open button stays hidden until the next
    // showOrHideWidgets.
    const bool open = isChecked() && showAddedWidgets;
    if (auto *disclosable = dynamic_cast<DisclosableWidget *>(widget)) {
        // shouldShow is asked before this button is registered, but the outcome already requires
        // this button to be checked.
        widget->setVisible(open && disclosable->shouldShow());
        disclosable->addButton(this);
    } else {
        widget->setVisible(open);
    }
}

// Detaches the widget but leaves its visibility as it is.
void DisclosureButton::removeWidget(QWidget *widget)
{
    for (int i = 0; i < attachedWidgets.size(); ++i) {
        if (attachedWidgets.at(i) == widget) {
            attachedWidgets.removeAt(i);
            break;
        }
    }
    if (auto *disclosable = dynamic_cast<DisclosableWidget *>(widget))
        disclosable->removeButton(this);
}

void DisclosureButton::setVisible(bool visible)
{
    // The base call must come first, because showOrHideWidgets reads isVisible() and would
    // otherwise act on the old state.
    QCheckBox::setVisible(visible);
    showOrHideWidgets();
}

void DisclosureButton::showOrHideWidgets()
{
    // The wishes take effect when this local goes out of scope, after the whole walk, so nested
    // buttons share a single update.
    VisibilitySetter setter;
    showOrHideWidgets(setter);
}

void DisclosureButton::showOrHideWidgets(VisibilitySetter &setter)
{
    if (isChecked() && isVisible())
        showWidgets(setter);
    else
        hideWidgets(setter);
}

void DisclosureButton::showWidgets(VisibilitySetter &setter)
{
    const QList<QWidget *> widgets = attached();
    for (QWidget *widget : widgets) {
        const auto *disclosable = dynamic_cast<const DisclosableWidget *>(widget);
        setter.setVisible(widget, disclosable ? disclosable->shouldShow() : true);
    }
    // A second pass, so that nested buttons add their wishes after those for all direct widgets
    // have been made.
    for (QWidget *widget : widgets) {
        if (auto *nested = qobject_cast<DisclosureButton *>(widget))
            nested->showOrHideWidgets(setter);
    }
}

// Needs no descent into nested buttons: hiding a visible one runs its own setVisible, which hides
// its widgets in turn.
void DisclosureButton::hideWidgets(VisibilitySetter &setter)
{
    for (QWidget *widget : attached())
        setter.setVisible(widget, false);
}

void DisclosureButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    QStyleOptionButton label = option;

    const QColor arrow = isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::Light);
    painter.setBrush(QBrush(arrow, Qt::SolidPattern));
    painter.setPen(Qt::NoPen);
    QPainterPath path;
    // The triangle points down when open and right when closed, in fixed pixel coordinates at the
    // left edge.
    if (isChecked()) {
        path.moveTo(4, 3);
        path.lineTo(13, 3);
        path.lineTo(8, 11);
    } else {
        path.moveTo(4, 3);
        path.lineTo(12, 7);
        path.lineTo(4, 12);
    }
    path.closeSubpath();
    painter.drawPath(path);

    // Only the copy gets the contents rectangle, since the focus rectangle below is still computed
    // from the full option. Drawing a push button label leaves out the checkbox indicator, whose
    // place the triangle takes.
    label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    style()->drawControl(QStyle::CE_PushButtonLabel, &label, &painter, this);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The qualified call copies just the fields common to all style options, such as state and
        // palette; the rectangle is then replaced.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace UI
} // namespace Oberline
