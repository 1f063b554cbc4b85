#include "model/canvas/obreadwritecontext.h"

namespace Hueloom {
namespace Canvas {

QString ReadWriteContext::relativeStringIdentifier(const QString &id) const
{
    const QChar slash = QLatin1Char('/');
    if (id.startsWith(documentRoot)) {
        if (id.size() == documentRoot.size())
            return QStringLiteral(".");
        if (id.at(documentRoot.size()) == slash)
            return QLatin1Char('.') + id.mid(documentRoot.size());
    }
    if (id.startsWith(projectRoot)) {
        if (id.size() == projectRoot.size())
            return QStringLiteral("@");
        if (id.at(projectRoot.size()) == slash)
            return QLatin1Char('@') + id.mid(projectRoot.size() + 1);
    }
    return id;
}

} // namespace Canvas
} // namespace Hueloom
