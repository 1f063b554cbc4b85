/*
 * Keeps rows of text cells of unequal length together with the column names, the length of the
 * longest row and a lazily computed hash. The setters for names, rows and cells change the data
 * under the object's lock, reset the hash and add missing names, then emit their signals once the
 * lock is released. The hash in turn decides whether the stored thumbnail still fits or has to be
 * drawn again.
 */
#include "model/base/Table.h"

#include "base/QtHash.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace Hueloom {

Table::Table(Brookhold::Resource *owningResource)
    : Asset(owningResource)
{
    setUp();
}

Table::Table(const Table &other, Brookhold::Resource *owningResource)
    : Asset(other, owningResource)
{
    {
        // One lock over the three members keeps names, rows and the longest length consistent with
        // each other. The cached hash is not taken over, so the copy computes its own on demand.
        ObjectMutexLocker locker(other.mutex());
        m_columnNames = other.m_columnNames;
        m_rows = other.m_rows;
        m_maxColumnsInUse = other.m_maxColumnsInUse;
    }
    setUp();
}

Table::~Table() = default;

// Called by both constructors, because signal connections do not come along when an object is
// copied. Direct connections make the receivers run in the emitting thread, before the emit
// returns.
void Table::setUp()
{
    connect(this, &Table::rowsChanged, this, &Object::assetModified, Qt::DirectConnection);
    connect(this, &Table::rowsChanged, this, &Table::notifyThumbnailChanged, Qt::DirectConnection);
}

QStringList Table::columnNames() const
{
    return lockedProperty(m_columnNames);
}

QList<QStringList> Table::rows() const
{
    return lockedProperty(m_rows);
}

int Table::rowCount() const
{
    ObjectMutexLocker locker(mutex());
    return m_rows.size();
}

int Table::maxColumnsInUse() const
{
    return lockedProperty(m_maxColumnsInUse);
}

QStringList Table::row(int rowIdx) const
{
    ObjectMutexLocker locker(mutex());
    // An index out of range gives an empty list, which a caller cannot tell from an existing empty
    // row; compare with rowCount() where that matters.
    return rowIdx >= 0 && rowIdx < m_rows.size() ? m_rows.at(rowIdx) : QStringList();
}

int Table::columnCount(int rowIdx) const
{
    ObjectMutexLocker locker(mutex());
    return rowIdx >= 0 && rowIdx < m_rows.size() ? m_rows.at(rowIdx).size() : 0;
}

QString Table::cell(int rowIdx, int colIdx) const
{
    ObjectMutexLocker locker(mutex());
    if (rowIdx < 0 || rowIdx >= m_rows.size())
        return QString();
    const QStringList &row = m_rows.at(rowIdx);
    return colIdx >= 0 && colIdx < row.size() ? row.at(colIdx) : QString();
}

void Table::recomputeMaxColumnsInUse()
{
    // Needed only when the longest row may have shrunk; growth is handled by a plain comparison in
    // setRow and setCell. qAsConst keeps the loop from detaching the shared list.
    m_maxColumnsInUse = 0;
    for (const QStringList &row : qAsConst(m_rows))
        m_maxColumnsInUse = qMax(m_maxColumnsInUse, row.size());
}

// Only appends, so names outlive columns that fall out of use. With one name and three columns in
// use it adds "Column 2" and "Column 3" (translated) and returns true, which tells the caller to
// emit columnNamesChanged after unlocking.
bool Table::generateMissingNames()
{
    bool generated = false;
    while (m_columnNames.size() < m_maxColumnsInUse) {
        m_columnNames << tr("Column %1").arg(m_columnNames.size() + 1);
        generated = true;
    }
    return generated;
}

void Table::setColumnNames(const QStringList &names)
{
    {
        ObjectMutexLocker locker(mutex());
        m_columnNames = names;
        m_hash = Oberline::Base::Hash();
        // A list shorter than the columns in use is filled up at once, so the stored names may be
        // more than those passed in.
        generateMissingNames();
    }
    emit columnNamesChanged();
}

void Table::setRows(const QList<QStringList> &rows)
{
    bool generated = false;
    {
        ObjectMutexLocker locker(mutex());
        m_rows = rows;
        m_hash = Oberline::Base::Hash();
        recomputeMaxColumnsInUse();
        generated = generateMissingNames();
    }
    // Names are announced before rows, so a receiver of rowsChanged already has a name for each
    // column.
    if (generated)
        emit columnNamesChanged();
    emit rowsChanged();
}

void Table::setRow(int rowIdx, const QStringList &value)
{
    if (rowIdx < 0)
        return;
    bool generated = false;
    {
        ObjectMutexLocker locker(mutex());
        if (rowIdx < m_rows.size()) {
            // Must be read before the row is replaced. If rows of 3 and 2 cells are stored and the
            // first is replaced by one cell, the maximum drops from 3 to 2, which only a look at
            // the other rows can tell.
            const bool wasLongest = m_rows.at(rowIdx).size() == m_maxColumnsInUse;
            m_rows[rowIdx] = value;
            if (wasLongest && value.size() < m_maxColumnsInUse)
                recomputeMaxColumnsInUse();
        } else {
            // Fills the gap with empty rows: setting row 5 of a table with two rows adds rows 2 to
            // 4 empty, then the value as row 5.
            while (m_rows.size() < rowIdx)
                m_rows << QStringList();
            m_rows << value;
        }
        if (value.size() > m_maxColumnsInUse) {
            m_maxColumnsInUse = value.size();
            generated = generateMissingNames();
        }
        m_hash = Oberline::Base::Hash();
    }
    if (generated)
        emit columnNamesChanged();
    emit rowsChanged();
}

void Table::setCell(int rowIdx, int colIdx, const QString &value)
{
    if (rowIdx < 0 || colIdx < 0)
        return;
    bool generated = false;
    {
        ObjectMutexLocker locker(mutex());
        while (m_rows.size() <= rowIdx)
            m_rows << QStringList();
        // Taken after the loop has finished, since appending to m_rows could invalidate the
        // reference.
        QStringList &row = m_rows[rowIdx];
        if (colIdx < row.size()) {
            row[colIdx] = value;
        } else {
            // Pads with null strings up to the column: writing column 4 of a row with two cells
            // adds columns 2 and 3 empty and leaves the row five cells long.
            while (row.size() < colIdx)
                row << QString();
            row << value;
        }
        if (row.size() > m_maxColumnsInUse) {
            m_maxColumnsInUse = row.size();
            generated = generateMissingNames();
        }
        m_hash = Oberline::Base::Hash();
    }
    if (generated)
        emit columnNamesChanged();
    emit rowsChanged();
}

void Table::clear()
{
    {
        ObjectMutexLocker locker(mutex());
        m_maxColumnsInUse = 0;
        m_columnNames.clear();
        m_rows.clear();
        m_hash = Oberline::Base::Hash();
    }
    emit rowsChanged();
}

Oberline::Base::Hash Table::hash() const
{
    ObjectMutexLocker locker(mutex());
    // Zero stands for "not computed", which is why each change of names or rows resets m_hash to a
    // default hash.
    if (m_hash.value() == 0) {
        Oberline::Base::Hash hash = Object::hash();
        for (const QString &name : m_columnNames)
            hash << name;
        for (const QStringList &row : m_rows) {
            // The length separates the rows; without it the rows (a, b) and () would hash the same
            // as (a) and (b).
            hash << std::int32_t(row.size());
            for (const QString &cell : row)
                hash << cell;
        }
        m_hash = hash;
    }
    return m_hash;
}

QIcon Table::thumbnail() const
{
    ObjectMutexLocker locker(mutex());
    // hash() locks the same mutex again, so this relies on the lock being re-entrant. Holding it
    // throughout ties the drawn rows to the hash they are stored under.
    const Oberline::Base::Hash tableHash = hash();
    if (tableHash == thumbnailHash())
        return Object::thumbnail();

    QFont font(QStringLiteral("sans-serif"), 10, QFont::Bold, false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    const int lineSpacing = QFontMetrics(font).lineSpacing();

    const int width = 128;
    // Five pixels of margin above and below, capped at 128. With a line spacing of 15, three rows
    // give 55 pixels, while eight would need 130 and get 128.
    const int height = qMin(m_rows.size() * lineSpacing + 10, 128);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is converted to a pixmap.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        int top = 5;
        for (const QStringList &row : m_rows) {
            if (top >= height)
                break;
            painter.drawText(QRect(5, top, width - 10, lineSpacing), Qt::AlignLeft | Qt::AlignTop,
                             row.join(QLatin1Char(',')));
            top += lineSpacing;
        }
    }

    const QPixmap pixmap = QPixmap::fromImage(image);
    QIcon icon(pixmap);
    // Giving the selected state the same pixmap keeps the style from deriving a tinted one.
    icon.addPixmap(pixmap, QIcon::Selected);
    // Stored quietly: drawing a thumbnail is not a change of the table.
    Table *self = const_cast<Table *>(this);
    // The earlier state is remembered and restored, so a caller that had already blocked the
    // signals finds them still blocked.
    const bool wasBlocked = self->blockSignals(true);
    self->setThumbnail(icon, tableHash);
    self->blockSignals(wasBlocked);
    return icon;
}

Table *Table::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new Table(*this, owningResource);
}

} // namespace Hueloom
