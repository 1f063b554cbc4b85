#pragma once

#include <QIcon>
#include <QImage>
#include <QMetaType>
#include <QString>

namespace Oberline {
namespace PropertyUI {

// A texture picked for a described value: its file name, image and icon.
struct TextureChoice
{
    QString fileName;
    QImage image;
    QIcon icon;

    bool operator==(const TextureChoice &other) const { return fileName == other.fileName; }
};

} // namespace PropertyUI
} // namespace Oberline

Q_DECLARE_METATYPE(Oberline::PropertyUI::TextureChoice)
