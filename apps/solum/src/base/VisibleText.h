#pragma once

#include <QString>

namespace Hueloom {

// The text as a message quotes it: characters that show nothing (line ends,
// tabs, other control and format characters) written as escapes, so that a
// path that differs from the one meant by such a character is seen to.
QString withVisibleCharacters(const QString &text);

} // namespace Hueloom
