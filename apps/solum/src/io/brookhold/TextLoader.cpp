/*
 * Loads and saves text assets as UTF-8, choosing by the path's suffix between stored HTML and
 * plain text. On loading, a ".txt" file passes through plainTextToHtml before it reaches the
 * asset; on saving, the asset's plain text is written instead of its HTML. Other suffixes carry
 * the content unchanged in both directions.
 */
#include "io/brookhold/TextLoader.h"

#include "model/base/Text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::TextLoader", text);
}

// Only the part after the last dot counts, in any case: "a.TXT" matches, "a.txt.html" does not.
bool isPlainTextPath(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("txt");
}

} // namespace

QString TextLoader::plainTextToHtml(const QString &text)
{
    // Escaping comes first; done later, it would also escape the entities and tags added below.
    QString html = text.toHtmlEscaped();
    if (!html.isEmpty()) {
        if (html.at(0) == QLatin1Char(' '))
            html.replace(0, 1, QStringLiteral("&nbsp;"));
        html.replace(QStringLiteral("\n "), QStringLiteral("\n&nbsp"));
        html.replace(QStringLiteral(" \n"), QStringLiteral("&nbsp\n"));
        // Pairs are taken from left to right, so three blanks become a blank, &nbsp; and a blank,
        // which HTML does not collapse.
        html.replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
        // Line feeds go last because the replacements above search for them.
        html.replace(QStringLiteral("\n"), QStringLiteral("<br/>"));
    }

    static const QString open = QStringLiteral("<span class=\"Apple-tab-span\" style=\"white-space:pre\">");
    QString result;
    result.reserve(html.size());
    for (int i = 0; i < html.size();) {
        if (html.at(i) != QLatin1Char('\t')) {
            result += html.at(i++);
            continue;
        }
        // A run of tabs shares one span: for "a", two tabs and "b", i is 1 and end is 3, so both
        // tabs go inside and the scan resumes at "b".
        int end = i;
        while (end < html.size() && html.at(end) == QLatin1Char('\t'))
            ++end;
        result += open;
        result += html.midRef(i, end - i);
        if (end < html.size())
            result += QStringLiteral("</span>");
        i = end;
    }
    return result;
}

AssetLoader::EErrors TextLoader::loadResource(Resource *, QIODevice &device, const QString &path,
                                              ObjectPointer<Asset> &asset, QString &error, bool, IProgressListener *)
{
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return ReadError;
    }
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    // UTF-8 is the default; a byte order mark for UTF-16 or UTF-32 overrides it.
    stream.setAutoDetectUnicode(true);
    QString content = stream.readAll();
    if (isPlainTextPath(path))
        content = plainTextToHtml(content);

    const TextSP text(new Text());
    text->setText(content);
    asset = text;
    return Success;
}

AssetLoader::EErrors TextLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                              QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    // A null resource or an asset of another type both give null here.
    const Text *text = qobject_cast<const Text *>(asset.data());
    if (!text) {
        error = tr("Resource asset is not a text:\n    '%1'").arg(path);
        return WrongAssetType;
    }
    // Encoded before writing so that the check below compares bytes, not characters: "é" is one
    // character but two bytes.
    const QByteArray bytes = (isPlainTextPath(path) ? text->plainText() : text->text()).toUtf8();
    // A short write and the -1 of a failed one both differ from the size.
    if (device.write(bytes) != bytes.size()) {
        error = tr("Error writing text to:\n    '%1'").arg(path);
        return ParseError;
    }
    return Success;
}

// The picture depends on the resource alone; neither overload reads the file.
QIcon TextLoader::loadThumbnail(const Resource *resource, const QString &)
{
    return assetThumbnail(resource);
}

QIcon TextLoader::loadThumbnail(const Resource *resource, QIODevice &, const QString &)
{
    return assetThumbnail(resource);
}

} // namespace Brookhold
} // namespace Hueloom
