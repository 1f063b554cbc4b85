#pragma once

#include <QSharedPointer>
#include <QVector>

class QAbstractItemDelegate;
class QAbstractItemView;

namespace Hueloom {
namespace UI {

class GenericPanelButton;

// Where a grid view gets the delegates of its icon lists and the buttons of
// its section headers.
class IItemElementFactory
{
public:
    IItemElementFactory() = default;
    IItemElementFactory(const IItemElementFactory &) = delete;
    IItemElementFactory &operator=(const IItemElementFactory &) = delete;
    virtual ~IItemElementFactory() = default;

    virtual QAbstractItemDelegate *createDelegate(QAbstractItemView *view) = 0;
    virtual void createElements(QVector<QSharedPointer<GenericPanelButton>> &elements) = 0;
};

} // namespace UI
} // namespace Hueloom
