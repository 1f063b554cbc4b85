#pragma once

#include <QChar>
#include <QString>
#include <QTextStream>

class QIODevice;

namespace Hueloom {
namespace Writers {

// Writes comma-separated records, quoting a field only when it holds the
// separator, the quote or a line end.
class CSVFileWriter
{
public:
    // The device must be open for writing.
    CSVFileWriter(QIODevice *device, QChar separator = QLatin1Char(','), QChar quote = QLatin1Char('"'),
                  const QString &lineEnd = QStringLiteral("\n"));
    virtual ~CSVFileWriter();

    bool writeField(const QString &text);
    bool writeInt(int value);
    bool writeFloat(float value);
    bool skipField();
    bool endRow();
    bool flush();

    // False once the device refused data; the savers check it after flush.
    bool hasWriteFailed() const { return m_stream.status() == QTextStream::WriteFailed; }

private:
    void beginField();

    QTextStream m_stream;
    bool m_firstField = true;
    QChar m_separator;
    QChar m_quote;
    QString m_doubleQuote;
    QString m_lineEnd;
};

} // namespace Writers
} // namespace Hueloom
