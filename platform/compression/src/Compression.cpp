/*
 * Packs a folder into a zip, tar or gzipped tar file through libarchive. One table of kinds feeds
 * the public lists, the lookup from filter text to suffix and the check of the archive's own
 * suffix. The suffix, the base name and the folder are checked before anything is written; then
 * the folder and what lies below it go entry by entry into a side file. That file takes the
 * requested name only after the archive has closed without error, and it is removed when an entry,
 * the close or the rename fails.
 */
#include "Compression.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>

namespace Compression {

namespace {

struct Kind
{
    const char *suffix;
    const char *filter;
};

// The order here is the order of both public lists, so a suffix and its filter text share an
// index.
const Kind kKinds[] = {
    {"zip", "Zip archive (*.zip)"},
    {"tar", "Tar archive (*.tar)"},
    {"tgz", "Gzipped tar archive (*.tgz)"},
};

const Kind *kindForPath(const QString &path)
{
    // Only the text after the last dot counts: "a.b.zip" gives "zip", and "a.tar.gz" gives "gz",
    // which matches no kind. The comparison is case-sensitive.
    const QString suffix = QFileInfo(path).suffix();
    for (const Kind &kind : kKinds) {
        if (suffix == QLatin1String(kind.suffix))
            return &kind;
    }
    return nullptr;
}

// An entry name must stay inside the folder it is unpacked into.
bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    // Doubled or trailing slashes show up as empty parts: "a//b" splits into "a", "" and "b" and
    // is refused.
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    return true;
}

struct ArchiveDeleter
{
    // Freeing a write archive also closes it if it is still open, so the early returns release the
    // file as well.
    void operator()(archive *a) const { archive_write_free(a); }
};

struct EntryDeleter
{
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

int writeEntry(archive *out, const QFileInfo &info, const QString &name)
{
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    const QByteArray entryName = name.toUtf8();
    archive_entry_set_pathname_utf8(entry.get(), entryName.constData());
    archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
    if (info.isDir()) {
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        archive_entry_set_perm(entry.get(), 0755);
        archive_entry_set_size(entry.get(), 0);
        return archive_write_header(out, entry.get()) == ARCHIVE_OK ? Ok : CannotWrite;
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return CannotReadFolder;
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    // The header carries the size ahead of the data, so it has to be set before the header is
    // written.
    archive_entry_set_size(entry.get(), file.size());
    if (archive_write_header(out, entry.get()) != ARCHIVE_OK)
        return CannotWrite;
    qint64 written = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        // An empty chunk counts as a failure only together with a file error.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return CannotReadFolder;
        if (archive_write_data(out, chunk.constData(), size_t(chunk.size())) != chunk.size())
            return CannotWrite;
        written += chunk.size();
    }
    return written == file.size() ? Ok : CannotReadFolder;
}

} // namespace

QStringList supportedFileFormats()
{
    QStringList formats;
    for (const Kind &kind : kKinds)
        formats << QString::fromLatin1(kind.suffix);
    return formats;
}

QStringList supportedFileFormatFilters()
{
    QStringList filters;
    for (const Kind &kind : kKinds)
        filters << QString::fromLatin1(kind.filter);
    return filters;
}

QString getExtensionForFilter(const QString &filter)
{
    for (const Kind &kind : kKinds) {
        if (filter == QLatin1String(kind.filter))
            return QString::fromLatin1(kind.suffix);
    }
    return QString();
}

int compressPath(const QString &archivePath, const QString &folder, const QString &, const QString &baseName)
{
    const Kind *kind = kindForPath(archivePath);
    if (!kind)
        return UnsupportedFormat;
    if (!isSafeEntryName(baseName))
        return BadName;
    const QFileInfo root(folder);
    if (!root.isDir() || !root.isReadable())
        return CannotReadFolder;

    // Written whole under a name of its own, then put in place in one step.
    const QString partial = archivePath + QStringLiteral(".part");
    QFile::remove(partial);
    std::unique_ptr<archive, ArchiveDeleter> out(archive_write_new());
    const QString suffix = QString::fromLatin1(kind->suffix);
    if (suffix == QLatin1String("zip")) {
        archive_write_set_format_zip(out.get());
    } else {
        archive_write_set_format_pax_restricted(out.get());
        if (suffix == QLatin1String("tgz"))
            archive_write_add_filter_gzip(out.get());
    }
    const QByteArray partialName = QFile::encodeName(partial);
    if (archive_write_open_filename(out.get(), partialName.constData()) != ARCHIVE_OK)
        return CannotWrite;

    // The folder itself becomes the first entry, so an empty folder still gives an archive that
    // holds baseName.
    int result = writeEntry(out.get(), root, baseName);
    const QDir base(root.absoluteFilePath());
    QDirIterator it(base.absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (result == Ok && it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A link could reach outside the folder: links are left out.
        if (info.isSymLink())
            continue;
        // With baseName "packed", a file Documents/one.hld below the folder becomes
        // "packed/Documents/one.hld".
        const QString relative = base.relativeFilePath(info.absoluteFilePath());
        const QString name = baseName + QLatin1Char('/') + relative;
        if (!isSafeEntryName(name)) {
            result = BadName;
            break;
        }
        // Whatever is neither a folder nor a regular file, such as a socket or a pipe, is passed
        // over without an error.
        if (info.isDir() || info.isFile())
            result = writeEntry(out.get(), info, name);
    }
    // The close runs even after a failed entry, but its own failure never replaces the earlier
    // code.
    if (archive_write_close(out.get()) != ARCHIVE_OK && result == Ok)
        result = CannotWrite;
    out.reset();
    if (result == Ok && std::rename(partialName.constData(), QFile::encodeName(archivePath).constData()) != 0)
        result = CannotWrite;
    if (result != Ok)
        QFile::remove(partial);
    return result;
}

} // namespace Compression
