#include "FileSave.h"

#include <QSaveFile>

#include <cerrno>

namespace Oberline {
namespace Base {

bool SaveFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error,
              QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    const auto fail = [&]() {
        // A short write sets no device error and Qt's text may stay "Unknown
        // error": the system's own reason is the better answer then.
        const int code = errno;
        if (error) {
            if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
                *error = file.errorString();
            else if (code != 0)
                *error = qt_error_string(code);
        }
        file.cancelWriting();
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (permissions && !file.setPermissions(permissions))
        return fail();
    errno = 0;
    if (!write(file))
        return fail();
    // QSaveFile::commit() ignores a failed flush of buffered data (a write that
    // came up short at the file size limit is committed cut), so flush first.
    if (file.error() != QFileDevice::NoError || !file.flush())
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Base
} // namespace Oberline
