/*
 * Runs the life of one open project: it takes note of the project's folders, writes them to disk,
 * and consolidates the project into a folder or archive. Resources made while opening are kept in
 * memory as unmodified and remembered in m_madeOnOpening; save() marks them modified again just
 * before it writes. A temporary project, or one that holds something without a location, is led
 * from save() to saveAs(), which asks for a folder. Each controller stands in a process-wide list
 * from construction to destruction.
 */
#include "ui/canvas/CanvasController.h"

#include "Compression.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/obconsolidator.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "ui/application/ProgressListener.h"
#include "ui/canvas/UndoStack.h"
#include "ui/models/obrecentfiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

QList<CanvasController *> &controllers()
{
    // Built at the first call, so it does not depend on the order in which static objects are
    // initialised.
    static QList<CanvasController *> list;
    return list;
}

// Gives an empty string when there is no project or it has no owning resource. Callers use the
// result as the name of the project file inside its folder.
QString owningResourceIdentifier(const Project *project)
{
    const Brookhold::Resource *resource = project ? project->owningResource() : nullptr;
    return resource ? resource->stringIdentifier() : QString();
}

// A project never saved offers the name its first document was given when
// it was made (the New Project dialog's name) as its folder's name.
QString suggestedFolderName(const Project *project)
{
    if (!project || !project->isTemporary())
        return QString();
    const Brookhold::ResourceSP folder = project->documentsDirectory().resource();
    if (!folder)
        return QString();
    // The first child that is a document decides; later ones are not looked at. A name such as "
    // a/b " becomes "a_b".
    for (const Brookhold::ResourceSP &child : folder->childResources()) {
        if (const auto *document = qobject_cast<const Document *>(child->assetPtr())) {
            // A name, never a path into another folder.
            QString name = document->name().trimmed();
            name.replace(QLatin1Char('/'), QLatin1Char('_'));
            // These two names would stand for an existing folder, so no name is suggested instead.
            return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
        }
    }
    return QString();
}

// Returns the absolute path of a folder that has been created if need be, or a null string when
// the user cancels. Save mode lets the user type the name of a folder that does not exist yet.
QString askProjectDirectory(QWidget *parent, const Project *project, const QString &title)
{
    const QString identifier = owningResourceIdentifier(project);
    const QString filter = CanvasController::tr("Project directory structure (%1)").arg(identifier);
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString suggested = suggestedFolderName(project);
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString path = dialog.selectedFiles().first();
    // Choosing the suggested project file inside a folder means that folder.
    if (!identifier.isEmpty() && path.endsWith(identifier))
        path.chop(identifier.size());
    const QDir folder(path);
    if (!folder.exists())
        QDir().mkpath(folder.absolutePath());
    // QDir drops a trailing slash, which is left when the project file's name is cut off. saveAs()
    // relies on that: it takes the last part of this path as the folder's name.
    return folder.absolutePath();
}

// Returns false when the user cancels, and then leaves path and extension untouched.
bool askArchiveTarget(const QString &title, QString &path, QString &extension)
{
    QString selectedFilter;
    const QString chosen = QFileDialog::getSaveFileName(
        nullptr, title, QString(), Compression::supportedFileFormatFilters().join(QStringLiteral(";;")),
        &selectedFilter);
    if (chosen.isNull())
        return false;
    CanvasController::archiveTarget(chosen, selectedFilter, path, extension);
    return true;
}

void showError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, CanvasController::tr("Error occured!"), text, QMessageBox::Ok);
}

} // namespace

// The undo stack is declared before the thumbnails in the class, so it already exists when they
// are constructed with it.
CanvasController::CanvasController(const ObjectPointer<Project> &project, QWidget *parentWidget)
    : m_parentWidget(parentWidget)
    , m_project(project)
    , m_undoStack(new UndoStack(project, this))
    , m_thumbnails(m_undoStack)
{
    controllers().append(this);
    if (m_project) {
        Brookhold::Resource *owner = m_project->owningResource();
        const Brookhold::ResourceSP folder = owner ? owner->parentResource() : Brookhold::ResourceSP();
        // Without a parent folder the handle stays empty, and save() and saveAs() then report an
        // error instead of writing.
        if (folder)
            m_projectDirectoryHandle = Brookhold::ResourceHandle(folder);
        connect(&m_projectDirectoryHandle, &Brookhold::ResourceHandle::objectRemoved, this,
                &CanvasController::onProjectResourceRemoved);
        // Asked before the undo stack follows the project: asking makes the
        // folders that are missing. Opening is no edit, so they stay in
        // memory, unmodified, until the user's first save writes them.
        for (const Brookhold::ResourceHandle &handle :
             {m_project->assetsDirectory(), m_project->documentsDirectory(), m_project->palettesDirectory()}) {
            const Brookhold::ResourceSP directory = handle.resource();
            // A temporary project keeps its flags as they are, since its first save goes through
            // saveAs().
            if (directory && directory->isModified() && !m_project->isTemporary()) {
                directory->markModified(false);
                m_madeOnOpening.append(handle);
            }
        }
    }
    m_undoStack->registerProject();
    if (m_project) {
        // Paired with the stop call in the destructor.
        if (const Brookhold::ResourceSP palettes = m_project->palettesDirectory().resource())
            palettes->startWatchingForSubresourcesWithEmbeddedData();
    }
}

CanvasController::~CanvasController()
{
    if (m_project) {
        if (const Brookhold::ResourceSP palettes = m_project->palettesDirectory().resource())
            palettes->stopWatchingForSubresourcesWithEmbeddedData();
    }
    controllers().removeAll(this);
}

// Splits the answer into a path without suffix and an extension, which consolidate() joins again
// with a dot. If zip is supported, "/w/poster.v2.zip" gives "/w/poster.v2" and "zip". If v2 is not
// a supported suffix, "/w/poster.v2" stays whole and the filter supplies the extension.
void CanvasController::archiveTarget(const QString &chosen, const QString &selectedFilter, QString &path,
                                     QString &extension)
{
    const QFileInfo file(chosen);
    const QString suffix = file.suffix();
    if (!suffix.isEmpty() && Compression::supportedFileFormats().contains(suffix)) {
        extension = suffix;
        path = file.path() + QLatin1Char('/') + file.completeBaseName();
    } else {
        path = chosen;
        extension = Compression::getExtensionForFilter(selectedFilter);
    }
}

QList<CanvasController *> CanvasController::openControllers()
{
    // Returned by value, so a caller can go through it while controllers open or close.
    return controllers();
}

void CanvasController::keepUntilSaved(const Brookhold::ResourceHandle &handle)
{
    if (!m_project || m_project->isTemporary())
        return;
    // Each modified resource at or below it is kept, so that the save marks
    // exactly those again.
    QList<Brookhold::ResourceSP> pending;
    if (const Brookhold::ResourceSP resource = handle.resource())
        pending.append(resource);
    // Walks the tree with a list of its own instead of recursion.
    while (!pending.isEmpty()) {
        const Brookhold::ResourceSP next = pending.takeLast();
        if (next->isModified()) {
            next->markModified(false);
            m_madeOnOpening.append(Brookhold::ResourceHandle(next));
        }
        // Children are visited even when their parent was not modified, as a change can sit below
        // an untouched folder.
        pending.append(next->childResources());
    }
}

// Returns true only once the project has been written; a cancelled dialog counts as false.
bool CanvasController::save()
{
    if (!m_project)
        return false;
    if (m_project->isTemporary())
        return saveAs();
    const Brookhold::ResourceSP folder = m_projectDirectoryHandle.resource();
    if (!folder) {
        showError(m_parentWidget, tr("Unknown error"));
        return false;
    }
    // Gives back the modified flags taken away on opening, so that this save includes those
    // resources. Handles whose resource has gone are skipped.
    for (const Brookhold::ResourceHandle &handle : qAsConst(m_madeOnOpening)) {
        if (const Brookhold::ResourceSP directory = handle.resource())
            directory->markModified(true);
    }
    // From here the resources' own flags carry the state, whether or not the save succeeds.
    m_madeOnOpening.clear();
    QString error;
    const int code = folder->save(error, true, nullptr, Brookhold::Resource::SaveMode_Children);
    if (code == Brookhold::AssetLoader::kNoError)
        return true;
    if (error.isEmpty())
        error = tr("Unknown error");
    if (code == Brookhold::AssetLoader::kErrorNoLocation) {
        // Something of the project has nowhere to go yet: it is not saved,
        // so say so and let the user give the project a folder of its own.
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            m_parentWidget, tr("Warning!"),
            error + QStringLiteral("\n\n") + tr("The project was not saved. Save it under a new folder?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // No ends here with false; Yes makes the result that of saveAs().
        return answer == QMessageBox::Yes && saveAs();
    }
    showError(m_parentWidget, error);
    return false;
}

bool CanvasController::saveAs()
{
    if (!m_project)
        return false;
    const QString path = askProjectDirectory(m_parentWidget, m_project.data(), tr("Save Hueloom Project as..."));
    if (path.isNull())
        return false;
    const Brookhold::ResourceSP folder = m_projectDirectoryHandle.resource();
    if (!folder) {
        showError(m_parentWidget, tr("Unknown error"));
        return false;
    }
    QString error;
    const int code = folder->saveAs(path, error, true, nullptr, Brookhold::Resource::SaveMode_Children);
    if (code != Brookhold::AssetLoader::kNoError) {
        if (error.isEmpty())
            error = tr("Unknown error");
        showError(m_parentWidget, error);
        return false;
    }
    // The project and its folder take the new location and name only after the write succeeded, so
    // a failed attempt leaves both as they were.
    m_project->moveTo(path);
    folder->setName(QFileInfo(path).fileName());
    // The entry names the project file, not the folder: the path, a slash and the owning
    // resource's identifier.
    if (RecentFiles *recent = RecentFiles::InstancePtr())
        recent->addRecentFile(path + QLatin1Char('/') + owningResourceIdentifier(m_project.data()));
    return true;
}

// Returns the consolidator's result, or an empty string when the user cancels or no consolidator
// exists.
QString CanvasController::consolidate(bool andZip, const QList<int> &resourceTypesToConsolidate, int mode,
                                      const Document *onlyThisDocument)
{
    const QString title = tr("Consolidate Hueloom Project to...");
    QString target;
    if (andZip) {
        QString path;
        QString extension;
        if (!askArchiveTarget(title, path, extension))
            return QString();
        target = path + QLatin1Char('.') + extension;
    } else {
        target = askProjectDirectory(m_parentWidget, m_project.data(), title);
        if (target.isNull())
            return QString();
    }
    QString messages;
    QString result;
    {
        // The listener lives in this inner scope, so it is gone before any message box opens.
        Hueloom::UI::ProgressListener listener(tr("Consolidation"), target);
        Consolidator *consolidator = Consolidator::InstancePtr();
        if (!consolidator)
            messages = tr("Unknown error");
        else
            result = consolidator->consolidate(m_project.data(), target, andZip, resourceTypesToConsolidate,
                                               Consolidator::Mode(mode), messages, onlyThisDocument, &listener);
    }
    // Messages with an empty result are shown as an error. Messages beside a result are shown as a
    // warning, and the result is still returned.
    if (!messages.isEmpty()) {
        if (result.isEmpty())
            showError(m_parentWidget, messages);
        else
            QMessageBox::information(m_parentWidget, tr("Warning!"), messages, QMessageBox::Ok);
    }
    return result;
}

void CanvasController::setThumbnailsSheet(SheetItem *sheet)
{
    m_thumbnails.setSheet(sheet);
}

bool CanvasController::thumbnailUpdatesEnabled()
{
    return m_thumbnails.updatesEnabled();
}

void CanvasController::setThumbnailUpdatesEnabled(bool enable)
{
    m_thumbnails.setUpdatesEnabled(enable);
}

// Once the project's folder is gone, the empty handle makes save() and saveAs() stop with an error
// for a project that is not temporary. The undo stack goes too, and undoStack() returns null from
// then on.
void CanvasController::onProjectResourceRemoved()
{
    m_projectDirectoryHandle = Brookhold::ResourceHandle();
    emit projectDirectoryHandleChanged();
    delete m_undoStack;
    m_undoStack = nullptr;
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
