/*
 * Moves looks and textures between the open project and files, and reports the outcome to the user
 * or the caller. Texture import builds a complete texture first and adds it to the project as its
 * last step, so a failed file leaves the project's list alone. Look import reads the file into a
 * second project, lends its swatches, textures and materials to the open one, and then copies over
 * the looks that have no equal there. Groups and looks enter the tree through undo commands, and
 * the list models are refreshed once the project's lists are final. Code that touches OpenGL opens
 * its own scoped context.
 */
#include "ProgressManager.h"
#include "ProgressTask.h"
#include "Property.h"
#include "base/Settings.h"
#include "io/brookhold/ImageLoader.h"
#include "model/base/AssetHelpers.h"
#include "model/slx/BasicEffect.h"
#include "model/slx/TextureReferenceManager.h"
#include "renderer/imageutils/PictureLimits.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/application/ProgressListener.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/TreeEditCommands.h"

#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QSettings>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

bool exportLooksTo(const ProjectSP &project, const QString &path, IOTarget target, const QString &title,
                   const QVector<LookSP> &looks)
{
    if (!project)
        return false;
    // exportLooks() gets a plain pointer to the listener, so it has to stay alive until that call
    // returns.
    Hueloom::UI::ProgressListener listener(title, path);
    return project->exportLooks(path, target, &listener, looks);
}

// Hands `set` the items of `own` followed by those of `other` it does not
// hold yet, when there are any; true when it did.
template <typename T, typename Set>
bool addNewItems(const QVector<T> &own, const QVector<T> &other, Set set)
{
    // Own items keep their places and new ones follow in their own order: a, b and b, c give a, b,
    // c. Checking against the growing list also drops repeats within `other`.
    QVector<T> all = own;
    for (const T &item : other)
        if (!all.contains(item))
            all.append(item);
    // The list starts as a copy of `own` and only grows, so equal sizes mean that nothing was new
    // and `set` is not called.
    if (all.size() == own.size())
        return false;
    set(all);
    return true;
}

QWidget *progressParent()
{
    Oberline::UI::ProgressManager *manager = Oberline::UI::ProgressManager::instance();
    // A null result is fine for the callers here, as QMessageBox then opens without a parent.
    return manager ? manager->progressWidget() : nullptr;
}

} // namespace

bool ProjectController::exportTo3D(const QString &path, const QVector<LookSP> &looks)
{
    return exportLooksTo(m_project, path, IOTarget::Looks, tr("Export to 3D"), looks);
}

bool ProjectController::exportToHueloom(const QString &path, const QVector<LookSP> &looks)
{
    return exportLooksTo(m_project, path, IOTarget::ShowdeckLooks, tr("Export to Hueloom"), looks);
}

// Returns true when all went well and also when the user cancels. False means that there is no
// project, that a file could not be saved, or that some textures had no readable image.
bool ProjectController::exportProjectTextures(const QString &folder)
{
    if (!m_project)
        return false;
    // The loop walks its own copy, because processEvents() below can let other code run that
    // changes the project's list.
    const QVector<TextureSP> textures = m_project->textures();
    Oberline::UI::ProgressTask task(QStringLiteral("Export textures"), textures.size(),
                                    Oberline::UI::ProgressTask::kUserCanCancel
                                        | Oberline::UI::ProgressTask::kShowTimeToGo);
    const auto cancelled = [] {
        QMessageBox::information(progressParent(), tr("Cancelled"), tr("Export of textures has been cancelled."),
                                 QMessageBox::Ok);
        return true;
    };
    bool overwriteAll = false;
    QStringList notWritten;
    for (const TextureSP &texture : textures) {
        // Events are handled before the check, so that a click on the cancel button is noticed
        // between two textures.
        Hueloom::UI::ProgressListener::processEvents(true);
        if (task.isCancelled())
            return cancelled();
        const QString fullPath = texture->fullFilePath();
        task.setMessage(fullPath);
        // Cuts at the last separator of either style, since a project may carry paths from another
        // platform. Without a separator both searches give -1, the cut lands at 0 and the whole
        // string is the name.
        const int cut = qMax(fullPath.lastIndexOf(QLatin1Char('/')), fullPath.lastIndexOf(QLatin1Char('\\')));
        QString name = fullPath.mid(cut + 1);
        // QImage::save() picks its format from the suffix and Qt has no TGA writer, so wood.TGA
        // loses its last three letters and becomes wood.png.
        if (name.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive))
            name = name.left(name.size() - 3) + QStringLiteral("png");
        QImage image;
        {
            // The block ends the GL context as soon as the pixels are read back, before any
            // message box below can open.
            OpenGL::ScopedGLContext context;
            image = texture->texture().toImage(false);
        }
        // The built-in "None" entry has no pixels and no file of its own.
        const bool placeholder = texture->identifier() == 0 && texture->name() == QLatin1String("None");
        if (image.isNull()) {
            if (!placeholder)
                notWritten << texture->name();
            continue;
        }
        // The name comes from the project: it never leaves the folder.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            notWritten << texture->name();
            continue;
        }
        const QString target = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(target) && !overwriteAll) {
            // Yes covers this file only and Yes to All also those still to come. No skips this one
            // file, while Cancel ends the run and leaves the files written so far in the folder.
            const QMessageBox::StandardButton answer = QMessageBox::question(
                progressParent(), QString(), tr("A file %1 already exists. Would you like to overwrite it?").arg(name),
                QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::No)
                continue;
            if (answer == QMessageBox::Cancel)
                return cancelled();
            if (answer == QMessageBox::YesToAll)
                overwriteAll = true;
        }
        // A failed save ends the whole run, unlike an unreadable texture, as the next file would
        // go to the same folder.
        if (!image.save(target)) {
            QMessageBox::critical(
                progressParent(), tr("Error"),
                tr("Can't export project textures to %1\nCheck the permissions on the folder.").arg(folder));
            return false;
        }
        task.setProgress(task.progress() + 1);
    }
    // The others are written all the same; the user learns which are missing.
    if (!notWritten.isEmpty()) {
        QMessageBox::warning(progressParent(), tr("Warning"),
                             tr("The project textures were exported to %1, except these, which could not be "
                                "read:\n    %2")
                                 .arg(folder, notWritten.join(QStringLiteral("\n    "))),
                             QMessageBox::Ok);
        return false;
    }
    QMessageBox::information(progressParent(), tr("Success"),
                             tr("The project textures were successfully exported to %1.").arg(folder));
    return true;
}

// Collects what materials and filter effects refer to and subtracts it from the project's
// textures. The result comes out of a hash set, so its order is not fixed and must not be relied
// on.
QVector<TextureSP> ProjectController::unusedTextures()
{
    if (!m_project)
        return {};
    QSet<TextureSP> all;
    for (const TextureSP &texture : m_project->textures())
        all.insert(texture);
    QSet<TextureSP> used;
    for (const MaterialSP &material : m_project->materials()) {
        for (const TextureSetupSP &setup : {material->textureSetup(), material->decalSetup()})
            if (setup && setup->texture())
                used.insert(setup->texture());
    }
    for (const FilterSP &filter : m_project->filters()) {
        for (const EffectSP &effect : filter->effects()) {
            const QVector<Oberline::PropertyUI::Property *> properties = effect->properties();
            for (Oberline::PropertyUI::Property *property : properties) {
                if (property->type() == QLatin1String(Oberline::PropertyUI::kPropertyTypeTexture)) {
                    // An effect names its texture by file name and not by pointer, so the name has
                    // to be looked up among the project's textures. The first match counts as
                    // used; a name without a match is ignored.
                    const QString file = effect->property(property->internalName().toUtf8().constData()).toString();
                    for (const TextureSP &texture : m_project->textures())
                        if (texture->filename() == file) {
                            used.insert(texture);
                            break;
                        }
                }
            }
            // For effects other than a BasicEffect the property objects are deleted here, so no
            // pointer to them may be kept beyond this loop.
            if (!dynamic_cast<BasicEffect *>(effect.data()))
                qDeleteAll(properties);
        }
    }
    QSet<TextureSP> unused = all - used;
    for (auto it = unused.begin(); it != unused.end(); ++it)
        if ((*it)->name() == QLatin1String("None")) {
            // erase() invalidates the iterator, which is why the loop ends right after it.
            unused.erase(it);
            break;
        }
    return QVector<TextureSP>(unused.begin(), unused.end());
}

bool ProjectController::importTextureFile(const QString &path, QString &error)
{
    if (!m_project)
        return false;
    Hueloom::UI::ProgressListener listener(tr("Loading texture"), QString());
    Brookhold::ImageLoader loader;
    AssetSP asset;
    loader.loadResource(nullptr, path, asset, error, true, &listener);
    TextureSP texture(qobject_cast<Texture *>(asset.data()));
    // The cast gives null both when loading failed and when the file held another kind of asset.
    if (!texture)
        return false;
    // Loaded without a resource, the texture knows its file only from here.
    if (texture->name().isEmpty())
        texture->setName(QFileInfo(path).completeBaseName());
    // For maps/wood.diff.png the fallbacks give the name wood.diff, the absolute path, and the
    // file name wood.diff.png.
    if (texture->fullFilePath().isEmpty())
        texture->setFullFilePath(QFileInfo(path).absoluteFilePath());
    if (texture->filename().isEmpty())
        texture->setFilename(QFileInfo(path).fileName());
    // Gathered before the new texture joins the project, so that it cannot clash with itself.
    QStringList names;
    QSet<int> identifiers;
    for (const TextureSP &existing : m_project->textures()) {
        names.append(existing->name());
        identifiers.insert(existing->identifier());
    }
    // Must come before the GL texture is made below, which is given the final name.
    texture->setName(AssetHelpers::uniqueImportName(names, texture->name()));
    texture->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(identifiers));
    texture->setSaved(false);
    QString refusal;
    // Read separately from the loader, under the picture size limit. A refusal text, when there is
    // one, is added to the error shown for the path.
    const QImage image = ImageUtils::readPictureWithinLimit(path, &refusal);
    if (image.isNull()) {
        error = refusal.isEmpty() ? tr("Error reading file:    \n%1").arg(path)
                                  : tr("Error reading file:    \n%1\n%2").arg(path, refusal);
        return false;
    }
    {
        OpenGL::ScopedGLContext context;
        texture->setTexture(OpenGL::Texture(texture->name(), image, true));
    }
    const bool referenced = QSettings().value(QStringLiteral("textureReferencing/enableOnImport"), true).toBool();
    // Cleared first because setTextureReferencing() returns early when the flag already has the
    // wanted value, and the reference manager would then not hear of the texture.
    texture->setReferenced(false);
    setTextureReferencing(texture, referenced);
    addTexture(texture);
    return true;
}

// One bad file does not stop the others. With three paths of which one fails, a warning lists the
// error and the two imported files, and the result is true. An empty list shows no box and gives
// false.
bool ProjectController::importTextures(const QStringList &paths)
{
    QString message;
    QStringList imported;
    bool failed = false;
    for (const QString &path : paths) {
        QString error;
        if (importTextureFile(path, error)) {
            imported.append(path);
        } else {
            message += error + QLatin1Char('\n');
            failed = true;
        }
    }
    if (!imported.isEmpty())
        message += tr("Imported textures:\n    %1").arg(imported.join(QStringLiteral("\n    ")));
    if (!message.isEmpty()) {
        if (failed)
            QMessageBox::warning(nullptr, tr("Warning"), message, QMessageBox::Ok);
        else
            QMessageBox::information(nullptr, tr("Success"), message, QMessageBox::Ok);
    }
    return !imported.isEmpty();
}

void ProjectController::setTextureReferencing(TextureSP texture, bool referenced)
{
    if (!texture || texture->isReferenced() == referenced)
        return;
    texture->setReferenced(referenced);
    // Without a manager the flag alone is kept.
    if (!m_referenceManager)
        return;
    if (referenced)
        m_referenceManager->addTexture(texture);
    else
        m_referenceManager->removeTexture(texture);
}

void ProjectController::reloadTexture(TextureSP texture)
{
    if (m_referenceManager && texture)
        m_referenceManager->reloadReferenceTexture(texture);
}

bool ProjectController::importFromShowdeck(const QString &path, QString &report)
{
    if (!m_project || !m_lookModel)
        return false;
    // Whatever ends up in the report here is kept, as the lists of imported and duplicate looks
    // are appended to it further down.
    ProjectSP imported = m_project->importProject(path, report);
    if (!imported)
        return false;
    using Node = LookTreeModel::Node;
    const QString fileGroup = QFileInfo(path).completeBaseName();
    LookTreeNode *importedRoot = imported->lookTree();

    // Finds or makes the group of the open project's look tree that stands
    // for an imported group node; the imported root's children hang below
    // a group named after the file.
    std::function<QModelIndex(const LookTreeNode *)> ensureLookGroup = [&](const LookTreeNode *node) -> QModelIndex {
        // Works from the top down by recursion, which is why it is a std::function: a lambda held
        // by auto cannot name itself. For a look in the group Warm of show.xyz, the root yields
        // the group show, Warm is found or made below it, and the look's own node returns Warm.
        QModelIndex parent;
        QString name;
        if (!node || !node->parent()) {
            name = fileGroup;
        } else {
            parent = ensureLookGroup(node->parent());
            if (node->isItem())
                return parent;
            name = node->name();
        }
        // An existing group of the same name is reused, so looks from one imported group land
        // together instead of each getting its own.
        for (int row = 0; row < m_lookModel->rowCount(parent); ++row) {
            const QModelIndex child = m_lookModel->index(row, 0, parent);
            if (!child.data(257).toBool() && child.data(Qt::DisplayRole).toString() == name)
                return child;
        }
        const int row = m_lookModel->rowCount(parent);
        auto *add = new UndoAddTreeGroup<LookSP, AssetSP>(m_lookModel, parent, row, name, AssetSP(), nullptr);
        m_undoStack->push(add);
        // push() has already run the command, which put the group at the end, so its index is
        // fetched anew from the last row.
        return m_lookModel->index(m_lookModel->rowCount(parent) - 1, 0, parent);
    };

    // Adds one look under a group; while undone the command holds its node.
    class UndoAddLook : public QUndoCommand
    {
    public:
        UndoAddLook(LookTreeModel *model, const QModelIndex &parent, const LookSP &look)
            : m_model(model)
            , m_node(new Node(look, nullptr))
            , m_parentPath(model->indexPath(parent))
        {
            setText(tr("Add Look"));
        }
        ~UndoAddLook() override
        {
            // The node belongs either to the model or to this command, and m_owns says which.
            // Deleting it without the check would free a node that is still in the tree.
            if (m_owns)
                delete m_node;
        }
        void redo() override
        {
            // The parent is looked up from its path each time, because a QModelIndex does not stay
            // valid while the model changes between undo and redo.
            const QModelIndex parent = m_model->indexFromPath(m_parentPath);
            // Ownership passes to the model only when the insert succeeds; otherwise the command
            // keeps the node and frees it later.
            if (m_model->nodeOf(parent) && m_owns && m_model->insertNode(m_model->rowCount(parent), m_node, parent))
                m_owns = false;
        }
        void undo() override
        {
            // A node without a parent was never inserted, so there is nothing to take out.
            if (m_node->parent()) {
                m_model->removeIndex(m_model->indexForNode(m_node), false);
                m_owns = true;
            }
        }

    private:
        LookTreeModel *m_model;
        Node *m_node;
        QVector<int> m_parentPath;
        bool m_owns = true;
    };

    // The import copy's reader appended the file's own materials, textures
    // and swatches to the copy only. The imported looks point at them, so
    // the open project takes them in before the looks are compared and
    // copied: without them their parts show no material and a save names
    // materials the project does not hold. An import of duplicates only
    // leaves the project as it was.
    const QVector<SwatchSP> ownSwatches = m_project->swatches();
    const QVector<TextureSP> ownTextures = m_project->textures();
    const QVector<MaterialSP> ownMaterials = m_project->materials();
    // The own lists are saved above before anything is added, and the three flags remember which
    // of them changed, so that only those are set back if no look is taken over.
    const bool swatchesAdded = addNewItems(ownSwatches, imported->swatches(),
                                           [&](const QVector<SwatchSP> &all) { m_project->setSwatches(all); });
    const bool texturesAdded = addNewItems(ownTextures, imported->textures(),
                                           [&](const QVector<TextureSP> &all) { m_project->setTextures(all); });
    const bool materialsAdded = addNewItems(ownMaterials, imported->materials(),
                                            [&](const QVector<MaterialSP> &all) { m_project->setMaterials(all); });

    QStringList importedNames, duplicates;
    // Bundles all new groups and looks into one step, so a single undo removes the whole import
    // from the tree.
    m_undoStack->beginMacro(QStringLiteral("Import from Showdeck"));
    for (const LookSP &look : imported->looks()) {
        if (!look || look->identifier() == 1)
            continue;
        // Compared as a look of the open project, with what its states
        // show worked out there: the file holds only the assignments.
        LookSP copy(new Look(m_project.data()));
        copy->copyFrom(*look);
        copy->updateEnabledState();
        copy->updateEffectiveMaterials();
        copy->updateEffectiveColors();
        LookSP existing;
        // Looks are matched by hash and not by name, so a renamed but otherwise equal look still
        // counts as a duplicate.
        for (const LookSP &candidate : m_project->looks())
            if (candidate->hash() == copy->hash()) {
                existing = candidate;
                break;
            }
        if (existing) {
            // Equal names are listed once. A look Warm that matches the project's Sunset is
            // reported as "Warm = Sunset".
            duplicates.append(existing->name() == look->name()
                                  ? look->name()
                                  : look->name() + QStringLiteral(" = ") + existing->name());
            continue;
        }
        const LookTreeNode *node = importedRoot ? importedRoot->findNode(look.data()) : nullptr;
        // Groups are made only here, after the duplicate check, so a group that holds nothing but
        // duplicates is not created. A look that is not found in the imported tree goes to the top
        // level.
        const QModelIndex parent = node ? ensureLookGroup(node) : QModelIndex();
        // Names need to be unique only below their own parent, so the parent has to be known
        // first. A changed name is reported as the old one, " > " and the new one.
        const QString name = m_lookModel->uniqueName(parent, look->name());
        copy->setName(name);
        m_undoStack->push(new UndoAddLook(m_lookModel, parent, copy));
        importedNames.append(name == look->name() ? name : look->name() + QStringLiteral(" > ") + name);
    }
    m_undoStack->endMacro();
    // No imported look was taken over, so nothing needs the borrowed items any more and the
    // changed lists go back to their saved state.
    if (importedNames.isEmpty()) {
        if (materialsAdded)
            m_project->setMaterials(ownMaterials);
        if (texturesAdded)
            m_project->setTextures(ownTextures);
        if (swatchesAdded)
            m_project->setSwatches(ownSwatches);
    }

    if (!importedNames.isEmpty())
        report += tr("Imported looks:\n    %1\n").arg(importedNames.join(QStringLiteral("\n    ")));
    if (!duplicates.isEmpty())
        report += tr("Duplicate looks:\n    %1\n").arg(duplicates.join(QStringLiteral("\n    ")));

    // The models are filled only now, after a possible step back above, so that they show the
    // lists the project really keeps. Each of them may be absent.
    if (m_materialModel)
        m_materialModel->addMissingItems(m_project->materials());
    if (m_swatchModel)
        m_swatchModel->setObjects(m_project->swatches());
    if (m_textureModel)
        m_textureModel->setObjects(m_project->textures());
    if (m_filterModel)
        m_filterModel->setObjects(m_project->filters());

    if (m_renderer) {
        OpenGL::ScopedGLContext context;
        if (Settings *settings = Settings::InstancePtr())
            m_renderer->setOutputColorSpace(settings->displayColorSpace());
        for (const LookSP &look : m_project->looks()) {
            // Goes over all looks of the project, not just the new ones, but renders only those
            // whose thumbnail was made for a different hash.
            if (look->thumbnailHash() == look->hash())
                continue;
            // The filter has to be set before the look is rendered, and the image fetched before
            // the next look replaces it.
            m_renderer->setFilter(look->filter());
            m_renderer->renderLook(look);
            look->setThumbnail(m_renderer->outputImage());
        }
    }
    // Comes after the thumbnails, whose loop switches the renderer from one look's filter to the
    // next.
    renderProject();
    // An import that found only duplicates is a success as well; the report tells the caller the
    // difference.
    return true;
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
