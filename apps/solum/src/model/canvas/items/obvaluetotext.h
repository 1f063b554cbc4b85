#pragma once

#include <QString>
#include <QVariant>

namespace Hueloom {
namespace Canvas {

struct ValueTextOptions
{
    int numbersPrecision = 2;
    bool hideFileExtension = false;
};

// Display text of a property value, for tables and text items.
QString valueToText(const QVariant &value, const ValueTextOptions &options);

} // namespace Canvas
} // namespace Hueloom
