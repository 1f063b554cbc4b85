/*
 * Declares the proxy's roles and its filter property; the folder-first order takes effect only
 * while FileNameSortRole is the sort role.
 */
#pragma once

#include "model/brookhold/ResourceFilter.h"

#include "ui/models/ObSortFilterProxyModel.h"
#include <QPointer>

// A proxy over a folder listing that hides the files a resource filter does
// not accept and sorts folders before files.
class FolderListProxyModel : public ObSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceFilter *resourceFilter READ resourceFilter WRITE setResourceFilter)
public:
    enum Roles
    {
        // The source model must use these same numbers, because the proxy reads name, path and
        // folder flag from it by role.
        FileNameRole = Qt::UserRole + 1,
        FilePathRole = Qt::UserRole + 2,
        FileBaseNameRole = Qt::UserRole + 3,
        FileSuffixRole = Qt::UserRole + 4,
        FileSizeRole = Qt::UserRole + 5,
        FileLastModifiedRole = Qt::UserRole + 6,
        FileLastReadRole = Qt::UserRole + 7,
        FileIsDirRole = Qt::UserRole + 8,
        FileUrlRole = Qt::UserRole + 9,
        // Computed by the proxy from the name and the folder flag, so it has to stay distinct from
        // the roles above.
        FileNameSortRole = Qt::UserRole + 10
    };
    Q_ENUM(Roles)

    explicit FolderListProxyModel(QObject *parent = nullptr);
    ~FolderListProxyModel() override;

    Hueloom::Brookhold::ResourceFilter *resourceFilter() const { return m_resourceFilter.data(); }
    void setResourceFilter(Hueloom::Brookhold::ResourceFilter *filter);

    QVariant data(const QModelIndex &index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString sortKey(const QModelIndex &sourceIndex) const;

    // Not owned: the pointer turns null when the filter is deleted, and rows are then judged by
    // the base filter alone.
    QPointer<Hueloom::Brookhold::ResourceFilter> m_resourceFilter;
};
