/*
 * Declares the object that views and undo commands use to edit one open project. Views read the
 * project, models and renderer through the getters, and change properties through the setters that
 * create undo commands. Results come back as signals, while thumbnails follow later from timers.
 * The models and the renderer belong to the controller and are replaced when a project is opened,
 * so pointers to them must not be kept across openProject().
 */
#pragma once

#include "model/base/ReferencingState.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"

#include <QModelIndexList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>
#include <QUndoStack>
#include <QVector>

class QStandardItemModel;
class QModelIndex;
class QTimer;

namespace Hueloom {
class IProgressListener;
template <typename ItemPointer, typename GroupPointer>
class AssetTreeModel;
template <typename ItemPointer, typename GroupPointer>
class AssetTreeNode;
template <typename T>
class AssetListModel;
namespace Canvas {
class SlxItemState;
}
namespace Solum {
class ProjectRenderer;
class TextureReferenceManager;

namespace UI {

class LightModel;
class LooksObjectModel;
class TextureModel;
using MaterialTreeModel = AssetTreeModel<MaterialSP, AssetSP>;
using MaterialTreeNodeType = AssetTreeNode<MaterialSP, AssetSP>;

// Before the first project is opened the controller's mode is 0, which matches neither value.
enum Mode : int
{
    kEditMode = 2,
    kLockedMode = 3
};

// The editing back-end of one open 3D project: its undo stack, its
// thumbnail renderer and timers, and auto-save.
class ProjectController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUndoStack *undoStack READ undoStack CONSTANT)

public:
    // Creates the undo stack and the light timer only; the models and the renderer stay null until
    // openProject().
    ProjectController();
    // Takes back unsaved edits when the project has an owning resource, so save before deleting
    // the controller.
    ~ProjectController() override;

    // Returns false for a null project or when the listener stops the work. A stop can leave some
    // of the models already built, so a false does not mean that nothing has changed. itemState
    // may be null when the project was not opened from a canvas item.
    bool openProject(ProjectSP project, Hueloom::Canvas::SlxItemState *itemState, Hueloom::IProgressListener *listener);

    ProjectSP project() const { return m_project; }
    const Brookhold::ResourceHandle &projectHandle() const { return m_projectHandle; }
    // Not owned: the controller keeps the bare pointer and never deletes it, so the item state has
    // to outlive its use here.
    Hueloom::Canvas::SlxItemState *itemState() const { return m_itemState; }
    QUndoStack *undoStack() const { return m_undoStack; }
    // This getter and those for the other models return null before a project is opened and after
    // deleteModels().
    LooksObjectModel *lookModel() const { return m_lookModel; }
    LightModel *lightModel() const { return m_lightModel; }
    MaterialTreeModel *materialModel() const { return m_materialModel; }
    AssetListModel<SwatchSP> *swatchModel() const { return m_swatchModel; }
    TextureModel *textureModel() const { return m_textureModel; }
    AssetListModel<FilterSP> *filterModel() const { return m_filterModel; }
    QStandardItemModel *renderPresetModel() const { return m_renderPresetModel; }
    // Null until a project is opened. Its look, filter and colour space are whatever the last
    // drawing left, so set them before drawing with it.
    ProjectRenderer *renderer() const { return m_renderer; }
    QSharedPointer<TextureReferenceManager> textureReferenceManager() const { return m_referenceManager; }
    Mode editMode() const { return m_editMode; }
    QVector<LookSP> selectedLooks() const { return m_selectedLooks; }

    // The question before referenced images from outside the project's
    // folder are loaded into it (paths one a line); true loads them.
    static bool askToLoadOutsideImages(const QStringList &paths);

    // Also empties the stack, so the steps cannot be redone.
    void undoAll();
    void markSaved();
    bool hasUnsavedChanges() const;
    // Reads the settings once and returns true when the timer was started. Call it again after the
    // settings change, as a running timer keeps its old interval.
    bool updateAutoSave();
    void applyEditMode(Mode mode);
    // Writes directly, without an undo step and without marking the project as modified.
    void setPropertyAndNotify(ObjectSP object, const QString &name, QVariant value);
    // Flags add up: 1 updates the effective parts, 2 the enabled state, 4 clears the part groups'
    // textures and thumbnails, 8 renews the effective materials (4 does so too), and 16 keeps the
    // groups as they are despite 4.
    void refreshParts(int flags);
    // Copies the values into the working look; the look passed in is not itself edited afterwards.
    void applyLookToWorkingLook(LookSP look);
    void notifyLightPropertyChanged();
    // Leaves the project and the renderer in place; only the models go.
    void deleteModels();

    // Undoable property changes; merge continues the id of the last push.
    void setPartProperty(const QVector<ObjectPointer<PartState>> &states, const QString &property, const QString &label,
                         const QVariant &value, bool merge = false, QUndoCommand *parent = nullptr);
    void setLightProperty(const QVector<ObjectPointer<LightState>> &states, const QString &property,
                          const QString &label, const QVariant &value, bool merge = false);
    // With a parent the command is only attached to it, and the caller has to push the parent.
    void setObjectProperty(const QVector<ObjectPointer<Object>> &objects, const QString &property, const QString &label,
                           const QVariant &value, bool merge = false, QUndoCommand *parent = nullptr);

    // Lets callers pass a vector of a more specific pointer type, such as materials, by copying it
    // into a vector of object pointers.
    template <typename P>
    void setObjectProperty(const QVector<P> &objects, const QString &property, const QString &label,
                           const QVariant &value, bool merge = false, QUndoCommand *parent = nullptr)
    {
        QVector<ObjectSP> list;
        list.reserve(objects.size());
        for (const P &object : objects)
            list.append(ObjectSP(object));
        // The list has the exact type of the plain overload, which the compiler prefers to a
        // template, so this does not call itself.
        setObjectProperty(list, property, label, value, merge, parent);
    }

    // Edits with undo; each pushes one step (or adds it to parent).
    void setLook(LookSP look);
    void replaceLook(LookSP look);
    void addSwatch(SwatchSP swatch, QUndoCommand *parent = nullptr);
    void removeSwatch(SwatchSP swatch);
    void addTexture(TextureSP texture);
    void removeTexture(TextureSP texture);
    void muteLights(QVector<LightStateSP> states, bool uniform);
    void soloLights(QVector<LightStateSP> states, bool uniform);
    void lockLights(QVector<LightStateSP> states, bool uniform);
    void muteParts(QVector<PartStateSP> states, bool uniform);
    void soloParts(QVector<PartStateSP> states, bool uniform);
    void lockParts(QVector<PartStateSP> states, bool uniform);
    void collapseParts(QVector<PartGroupSP> groups, bool uniform);
    void addFilter(FilterSP filter);
    void removeFilter(FilterSP filter);
    void setValidMaterials(PartSP part, QVector<MaterialSP> materials, QUndoCommand *parent = nullptr);
    void changeEffects(FilterSP filter, QVector<EffectSP> effects, const QString &text);
    void setEditMode(Mode mode);
    void removeLooks(const QModelIndexList &indexes);
    void addLightGroup(const QModelIndexList &indexes);
    void removeLightGroups(const QModelIndexList &indexes);
    void moveLights(const QModelIndexList &indexes, const QModelIndex &parent, int groupRow, int row);
    void removeMaterials(const QModelIndexList &indexes, bool ask);
    void cloneMaterials(ProjectSP project, const QVector<MaterialTreeNodeType *> &nodes, const QModelIndex &parent,
                        int row);
    void addEffect(FilterSP filter, EffectSP effect);
    void removeEffects(FilterSP filter, QVector<EffectSP> effects);
    void moveEffectsUp(FilterSP filter, QVector<EffectSP> effects);
    void moveEffectsDown(FilterSP filter, QVector<EffectSP> effects);

    // Looks and textures to and from files.
    bool exportTo3D(const QString &path, const QVector<LookSP> &looks);
    bool exportToHueloom(const QString &path, const QVector<LookSP> &looks);
    bool exportProjectTextures(const QString &folder);
    bool importFromShowdeck(const QString &path, QString &report);
    QVector<TextureSP> unusedTextures();
    bool importTextureFile(const QString &path, QString &error);
    bool importTextures(const QStringList &paths);
    void setTextureReferencing(TextureSP texture, bool referenced);
    void reloadTexture(TextureSP texture);

    // Tree edits with undo; defined with the tree commands.
    template <typename ItemPointer, typename GroupPointer>
    void addTreeGroup(AssetTreeModel<ItemPointer, GroupPointer> *model, const QModelIndexList &indexes,
                      const QString &text, const QString &name, GroupPointer group);
    template <typename ItemPointer, typename GroupPointer>
    void removeTreeItems(AssetTreeModel<ItemPointer, GroupPointer> *model, const QModelIndexList &indexes,
                         const QString &text);

    // Shared by the property commands and the removal commands.
    static int &mergeIdCounter();

signals:
    // Tells views to redraw and does not mean there is something to save: a frame step or a new
    // display colour space sends it too.
    void projectChanged();
    void filterChanged(Hueloom::Solum::FilterSP filter);
    // The overloads differ only in their argument, so a connect() by member pointer has to name
    // the one it means, for instance with qOverload.
    void thumbnailChanged(Hueloom::Solum::MaterialSP material);
    void thumbnailChanged(Hueloom::SwatchSP swatch);
    void thumbnailChanged(Hueloom::TextureSP texture);
    void thumbnailChanged(Hueloom::Solum::LookSP look);
    void lookChanged(Hueloom::Solum::LookSP look);
    // True before textures are prepared for rendering; false follows only if that call reports
    // success.
    void loadingTextures(bool loading);
    void validMaterialsChanged(Hueloom::Solum::PartSP part);
    void propertyChanged(Hueloom::ObjectSP object, QString property);
    void lightThumbnailsChanged();
    // Once a project is open, this also starts the delayed redraw of the light thumbnails.
    void lightPropertyChanged();
    void lightLockChanged();
    void partThumbnailsChanged();
    void partPropertyChanged();
    void partLockChanged();
    void editModeChanged(Hueloom::Solum::UI::Mode mode);
    void textureListChanged();

public slots:
    // Marks the project as modified and queues outdated looks; the drawing itself happens later,
    // from the timer.
    void renderProject();
    void frameChanged();
    // Use this for rapid changes; updateLightThumbnails() draws immediately.
    void delayedUpdateLightThumbnails();
    void updatePartThumbnails();
    void updateLightThumbnails();
    void onLooksSelectionChanged(QModelIndexList list);

private slots:
    void textureReloaded(Hueloom::TextureSP textureToReload);
    void textureStateChanged(Hueloom::TextureSP texture, Hueloom::ReferencingState newState);
    void displayColorSpaceChanged();

protected:
    // Serves two timers, one for look thumbnails and one for auto-save, told apart by their ids.
    void timerEvent(QTimerEvent *event) override;

private:
    // Queues the looks whose pictures are out of date and tells the views;
    // what changed is not looked at.
    void refreshRendering();
    // Takes one look off the queue; the caller has to arrange the next call.
    void renderNextPendingLook();
    void tellAutoSaveFailure(const QString &error);

    Brookhold::ResourceHandle m_projectHandle;
    ProjectSP m_project;
    // Replaced on each openProject(), also by null.
    Hueloom::Canvas::SlxItemState *m_itemState = nullptr;
    // A child of the controller, created once and kept when another project is opened.
    QUndoStack *m_undoStack = nullptr;
    LooksObjectModel *m_lookModel = nullptr;
    LightModel *m_lightModel = nullptr;
    MaterialTreeModel *m_materialModel = nullptr;
    AssetListModel<SwatchSP> *m_swatchModel = nullptr;
    TextureModel *m_textureModel = nullptr;
    AssetListModel<FilterSP> *m_filterModel = nullptr;
    QStandardItemModel *m_renderPresetModel = nullptr;
    QVector<LookSP> m_selectedLooks;
    // Owned here without a Qt parent; delete it with a GL context current.
    ProjectRenderer *m_renderer = nullptr;
    // Timer ids, with -1 for not running; reset to -1 whenever the timer is killed, or a stale id
    // could be killed later.
    int m_thumbnailTimer = -1;
    int m_autoSaveTimer = -1;
    // True from the first failed auto-save until one succeeds, so that the user is told once.
    bool m_autoSaveFailureTold = false;
    // Looks waiting for a new thumbnail. The shared pointers keep a look alive until its turn,
    // even if it was removed from the project meanwhile.
    QSet<LookSP> m_pendingLooks;
    Mode m_editMode = Mode(0);
    QSharedPointer<TextureReferenceManager> m_referenceManager;
    // Single-shot from openProject() on, so one start gives one redraw.
    QTimer *m_lightThumbnailTimer = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
