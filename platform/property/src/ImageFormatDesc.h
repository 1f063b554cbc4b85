#pragma once

#include <QMetaType>
#include <QString>

namespace Oberline {
namespace PropertyUI {

// A file format for rendered images with its compression setting.
struct ImageFormatDesc
{
    QString name;
    int compression = 0;

    bool operator==(const ImageFormatDesc &other) const
    {
        return name == other.name && compression == other.compression;
    }
};

} // namespace PropertyUI
} // namespace Oberline

Q_DECLARE_METATYPE(Oberline::PropertyUI::ImageFormatDesc)
