/*
 * Finds test data below a directory fixed at compile time, reads files whole and turns commented
 * hexadecimal text into bytes.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>

namespace TestSupport {

QString fixturePath(const QString &relative)
{
    return QStringLiteral(HUELOOM_TEST_DATA_DIR "/") + relative;
}

QByteArray readFixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read the fixture " << file.fileName().toStdString();
        return QByteArray();
    }
    return file.readAll();
}

QByteArray readHexFixture(const QString &relative)
{
    QByteArray digits;
    // An unreadable file arrives here as empty bytes and ends as an empty result.
    for (QByteArray line : readFixture(relative).split('\n')) {
        const int comment = line.indexOf('#');
        if (comment >= 0)
            line.truncate(comment);
        // Digits join across blanks and lines: "4 1" followed by "42" gives the bytes 0x41 0x42.
        for (char c : line) {
            if (QByteArray("0123456789abcdefABCDEF").contains(c))
                digits += c;
            else if (c != ' ' && c != '\t' && c != '\r')
                ADD_FAILURE() << "not a hexadecimal digit in " << relative.toStdString() << ": " << c;
        }
    }
    // The failure is not fatal, so the converted bytes are still returned.
    if (digits.size() % 2 != 0)
        ADD_FAILURE() << "odd number of digits in " << relative.toStdString();
    return QByteArray::fromHex(digits);
}

} // namespace TestSupport
