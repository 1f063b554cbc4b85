#pragma once

#include <QString>

namespace Hueloom {
namespace Canvas {

class Document;

// The context of one reading or writing pass of a canvas document. Stored
// identifiers are relative to the document's own resource (".") or to the
// project folder ("@").
class ReadWriteContext
{
public:
    ReadWriteContext() = default;

    QString relativeStringIdentifier(const QString &id) const;

    int version = 5;
    Document *document = nullptr;
    QString projectRoot;
    QString documentRoot;
};

} // namespace Canvas
} // namespace Hueloom
