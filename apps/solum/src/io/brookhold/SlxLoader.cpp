/*
 * Loads and saves 3D projects, which live in container files that a Project opens by path. Content
 * from a repository comes as a device, so it passes through a temporary file in either direction.
 * Loading settles auto-save, version and upgrade questions before it opens the file and reads the
 * XML. Saving either writes into the project's own file in one transaction or fills a ".part"
 * copy, to which the project is switched for the time being, and renames it when it is complete.
 * Texture marks, name and modified flag describe the project's own file, so they are put back when
 * another file was written or a save failed.
 */
#include "io/brookhold/SlxLoader.h"

#include "base/IProgressListener.h"
#include "io/slx/BaseIOPrivateImpl.h"
#include "io/slx/ProjectFile.h"
#include "io/slx/QuarnFile.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "io/slx/XMLProjectReader.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/slx/Look.h"
#include "model/slx/Project.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::SlxLoader", text);
}

// Appended to the whole file name: the auto-save of "car.slx" is "car.slx~tmp".
const QString kTmpSuffix = QStringLiteral("~tmp");

// loadResource uses this to tell a project from a newer version, which deserves a hint to upgrade,
// from a file that is no project.
bool isProjectContainer(quint32 magic)
{
    for (const char *letters : {"QVKY", "SQRN", "QVPL", "QVLK"}) {
        if (magic == Solum::BaseIOPrivateImpl::magicFromLetters(letters))
            return true;
    }
    return false;
}
const int kLookThumbnailWidth = 128;
const int kSavedThumbnailWidth = 360;

// Renders a look at the given width, the height keeping the project's aspect
// ratio. A project without a size has no image to scale, so it gets none.
QImage renderLookImage(Solum::Project &project, const Solum::LookSP &look, int width)
{
    // The width divides the height below, so a zero must not get past this check. A 2048 x 1024
    // project at width 360 gives 1024 * 360 / 2048 = 180 lines.
    const QSize projectSize = project.size();
    if (!look || projectSize.width() <= 0 || projectSize.height() <= 0)
        return QImage();
    // Declared before the renderer, so it is destroyed after it and the renderer can still release
    // what it holds in the context.
    OpenGL::ScopedGLContext context;
    // Not counted: the renderer lives only within this call.
    Solum::ProjectRenderer renderer(Solum::ProjectSP(&project, [](Solum::Project *) {}),
                                    QSize(width, projectSize.height() * width / projectSize.width()));
    renderer.setOutputColorSpace(Colors::sRGB);
    renderer.setFilter(look->filter());
    renderer.renderLook(look);
    return renderer.outputImage();
}
constexpr qint64 kCopyChunk = 1048576;

// An empty path counts as a repository path: there is no file to open by name, so the device is
// what gets read.
bool isRepositoryPath(const QString &path)
{
    return path.isEmpty() || path.startsWith(kFileProtocol_Brookhold);
}

const QString kFatal = QStringLiteral("Fatal - cannot switch context back to original SLX file:");

} // namespace

// Copies from the current position in chunks of 1048576 bytes. A read that is shorter than a chunk
// is taken as the end, so the source has to fill whole chunks until then: 2500000 bytes take two
// full reads and one of 402848. An exact multiple ends with a read of 0 bytes, which writes
// nothing.
bool SlxLoader::copyIoDevice(QIODevice &source, QIODevice &target)
{
    QByteArray chunk(int(kCopyChunk), '\0');
    for (;;) {
        const qint64 read = source.read(chunk.data(), kCopyChunk);
        if (read < 0)
            return false;
        if (read > 0 && target.write(chunk.constData(), read) != read)
            return false;
        if (read < kCopyChunk)
            return true;
    }
}

AssetLoader::EErrors SlxLoader::loadResource(Resource *resource, QIODevice &device, const QString &path,
                                             ObjectPointer<Asset> &asset, QString &error, bool interactive,
                                             IProgressListener *)
{
    // A look is part of a project and has no file of its own to load.
    if (resource && resource->resourceType() == ResourceType_SlxLook) {
        error = tr("Cannot load SLX look directly.");
        return kErrorWrongType;
    }
    QString fileToRead = path;
    bool readAutoSave = false;
    std::unique_ptr<QTemporaryFile> temporary;
    if (!isRepositoryPath(path)) {
        const QFileInfo autoSave(path + kTmpSuffix);
        // The question comes up in interactive loads, and when the auto-save is strictly newer
        // than the project. Otherwise the project's own file is read and the auto-save stays where
        // it is.
        if (interactive && autoSave.exists() && autoSave.isReadable()
            && autoSave.lastModified() > QFileInfo(path).lastModified()) {
            const QMessageBox::StandardButton answer = QMessageBox::question(
                nullptr, QString(),
                tr("A newer version of this project exists. Would you like to load the auto-save file?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
            if (answer == QMessageBox::Yes) {
                fileToRead = autoSave.filePath();
                readAutoSave = true;
            } else if (answer == QMessageBox::No) {
                // Declining discards the auto-save for good, so the question does not come up
                // again for it.
                QFile::remove(autoSave.filePath());
            } else {
                return kErrorCancelled;
            }
        }
    } else {
        temporary = std::make_unique<QTemporaryFile>();
        // The project is opened by path, so the device is copied to a real file first. It is
        // flushed and closed before the project opens it by name. Until auto-removal is switched
        // off near the end, each early return deletes the file along with this pointer.
        if (!temporary->open() || !copyIoDevice(device, *temporary) || !temporary->flush()) {
            error = tr("Error copying resource to a temporary read location.");
            return kErrorWrite;
        }
        fileToRead = temporary->fileName();
        temporary->close();
    }

    // Only the file is attached at this point; the version is examined before open() and before
    // any content is read.
    Solum::ProjectSP project(new Solum::Project(nullptr));
    if (!project->setProjectFileFromPath(fileToRead)) {
        error = tr("Failed to set the project file from the path %1\n").arg(fileToRead);
        return kErrorRead;
    }
    // A file of another kind has no version of ours: its first bytes read as
    // one would only ask the user to upgrade.
    if (project->isFutureVersion() && !isProjectContainer(project->projectFile()->readMagic())) {
        error = tr("Failed to load the project file %1.\nIt is not a 3D project file.").arg(path);
        return kErrorRead;
    }
    if (project->isFutureVersion()) {
        error = tr("Failed to load the project file %1.\nVersion %2 is not supported by this version of Hueloom. "
                   "Please upgrade!")
                    .arg(fileToRead)
                    .arg(project->projectFile()->version());
        return kErrorVersion;
    }
    bool readOnly = false;
    if (project->isLegacyVersion()) {
        // Without a user to ask, an old project is upgraded, which rewrites the file that is being
        // read.
        bool upgrade = true;
        if (interactive) {
            QMessageBox box(QMessageBox::Question, tr("Upgrade Project?"),
                            tr("This project was created in an older version of Hueloom.\nDo you wish to upgrade, "
                               "or continue in read-only mode?"));
            QPushButton *upgradeButton = box.addButton(tr("Upgrade"), QMessageBox::YesRole);
            QPushButton *readOnlyButton = box.addButton(tr("Read-only"), QMessageBox::NoRole);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            if (box.clickedButton() == readOnlyButton) {
                upgrade = false;
                readOnly = true;
            } else if (box.clickedButton() != upgradeButton) {
                // Reached by the Cancel button and by closing the box.
                error = tr("Project loading has been cancelled by user.");
                return kErrorCancelled;
            }
        }
        if (upgrade) {
            // While the upgrade writes to the file, the resource is marked so that the change
            // counts as its own and not as one from outside. The earlier mode is put back before
            // the result is looked at, so a failed upgrade does not leave the mark behind. Without
            // a resource the initial value is not used.
            Resource::TrackAssetChanges previous = Resource::TrackAssetChanges_External;
            if (resource)
                previous = resource->setTrackAssetChangesByRepository(Resource::TrackAssetChanges_OwnWrite);
            std::string upgradeError;
            const bool upgraded = project->upgradeFile(upgradeError, fileToRead.toStdString());
            if (resource)
                resource->setTrackAssetChangesByRepository(previous);
            if (!upgraded) {
                error = QString::fromStdString(upgradeError);
                return kErrorWrite;
            }
        }
    }
    QString openError;
    if (!project->open(openError, readOnly)) {
        error = tr("Failed to open the project file %1\n").arg(path) + openError;
        return kErrorRead;
    }
    {
        // The constructor does the reading, so the error state can be asked for right away. The
        // inner block ends the reader before the project is reopened or handed out.
        Solum::XMLProjectReader reader(project);
        if (reader.hasError()) {
            error = tr("<b>Can't read the project file</b><p>An error occurred reading the file <b>%1</b>\nLine %2: %3")
                        .arg(path)
                        .arg(reader.lineNumber())
                        .arg(reader.errorString());
            return kErrorFailed;
        }
    }
    if (temporary) {
        // The project removes its private copy when it goes.
        temporary->setAutoRemove(false);
        project->setIsTemporaryFile(true);
    } else if (readAutoSave) {
        // Shows the auto-saved content but saves into its own file.
        if (!project->open(path, openError, readOnly)) {
            error = openError;
            return kErrorRead;
        }
        // What was recovered is not in the file yet: the resource that
        // loads it takes it as unsaved, so that the next save writes it
        // before the copy is removed. The project's own flag is the
        // editor's, which clears it when it opens the project.
        project->setWasUpgraded(true);
    }
    asset = project;
    return kNoError;
}

// Writes the project into the file it currently has open. Both XML documents are built in memory
// before the transaction starts, so the file is not held in a half-finished save while they are
// made.
AssetLoader::EErrors SlxLoader::writeProject(Solum::Project &project, QString &error, IProgressListener *listener)
{
    QByteArray projectBytes;
    QByteArray assetsBytes;
    QBuffer projectBuffer(&projectBytes);
    QBuffer assetsBuffer(&assetsBytes);
    if (!projectBuffer.open(QIODevice::WriteOnly) || !assetsBuffer.open(QIODevice::WriteOnly)) {
        error = tr("Can't open save buffers in memory - OOM?");
        return kErrorFailed;
    }
    Solum::XMLProjectWriter writer(&project);
    // The 5 covers the steps reported here: 1 after the project, 1 after the assets, 2 after the
    // commit and 1 at the end. The writers and saveTextures report theirs through the listener.
    if (listener)
        listener->setMaximum(writer.calculateProgressSteps(false, true) + project.calculateTexturesSavingSteps() + 5);
    writer.writeProject(&projectBuffer, false, listener, {});
    if (listener)
        listener->advance(1);
    Solum::XMLProjectWriter(&project).writeAssets(&assetsBuffer, listener);
    if (listener)
        listener->advance(1);
    // The texture marks as they were, for a save that is dropped.
    QVector<TextureSP> unsaved;
    // Collected before saveTextures runs, because it changes the marks and the earlier state could
    // not be told afterwards.
    for (const TextureSP &texture : project.textures()) {
        if (texture->identifier() != 0 && !texture->isSaved())
            unsaved.append(texture);
    }
    QVector<TextureSP> stored;
    for (const TextureSP &texture : project.deletedTextures()) {
        if (texture->isSaved())
            stored.append(texture);
    }
    // One transaction: a save cut off at any moment leaves the file as the
    // previous save left it, never part of each.
    Solum::ProjectFile *file = project.projectFile();
    const QString cannotWrite
        = tr("Can't write file %1\nCheck the permissions on the file.").arg(project.projectFilePath());
    // Nothing has been marked yet, so this return needs no restoring.
    if (!file || !file->beginSave()) {
        error = cannotWrite;
        if (file && !file->lastWriteError().isEmpty())
            error += QLatin1Char('\n') + file->lastWriteError();
        return kErrorWrite;
    }
    // A texture that could not be written is no success either.
    bool written = file->writeFile(QStringLiteral("Project.xml"), projectBytes)
                   && file->writeFile(QStringLiteral("Assets.xml"), assetsBytes) && project.saveTextures(listener);
    if (written) {
        // The thumbnail is only a preview: a project whose thumbnail cannot
        // be made or stored is still saved.
        const QImage thumbnail = renderLookImage(project, project.workingLook(), kSavedThumbnailWidth);
        QByteArray thumbnailBytes;
        QBuffer thumbnailBuffer(&thumbnailBytes);
        if (!thumbnail.isNull() && thumbnailBuffer.open(QIODevice::WriteOnly)
            && thumbnail.save(&thumbnailBuffer, "PNG"))
            file->writeFile(QStringLiteral("thumbnail.png"), thumbnailBytes);
    }
    // Called after a failure too, because it ends the transaction; false drops what was written.
    // Its result replaces written, so a commit that fails takes the same way back as a failed
    // write.
    written = file->endSave(written);
    if (!written) {
        for (const TextureSP &texture : qAsConst(unsaved))
            texture->setSaved(false);
        for (const TextureSP &texture : qAsConst(stored))
            texture->setSaved(true);
        error = cannotWrite;
        // The system's reason (a full disk, say) tells more than the hint.
        const QString reason = file->lastWriteError();
        if (!reason.isEmpty())
            error += QLatin1Char('\n') + reason;
        return kErrorWrite;
    }
    if (listener)
        listener->advance(2);
    // Waits for the commit: before it the changes are not in the file, so the project must still
    // count as modified and its temporary copy must stay.
    project.setModified(false);
    project.removeTmpFile();
    if (listener)
        listener->advance(1);
    return kNoError;
}

AssetLoader::EErrors SlxLoader::saveResource(Resource *resource, const QString &path, QString &error, bool interactive,
                                             IProgressListener *listener)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!isRepositoryPath(path) && !QDir().mkpath(folder)) {
        error = tr("Cannot create directory hierarchy:\n    %1").arg(folder);
        return kErrorWrite;
    }
    // Passed on unopened. For a path on disk the other overload works with file names and does not
    // touch the device.
    QFile device(path);
    return saveResource(resource, device, path, error, interactive, listener);
}

AssetLoader::EErrors SlxLoader::saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error,
                                             bool, IProgressListener *listener)
{
    // Holds the asset for the whole save, during which the project is switched between files.
    const AssetSP held = resource ? resource->asset() : AssetSP();
    const Solum::ProjectSP project(qobject_cast<Solum::Project *>(held.data()));
    if (!project) {
        error = tr("Resource asset is not a SLX project:\n    '%1'").arg(path);
        return kErrorWrongType;
    }
    const QString ownPath = project->projectFilePath();
    // A project built in memory has no file of its own yet: it is written
    // into a new container, which then becomes its file.
    const bool inMemory = ownPath.isEmpty();
    const bool repository = isRepositoryPath(path);
    QString target = path;
    std::unique_ptr<QTemporaryFile> temporary;
    if (repository) {
        // When the project goes back to the resource it came from, it is saved into its working
        // file first, and that file is then copied to the device. Any other repository target is
        // built in a temporary file.
        if (!inMemory && path.mid(kFileProtocol_Brookhold.size()) == resource->absoluteStringId()) {
            target = ownPath;
        } else {
            temporary = std::make_unique<QTemporaryFile>();
            if (!temporary->open()) {
                error = tr("Error copying resource from a temporary write location.");
                return kErrorFailed;
            }
            target = temporary->fileName();
            // Closing keeps the temporary file and its name; it is deleted with the pointer when
            // this method returns.
            temporary->close();
        }
    }
    // An in-memory project has an empty path, which must not be compared as if it named a file.
    const bool sameFile = !inMemory && QFileInfo(target) == QFileInfo(ownPath);
    // The container kind is read from the file's content, not from its name.
    const bool quarn = project->projectFile()
                       && project->projectFile()->readMagic() == Solum::BaseIOPrivateImpl::magicFromLetters("SQRN");
    // A repository path has no extension to check; the empty suffix is then treated like "slx".
    const QString suffix = repository ? QString() : QFileInfo(path).suffix();

    // A copy is written whole under a name of its own and takes the target's
    // name only when it is complete: a failed save leaves no cut project, and
    // an older file of that name stays until then.
    const QString partial = target + QStringLiteral(".part");
    const auto copyToTarget = [&]() {
        // QFile::copy does not overwrite, so a ".part" left behind by an earlier save would make
        // the copy fail.
        QFile::remove(partial);
        if (inMemory) {
            // Creates an empty container for the project to be written into; if that fails, what
            // was started is removed.
            Solum::SolumtintFile container(partial.toStdString());
            std::string created;
            if (container.create(created)) {
                container.close();
                return true;
            }
            QFile::remove(partial);
            error = tr("Can't write the file %1\nCheck the permissions on the folder.").arg(target);
            return false;
        }
        if (!QFile::copy(ownPath, partial)) {
            error = tr("Can't write the file %1\nCheck the permissions on the folder.").arg(target);
            return false;
        }
        return true;
    };
    if (suffix == QLatin1String("quarn")) {
        if (!quarn && sameFile) {
            error = tr("Can't save as quarn file to the same location as original %1.").arg(path);
            return kErrorExtension;
        }
        if (!quarn) {
            if (!project->convertFile(path, int(Solum::BaseIOPrivateImpl::magicFromLetters("SQRN")))) {
                error = tr("Failed to convert file %1 to Quarn format.\nCheck the permissions on the file.").arg(path);
                return kErrorWrongType;
            }
        } else if (!sameFile && !copyToTarget()) {
            return kErrorWrite;
        }
    } else if (!suffix.isEmpty() && suffix != QLatin1String("slx")) {
        error = tr("Cannot save SLX project - unsupported target file extension");
        return kErrorExtension;
    } else if (quarn) {
        error = tr("Cannot convert Quarn project to Slx format.");
        return kErrorExtension;
    } else if (!sameFile && !copyToTarget()) {
        return kErrorWrite;
    }

    EErrors result = kNoError;
    if (sameFile) {
        result = writeProject(*project, error, listener);
    } else {
        const QString name = project->name();
        const bool modified = project->isModified();
        // The other file takes the new textures and drops the deleted ones,
        // and their marks say so; the project's own file still has neither
        // change, nor has a project in memory until that file takes the
        // target's place.
        QVector<TextureSP> unsaved;
        for (const TextureSP &texture : project->textures()) {
            if (texture->identifier() != 0 && !texture->isSaved())
                unsaved.append(texture);
        }
        QVector<TextureSP> stored;
        for (const TextureSP &texture : project->deletedTextures()) {
            if (texture->isSaved())
                stored.append(texture);
        }
        const auto stillToSave = [&]() {
            for (const TextureSP &texture : qAsConst(unsaved))
                texture->setSaved(false);
            for (const TextureSP &texture : qAsConst(stored))
                texture->setSaved(true);
        };
        // Detaches the project from the copy. A reopening error is added to the text in error, so
        // error must be set before this is called and not after.
        const auto backToOwnFile = [&]() {
            if (inMemory) {
                project->setProjectFile(nullptr);
                return;
            }
            QString backError;
            if (!project->open(ownPath, backError, false))
                error += QStringLiteral("\n") + kFatal + QStringLiteral("\n") + backError;
        };
        QString openError;
        // Switches the project to the copy, so that writeProject fills that file and leaves the
        // project's own alone.
        if (!project->open(partial, openError, false)) {
            QFile::remove(partial);
            error = openError;
            backToOwnFile();
            return kErrorFailed;
        }
        // The copy is named after the file it becomes; through a repository
        // that is the identifier's, never the temporary file's.
        const QString becomes = repository ? path.mid(kFileProtocol_Brookhold.size()) : target;
        // The last extension alone is cut off: "car.v2.slx" gives the name "car.v2". For ".slx"
        // nothing is left, and the present name is kept.
        const QString copyName = QFileInfo(becomes).completeBaseName();
        project->setName(copyName.isEmpty() ? name : copyName);
        result = writeProject(*project, error, listener);
        // The new name was meant for the copy, so the project gets its own back whether or not the
        // write succeeded.
        project->setName(name);
        if (!inMemory) {
            // writeProject clears the flag on success, but the project's own file has not received
            // the changes. An in-memory project is dealt with below, since on success the new file
            // becomes its own.
            project->setModified(modified);
            stillToSave();
        }
        // Done before the rename, so the project no longer uses the copy when its name changes.
        backToOwnFile();
        // std::rename replaces an existing target in one step on POSIX systems, while
        // QFile::rename refuses when the target exists.
        if (result == kNoError
            && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
            error = tr("Can't write the file %1\nCheck the permissions on the folder.").arg(target);
            result = kErrorWrite;
        }
        // After a successful rename there is nothing left under this name; after a failure it
        // clears the incomplete copy.
        QFile::remove(partial);
        if (inMemory) {
            QString openSaved;
            // The in-memory project now takes the finished file as its own. If that fails, it goes
            // back to having no file, with its marks and modified flag as before.
            if (result == kNoError && !project->open(target, openSaved, false)) {
                error = openSaved;
                result = kErrorFailed;
            }
            if (result != kNoError) {
                project->setProjectFile(nullptr);
                stillToSave();
                project->setModified(modified);
            } else if (temporary) {
                // Its file is a private copy, as for a project read from a
                // repository, and goes with the project.
                temporary->setAutoRemove(false);
                project->setIsTemporaryFile(true);
            }
        }
    }
    // A path on disk is complete at this point. For a repository the finished file still has to be
    // sent to the device.
    if (!repository || result != kNoError)
        return result;
    QFile saved(target);
    if (!saved.open(QIODevice::ReadOnly)) {
        error = tr("Cannot open temporary file for reading:\n    %1").arg(target);
        return kErrorFailed;
    }
    if (!copyIoDevice(saved, device)) {
        error = tr("Error copying resource from a temporary write location.");
        return kErrorFailed;
    }
    return kNoError;
}

// Tries three sources: the thumbnail of a loaded asset, a fresh rendering for a look, and the
// preview stored in the project file for everything else. A null icon means that none was
// available.
QIcon SlxLoader::loadThumbnail(const Resource *resource, const QString &path)
{
    if (resource && resource->isLoaded()) {
        const AssetSP asset = const_cast<Resource *>(resource)->asset();
        if (asset && !asset->thumbnail().isNull())
            return asset->thumbnail();
    }
    QImage image;
    if (resource && resource->resourceType() == ResourceType_SlxLook) {
        const AssetSP asset = const_cast<Resource *>(resource)->asset();
        const Solum::LookSP look(qobject_cast<Solum::Look *>(asset.data()));
        Solum::Project *project = look ? look->owningProject() : nullptr;
        if (!project)
            return QIcon();
        // Comes before the rendering, which needs the project's textures to be ready.
        project->initializeTexturesForRendering(true, nullptr);
        image = renderLookImage(*project, look, kLookThumbnailWidth);
    } else {
        // The stored preview is read by file name, so a path that names no readable file ends
        // here.
        const QFileInfo info(path);
        if (!info.exists() || !info.isReadable())
            return QIcon();
        QByteArray bytes;
        {
            Solum::SqlProjectFile file(path);
            if (!file.open(nullptr, true))
                return QIcon();
            // This is the entry writeProject stores. The block closes the file before the image is
            // decoded, and a project without the entry ends in a null image.
            bytes = file.readFile(QStringLiteral("thumbnail.png"));
        }
        image = QImage::fromData(bytes, "png");
    }
    if (image.isNull())
        return QIcon();
    QIcon icon;
    const QPixmap pixmap = QPixmap::fromImage(image);
    icon.addPixmap(pixmap, QIcon::Normal);
    // Given explicitly, because Qt would otherwise derive a tinted pixmap for the selected state.
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

} // namespace Brookhold
} // namespace Hueloom
