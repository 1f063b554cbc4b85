#pragma once

#include <QString>
#include <QStringList>

namespace Compression {

// The archive kinds that can be written, as file name suffixes ("zip", ...).
QStringList supportedFileFormats();
// One file dialog filter per kind, in the same order ("Zip archive (*.zip)").
QStringList supportedFileFormatFilters();
// The suffix of the kind a filter of supportedFileFormatFilters() names;
// empty for any other text.
QString getExtensionForFilter(const QString &filter);

// Packs the folder, with everything below it, into the archive at
// archivePath, whose suffix chooses the kind. The entries are named
// baseName + "/" + their path below the folder; symbolic links are not
// followed. The archive appears under its name only when it is complete.
// The title is for kinds that keep one; none of the offered kinds does.
// 0 on success, a negative code otherwise.
int compressPath(const QString &archivePath, const QString &folder, const QString &title, const QString &baseName);

enum Result
{
    Ok = 0,
    UnsupportedFormat = -1,
    CannotReadFolder = -2,
    CannotWrite = -3,
    BadName = -4
};

} // namespace Compression
