/*
 * Switches filtering and sorting between case-sensitive and case-insensitive together, so the
 * filter's setting speaks for both.
 */
#include "ui/models/ObSortFilterProxyModel.h"

ObSortFilterProxyModel::ObSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void ObSortFilterProxyModel::setCaseSensitive(bool sensitive)
{
    const Qt::CaseSensitivity value = sensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    setFilterCaseSensitivity(value);
    setSortCaseSensitivity(value);
}
