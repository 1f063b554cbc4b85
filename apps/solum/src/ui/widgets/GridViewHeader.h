#pragma once

#include "ui/widgets/GenericPanelButton.h"

#include <QPersistentModelIndex>
#include <QSharedPointer>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace Hueloom {
namespace UI {

class GridView;

// The header line of a section: disclosure box, the group's path and name,
// and the group's buttons on the right.
class GridViewHeader : public QWidget
{
    Q_OBJECT

public:
    GridViewHeader(GridView *view, const QModelIndex &index, bool expanded);
    ~GridViewHeader() override;

    void setSelected(bool selected);
    bool isSelected() const { return selected; }
    void updateFromModel();
    QString pathPrefix() const;
    // Where the group's own name starts, after the path prefix.
    QRect nameRect() const;
    void refreshElements();

    QCheckBox *checkBox() const { return box; }
    QLabel *label() const { return text; }
    const QVector<QSharedPointer<GenericPanelButton>> &elements() const { return m_elements; }

signals:
    void toggled(bool isOn);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect elementArea() const;
    // The element under the point, hit-tested in order; null when none.
    GenericPanelButton *elementAt(const QPoint &point, bool visibleOnly) const;

    GridView *view;
    QPersistentModelIndex index;
    QCheckBox *box;
    QLabel *text;
    QVector<QSharedPointer<GenericPanelButton>> m_elements;
    bool selected = false;
};

} // namespace UI
} // namespace Hueloom
