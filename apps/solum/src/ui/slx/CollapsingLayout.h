#pragma once

#include <VerticalLayout.h>

#include <QCheckBox>
#include <QLayoutItem>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Hueloom {
namespace UI {

// Stacks sections of a header and a body; a section is as high as what is
// visible in it: the body only while the header's toggle is checked, and a
// collapsed group of rows (head check box unchecked) only with its head.
template <typename Header, typename Body>
class CollapsingLayout : public Oberline::UI::VerticalLayout
{
public:
    explicit CollapsingLayout(int spacing)
        : Oberline::UI::VerticalLayout(spacing)
    {
    }

    // Width and height of the visible rows among widgets, from their geometry.
    static QSize measureWidgets(const QList<QWidget *> &widgets)
    {
        bool any = false;
        int top = 0;
        for (QWidget *widget : widgets) {
            if (!widget)
                continue;
            top = any ? std::min(top, widget->pos().y()) : widget->pos().y();
            any = true;
        }
        if (!any)
            return QSize(0, 0);
        Extent extent{top, 0, 0};
        int index = 0;
        measureRun(widgets, index, extent, false);
        return QSize(extent.width, extent.height);
    }

protected:
    QSize calculateSize(QLayoutItem *item) const override
    {
        QWidget *section = item->widget();
        if (!section)
            return item->sizeHint();
        Header *header = nullptr;
        Body *body = nullptr;
        for (QObject *child : section->children()) {
            if (!header)
                header = dynamic_cast<Header *>(child);
            if (!body)
                body = dynamic_cast<Body *>(child);
            if (header && body)
                break;
        }
        if (!header || !body)
            return item->sizeHint();
        QCheckBox *toggle = nullptr;
        for (QObject *child : header->children())
            if ((toggle = qobject_cast<QCheckBox *>(child)))
                break;
        if (!toggle)
            return item->sizeHint();

        const QSize headerSize = measureWidgets(widgetsOf(header));
        const QSize bodySize = toggle->isChecked() ? measureWidgets(widgetsOf(body)) : QSize(0, 0);
        const int height
            = bodySize.height() != 0 ? bodySize.height() + 2 * headerSize.height() : headerSize.height() + spacing();
        const int width = std::max(bodySize.width(), headerSize.width());
        const QMargins margins = contentsMargins();
        return QSize(margins.left() + width + margins.right(), margins.top() + height + margins.bottom());
    }

private:
    struct Extent
    {
        int top;
        int width;
        int height;
    };

    static QList<QWidget *> widgetsOf(QWidget *parent)
    {
        QList<QWidget *> widgets;
        for (QObject *child : parent->children())
            if (child->isWidgetType())
                widgets << static_cast<QWidget *>(child);
        return widgets;
    }

    static bool opensGroup(const QWidget *widget) { return widget->property("beginGroup").isValid(); }
    static bool closesGroup(const QWidget *widget) { return widget->property("endGroup").isValid(); }
    // Only an unchecked check box collapses its group.
    static bool collapses(const QWidget *head)
    {
        const auto *box = qobject_cast<const QCheckBox *>(head);
        return box && !box->isChecked();
    }

    static void count(const QWidget *widget, Extent &extent)
    {
        extent.width = std::max(extent.width, widget->width());
        if (widget->height() != 0)
            extent.height = std::max(extent.height, widget->pos().y() + widget->height() - extent.top);
    }

    // Walks from index to the end of the current group (or the list);
    // collapsed groups count with their head only, their contents skipped
    // however deeply nested.
    static void measureRun(const QList<QWidget *> &widgets, int &index, Extent &extent, bool inGroup)
    {
        while (index < widgets.size()) {
            QWidget *widget = widgets.at(index++);
            if (!widget)
                continue;
            if (closesGroup(widget)) {
                if (inGroup)
                    return;
                continue;
            }
            if (!opensGroup(widget)) {
                count(widget, extent);
                continue;
            }
            if (!collapses(widget)) {
                measureRun(widgets, index, extent, true);
                continue;
            }
            count(widget, extent);
            int depth = 1;
            while (index < widgets.size() && depth > 0) {
                QWidget *inner = widgets.at(index++);
                if (!inner)
                    continue;
                if (closesGroup(inner))
                    --depth;
                else if (opensGroup(inner))
                    ++depth;
            }
        }
    }
};

} // namespace UI
} // namespace Hueloom
