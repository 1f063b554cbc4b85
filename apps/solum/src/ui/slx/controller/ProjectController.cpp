/*
 * Opens a project for editing, keeps its thumbnails up to date and tracks whether it has unsaved
 * changes. openProject() builds the renderer, the list and tree models and the texture reference
 * manager around one project, and the other methods work on that shared state. Property edits go
 * to the undo stack, whose signals set or clear the project's modified flag. Changes to be shown
 * pass through renderProject() or refreshRendering(), which only queue looks; timerEvent() draws
 * them one at a time. Drawing code makes a GL context current first, and models and renderer go
 * before the project they were built on.
 */
#include "ui/slx/controller/ProjectController.h"

#include "base/IProgressListener.h"
#include "base/Settings.h"
#include "base/SettingsNames.h"
#include "io/slx/ProjectFile.h"
#include "model/base/Version.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/slx/RenderSettings.h"
#include "model/slx/TextureReferenceManager.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/slx/LightModel.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/MaterialModelDataProvider.h"
#include "ui/slx/controller/UndoSetObjectProperties.h"

#include <QApplication>
#include <QBuffer>
#include <QMessageBox>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>
#include <QTimerEvent>

namespace Hueloom {
namespace Solum {
namespace UI {

ProjectController::ProjectController()
    : m_undoStack(new QUndoStack(this))
    , m_lightThumbnailTimer(new QTimer(this))
{
    // The settings object may be null, here and wherever this class reads the display colour
    // space; the renderer then keeps the colour space it has.
    if (Settings *settings = Settings::InstancePtr()) {
        connect(settings, &Settings::displayColorSpaceChanged, this, &ProjectController::displayColorSpaceChanged);
    }
    // Undoing and redoing change the project as much as the edit did, but
    // not every command's undo touches a property that marks the file: a
    // move on the stack does, so that the next save writes it.
    connect(m_undoStack, &QUndoStack::indexChanged, this, [this] {
        // The stack's index has already moved when this runs, so a step that lands on the saved
        // state is seen as clean and is not marked. Saved at index 3, an undo to 2 marks the
        // project; the redo to 3 does not.
        if (m_project && !m_undoStack->isClean())
            m_project->setModified(true);
    });
    // Undone or redone back to the saved state, the project is as saved.
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (m_project && clean)
            m_project->setModified(false);
    });
}

ProjectController::~ProjectController()
{
    {
        // Deleting the renderer needs a current GL context. The inner scope gives it back before
        // the undo steps below run, and the null pointer makes the thumbnail methods return early
        // if those steps reach them.
        OpenGL::ScopedGLContext context;
        delete m_renderer;
        m_renderer = nullptr;
    }
    if (m_project && m_project->owningResource() && m_project->isModified()) {
        // Edits that were not saved are taken back on the loaded project.
        undoAll();
        // The pictures may show the edits just taken back. With a null icon, the next
        // openProject() on this project draws the look again.
        for (const LookSP &look : m_project->looks())
            look->setThumbnail(QIcon());
        for (const LookSP &look : m_project->minimalLooks())
            look->setThumbnail(QIcon());
        if (LookSP working = m_project->workingLook())
            working->setThumbnail(QIcon());
    }
    // The models go while the project is still held, because their data providers were built with
    // it.
    deleteModels();
    m_referenceManager.reset();
    m_pendingLooks.clear();
    m_selectedLooks.clear();
    m_project.reset();
    m_projectHandle = Brookhold::ResourceHandle();
}

int &ProjectController::mergeIdCounter()
{
    // Starts at 0 and is shared by all controllers in the process. A plain edit raises it and a
    // merging edit reuses it: a plain edit gets 1, two merging ones after it also get 1, and the
    // next plain edit gets 2.
    static int counter = 0;
    return counter;
}

bool ProjectController::openProject(ProjectSP project, Hueloom::Canvas::SlxItemState *itemState,
                                    Hueloom::IProgressListener *listener)
{
    // Has to come before m_project is replaced below, since it speaks to the resource of the
    // project that was open until now.
    if (m_project && m_project->owningResource() && m_project->isModified())
        m_project->owningResource()->notifyChangedByRepository(true);
    deleteModels();
    if (m_project != project)
        m_project = project;
    m_itemState = itemState;
    if (!m_project)
        return false;
    // Opened from a canvas item: edit the look the item shows.
    if (m_itemState) {
        const LookSP itemLook = m_itemState->getSolumLook();
        const LookSP working = m_project->workingLook();
        // The look is copied into the working look instead of taking its place, so edits leave the
        // item's own look object alone. Nothing is copied when both are the same object.
        if (itemLook && working && itemLook != working)
            working->copyFrom(*itemLook);
    }
    m_projectHandle = Brookhold::ResourceHandle(m_project->owningResource());

    OpenGL::ScopedGLContext context;
    emit loadingTextures(true);
    // The closing signal is sent only when the call returns true, so a receiver must not count on
    // a false after each true.
    if (m_project->initializeTexturesForRendering(true, listener))
        emit loadingTextures(false);

    const QSize size = m_project->size();
    // Keeps the project's aspect ratio at a width of 360: 1920 x 1080 gives 360 * 1080 / 1920 =
    // 202, rounded down. A width of zero would divide by zero, so it gets a square of 360 instead.
    const int height = size.width() > 0 ? 360 * size.height() / size.width() : 360;
    auto *renderer = new ProjectRenderer(m_project, QSize(360, height));
    delete m_renderer;
    m_renderer = renderer;
    if (Settings *settings = Settings::InstancePtr())
        m_renderer->setOutputColorSpace(settings->displayColorSpace());
    m_renderer->setLook(m_project->workingLook());
    // A false from the listener ends the opening at this point, and the steps further down do not
    // run. The same holds for the checks inside the loops.
    if (!IProgressListener::CheckAndProgress(listener, 1))
        return false;

    for (const LightSP &light : m_project->lights()) {
        light->setThumbnail(m_renderer->renderLightThumbnail(light));
        if (!IProgressListener::CheckAndProgress(listener, 1))
            return false;
    }

    // A project that has a light tree lends it to the model. Otherwise the model makes the root
    // and the project takes it over, so the model must not own it: deleteModels() would otherwise
    // take the tree away from the project. Materials and looks follow the same pattern.
    if (LightTreeNode *tree = m_project->lightTree()) {
        m_lightModel = new LightModel(tree, new LightModelDataProvider(m_project), this,
                                      QStringLiteral("application/x.hueloom.lights"));
    } else {
        m_lightModel = new LightModel(new LightModelDataProvider(m_project), this,
                                      QStringLiteral("application/x.hueloom.lights"));
        m_lightModel->setOwnsRoot(false);
        m_project->setLightTree(m_lightModel->root());
        // The tree was only just created, so group states the looks still carry cannot belong to
        // its groups and are emptied.
        for (const LookSP &look : m_project->looks())
            look->setLightGroupStates({});
        m_project->workingLook()->setLightGroupStates({});
    }
    if (MaterialTreeNode *tree = m_project->materialTree()) {
        m_materialModel = new MaterialTreeModel(tree, new MaterialModelDataProvider(m_project), this,
                                                QStringLiteral("application/x.hueloom.materials"));
    } else {
        m_materialModel = new MaterialTreeModel(new MaterialModelDataProvider(m_project), this,
                                                QStringLiteral("application/x.hueloom.materials"));
        m_materialModel->setOwnsRoot(false);
        m_project->setMaterialTree(m_materialModel->root());
    }

    m_swatchModel = new AssetListModel<SwatchSP>(this, new SwatchModelDataProvider(m_project), this,
                                                 QStringLiteral("application/x.hueloom.swatches"));
    m_textureModel = new TextureModel(new TextureModelDataProvider(m_project), this);

    if (LookTreeNode *tree = m_project->lookTree()) {
        m_lookModel = new LooksObjectModel(tree, new LookModelDataProvider(m_project), this);
    } else {
        m_lookModel = new LooksObjectModel(new LookModelDataProvider(m_project), this);
        m_lookModel->setOwnsRoot(false);
        m_project->setLookTree(m_lookModel->root());
    }

    m_filterModel = new AssetListModel<FilterSP>(this, new FilterModelDataProvider(m_project), this,
                                                 QStringLiteral("application/x.hueloom.filters"));

    // Created without a parent, unlike the other models, so only the delete in deleteModels()
    // frees it.
    m_renderPresetModel = new QStandardItemModel();
    for (const RenderSettingsSP &preset : m_project->renderPresets()) {
        auto *item = new QStandardItem(preset->thumbnail(), preset->name());
        // The item carries the preset itself, so a view can get from the chosen row to the
        // settings without searching by name.
        item->setData(QVariant::fromValue(preset), Qt::UserRole);
        m_renderPresetModel->appendRow(item);
    }

    m_editMode = kEditMode;
    m_project->setLocked(false);
    emit editModeChanged(kEditMode);

    // openProject() can run more than once on a controller. Without the unique connection each run
    // would add another, and one change would call the slot several times.
    connect(this, &ProjectController::lightPropertyChanged, this, &ProjectController::delayedUpdateLightThumbnails,
            Qt::UniqueConnection);
    m_lightThumbnailTimer->setSingleShot(true);
    connect(m_lightThumbnailTimer, &QTimer::timeout, this, &ProjectController::updateLightThumbnails,
            Qt::UniqueConnection);

    m_project->setCreator(QStringLiteral("Hueloom"));
    // Minor and release numbers stand side by side without a separator: 5, 1, 2 and 340 give "5.12
    // 340".
    m_project->setCreatorVersion(QStringLiteral("%1.%2%3 %4")
                                     .arg(kVersionMajor, 0, 10)
                                     .arg(kVersionMinor, 0, 10)
                                     .arg(kVersionRelease, 0, 10)
                                     .arg(kVersionBuildNumber, 0, 10));
    // The looks' steps run the event loop: drawn after the last change to
    // the project, they leave a canvas item showing it one redraw to do, not
    // one each side of them.
    const QVector<LookSP> looks = m_project->looks();
    // The loop runs over its own copy of the list, so a change to the project's looks while events
    // are handled cannot upset the index or the reference taken from it.
    for (int i = 0; i < looks.size(); ++i) {
        const LookSP &look = looks[i];
        if (look->thumbnail().isNull()) {
            m_renderer->setFilter(look->filter());
            m_renderer->renderLook(look);
            const QImage image = m_renderer->outputImage();
            // In memory only: the user's file changes when the user saves,
            // and saving stores a thumbnail of its own.
            look->setThumbnail(image);
        }
        if (!IProgressListener::CheckAndProgress(listener, 1))
            return false;
    }

    // Comes after the set-up steps that touch the project, so that opening alone leaves nothing to
    // save. The flag is cleared directly because setClean() emits no signal when the stack is
    // clean already.
    m_project->setModified(false);
    m_undoStack->setClean();

    m_referenceManager.reset(new TextureReferenceManager(m_project));
    // Images from outside the project's folder come into it only when the
    // user says so; without a window to ask in, they stay out.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_referenceManager->setOutsideLoadQuestion(&ProjectController::askToLoadOutsideImages);
    // Only textures that refer to an image file are watched. The signals are connected after this
    // loop, so whatever is emitted while adding does not reach the slots, which would mark the
    // project as modified.
    for (const TextureSP &texture : m_project->textures())
        if (texture->isReferenced())
            m_referenceManager->addTexture(texture);
    connect(m_referenceManager.data(), &TextureReferenceManager::textureReferenceStateChanged, this,
            &ProjectController::textureStateChanged);
    connect(m_referenceManager.data(), &TextureReferenceManager::textureReloaded, this,
            &ProjectController::textureReloaded);

    updateLightThumbnails();
    updateAutoSave();
    return IProgressListener::CheckAndProgress(listener, 1);
}

bool ProjectController::askToLoadOutsideImages(const QStringList &paths)
{
    // No is the preselected button, and only a clear Yes returns true.
    return QMessageBox::question(nullptr, tr("Load Changed Images?"),
                                 tr("This project refers to images outside its folder that differ from the copies "
                                    "it holds:\n\n%1\n\nLoad them into the project?")
                                     .arg(paths.join(QLatin1Char('\n'))),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void ProjectController::undoAll()
{
    // Each undo can mark the project through the indexChanged handler, which is why the flag is
    // cleared only at the end.
    while (m_undoStack->canUndo())
        m_undoStack->undo();
    // Drops the undone commands too, so they cannot be redone.
    m_undoStack->clear();
    if (m_project)
        m_project->setModified(false);
}

void ProjectController::markSaved()
{
    // Taken again from the project, so the handle refers to the resource the project has now.
    if (m_project)
        m_projectHandle = Brookhold::ResourceHandle(m_project->owningResource());
    // Writes nothing itself; it is to be called after a save. If the stack was not clean, the
    // cleanChanged handler also clears the modified flag; if it was clean already, no signal comes
    // and the flag stays as it is.
    m_undoStack->setClean();
    emit projectChanged();
}

bool ProjectController::hasUnsavedChanges() const
{
    // Both are needed: some changes, such as a reloaded texture, set the flag through
    // renderProject() without putting a command on the stack.
    return !m_undoStack->isClean() || (m_project && m_project->isModified());
}

bool ProjectController::updateAutoSave()
{
    QSettings settings;
    const bool enabled = settings.value(QLatin1String(SettingsNamesUI::kAutoSaveEnabled)).toBool();
    const int interval = settings.value(QLatin1String(SettingsNamesUI::kAutoSaveInterval)).toInt();
    // The old timer is stopped first in every case, so a second call never leaves two running and
    // a call with auto-save switched off ends it.
    if (m_autoSaveTimer != -1) {
        killTimer(m_autoSaveTimer);
        m_autoSaveTimer = -1;
    }
    // A missing or unreadable interval reads as 0 and leaves auto-save off. The setting is in
    // seconds and the timer takes milliseconds: 300 becomes 300000.
    if (enabled && interval >= 1 && m_project && !m_project->isReadOnly()) {
        m_autoSaveTimer = startTimer(interval * 1000, Qt::CoarseTimer);
        return true;
    }
    return false;
}

void ProjectController::applyEditMode(Mode mode)
{
    m_editMode = mode;
    // Takes effect at once and adds no undo step.
    if (m_project)
        m_project->setLocked(mode == kLockedMode);
    emit editModeChanged(mode);
}

void ProjectController::setPropertyAndNotify(ObjectSP object, const QString &name, QVariant value)
{
    if (!object)
        return;
    // The UTF-8 copy of the name is a temporary that lives until the end of this statement, just
    // long enough for the call.
    object->setProperty(name.toUtf8().constData(), value);
    // Done before the signal, so that receivers find the looks already brought up to date.
    if (m_project)
        m_project->handleLooksChange();
    emit propertyChanged(object, name);
}

void ProjectController::refreshParts(int flags)
{
    if (!m_project)
        return;
    LookSP working = m_project->workingLook();
    // The bits are handled in order: parts, then enabled state, then materials, and drawing last.
    // A value of 3 updates parts and enabled state and sends both signals at the end; 8 only
    // renews the materials and draws.
    if (flags & 1)
        m_project->updateEffectiveParts();
    if ((flags & 2) && working)
        working->updateEnabledState();
    // Bit 16 keeps the groups' textures and thumbnails: 4 clears them, while 20 (4 + 16) leaves
    // them. Both values still renew the effective materials below.
    if ((flags & 4) && !(flags & 16)) {
        for (const PartGroupSP &group : m_project->partGroups()) {
            group->setTextureUV(OpenGL::Texture());
            group->setTextureRefrShading(OpenGL::Texture());
            group->setThumbnail(QIcon());
        }
    }
    if ((flags & (4 | 8)) && working)
        working->updateEffectiveMaterials();
    // Runs whatever the flags are, so each call marks the project as modified, even with 0.
    renderProject();
    if (flags & 2)
        emit partPropertyChanged();
    if (flags & 1)
        emit partLockChanged();
}

void ProjectController::applyLookToWorkingLook(LookSP look)
{
    if (!m_project)
        return;
    LookSP working = m_project->workingLook();
    // The working look applied to itself changes nothing, and lookChanged is not sent either.
    if (look == working)
        return;
    // A null look skips the copying, but the light thumbnails are still brought up to date and
    // lookChanged is sent with null.
    if (look) {
        working->copyFrom(*look);
        working->updateEnabledState();
        working->updateEffectiveColors();
        renderProject();
        emit lightPropertyChanged();
        // Renews the effective materials for the copied values. It calls renderProject() a second
        // time, which merely restarts the same thumbnail timer.
        refreshParts(8);
    }
    // The lightPropertyChanged signal above has started this timer. It is stopped because the
    // thumbnails are drawn right here, and the delayed run would repeat the work.
    m_lightThumbnailTimer->stop();
    updateLightThumbnails();
    emit lookChanged(look);
}

void ProjectController::notifyLightPropertyChanged()
{
    emit lightPropertyChanged();
}

void ProjectController::onLooksSelectionChanged(QModelIndexList list)
{
    m_selectedLooks = m_lookModel ? m_lookModel->itemsForIndexes(list) : QVector<LookSP>();
}

void ProjectController::deleteModels()
{
    // Each pointer is set to null after its delete, so this can be called twice, or before any
    // project was opened, and methods that test a model find it gone.
    delete m_lookModel;
    m_lookModel = nullptr;
    delete m_lightModel;
    m_lightModel = nullptr;
    delete m_materialModel;
    m_materialModel = nullptr;
    delete m_swatchModel;
    m_swatchModel = nullptr;
    delete m_textureModel;
    m_textureModel = nullptr;
    delete m_filterModel;
    m_filterModel = nullptr;
    delete m_renderPresetModel;
    m_renderPresetModel = nullptr;
}

void ProjectController::renderProject()
{
    // This is the entry for real changes. A change of view alone must call refreshRendering()
    // instead, or it would leave something to save.
    if (m_project)
        m_project->setModified(true);
    refreshRendering();
}

void ProjectController::refreshRendering()
{
    if (m_project) {
        for (const LookSP &look : m_project->looks())
            if (look->thumbnailHash() != look->hash())
                m_pendingLooks.insert(look);
    }
    if (!m_pendingLooks.isEmpty()) {
        // Starting the wait over gathers a burst of changes into one redraw: changes at 0, 100 and
        // 200 ms are drawn at about 450 ms.
        if (m_thumbnailTimer != -1)
            killTimer(m_thumbnailTimer);
        m_thumbnailTimer = startTimer(250, Qt::CoarseTimer);
    }
    emit projectChanged();
}

void ProjectController::textureReloaded(TextureSP textureToReload)
{
    if (m_textureModel)
        m_textureModel->refreshObject(textureToReload);
    emit textureListChanged();
    if (!m_project || !textureToReload)
        return;
    // The set-ups that hold this very texture take it again, so they pick up
    // the new pixels; a texture of the same name elsewhere is a different one.
    for (const MaterialSP &material : m_project->materials()) {
        if (!material)
            continue;
        // A material can hold the texture in both set-ups; each is then renewed and
        // propertyChanged is sent twice.
        for (const TextureSetupSP &setup : {material->textureSetup(), material->decalSetup()}) {
            if (!setup || setup->texture() != textureToReload)
                continue;
            // Emptied first, so that the next call passes a texture different from the one the
            // set-up holds at that moment.
            setup->setTexture(TextureSP());
            setup->setTexture(textureToReload);
            m_project->handleLooksChange();
            emit propertyChanged(ObjectSP(material), QStringLiteral("texture"));
        }
    }
    // Once after the loop, even when no material uses the texture, so the reload counts as a
    // change to save.
    renderProject();
}

void ProjectController::textureStateChanged(TextureSP texture, ReferencingState)
{
    // The new state passed in is not used; the model is told to refresh the texture's entry.
    if (m_textureModel)
        m_textureModel->refreshObject(texture);
    emit textureListChanged();
    renderProject();
}

void ProjectController::displayColorSpaceChanged()
{
    // Only the pictures change: every thumbnail is drawn again in the new
    // colour space, and the project itself stays as it was.
    if (!m_project || !m_renderer)
        return;
    // All looks are queued without comparing hashes, because the looks themselves have not changed
    // and the comparison would find nothing to do.
    for (const LookSP &look : m_project->looks())
        if (look)
            m_pendingLooks.insert(look);
    if (LookSP working = m_project->workingLook())
        for (const LightStateSP &state : working->lightStates())
            if (LightSP light = state->light())
                light->setThumbnailHash(Oberline::Base::Hash());
    if (!m_pendingLooks.isEmpty()) {
        if (m_thumbnailTimer != -1)
            killTimer(m_thumbnailTimer);
        m_thumbnailTimer = startTimer(250, Qt::CoarseTimer);
    }
    delayedUpdateLightThumbnails();
    emit projectChanged();
}

void ProjectController::frameChanged()
{
    // No progress listener is passed below, so stepping to another frame reports no progress and
    // cannot be stopped that way.
    if (!m_project)
        return;
    emit loadingTextures(true);
    if (m_project->initializeTexturesForRendering(true, nullptr))
        emit loadingTextures(false);
    // Another frame is another view of the same project: the current frame
    // is not stored, so stepping is no edit and leaves nothing to save.
    refreshRendering();
}

void ProjectController::delayedUpdateLightThumbnails()
{
    // Starting a running timer begins its wait anew, so dragging a slider draws the lights 100 ms
    // after the last change.
    m_lightThumbnailTimer->start(100);
}

void ProjectController::updatePartThumbnails()
{
    if (!m_renderer || !m_project)
        return;
    m_renderer->setLook(m_project->workingLook());
    if (Settings *settings = Settings::InstancePtr())
        m_renderer->setOutputColorSpace(settings->displayColorSpace());
    OpenGL::ScopedGLContext context;
    // Without lights nothing is drawn and the old thumbnails stay, yet the signal is still sent.
    // No hashes are compared here: each call draws all parts, and those groups that are collapsed.
    if (!m_project->lights().isEmpty()) {
        for (const PartSP &part : m_project->parts())
            part->setThumbnail(m_renderer->renderPartThumbnail(part));
        for (const PartGroupSP &group : m_project->partGroups())
            if (group->isCollapsed())
                group->setThumbnail(m_renderer->renderPartThumbnail(group));
    }
    emit partThumbnailsChanged();
}

void ProjectController::updateLightThumbnails()
{
    if (!m_renderer || !m_project)
        return;
    LookSP working = m_project->workingLook();
    m_renderer->setLook(working);
    if (Settings *settings = Settings::InstancePtr())
        m_renderer->setOutputColorSpace(settings->displayColorSpace());
    {
        // The context ends with this block, before the signal, so receivers do not run with it
        // current.
        OpenGL::ScopedGLContext context;
        for (const LightStateSP &state : working->lightStates()) {
            LightSP light = state->light();
            if (!light)
                continue;
            const Oberline::Base::Hash hash = state->hash();
            // Picture and hash are stored together, so a light whose state has not changed since
            // is skipped next time.
            if (hash != light->thumbnailHash())
                light->setThumbnail(m_renderer->renderLightThumbnail(light), hash);
        }
    }
    emit lightThumbnailsChanged();
}

void ProjectController::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_thumbnailTimer && m_thumbnailTimer != -1) {
        // Timers from startTimer() repeat until killed. One look is drawn per tick, with 10 ms
        // between ticks for other events, so a long queue does not hold up the window.
        killTimer(m_thumbnailTimer);
        m_thumbnailTimer = -1;
        renderNextPendingLook();
        if (!m_pendingLooks.isEmpty())
            m_thumbnailTimer = startTimer(10, Qt::CoarseTimer);
    } else if (event->timerId() == m_autoSaveTimer && m_autoSaveTimer != -1) {
        if (hasUnsavedChanges() && m_project) {
            QString error;
            // A successful copy arms the warning again, so a later failure is told anew. Nothing
            // here marks the project as saved, so the user's own save is still due.
            if (m_project->saveToTmpFile(&error))
                m_autoSaveFailureTold = false;
            else if (!m_autoSaveFailureTold)
                tellAutoSaveFailure(error);
        }
    }
}

void ProjectController::tellAutoSaveFailure(const QString &error)
{
    // Once until an auto-save succeeds again: the timer keeps trying, and a
    // full disk would otherwise say so on every tick. The box does not block,
    // so no tick, quit or deletion runs inside a loop of its own.
    m_autoSaveFailureTold = true;
    // Widgets need a QApplication. Without one the failure is still noted in the flag, but no box
    // is shown.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *box
        = new QMessageBox(QMessageBox::Warning, tr("Auto-save failed"),
                          error.isEmpty() ? tr("The auto-save copy could not be written.") : error, QMessageBox::Ok);
    // The box has no parent and no pointer to it is kept, so it has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void ProjectController::renderNextPendingLook()
{
    if (m_pendingLooks.isEmpty())
        return;
    // A copy, since erasing destroys the set's own pointer. The look leaves the queue before it is
    // drawn, so one that cannot be drawn is not tried forever. A QSet has no fixed order, so
    // neither has the drawing.
    LookSP look = *m_pendingLooks.begin();
    m_pendingLooks.erase(m_pendingLooks.begin());
    if (!m_renderer || !look)
        return;
    OpenGL::ScopedGLContext context;
    if (Settings *settings = Settings::InstancePtr())
        m_renderer->setOutputColorSpace(settings->displayColorSpace());
    // The renderer is shared by all looks and would otherwise still use the filter of the last one
    // drawn.
    m_renderer->setFilter(look->filter());
    m_renderer->renderLook(look);
    look->setThumbnail(m_renderer->outputImage());
    emit thumbnailChanged(look);
}

void ProjectController::setPartProperty(const QVector<ObjectPointer<PartState>> &states, const QString &property,
                                        const QString &label, const QVariant &value, bool merge, QUndoCommand *parent)
{
    // A new id keeps this edit from joining the previous one; with merge set, the id of the last
    // edit is used again.
    if (!merge)
        ++mergeIdCounter();
    auto *command = new UndoSetPartProperties(this, states, property, label, value, parent, mergeIdCounter());
    // push() runs the command at once. With a parent, the command belongs to that parent and takes
    // effect when the parent is pushed; pushing it here as well would give it two owners.
    if (!parent)
        m_undoStack->push(command);
}

void ProjectController::setLightProperty(const QVector<ObjectPointer<LightState>> &states, const QString &property,
                                         const QString &label, const QVariant &value, bool merge)
{
    if (!merge)
        ++mergeIdCounter();
    // Takes no parent, so each call goes straight to the stack and is applied at once.
    m_undoStack->push(new UndoSetLightProperties(this, states, property, label, value, mergeIdCounter()));
}

void ProjectController::setObjectProperty(const QVector<ObjectPointer<Object>> &objects, const QString &property,
                                          const QString &label, const QVariant &value, bool merge, QUndoCommand *parent)
{
    if (!merge)
        ++mergeIdCounter();
    auto *command = new UndoSetObjectProperties(this, objects, property, label, value, parent, mergeIdCounter());
    if (!parent)
        m_undoStack->push(command);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
