#pragma once

#include <QPersistentModelIndex>
#include <QWidget>

namespace Hueloom {
namespace UI {

class GridView;

// One tile standing for a whole group.
class GridViewIcon : public QWidget
{
    Q_OBJECT

public:
    GridViewIcon(GridView *view, const QModelIndex &index, QWidget *parent);
    ~GridViewIcon() override;

    QSize sizeHint() const override;
    bool isFaded() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    GridView *view;
    QPersistentModelIndex index;
};

} // namespace UI
} // namespace Hueloom
