/*
 * The tests pack real folders inside a temporary directory and read the archives back with
 * libarchive's reader, so the packing code is not used to judge itself. One helper writes input
 * files and another turns an archive into a map from name to content, which the tests compare with
 * the expected names. The failure cases check the returned code and also that neither the archive
 * nor its side file is left behind.
 */
#include "Compression.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every entry of an archive: name to content (directories with an empty content and a trailing "/").
QMap<QString, QByteArray> entries(const QString &path)
{
    // The map sorts by name, so the expected lists do not depend on the order in which the folder
    // was walked.
    QMap<QString, QByteArray> result;
    archive *in = archive_read_new();
    archive_read_support_format_all(in);
    archive_read_support_filter_all(in);
    // An archive that cannot be opened gives an empty map, which then fails the comparison of
    // names.
    if (archive_read_open_filename(in, QFile::encodeName(path).constData(), 10240) != ARCHIVE_OK) {
        archive_read_free(in);
        return result;
    }
    archive_entry *entry = nullptr;
    while (archive_read_next_header(in, &entry) == ARCHIVE_OK) {
        QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
        QByteArray content;
        // The slash is added only where it is missing, so a folder has the same key whichever way
        // the format stores its name.
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            if (!name.endsWith(QLatin1Char('/')))
                name += QLatin1Char('/');
        } else {
            char buffer[4096];
            la_ssize_t read;
            // Zero marks the end of the entry and a negative number a read error; both end the
            // loop.
            while ((read = archive_read_data(in, buffer, sizeof buffer)) > 0)
                content.append(buffer, int(read));
        }
        result.insert(name, content);
    }
    archive_read_free(in);
    return result;
}

} // namespace

TEST(CompressionTest, FormatsAndFilters)
{
    EXPECT_EQ(Compression::supportedFileFormats(), (QStringList{"zip", "tar", "tgz"}));
    const QStringList filters = Compression::supportedFileFormatFilters();
    // This has to stop the test on failure, because the loop below uses the same index in both
    // lists.
    ASSERT_EQ(filters.size(), 3);
    for (int i = 0; i < filters.size(); ++i)
        EXPECT_EQ(Compression::getExtensionForFilter(filters.at(i)), Compression::supportedFileFormats().at(i));
    EXPECT_EQ(Compression::getExtensionForFilter(QStringLiteral("All files (*)")), QString());
}

TEST(CompressionTest, PacksTheFolderUnderTheBaseName)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("project"));
    writeFile(folder + QStringLiteral("/project.hulm"), "project");
    writeFile(folder + QStringLiteral("/Documents/one.hld"), "one");
    // An empty folder can only show up in the archive through an entry of its own.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Empty")));
    writeFile(dir.filePath(QStringLiteral("outside.txt")), "secret");
    // The link points at a file outside the folder; the expected names below have no link.txt.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside.txt")), folder + QStringLiteral("/link.txt")));

    for (const char *suffix : {"zip", "tar", "tgz"}) {
        SCOPED_TRACE(suffix);
        const QString archive = dir.filePath(QStringLiteral("packed.") + QLatin1String(suffix));
        ASSERT_EQ(Compression::compressPath(archive, folder, QStringLiteral("Title"), QStringLiteral("packed")),
                  Compression::Ok);
        const QMap<QString, QByteArray> packed = entries(archive);
        EXPECT_EQ(packed.keys(), (QStringList{"packed/", "packed/Documents/", "packed/Documents/one.hld",
                                              "packed/Empty/", "packed/project.hulm"}));
        EXPECT_EQ(packed.value(QStringLiteral("packed/Documents/one.hld")), QByteArray("one"));
        EXPECT_FALSE(QFile::exists(archive + QStringLiteral(".part")));
    }
}

TEST(CompressionTest, FailuresLeaveNoArchive)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("project"));
    writeFile(folder + QStringLiteral("/a.txt"), "a");
    const struct
    {
        QString archive;
        QString folder;
        QString baseName;
        int result;
    } cases[] = {
        {dir.filePath(QStringLiteral("a.rar")), folder, QStringLiteral("a"), Compression::UnsupportedFormat},
        {dir.filePath(QStringLiteral("b.zip")), dir.filePath(QStringLiteral("missing")), QStringLiteral("b"),
         Compression::CannotReadFolder},
        {dir.filePath(QStringLiteral("c.zip")), folder, QStringLiteral("../c"), Compression::BadName},
        {dir.filePath(QStringLiteral("d.zip")), folder, QStringLiteral("/abs"), Compression::BadName},
        {dir.filePath(QStringLiteral("no/such/folder/e.zip")), folder, QStringLiteral("e"), Compression::CannotWrite},
    };
    // Each case has an archive name of its own, so a file left by one cannot affect the checks of
    // another.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        EXPECT_EQ(Compression::compressPath(c.archive, c.folder, QString(), c.baseName), c.result);
        EXPECT_FALSE(QFile::exists(c.archive));
        EXPECT_FALSE(QFile::exists(c.archive + QStringLiteral(".part")));
    }
}
