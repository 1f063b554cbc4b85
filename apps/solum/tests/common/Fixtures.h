#pragma once

// Golden files of the stored formats, kept under apps/solum/tests/data.

#include <QByteArray>
#include <QString>

namespace TestSupport {

QString fixturePath(const QString &relative);

// The file's bytes; empty (and a test failure) when it cannot be read.
QByteArray readFixture(const QString &relative);

// Bytes written as pairs of hexadecimal digits: blanks separate nothing and
// "#" starts a comment that runs to the end of the line.
QByteArray readHexFixture(const QString &relative);

} // namespace TestSupport
