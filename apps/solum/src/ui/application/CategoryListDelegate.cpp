/*
 * Gives each category row a fixed size, whatever its content or style.
 */
#include "ui/application/CategoryListDelegate.h"

namespace Hueloom {
namespace UI {

QSize CategoryListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(100, 32);
}

} // namespace UI
} // namespace Hueloom
