/*
 * Turns CSV data into tables and tables back into CSV. Loading and saving each check the device
 * and the path's extension first, and saving also checks that the asset is a table, before a
 * static helper does the conversion. The two helpers share one dialect, with comma, double quote,
 * line feed and a "#" header row, so a change to one needs the same change in the other. Failures
 * come back as an error code with a translated message that holds the path.
 */
#include "io/brookhold/TableLoader.h"

#include "base/Logging.h"
#include "io/parsers/CSVFileParser.h"
#include "io/writers/CSVFileWriter.h"

#include <QCoreApplication>
#include <QIODevice>

namespace Hueloom {
namespace Brookhold {

namespace {

const char *const kLoadFunction = "Hueloom::Brookhold::TableLoader::loadResource";

log4cplus::Logger logger()
{
    // Created on the first call, so no logger is requested during static initialisation.
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("IO.Loader.Table");
    return instance;
}

// The context string is the lookup key for translations; renaming it would detach the existing
// ones.
QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::TableLoader", text);
}

} // namespace

// The asset is assigned only at the end, so both error returns leave the caller's pointer as it
// was.
AssetLoader::EErrors TableLoader::loadResource(Resource *, QIODevice &device, const QString &path,
                                               ObjectPointer<Asset> &asset, QString &error, bool, IProgressListener *)
{
    LOG4CPLUS_TRACE(logger(), kLoadFunction << "(): '" << path << "'");
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        LOG4CPLUS_ERROR(logger(), kLoadFunction << "(): " << error);
        return ReadError;
    }
    if (!hasExtensionOrNone(path, "csv")) {
        error = tr("Cannot load table - unsupported target file extension\n    %1").arg(path);
        LOG4CPLUS_ERROR(logger(), kLoadFunction << "(): " << error);
        return WrongExtension;
    }
    const TableSP table(new Table());
    loadAsCSV(table, device);
    LOG4CPLUS_TRACE(logger(), kLoadFunction << "(): '" << path << "' - HSW end");
    asset = table;
    return Success;
}

void TableLoader::loadAsCSV(const ObjectPointer<Table> &table, QIODevice &device)
{
    Parsers::CSVFileParser parser(&device, QLatin1Char(','), QLatin1Char('"'), QStringLiteral("\n"), QLatin1Char('#'));
    // The header has to be read before the loop, because the parser takes its rows from the device
    // in order.
    const QStringList names = parser.readRow(Parsers::CSVFileParser::CommentRow);
    QList<QStringList> rows;
    for (;;) {
        bool ok = false;
        const QStringList row = parser.readLine(&ok);
        // The flag ends the loop, not an empty row, so an empty row read with ok set is kept.
        if (!ok)
            break;
        rows << row;
    }
    if (!names.isEmpty())
        table->setColumnNames(names);
    table->setRows(rows);
}

AssetLoader::EErrors TableLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                               QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    // A null resource yields a null asset, which the cast passes on as null, so it ends as
    // WrongAssetType.
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    const TableSP table(qobject_cast<Table *>(asset.data()));
    if (!table) {
        error = tr("Resource asset is not a table:\n    '%1'").arg(path);
        return WrongAssetType;
    }
    if (!hasExtensionOrNone(path, "csv")) {
        error = tr("Cannot save table - unsupported target file extension\n    %1").arg(path);
        return WrongExtension;
    }
    const EErrors result = saveAsCSV(table, device);
    // The helper doesn't know the path, so the message is made here.
    if (result == WriteError)
        error = tr("Target is not writeable:\n    '%1'").arg(path);
    return result;
}

AssetLoader::EErrors TableLoader::saveAsCSV(const ObjectPointer<Table> &table, QIODevice &device)
{
    Writers::CSVFileWriter writer(&device, QLatin1Char(','), QLatin1Char('"'), QStringLiteral("\n"));
    const QStringList names = table->columnNames();
    if (!names.isEmpty()) {
        // The marker is joined to the first name: names a, b, c are written as the fields #a, b,
        // c, and the loop therefore starts at 1.
        writer.writeField(QLatin1Char('#') + names.first());
        for (int i = 1; i < names.size(); ++i)
            writer.writeField(names.at(i));
        writer.endRow();
    }
    const QList<QStringList> rows = table->rows();
    // Rows are written at their own length, neither padded nor cut to the number of names.
    for (const QStringList &row : rows) {
        for (const QString &cell : row)
            writer.writeField(cell);
        writer.endRow();
    }
    // Flushing first lets the failure check cover the last output too.
    writer.flush();
    return writer.hasWriteFailed() ? WriteError : Success;
}

QIcon TableLoader::loadThumbnail(const Resource *resource, const QString &)
{
    return assetThumbnail(resource);
}

QIcon TableLoader::loadThumbnail(const Resource *resource, QIODevice &, const QString &)
{
    return assetThumbnail(resource);
}

} // namespace Brookhold
} // namespace Hueloom
