#pragma once

#include <QItemDelegate>

namespace Hueloom {
namespace UI {

// Every category row of the preferences list has the same size.
class CategoryListDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace UI
} // namespace Hueloom
