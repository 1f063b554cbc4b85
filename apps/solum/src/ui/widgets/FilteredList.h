#pragma once

#include <DropAcceptingWidget.h>

#include <QAbstractItemView>
#include <QListView>
#include <QSize>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QButtonGroup;
class QSortFilterProxyModel;

namespace Oberline {
namespace UI {
class SearchField;
}
} // namespace Oberline

namespace Hueloom {
namespace UI {

class ToolButton;

// A list view that lets one mouse release pass without changing the
// selection, after a press on a button drawn inside an item.
class ButtonListView : public QListView
{
    Q_OBJECT

public:
    explicit ButtonListView(QWidget *parent = nullptr);

protected:
    void dropEvent(QDropEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void paintEvent(QPaintEvent *event) override;
};

// A search field over a list of a source model, filtered as typed, with
// buttons that switch between a list and a grid of icons; the view chosen is
// remembered per list.
class FilteredList : public Oberline::UI::DropAcceptingWidget<QWidget>
{
    Q_OBJECT
    friend class ButtonListView;

public:
    FilteredList(const QString &settingsName, QWidget *parent, QSortFilterProxyModel *proxy, int viewModes,
                 QAbstractItemView::SelectionMode selectionMode);
    ~FilteredList() override;

    void setModel(QAbstractItemModel *source);
    QAbstractItemModel *sourceModel() const;
    ButtonListView *listView() const { return view; }
    QSortFilterProxyModel *proxyModel() const { return proxy; }
    Oberline::UI::SearchField *searchField() const { return search; }
    ToolButton *viewButton(int index) const { return viewButtons[index]; }
    int currentView() const { return current; }

    void setIconSize(int view, const QSize &size);
    void setGridSize(int view, const QSize &size);
    void setViewButtonChecked(int index);
    void setFilterText(const QString &text);
    void selectNext();
    void selectPrevious();

public slots:
    void setToListView();
    void setToIconView();
    void dataChanged();

signals:
    void selectionChanged();
    void droppedUrls(const QStringList &paths) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString settingsKey() const { return settingsName + QStringLiteral("View"); }
    void selectRow(int row);

    Oberline::UI::SearchField *search = nullptr;
    ButtonListView *view = nullptr;
    QSortFilterProxyModel *proxy;
    QButtonGroup *buttons = nullptr;
    ToolButton *viewButtons[2] = {};
    QSize iconSizes[2];
    QSize gridSizes[2];
    QString settingsName;
    int current = 2;
    int modes;
};

} // namespace UI
} // namespace Hueloom
