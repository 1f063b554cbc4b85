/*
 * Splits a text stream into records of trimmed fields, one record per call. Lines come from the
 * stream, from the rest left behind a lone carriage return, or from a one-line look-ahead that a
 * request for the comment row fills; the next record uses up that look-ahead first. Throughout, a
 * null string means the end of the data, while an empty one is a blank line.
 */
#include "io/parsers/CSVFileParser.h"

#include <QIODevice>

namespace Hueloom {
namespace Parsers {

CSVFileParser::CSVFileParser(QIODevice *device, QChar separator, QChar quote, const QString &lineBreak, QChar comment)
    : m_stream(device)
    , m_separator(separator)
    , m_quote(quote)
    , m_lineBreak(lineBreak)
    , m_comment(comment)
{
    // UTF-8 is the default; a UTF-16 or UTF-32 byte order mark at the start switches the codec.
    m_stream.setCodec("UTF-8");
    m_stream.setAutoDetectUnicode(true);
}

CSVFileParser::~CSVFileParser() = default;

QString CSVFileParser::nextLine()
{
    if (!m_lookAhead.isNull()) {
        QString line = m_lookAhead;
        m_lookAhead = QString();
        return line;
    }
    return streamLine();
}

QString CSVFileParser::streamLine()
{
    QString line;
    if (!m_pending.isNull()) {
        line = m_pending;
        m_pending = QString();
    } else {
        line = m_stream.readLine(); // null at the end of the data
        if (line.isNull())
            return line;
    }
    // The stream ends lines at "\n" and "\r\n"; a lone "\r" (old Mac files)
    // ends one too rather than joining two records.
    const int cr = line.indexOf(QLatin1Char('\r'));
    if (cr >= 0) {
        // For "a\rb" this returns "a" and keeps "b" for the next call, which searches it for
        // further carriage returns in turn.
        m_pending = line.mid(cr + 1);
        // A carriage return that ends the data leaves no extra blank record; elsewhere the empty
        // rest must be non-null to count as a line.
        if (m_pending.isEmpty() && m_stream.atEnd())
            m_pending = QString();
        else if (m_pending.isNull())
            m_pending = QLatin1String("");
        line.truncate(cr);
    }
    return line;
}

QStringList CSVFileParser::readLine(bool *ok, bool *isComment)
{
    if (ok)
        *ok = false;
    if (isComment)
        *isComment = false;

    QString line = nextLine();
    if (!isComment) {
        // The look-ahead is already used up here, so further lines come straight from the stream.
        while (!line.isEmpty() && line.at(0) == m_comment)
            line = streamLine();
    }
    if (line.isNull())
        return QStringList();

    if (isComment && !line.isEmpty() && line.at(0) == m_comment) {
        *isComment = true;
        line = line.mid(1).trimmed();
    }

    QStringList record;
    QString field;
    bool inQuotes = false;
    for (;;) {
        const int length = line.size();
        for (int i = 0; i < length; ++i) {
            const QChar c = line.at(i);
            if (inQuotes) {
                if (c != m_quote) {
                    field += c;
                } else if (i + 1 < length && line.at(i + 1) == m_quote) {
                    field += m_quote;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (c == m_quote) {
                // A quote opens a quoted part even in mid-field: ab"c,d" gives the single field
                // abc,d.
                inQuotes = true;
            } else if (c == m_separator) {
                record << field.trimmed();
                field.clear();
            } else {
                field += c;
            }
        }
        if (!inQuotes)
            break;
        // The quoted field goes on in the next line; an unclosed quote at
        // the end of the data ends the record.
        line = streamLine();
        if (line.isNull())
            break;
        field += m_lineBreak;
    }
    // The last field has no separator after it, so a blank line still gives a record with one
    // empty field.
    record << field.trimmed();
    if (ok)
        *ok = true;
    return record;
}

QStringList CSVFileParser::readRow(RowKind kind, bool *ok)
{
    switch (kind) {
    case CommentRow: {
        if (ok)
            *ok = false;
        if (m_lookAhead.isNull())
            m_lookAhead = streamLine();
        // Passing the flag keeps readLine from skipping the comment line as it would by default.
        if (!m_lookAhead.isEmpty() && m_lookAhead.at(0) == m_comment) {
            bool isComment = false;
            return readLine(ok, &isComment);
        }
        return QStringList();
    }
    case DataRow:
        return readLine(ok);
    }
    if (ok)
        *ok = false;
    return QStringList();
}

QList<QStringList> CSVFileParser::readAll(bool *ok)
{
    QList<QStringList> records;
    for (;;) {
        const QStringList record = readLine();
        // Only the end of the data gives an empty list, so blank lines don't stop the loop.
        if (record.isEmpty())
            break;
        records << record;
    }
    if (ok)
        *ok = !records.isEmpty();
    return records;
}

} // namespace Parsers
} // namespace Hueloom
