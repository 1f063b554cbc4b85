#pragma once

#include <QSortFilterProxyModel>

// The base of every sort-filter proxy of the user interface: a case switch
// and sort slots QML can call.
class ObSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(bool isCaseSensitive READ isCaseSensitive WRITE setCaseSensitive)

public:
    explicit ObSortFilterProxyModel(QObject *parent = nullptr);

    bool isCaseSensitive() const { return filterCaseSensitivity() == Qt::CaseSensitive; }
    void setCaseSensitive(bool sensitive);

public slots:
    void sort(int column, Qt::SortOrder order) override { QSortFilterProxyModel::sort(column, order); }
    void sort(int column) { sort(column, Qt::AscendingOrder); }
};
