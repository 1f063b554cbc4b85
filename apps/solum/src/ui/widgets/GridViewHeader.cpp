/*
 * Draws a section's header line from one model index and turns mouse input into toggle signals or
 * button clicks. updateFromModel copies the text and check state from the model. The factory's
 * buttons are painted by paintEvent and found again by elementAt, both working from elementArea.
 * The index is persistent, so it follows its row when others move and turns invalid once the row
 * is removed.
 */
#include "ui/widgets/GridViewHeader.h"

#include "ui/widgets/GridView.h"
#include "ui/widgets/IItemElementFactory.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace Hueloom {
namespace UI {

namespace {
constexpr int kExpandedRole = Qt::UserRole + 2;
}

GridViewHeader::GridViewHeader(GridView *view, const QModelIndex &index, bool expanded)
    : view(view)
    , index(index)
{
    setProperty("class", QStringLiteral("Header"));
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    box = new QCheckBox(this);
    box->setProperty("class", QStringLiteral("CheckBox"));
    box->setProperty("disclosure", true);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setContentsMargins(0, 0, 0, 0);
    // Set before the connect below, so the initial state does not go out as a toggled signal.
    box->setChecked(expanded);
    text = new QLabel(this);
    text->setProperty("class", QStringLiteral("Label"));
    text->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(box);
    layout->addWidget(text);
    layout->addStretch(1);
    connect(box, &QCheckBox::toggled, this, &GridViewHeader::toggled);
    refreshElements();
    updateFromModel();
}

GridViewHeader::~GridViewHeader() = default;

void GridViewHeader::setSelected(bool on)
{
    selected = on;
    text->setProperty("class", on ? QStringLiteral("LabelSelected") : QStringLiteral("Label"));
    // A style sheet evaluates property selectors while polishing, so changing the property alone
    // would leave the old look.
    text->style()->unpolish(text);
    text->style()->polish(text);
}

QString GridViewHeader::pathPrefix() const
{
    QString prefix;
    // Walks upwards and prepends, so C inside B inside A gets "A > B > "; a top-level group gets
    // an empty prefix.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        prefix.prepend(parent.data(Qt::DisplayRole).toString() + QStringLiteral(" > "));
    return prefix;
}

void GridViewHeader::updateFromModel()
{
    text->setText(pathPrefix() + index.data(Qt::DisplayRole).toString());
    // Without the blocker, taking over the model's state would emit toggled as if the user had
    // clicked the box.
    const QSignalBlocker blocker(box);
    box->setChecked(index.data(kExpandedRole).toBool());
}

QRect GridViewHeader::nameRect() const
{
    QStyleOptionButton option;
    option.initFrom(box);
    QRect rect = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QRect prefix = text->fontMetrics().boundingRect(pathPrefix());
    // right - left + 1 is the prefix width. An empty prefix has a null rectangle (left 0, right
    // -1), which gives 0 and leaves just the spacing.
    rect.translate(prefix.right() - prefix.left() + 1 + layout()->spacing(), 0);
    return rect;
}

void GridViewHeader::refreshElements()
{
    // Cleared first because the factory fills the list it is given; with no factory the header has
    // no buttons.
    m_elements.clear();
    if (const QSharedPointer<IItemElementFactory> factory = view->elementFactory())
        factory->createElements(m_elements);
}

QRect GridViewHeader::elementArea() const
{
    return rect().adjusted(3, 1, -3, -1);
}

GenericPanelButton *GridViewHeader::elementAt(const QPoint &point, bool visibleOnly) const
{
    if (!index.isValid())
        return nullptr;
    const QRect area = elementArea();
    for (const QSharedPointer<GenericPanelButton> &element : m_elements)
        if ((!visibleOnly || element->isVisible(index)) && element->elementRect(area, true).contains(point))
            return element.data();
    return nullptr;
}

bool GridViewHeader::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (GenericPanelButton *element = elementAt(help->pos(), true)) {
            QToolTip::showText(help->globalPos(), element->toolTip(index), this);
            return true;
        }
    }
    return QWidget::event(event);
}

void GridViewHeader::mousePressEvent(QMouseEvent *event)
{
    // Returning without the base call leaves the event accepted, so a press on a button does not
    // travel on to the parent widget.
    if (elementAt(event->pos(), false))
        return;
    QWidget::mousePressEvent(event);
}

void GridViewHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (GenericPanelButton *element = elementAt(event->pos(), false)) {
        element->clicked(event->modifiers() & Qt::AltModifier, index);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void GridViewHeader::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (!index.isValid())
        return;
    const QRect area = elementArea();
    for (const QSharedPointer<GenericPanelButton> &element : m_elements)
        element->drawElement(&painter, area, index, true);
}

void GridViewHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int spacing = layout()->spacing();
    // Keeps room for 20 pixels per button plus three spacings. With width 300, spacing 3, two
    // buttons and the label at x 20, the limit is 300 - 9 - 40 - 20 = 231.
    text->setMaximumWidth(std::max(0, width() - 3 * spacing - 20 * int(m_elements.size()) - text->x()));
}

} // namespace UI
} // namespace Hueloom
