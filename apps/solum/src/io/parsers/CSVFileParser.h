#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QIODevice;

namespace Hueloom {
namespace Parsers {

// Reads comma-separated records: quoted fields may span lines and double
// their quote character, and one leading comment row may name the columns.
class CSVFileParser
{
public:
    enum RowKind
    {
        CommentRow = 0,
        DataRow = 1
    };

    // The device must be open for reading. lineBreak is what a quoted field
    // that continues on the next line gets in place of the line end.
    CSVFileParser(QIODevice *device, QChar separator = QLatin1Char(','), QChar quote = QLatin1Char('"'),
                  const QString &lineBreak = QStringLiteral("\n"), QChar comment = QLatin1Char('#'));
    virtual ~CSVFileParser();

    // One record; ok tells whether one was read (false at the end). Without
    // isComment, comment lines are skipped; with it, a comment line is read
    // as a record without its comment character and the flag is set.
    QStringList readLine(bool *ok = nullptr, bool *isComment = nullptr);
    // CommentRow: the column names of a leading comment line, or an empty
    // list (the line is kept for the next read). DataRow: readLine.
    QStringList readRow(RowKind kind, bool *ok = nullptr);
    QList<QStringList> readAll(bool *ok = nullptr);

private:
    QString nextLine();
    QString streamLine();

    QTextStream m_stream;
    QString m_lookAhead;
    QString m_pending; // the rest of a stream line after a lone "\r"
    QChar m_separator;
    QChar m_quote;
    QString m_lineBreak;
    QChar m_comment;
};

} // namespace Parsers
} // namespace Hueloom
