#pragma once

#include "FileSave.h"

namespace Hueloom {

// The checked save of the base library (see Oberline::Base::SaveFile): every
// file the model library writes goes through it.
bool saveFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error = nullptr,
              QFileDevice::Permissions permissions = {});

} // namespace Hueloom
