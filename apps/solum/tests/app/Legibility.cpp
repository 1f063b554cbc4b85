/*
 * Finds text that is cut and controls that overlap in a laid-out interface, and returns one
 * readable line per fault, so an empty list means none was found. One entry point walks a Qt Quick
 * item tree recursively; the other goes through a flat list of the widgets below a root. Both pass
 * over what is not shown and gather their findings in a single list. Callers grant exceptions by
 * object name: elidable names text that may be cut or scrolled, while panels names Quick items
 * that must not overlap their listed siblings. Sizes are taken as they stand, so layout has to be
 * finished before the call.
 */
#include "Legibility.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace AppTest {

namespace {

// Sub-pixel layout differences are not cuts.
constexpr qreal kSlack = 1.0;

// Adds the nearest object name found on the object or its QObject parents, since many controls
// have none of their own. An unnamed label in a dialog named "export" reads: QLabel in "export".
QString describe(const QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    for (const QObject *o = object; o; o = o->parent()) {
        if (!o->objectName().isEmpty()) {
            name += QStringLiteral(" in \"") + o->objectName() + QLatin1Char('"');
            break;
        }
    }
    return name;
}

// isVisible() already takes the ancestors into account, but opacity() is the item's own. A
// transparent parent hides its children only because walk() stops at it.
bool shown(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0.0 && item->width() > 0.0 && item->height() > 0.0;
}

// Matches by class name, subclasses included, because the Qt Quick classes asked for have no
// public header to cast with.
bool inheritsAny(const QObject *object, std::initializer_list<const char *> classes)
{
    for (const char *name : classes)
        if (object->inherits(name))
            return true;
    return false;
}

// Whether the item is inside the window's visible area and not scrolled or
// clipped away by an ancestor.
bool onScreen(const QQuickItem *item)
{
    // Starts as the item's rectangle in the scene and shrinks with each clipping ancestor and then
    // the window. An item scrolled out of view ends with an empty rectangle, and one with a sliver
    // no wider than kSlack counts as off screen too.
    QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem())
        if (a->clip())
            area = area.intersected(a->mapRectToScene(QRectF(0, 0, a->width(), a->height())));
    if (const QQuickWindow *window = item->window())
        area = area.intersected(QRectF(0, 0, window->width(), window->height()));
    return area.width() > kSlack && area.height() > kSlack;
}

void checkText(const QQuickItem *item, const QStringList &elidable, QStringList &faults)
{
    // An item without a text property gives an empty string here and is left alone.
    const QString text = item->property("text").toString();
    if (text.isEmpty())
        return;
    if (item->inherits("QQuickText")) {
        const bool wraps = item->property("wrapMode").toInt() != 0;
        const bool elides = item->property("elide").toInt() != Qt::ElideNone;
        // Text that shrinks its font to fit (fontSizeMode) is not measured at
        // its set size.
        if (item->property("truncated").toBool()) {
            // Both conditions are needed to be excused: the text must be set to elide and its own
            // object name must be listed. Text cut in another way, such as by a line limit, is
            // reported even when listed.
            if (!elides || !elidable.contains(item->objectName()))
                faults << QStringLiteral("%1 \"%2\" is cut (%3 wide)").arg(describe(item), text).arg(item->width());
        } else if (!wraps && !elides && item->property("fontSizeMode").toInt() == 0
                   && item->implicitWidth() > item->width() + kSlack) {
            faults << QStringLiteral("%1 \"%2\" needs %3 but has %4")
                          .arg(describe(item), text)
                          .arg(item->implicitWidth())
                          .arg(item->width());
        }
    } else if (item->inherits("QQuickTextInput")) {
        // A field named as one whose value may be longer than it (a path)
        // scrolls through it, as a text field does.
        for (const QQuickItem *named = item; named; named = named->parentItem()) {
            // The nearest named item decides, and the search ends there. A listed name further out
            // therefore does not excuse the fields inside another named control.
            if (!named->objectName().isEmpty()) {
                if (elidable.contains(named->objectName()))
                    return;
                break;
            }
        }
        const qreal needed = item->property("contentWidth").toReal();
        if (needed > item->width() + kSlack)
            faults << QStringLiteral("%1 \"%2\" needs %3 but has %4")
                          .arg(describe(item), text)
                          .arg(needed)
                          .arg(item->width());
    }
}

// Expects children of one parent, since their positions are compared without mapping. The overlap
// must exceed kSlack in both directions: items at 0 to 100 and 99.5 to 200 share half a pixel and
// pass.
void checkOverlaps(const QList<QQuickItem *> &siblings, QStringList &faults)
{
    for (int i = 0; i < siblings.size(); ++i)
        for (int j = i + 1; j < siblings.size(); ++j) {
            const QRectF a(siblings[i]->position(), siblings[i]->size());
            const QRectF b(siblings[j]->position(), siblings[j]->size());
            const QRectF both = a.intersected(b);
            if (both.width() > kSlack && both.height() > kSlack)
                faults << QStringLiteral("%1 and %2 overlap").arg(describe(siblings[i]), describe(siblings[j]));
        }
}

// Text, fields and named controls that run past the right edge of the
// checked root are cut by it, unless something that scrolls holds them.
void checkInside(const QQuickItem *item, const QQuickItem *root, QStringList &faults)
{
    // Unnamed items without text, such as backgrounds, may reach past the edge without being
    // reported.
    const bool text
        = inheritsAny(item, {"QQuickText", "QQuickTextInput"}) && !item->property("text").toString().isEmpty();
    if (!text && item->objectName().isEmpty())
        return;
    // Stops before the root, so a root that is itself a Flickable does not switch the check off.
    for (const QQuickItem *a = item->parentItem(); a && a != root; a = a->parentItem())
        if (a->inherits("QQuickFlickable"))
            return;
    const QRectF area = item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height()));
    if (area.right() > root->width() + kSlack)
        faults << QStringLiteral("%1 \"%2\" runs past the edge (%3 of %4)")
                      .arg(describe(item), text ? item->property("text").toString() : item->objectName())
                      .arg(area.right())
                      .arg(root->width());
}

void walk(QQuickItem *item, const QQuickItem *root, const QStringList &elidable, const QStringList &panels,
          QStringList &faults)
{
    if (!shown(item))
        return;
    // Only the item's own checks depend on being on screen. Its children are visited either way,
    // as they can lie outside its rectangle.
    if (onScreen(item)) {
        checkText(item, elidable, faults);
        checkInside(item, root, faults);
    }
    const bool arranges = inheritsAny(item, {"QQuickBasePositioner", "QQuickLayout"});
    QList<QQuickItem *> laidOut;
    for (QQuickItem *child : item->childItems()) {
        if (!shown(child))
            continue;
        // In a positioner or layout each shown child takes part in the overlap check; elsewhere
        // items may be stacked on purpose, so only the named panels do. Panels are compared within
        // one parent, never across different parents.
        if (arranges || panels.contains(child->objectName()))
            laidOut << child;
        walk(child, root, elidable, panels, faults);
    }
    checkOverlaps(laidOut, faults);
}

// Measures the current entry alone and lets the style add its frame and arrow. The combo box's own
// size hint depends on its size policy and the other entries, so it would not tell whether this
// text fits.
int neededWidth(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    int text = combo->fontMetrics().horizontalAdvance(combo->currentText());
    // Room for the icon and a gap of four pixels beside the text.
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        text += combo->iconSize().width() + 4;
    return combo->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, combo->fontMetrics().height()), combo)
        .width();
}

// The size hint of a line edit does not follow its text, so the width is built from the text and
// the style instead. Without a frame the line width is 0 and none is added for it.
int neededWidth(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    // A line edit keeps two pixels of room each side of its text.
    const int text = edit->fontMetrics().horizontalAdvance(edit->text()) + margins.left() + margins.right() + 4;
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, edit->fontMetrics().height()), edit)
        .width();
}

// The shown widgets a layout and the layouts inside it place.
void collectPlaced(QLayout *layout, QWidget *root, QList<QWidget *> &placed)
{
    // Spacers are neither widget nor layout and fall through. Widgets in nested layouts belong to
    // the same parent widget, so the caller can compare their geometries directly.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            if (widget->isVisibleTo(root))
                placed << widget;
        } else if (QLayout *inner = item->layout()) {
            collectPlaced(inner, root, placed);
        }
    }
}

} // namespace

// The root is both where the walk begins and the edge that checkInside() measures against. A null
// root yields an empty list, so a caller has to make sure for itself that the item was found.
QStringList legibilityFaults(QQuickItem *root, const QStringList &elidable, const QStringList &panels)
{
    QStringList faults;
    if (root)
        walk(root, root, elidable, panels, faults);
    return faults;
}

QStringList legibilityFaults(QWidget *root, const QStringList &elidable)
{
    QStringList faults;
    if (!root)
        return faults;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren() returns descendants only, and the root may itself be a control or carry a
    // layout.
    widgets.prepend(root);
    // Widget sizes are whole pixels, so there is no slack here: one pixel short is a fault.
    const auto cut = [&](QWidget *widget, const QString &text, int needed) {
        if (widget->width() < needed)
            faults << QStringLiteral("%1 \"%2\" needs %3 but has %4")
                          .arg(describe(widget), text)
                          .arg(needed)
                          .arg(widget->width());
    };
    for (QWidget *widget : widgets) {
        // Visibility is judged relative to the root, so a root that is not on screen can still be
        // checked. The root is exempt from the test because it may itself be hidden.
        if (widget != root && !widget->isVisibleTo(root))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Catches empty labels first, so that neither of the measurements below is applied to
            // them.
            if (label->text().isEmpty()) {
            } else if (!label->wordWrap()) {
                cut(label, label->text(), label->sizeHint().width());
            } else if (label->heightForWidth(label->width()) > label->height()) {
                // A wrapped label cut below its last line.
                faults << QStringLiteral("%1 \"%2\" needs %3 high but has %4")
                              .arg(describe(label), label->text())
                              .arg(label->heightForWidth(label->width()))
                              .arg(label->height());
            }
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            auto *button = static_cast<QAbstractButton *>(widget);
            if (!button->text().isEmpty())
                cut(button, button->text(), button->sizeHint().width());
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // A combo box is excused by its own object name only, unlike a line edit, which may
            // also use its parent's.
            if (!elidable.contains(combo->objectName()))
                cut(combo, combo->currentText(), neededWidth(combo));
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
            cut(spin, spin->text(), spin->sizeHint().width());
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // The fields inside spin boxes and combo boxes are measured with
            // them; a field may be allowed to scroll through its text by its
            // own name or the name of the row holding it.
            const bool scrolls = elidable.contains(edit->objectName())
                                 || (edit->parentWidget() && elidable.contains(edit->parentWidget()->objectName()));
            // The parent decides whether the field is part of a larger control. Measuring it here
            // as well would report one cut twice, or report a combo box that is listed as
            // elidable.
            if (!scrolls && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget())
                && !qobject_cast<QComboBox *>(edit->parentWidget()))
                cut(edit, edit->text(), neededWidth(edit));
        }
        // Outside the chain above, so it applies to each widget that has a layout, whatever its
        // type.
        if (QLayout *layout = widget->layout()) {
            QList<QWidget *> placed;
            collectPlaced(layout, root, placed);
            // Each pair is compared once. Neighbours that merely touch do not intersect: one 100
            // wide at x = 0 ends at pixel 99, and the next may start at 100.
            for (int i = 0; i < placed.size(); ++i)
                for (int j = i + 1; j < placed.size(); ++j)
                    if (placed[i]->geometry().intersects(placed[j]->geometry()))
                        faults << QStringLiteral("%1 and %2 overlap").arg(describe(placed[i]), describe(placed[j]));
        }
    }
    return faults;
}

} // namespace AppTest
