#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <ostream>

namespace AppTest {

// The Qt warnings (QML's among them) since the last call.
QStringList takeWarnings();

// Saves into the build folder's screenshot folder; returns the path.
QString saveScreenshot(const QImage &image, const QString &name);

// Library singletons as the program has them, for the tests that need the
// repositories or settings.
class LibrarySingletons
{
public:
    LibrarySingletons();
    ~LibrarySingletons();
};

} // namespace AppTest

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "[" << list.join(QStringLiteral(" | ")).toStdString() << "]";
}
