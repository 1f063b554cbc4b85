#pragma once

#include <QStyledItemDelegate>

namespace Hueloom {
namespace Solum {
namespace UI {
class ProjectController;
}
} // namespace Solum

namespace UI {

// Draws a referenced texture's state in the tile's top-right corner; a
// click there reloads the texture from its file.
class IconOverlayItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    IconOverlayItemDelegate(Solum::UI::ProjectController *controller, QObject *parent);
    ~IconOverlayItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The 10 x 10 square of the overlay in an item's rectangle.
    static QRect overlayRect(const QRect &item);

private:
    Solum::UI::ProjectController *controller;
};

} // namespace UI
} // namespace Hueloom
