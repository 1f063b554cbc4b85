#pragma once

#include "ui/widgets/GenericPanelDelegate.h"

#include <QIcon>

namespace Hueloom {
namespace UI {

// Tile delegate of the icon lists: picture, type icon, name and the buttons
// right-aligned along the bottom.
class GenericGridViewDelegate : public GenericPanelDelegate
{
    Q_OBJECT

public:
    GenericGridViewDelegate(Solum::UI::ProjectController *context, QObject *parent, QAbstractItemView *view,
                            const QString &iconPath);
    ~GenericGridViewDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the name is written in a tile.
    QRect textRect(const QRect &tile) const;

private:
    QIcon typeIcon;
};

} // namespace UI
} // namespace Hueloom
