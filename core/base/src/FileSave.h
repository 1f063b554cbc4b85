#pragma once

#include <QFileDevice>
#include <QString>

#include <functional>

class QIODevice;

namespace Oberline {
namespace Base {

// Writes a file so that it is either complete or not replaced at all: the data
// goes to a temporary file through `write`, is flushed and renamed into place.
// Answers false when `write` answers false, when the device reports an error
// (a short write, a full disk, a file size limit) or when the rename fails; the
// old file then stays as it was. On failure *error receives the device's error
// text (or the system's, for a write that came up short); when only `write`
// failed and neither has one, *error is left as `write` set it. Non-empty `permissions` are given to the file before it is
// renamed into place, so it is never visible with wider ones.
bool SaveFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error = nullptr,
              QFileDevice::Permissions permissions = {});

namespace Internal {
// Marks the open file as the temporary of a save that is writing it. Where
// the system gives a save an unnamed temporary, none is ever left behind;
// tests mark a named one as a save does where it cannot.
void markSaving(int handle);
// Called between judging a killed save's temporary and taking it, with its
// path; tests put another file there to see it kept.
std::function<void(const QString &)> &beforeTakingStaleTemporary();
} // namespace Internal

} // namespace Base
} // namespace Oberline
