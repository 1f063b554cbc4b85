#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace Oberline {
namespace Breakpad {
namespace Json {

// Deeper nesting fails instead of exhausting the stack.
constexpr int kMaximumDepth = 256;

// Reads one value from the start of the text; what follows it is ignored.
// Lenient: commas are optional wherever they stand.
QVariant parse(const QString &text, bool &success);
// UTF-8 JSON text with a fixed, spaced layout; a null array on failure.
QByteArray serialize(const QVariant &value, bool &success);
QByteArray serialize(const QVariant &value);

} // namespace Json
} // namespace Breakpad
} // namespace Oberline
