#pragma once

#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QVector>
#include <QWidget>

class QVBoxLayout;

namespace Hueloom {
namespace UI {

class GridView;
class GridViewHeader;
class GridViewIcon;
class LeafList;

// One section of a grid view: header, tile, icon list of the group's leaves
// and the sections of its sub-groups. The root section has no header or tile.
class GridViewBranch : public QWidget
{
    Q_OBJECT

public:
    GridViewBranch(GridView *view, const QModelIndex &index, QWidget *parent);
    ~GridViewBranch() override;

    QModelIndex index() const { return m_index; }
    GridViewHeader *header() const { return m_header; }
    GridViewIcon *icon() const { return m_icon; }
    LeafList *leafList() const { return m_list; }
    const QVector<GridViewBranch *> &children() const { return m_children; }

    bool isExpanded() const;
    void updateFromModel();
    void refreshDelegates();
    void insertBranch(int row, GridViewBranch *branch);
    bool removeBranch(const QModelIndex &index);
    GridViewBranch *findBranch(const QModelIndex &index);
    GridViewBranch *branchAt(const QPoint &point);
    QRect itemRect(const QModelIndex &index) const;
    int dropRow(const QPoint &point) const;
    void collectIndexes(const QRect &rect, QModelIndexList &list) const;

public slots:
    void toggle(bool isOn);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    GridView *view;
    QPersistentModelIndex m_index;
    GridViewHeader *m_header = nullptr;
    LeafList *m_list = nullptr;
    QVector<GridViewBranch *> m_children;
    GridViewIcon *m_icon = nullptr;
    QVBoxLayout *layout;
};

} // namespace UI
} // namespace Hueloom
