/*
 * Streams rows of fields to a device as UTF-8 without a byte order mark. Field calls share
 * beginField(), which puts the separator before all but the first field of a row, and endRow()
 * resets that state. The methods return true whatever the device did, and text may wait in the
 * stream's buffer, so call flush() and then hasWriteFailed() to learn the outcome.
 */
#include "io/writers/CSVFileWriter.h"

#include <QIODevice>

namespace Hueloom {
namespace Writers {

CSVFileWriter::CSVFileWriter(QIODevice *device, QChar separator, QChar quote, const QString &lineEnd)
    : m_stream(device)
    , m_separator(separator)
    , m_quote(quote)
    , m_doubleQuote(QString(2, quote))
    , m_lineEnd(lineEnd)
{
    m_stream.setCodec("UTF-8");
    m_stream.setGenerateByteOrderMark(false);
}

CSVFileWriter::~CSVFileWriter()
{
    m_stream.flush();
}

void CSVFileWriter::beginField()
{
    if (!m_firstField)
        m_stream << m_separator;
    m_firstField = false;
}

bool CSVFileWriter::writeField(const QString &text)
{
    beginField();
    if (text.isEmpty())
        return true;
    if (!text.contains(m_separator) && !text.contains(m_quote) && !text.contains(m_lineEnd)) {
        m_stream << text;
        return true;
    }
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(m_quote, m_doubleQuote);
    m_stream << m_quote << quoted << m_quote;
    return true;
}

bool CSVFileWriter::writeInt(int value)
{
    beginField();
    m_stream << value;
    return true;
}

bool CSVFileWriter::writeFloat(float value)
{
    beginField();
    m_stream << value;
    return true;
}

bool CSVFileWriter::skipField()
{
    // An empty field is just its separator, which keeps later columns in place.
    beginField();
    return true;
}

bool CSVFileWriter::endRow()
{
    m_stream << m_lineEnd;
    m_firstField = true;
    return true;
}

bool CSVFileWriter::flush()
{
    m_stream.flush();
    return true;
}

} // namespace Writers
} // namespace Hueloom
