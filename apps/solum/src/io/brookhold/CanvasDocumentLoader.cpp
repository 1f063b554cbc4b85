/*
 * Moves canvas documents between an IO device and a resource's asset as JSON. Both public entry
 * points check the device and the file suffix first, then hand over to a JSON step that does the
 * work and reports progress. Loading reads all bytes, parses them into a new document and hands it
 * out at the end; saving builds the whole text in memory before it touches the device. Failures
 * come back as an error code, with a message for the user except on cancelling.
 */
#include "io/brookhold/CanvasDocumentLoader.h"

#include "base/IProgressListener.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obproject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QSignalBlocker>

#include <exception>

namespace Hueloom {
namespace Brookhold {

namespace {

// The highest file version that saveAsJson agrees to replace: a document of version 5 is saved,
// one of version 6 is refused.
const int kWrittenVersion = 5;

// The context is spelled out because this is a free function; translations are looked up under
// exactly this text.
QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::CanvasDocumentLoader", text);
}

// Only the part after the last dot counts, in either case: "Wall.HDM" passes and "wall.hdm.bak"
// does not. A path without a suffix passes as well.
bool acceptedSuffix(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() || suffix == QLatin1String("hdm");
}

} // namespace

AssetLoader::EErrors CanvasDocumentLoader::loadResource(Resource *resource, QIODevice &device, const QString &path,
                                                        ObjectPointer<Asset> &asset, QString &error, bool,
                                                        IProgressListener *listener)
{
    // The content comes from the device alone; the path serves the suffix check and the messages.
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return kErrorRead;
    }
    if (!acceptedSuffix(path)) {
        error = tr("Cannot load document - unsupported target file extension\n    %1").arg(path);
        return kErrorExtension;
    }
    return loadAsJson(resource, device, path, asset, error, listener);
}

namespace {

// The parser's own words name no file and no place: a user with many
// documents needs both to mend the one that broke.
QString placeOf(const Resource *resource, const QString &path, const QByteArray &bytes, int offset)
{
    const QString name = !path.isEmpty() ? path : resource ? resource->absoluteStringId() : QString();
    const QByteArray before = bytes.left(qBound(0, offset, int(bytes.size())));
    const int line = before.count('\n') + 1;
    const int column = QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1)).size() + 1;
    const QString place = tr("at line %1, column %2").arg(line).arg(column);
    // This form of arg fills both markers in one pass, so a "%2" inside a file name stays as it
    // is.
    return name.isEmpty() ? QStringLiteral("\n    ") + place
                          : QStringLiteral("\n    ") + tr("in %1 %2").arg(name, place);
}

} // namespace

AssetLoader::EErrors CanvasDocumentLoader::loadAsJson(Resource *resource, QIODevice &device, const QString &path,
                                                      ObjectPointer<Asset> &asset, QString &error,
                                                      IProgressListener *listener)
{
    if (listener)
        listener->setMaximum(2);
    const QByteArray bytes = device.readAll();
    // readAll gives an empty array both for an empty file and for a failed read, so the two share
    // this error.
    if (bytes.isEmpty()) {
        error = tr("Error reading data from file.");
        return kErrorFailed;
    }
    // The last point where cancelling stops a load; the result of the later progress call is
    // ignored.
    if (!IProgressListener::CheckAndProgress(listener, 1))
        return kErrorCancelled;
    const Canvas::ProjectSP project = Canvas::Operations::getOwningProject(resource);
    if (!project) {
        error = tr("Cannot load document that does not belong to any project.");
        return kErrorWrongType;
    }
    const ObjectPointer<Canvas::Document> document(new Canvas::Document(project.data(), resource));
    try {
        Canvas::DocumentReader reader(document.data());
        reader.readJson(bytes);
    } catch (const Canvas::JSONInvalidFormatException &failure) {
        error = tr("Invalid Hueloom document data layout: ") + failure.message();
        return kErrorFailed;
    } catch (const Canvas::JSONParseException &failure) {
        // Only this exception carries an offset. Handlers are tried from top to bottom, so a more
        // general one placed higher could take the failure and lose the place.
        error = failure.message() + placeOf(resource, path, bytes, failure.offset());
        return kErrorFailed;
    } catch (const Canvas::JSONException &failure) {
        error = failure.message();
        return kErrorFailed;
    } catch (const std::exception &failure) {
        error = QString::fromLocal8Bit(failure.what());
        return kErrorFailed;
    }
    // A document without a stored name is named after its file, as exports
    // name it; naming is no edit.
    if (resource && document->name().isEmpty()) {
        const QSignalBlocker quiet(document.data());
        // The name is cut at the first dot: "wall.v2.hdm" gives "wall".
        document->setName(resource->name().split(QLatin1Char('.')).first());
    }
    // Assigned only once parsing and naming are done, so a failed load leaves the caller's pointer
    // as it was.
    asset = AssetSP(document.data());
    IProgressListener::CheckAndProgress(listener, 1);
    return kNoError;
}

AssetLoader::EErrors CanvasDocumentLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                                        QString &error, bool, IProgressListener *listener)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return kErrorWrite;
    }
    if (!acceptedSuffix(path)) {
        error = tr("Cannot save document - unsupported target file extension\n    %1").arg(path);
        return kErrorExtension;
    }
    return saveAsJson(resource, device, path, error, listener);
}

AssetLoader::EErrors CanvasDocumentLoader::saveAsJson(Resource *resource, QIODevice &device, const QString &path,
                                                      QString &error, IProgressListener *listener)
{
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    // The cast yields null for a missing asset as well as for another type, so one check covers a
    // null resource too.
    auto *document = qobject_cast<Canvas::Document *>(asset.data());
    if (!document) {
        error = tr("Resource asset is not a document:\n    '%1'").arg(path);
        return kErrorWrongType;
    }
    // What a newer file holds beyond this format would be dropped.
    if (document->fileVersion() > kWrittenVersion) {
        // arg fills the lowest-numbered marker first, so the path goes to %1 although %2 stands
        // earlier in the text.
        error = tr("Cannot save document - it was written in a newer format (version %2) and saving would lose "
                   "its content:\n    %1")
                    .arg(path)
                    .arg(document->fileVersion());
        return kErrorVersion;
    }
    Canvas::DocumentWriter writer(document);
    // The extra step is the one reported after the device write.
    if (listener)
        listener->setMaximum(writer.calculateProgressSteps() + 1);
    QByteArray bytes;
    try {
        bytes = writer.writeJson(listener);
    } catch (const std::exception &failure) {
        error = QString::fromLocal8Bit(failure.what());
        return kErrorFailed;
    }
    // A cancelled text is never stored.
    if (bytes.isEmpty())
        return kErrorCancelled;
    // A short count and the -1 of a failed write both end here.
    if (device.write(bytes) != bytes.size()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return kErrorWrite;
    }
    IProgressListener::CheckAndProgress(listener, 1);
    return kNoError;
}

} // namespace Brookhold
} // namespace Hueloom
