#pragma once

#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/slx/AssetTreeNode.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/RenderSettings.h"
#include "model/slx/SlxAsset.h"
#include "model/slx/View.h"
#include "renderer/opengl/Texture.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QVector2D>
#include <QVector>

#include <string>

namespace Hueloom {

class AsyncJob;
class IProgressListener;

namespace Canvas {
class SlxItem;
}

namespace Solum {

class ProjectFile;

// The container kind a look export writes.
enum IOTarget
{
    Looks = 0,
    ShowdeckLooks = 1
};

// A 3D product project: its part tree and the lists of parts, groups,
// lights, materials, textures, swatches, filters, views, render presets and
// looks, with the trees in which lights, looks and materials are shown, and
// the container file it is stored in.
class Project : public SlxAsset
{
    Q_OBJECT
    Q_PROPERTY(QString creator READ creator WRITE setCreator NOTIFY creatorChanged)
    Q_PROPERTY(QString creatorVersion READ creatorVersion WRITE setCreatorVersion NOTIFY creatorVersionChanged)
    Q_PROPERTY(QString creationDate READ creationDate WRITE setCreationDate NOTIFY creationDateChanged)
    Q_PROPERTY(QString exporter READ exporter WRITE setExporter NOTIFY exporterChanged)
    Q_PROPERTY(QString exporterVersion READ exporterVersion WRITE setExporterVersion NOTIFY exporterVersionChanged)
    Q_PROPERTY(QString exportedFrom READ exportedFrom WRITE setExportedFrom NOTIFY exportedFromChanged)
    Q_PROPERTY(QString PXQName READ PXQName WRITE setPXQName NOTIFY pxqNameChanged)
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QRect rect READ rect NOTIFY sizeChanged)
    Q_PROPERTY(float maxDepth READ maxDepth NOTIFY maxDepthChanged)
    Q_PROPERTY(bool isDepthInverted READ isDepthInverted NOTIFY maxDepthChanged)
    Q_PROPERTY(
        bool reflectionsEnabled READ reflectionsEnabled WRITE setReflectionsEnabled NOTIFY reflectionsEnabledChanged)
    Q_PROPERTY(bool texturesEnabled READ texturesEnabled WRITE setTexturesEnabled NOTIFY texturesEnabledChanged)
    Q_PROPERTY(QString projectFilePath READ projectFilePath NOTIFY projectFileChanged)
    Q_PROPERTY(QString projectFileDir READ projectPath NOTIFY projectFileChanged)
    Q_PROPERTY(QObject *projectFile READ projectFileObject NOTIFY projectFileChanged)
    Q_PROPERTY(bool isModified READ isModified WRITE setModified NOTIFY modifiedChanged)
    Q_PROPERTY(bool isLocked READ isLocked WRITE setLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY projectFileChanged)
    Q_PROPERTY(Hueloom::Solum::ViewSP currentView READ currentView WRITE setCurrentView NOTIFY currentViewChanged)
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(Hueloom::Solum::LookSP workingLook READ workingLook)
    Q_PROPERTY(QVector<Hueloom::Solum::LookSP> looks READ looks WRITE setLooks NOTIFY looksChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::LookSP> minimalLooks READ minimalLooks NOTIFY looksChanged)
    Q_PROPERTY(Hueloom::Solum::PartGroupSP partTree READ partTree CONSTANT)
    Q_PROPERTY(QList<Hueloom::Solum::PartSP> parts READ parts WRITE setParts NOTIFY partsChanged)
    Q_PROPERTY(
        QList<Hueloom::Solum::PartGroupSP> partGroups READ partGroups WRITE setPartGroups NOTIFY partGroupsChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::LightSP> lights READ lights WRITE setLights NOTIFY lightsChanged)
    Q_PROPERTY(
        QVector<Hueloom::Solum::LightSP> lightGroups READ lightGroups WRITE setLightGroups NOTIFY lightGroupsChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::MaterialSP> materials READ materials WRITE setMaterials NOTIFY materialsChanged)
    Q_PROPERTY(QVector<Hueloom::TextureSP> textures READ textures WRITE setTextures NOTIFY texturesChanged)
    Q_PROPERTY(QVector<Hueloom::SwatchSP> swatches READ swatches WRITE setSwatches NOTIFY swatchesChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::FilterSP> filters READ filters WRITE setFilters NOTIFY filtersChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::ViewSP> views READ views WRITE setViews NOTIFY viewsChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::RenderSettingsSP> renderPresets READ renderPresets WRITE setRenderPresets NOTIFY
                   renderPresetsChanged)

public:
    explicit Project(Brookhold::Resource *resource = nullptr);
    // A full, independent copy, with a private copy of the project file.
    Project(const Project &other, Brookhold::Resource *resource);
    ~Project() override;

    Project *clone(Brookhold::Resource *resource) const override;
    // Shares materials, textures, swatches, filters, views and presets with
    // this project; parts, looks and lights stay empty.
    Project *copyForImport() const;

    QString creator() const { return m_creator; }
    QString creatorVersion() const { return m_creatorVersion; }
    QString creationDate() const { return m_creationDate; }
    QString exporter() const { return m_exporter; }
    QString exporterVersion() const { return m_exporterVersion; }
    QString exportedFrom() const { return m_exportedFrom; }
    QString PXQName() const { return m_PXQName; }
    QSize size() const { return m_size; }
    QRect rect() const { return QRect(QPoint(0, 0), m_size); }
    bool reflectionsEnabled() const { return m_reflectionsEnabled; }
    bool texturesEnabled() const { return m_texturesEnabled; }
    bool isModified() const { return m_modified; }
    bool isLocked() const { return m_locked; }
    int currentFrame() const { return m_currentFrame; }

    void setCreator(const QString &creator);
    void setCreatorVersion(const QString &version);
    void setCreationDate(const QString &date);
    void setExporter(const QString &exporter);
    void setExporterVersion(const QString &version);
    void setExportedFrom(const QString &from);
    void setPXQName(const QString &name);
    void setSize(const QSize &size);
    void setReflectionsEnabled(bool enabled);
    void setTexturesEnabled(bool enabled);
    void setModified(bool modified);
    void setLocked(bool locked);
    void setCurrentFrame(int frame);

    // The largest depth of the project's depth image, at least 1; worked out
    // once, while it is still 0.
    float maxDepth() const { return m_maxDepth; }
    void setMaxDepth(float depth);
    float calculateMaxDepth();
    float maxDepthEnsureValid();
    // Exports of some tools store depth the other way round.
    bool isDepthInverted() const;

    // The project file: owned by the project.
    ProjectFile *projectFile() const { return m_projectFile; }
    void setProjectFile(ProjectFile *file);
    bool setProjectFileFromPath(const QString &path);
    bool open(QString &errorText, bool readOnly);
    bool open(const QString &path, QString &errorText, bool readOnly);
    QString projectFilePath() const;
    QString projectPath() const;
    bool isReadOnly() const;
    bool isTemporaryFile() const { return m_isTemporaryFile; }
    void setIsTemporaryFile(bool temporary) { m_isTemporaryFile = temporary; }
    // The auto-save copy beside the project file ("~tmp" appended): a new
    // container holding Project.xml and Assets.xml, textures left out. On
    // failure *errorText says which file and why (a full disk, say).
    bool saveToTmpFile(QString *errorText = nullptr);
    bool removeTmpFile();

    // The project file's version against the current one.
    bool isLegacyVersion() const;
    bool isFutureVersion() const;
    // Brings the project file (or a copy of it at another path) to the
    // current version; the container is closed afterwards.
    bool upgradeFile(std::string &errorText, const std::string &targetPath);
    bool convertFile(const QString &targetPath, int magic);

    // Writes the given looks (all when empty) with the project description
    // and the looks' textures into a new look file at the path; a file
    // already there is replaced only by a complete one.
    bool exportLooks(const QString &path, IOTarget target, IProgressListener *listener, QVector<LookSP> looks);
    // The same for looks built on a canvas from a 3D item's variations: the
    // file lists exactly these looks and materials, and textures without an
    // identifier are numbered first. The item does not change the output.
    bool exportLooksFromSlx(const QString &path, IOTarget target, IProgressListener *listener, QVector<LookSP> looks,
                            QVector<MaterialSP> materials, const Canvas::SlxItem *item);
    // Reads a look or project file into an import copy of this project bound
    // to this project's objects; null with a message when it does not fit.
    ObjectPointer<Project> importProject(const QString &path, QString &errorText);

private:
    // Both look exports; canvasMaterials is null for the project's own form.
    bool writeLookFile(const QString &path, IOTarget target, IProgressListener *listener, const QVector<LookSP> &looks,
                       const QVector<MaterialSP> *canvasMaterials);

public:
    ViewSP currentView();
    void setCurrentView(const ViewSP &view);
    LookSP workingLook();

    const QVector<LookSP> &looks() const { return m_looks; }
    const QVector<LookSP> &minimalLooks() const { return m_minimalLooks; }
    void setLooks(const QVector<LookSP> &looks);
    void replaceLook(int index, LookSP &look);
    void handleLooksChange();
    // A new look named "Look <n>" with a free identifier, holding the working
    // look's states; not added to the project.
    LookSP createLook() const;
    LookSP findLookWithId(int id) const;
    LookSP findLookWithName(const QString &name) const;
    LookSP findMinimalLookWithName(const QString &name) const;
    LookSP getMatchingLook(const LookSP &look) const;
    LookSP getMatchingMinimalLook(const LookSP &look) const;
    const QVector<SwatchSP> &originalLookSwatches() const { return m_originalLookSwatches; }

    PartGroupSP partTree() const { return m_partTree; }
    const QList<PartSP> &parts() const { return m_parts; }
    const QList<PartGroupSP> &partGroups() const { return m_partGroups; }
    const QVector<LightSP> &lights() const { return m_lights; }
    const QVector<LightSP> &lightGroups() const { return m_lightGroups; }
    const QVector<MaterialSP> &materials() const { return m_materials; }
    const QVector<TextureSP> &textures() const { return m_textures; }
    const QVector<SwatchSP> &swatches() const { return m_swatches; }
    const QVector<FilterSP> &filters() const { return m_filters; }
    const QVector<ViewSP> &views() const { return m_views; }
    const QVector<RenderSettingsSP> &renderPresets() const { return m_renderPresets; }

    void setParts(const QList<PartSP> &parts);
    void setPartGroups(const QList<PartGroupSP> &groups);
    void setLights(const QVector<LightSP> &lights);
    void setLightGroups(const QVector<LightSP> &groups);
    void setMaterials(const QVector<MaterialSP> &materials);
    void setTextures(const QVector<TextureSP> &textures);
    void setSwatches(const QVector<SwatchSP> &swatches);
    void setFilters(const QVector<FilterSP> &filters);
    void setViews(const QVector<ViewSP> &views);
    void setRenderPresets(const QVector<RenderSettingsSP> &presets);

    // The trees belong to the project: a new one replaces and frees the old.
    LookTreeNode *lookTree() const { return m_lookTree; }
    LightTreeNode *lightTree() const { return m_lightTree; }
    MaterialTreeNode *materialTree() const { return m_materialTree; }
    void setLookTree(LookTreeNode *tree);
    void setLightTree(LightTreeNode *tree);
    void setMaterialTree(MaterialTreeNode *tree);

    // A pre-rendered pass of the view, a part or a light, through the
    // project texture manager; a pass the project lacks has no data.
    OpenGL::Texture loadTexture(ViewSP view, int frame, const QString &name) const;
    OpenGL::Texture loadTexture(PartSP part, ViewSP view, int frame, const QString &name) const;
    OpenGL::Texture loadTexture(LightSP light, ViewSP view, int frame, const QString &name) const;

    // True when every texture the current view and frame need is loaded.
    // Otherwise queues one loading job (at most one is pending) and, with
    // wait, answers whether that job finished; without, answers false.
    bool initializeTexturesForRendering(bool wait, IProgressListener *listener);
    bool isAsyncLoadInProgress() const;

    // The object-identifier image of the working look at the project's
    // size, made once; null while the textures are still loading.
    QImage objectIDImage();
    // The part shown at a point in render pixels (image coordinates), with
    // the filter's lens distortion; null where no part is.
    Q_INVOKABLE Hueloom::Solum::PartSP partAtPoint(const QVector2D &imagePos,
                                                   const Hueloom::Solum::Filter *filter = nullptr);
    Q_INVOKABLE Hueloom::Solum::PartSP partAtPoint(const QVector2D &imagePos, const Hueloom::Solum::Look *look);
    // The bounds of the visible pixels of the view's alpha pass, in image
    // coordinates; the whole frame without one. Computed once.
    QRect alphaMapBounds();

    const OpenGL::Texture &mergedPartsUVTexture() const { return m_mergedPartsUVTexture; }
    void setMergedPartsUVTexture(const OpenGL::Texture &texture) { m_mergedPartsUVTexture = texture; }

    Q_INVOKABLE void renamePart(Hueloom::Solum::Part *part, const QString &newName);
    Q_INVOKABLE Hueloom::Solum::PartSP findEffectivePartById(int partId) const;
    Q_INVOKABLE Hueloom::Solum::PartSP findPartForUniqueId(const QString &partId) const;

    QStringList whatUses(const MaterialSP &material) const;
    QStringList whatUses(const SwatchSP &swatch) const;
    QStringList whatUses(const TextureSP &texture) const;
    void setTextureDeleted(const TextureSP &texture, bool deleted);
    const QSet<TextureSP> &deletedTextures() const { return m_deletedTextures; }

    // The progress weight of one texture saved or deleted.
    static constexpr int kTextureComputationWeight = 5;
    // Writes new textures into the project file and removes deleted ones.
    // Answers false when a write failed; such a texture stays unsaved.
    bool saveTextures(IProgressListener *listener);
    int calculateTexturesSavingSteps() const;

    QSet<QString> getAllMetaKeysSet() const;
    Q_INVOKABLE QStringList getAllMetaKeys() const;
    Q_INVOKABLE QStringList getAllMetaKeysNotIn(Hueloom::Solum::SlxAsset *slxAsset) const;

    void setOwningResource(Brookhold::Resource *resource) override;
    Oberline::Base::Hash hash() const override;

public slots:
    // Rebuilds what the project's embedded repository lists; the repository
    // itself comes with the project's resources.
    void updateEmbeddedRepository();
    void updateEffectiveLights();
    void updateEffectiveParts();

signals:
    void creatorChanged();
    void creatorVersionChanged();
    void creationDateChanged();
    void exporterChanged();
    void exporterVersionChanged();
    void exportedFromChanged();
    void pxqNameChanged();
    void sizeChanged();
    void maxDepthChanged();
    void projectFileChanged();
    void modifiedChanged();
    void isLockedChanged();
    void reflectionsEnabledChanged();
    void texturesEnabledChanged();
    void currentViewChanged();
    void currentFrameChanged();
    void looksChanged();
    void partsChanged();
    void partGroupsChanged();
    void lightsChanged();
    void lightGroupsChanged();
    void materialsChanged();
    void texturesChanged();
    void swatchesChanged();
    void filtersChanged();
    void viewsChanged();
    void renderPresetsChanged();

private slots:
    void onAsyncJobStatusChanged(Hueloom::AsyncJob *job);

private:
    class LoadTexturesJob;
    bool initializeTextures(QStringList &errors, IProgressListener *listener);
    bool initializeTexturesForFrame(QStringList &errors, IProgressListener *listener);
    void setUp();
    // A change of a filter's effects is a change of the project.
    void watchFilters();
    QObject *projectFileObject() const;
    void updateMinimalLooks();
    void updateOriginalLookSwatches();
    void addToOriginalLookSwatches(const QColor &color, int identifier);

    QString m_creator;
    QString m_creatorVersion;
    QString m_creationDate;
    QString m_exporter;
    QString m_exportedFrom;
    QString m_exporterVersion;
    QString m_PXQName;
    QSize m_size;
    bool m_modified = false;
    bool m_reflectionsEnabled = true;
    bool m_texturesEnabled = true;
    bool m_locked = false;
    float m_maxDepth = 0.0f;
    ProjectFile *m_projectFile = nullptr;
    bool m_isTemporaryFile = false;
    ViewSP m_currentView;
    int m_currentFrame = 0;
    LookSP m_workingLook;
    QVector<LookSP> m_looks;
    QVector<LookSP> m_minimalLooks;
    QList<PartSP> m_parts;
    QList<PartGroupSP> m_partGroups;
    QVector<LightSP> m_lights;
    QVector<LightSP> m_lightGroups;
    QVector<MaterialSP> m_materials;
    LookTreeNode *m_lookTree = nullptr;
    PartGroupSP m_partTree;
    LightTreeNode *m_lightTree = nullptr;
    MaterialTreeNode *m_materialTree = nullptr;
    QVector<TextureSP> m_textures;
    QVector<SwatchSP> m_swatches;
    QVector<SwatchSP> m_originalLookSwatches;
    QVector<FilterSP> m_filters;
    QVector<ViewSP> m_views;
    QVector<RenderSettingsSP> m_renderPresets;
    QSet<TextureSP> m_deletedTextures;
    OpenGL::Texture m_mergedPartsUVTexture;
    bool m_generalTexturesInitialized = false;
    ViewSP m_texturesView;
    int m_texturesFrame = -1;
    ObjectPointer<AsyncJob> m_loadJob;
    QImage m_objectIDImage;
    QRect m_alphaMapBounds;
};

using ProjectSP = ObjectPointer<Project>;

// Whether an object of the part tree is a part group.
bool isGroup(const Object *object);

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::ProjectSP)
