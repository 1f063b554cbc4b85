#include "FileContents.h"

#include <QFile>
#include <QFileInfo>

namespace Oberline {
namespace Breakpad {

bool readWholeFile(const std::string &path, QByteArray &contents, std::string &error)
{
    contents.clear();
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.isDir()) {
        error = "is a folder";
        return false;
    }
    QFile file(name);
    if (path.empty() || !file.open(QIODevice::ReadOnly)) {
        error = "cannot be opened";
        return false;
    }
    if (file.size() > kMaximumAttachmentBytes) {
        error = "is larger than " + std::to_string(kMaximumAttachmentBytes >> 20) + " MiB";
        return false;
    }
    contents = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = "cannot be read: " + file.errorString().toStdString();
        contents.clear();
        return false;
    }
    return true;
}

} // namespace Breakpad
} // namespace Oberline
