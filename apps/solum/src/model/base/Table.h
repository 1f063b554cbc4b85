#pragma once

#include "model/base/Asset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Hueloom {

// Named columns and rows of text cells, as read from a CSV file. Rows may
// differ in length; there is always a name for every column in use.
class Table : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QStringList columnNames READ columnNames WRITE setColumnNames NOTIFY columnNamesChanged)
    Q_PROPERTY(int columnCount READ maxColumnsInUse NOTIFY rowsChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowsChanged)

public:
    explicit Table(Brookhold::Resource *owningResource = nullptr);
    Table(const Table &other, Brookhold::Resource *owningResource = nullptr);
    ~Table() override;

    QStringList columnNames() const;
    QList<QStringList> rows() const;
    int rowCount() const;
    Q_INVOKABLE int maxColumnsInUse() const;
    Q_INVOKABLE QStringList row(int rowIdx) const;
    Q_INVOKABLE int columnCount(int rowIdx) const;
    Q_INVOKABLE QString cell(int rowIdx, int colIdx) const;

    void setColumnNames(const QStringList &names);
    void setRows(const QList<QStringList> &rows);
    Q_INVOKABLE void setRow(int rowIdx, const QStringList &value);
    Q_INVOKABLE void setCell(int rowIdx, int colIdx, const QString &value);
    Q_INVOKABLE void clear();

    Oberline::Base::Hash hash() const override;
    QIcon thumbnail() const override;
    Table *clone(Brookhold::Resource *owningResource) const override;

signals:
    void rowsChanged();
    void columnNamesChanged();

private:
    void setUp();
    // The caller holds the lock.
    void recomputeMaxColumnsInUse();
    bool generateMissingNames();

    QStringList m_columnNames;
    QList<QStringList> m_rows;
    int m_maxColumnsInUse = 0;
    mutable Oberline::Base::Hash m_hash; // 0 while not computed
};

using TableSP = ObjectPointer<Table>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::TableSP)
