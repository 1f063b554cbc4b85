#pragma once

#include "ui/widgets/GenericPanelButton.h"

#include <QSharedPointer>
#include <QStyledItemDelegate>
#include <QVector>

class QAbstractItemView;
class QHelpEvent;

namespace Hueloom {
namespace Solum {
namespace UI {
class ProjectController;
}
} // namespace Solum

namespace UI {

// Row delegate of the panels' tree views: the item as usual and its buttons
// after the icon.
class GenericPanelDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    GenericPanelDelegate(Solum::UI::ProjectController *context, QObject *parent, QAbstractItemView *view);
    ~GenericPanelDelegate() override;

    void addElement(const QSharedPointer<GenericPanelButton> &element);
    const QVector<QSharedPointer<GenericPanelButton>> &elements() const { return m_elements; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    virtual void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    virtual bool isItemDimmed(const QModelIndex &index) const;

public slots:
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    GenericPanelDelegate(Solum::UI::ProjectController *context, QObject *parent, QAbstractItemView *view,
                         bool rightAligned);
    // The strip the buttons sit in: after the icon unless right-aligned.
    QRect elementArea(const QStyleOptionViewItem &option) const;

    QObject *owner;
    QAbstractItemView *view;
    Solum::UI::ProjectController *context;
    bool rightAligned;
    QVector<QSharedPointer<GenericPanelButton>> m_elements;
};

} // namespace UI
} // namespace Hueloom
