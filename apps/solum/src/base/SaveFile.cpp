/*
 * Hands the save to the base library unchanged and passes its result back.
 */
#include "base/SaveFile.h"

namespace Hueloom {

bool saveFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error,
              QFileDevice::Permissions permissions)
{
    return Oberline::Base::SaveFile(path, write, error, permissions);
}

} // namespace Hueloom
