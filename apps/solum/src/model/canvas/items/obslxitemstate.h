#pragma once

#include "model/base/Table.h"
#include "model/brookhold/ResourceFilterRule.h"
#include "model/canvas/items/obslxitem.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "renderer/opengl/TextureRecipe.h"

#include <QMatrix4x4>
#include <QPointer>
#include <QSize>

namespace Hueloom {
namespace Canvas {

namespace Private {

// Offers either the ordinary looks of a project or its minimal looks.
class SlxItemFilterRule : public Brookhold::ResourceFilterRule
{
public:
    explicit SlxItemFilterRule(bool minimalLooks)
        : minimalLooks(minimalLooks)
    {
    }
    ~SlxItemFilterRule() override;
    Brookhold::ResourceFilterRule *clone() const override;
    bool accepts(Brookhold::Resource *resource) override;

    bool minimalLooks = false;
};

} // namespace Private

// The cache key of a rendered look: equal recipes share one texture across
// states, variations and documents. It names the project and look without
// holding them: a cached picture must not keep a closed project alive.
struct SlxProjectRecipe : public OpenGL::TextureRecipe
{
    SlxProjectRecipe() = default;
    SlxProjectRecipe(const SlxProjectRecipe &other) = default;
    SlxProjectRecipe &operator=(const SlxProjectRecipe &other) = default;
    ~SlxProjectRecipe() override = default;

    OpenGL::TextureRecipe *clone() const override { return new SlxProjectRecipe(*this); }
    quint64 getHash() const override;
    bool operator==(const OpenGL::TextureRecipe &other) const override;
    bool isMadeFrom(const QObject *object) const override { return object && project.data() == object; }

    QPointer<Solum::Project> project;
    QPointer<Solum::Look> look;
    // The project's passes are stored per view and frame: another view or
    // frame of the same look is another picture.
    QPointer<Solum::View> view;
    int frame = 0;
    QSize outputSize = QSize(-1, -1);
    bool useAlphaChannel = false;
    int framebufferOutput = 0;
    int renderOutput = 0;
    quint64 materialOverridesHash = 0;
};

class SlxItemState : public MultiPartItemState
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Solum::ProjectSP project READ getSolumProject NOTIFY projectChanged)
    Q_PROPERTY(Hueloom::Solum::LookSP look READ getSolumLook NOTIFY lookChanged)
    Q_PROPERTY(Hueloom::Brookhold::Variant *looks READ looks CONSTANT)
    Q_PROPERTY(Hueloom::TableSP table READ table NOTIFY tableChanged)
    Q_PROPERTY(int partCount READ partCount NOTIFY projectChanged)
    Q_PROPERTY(int lightCount READ lightCount NOTIFY projectChanged)

public:
    SlxItemState(SlxItem *item, Variation *variation);
    SlxItemState(const SlxItemState &other, SlxItem *item, Variation *variation);
    ~SlxItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    bool equals(const ObjectState *other) const override;
    void read(const ReadWriteContext &context, const QJsonObject &json) override;
    void write(const ReadWriteContext &context, QJsonObject &json) override;
    void releaseCachedContent() override;
    void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                             QList<Object *> &objects) override;
    void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles) override;
    void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken) override;
    void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                         const Brookhold::ResourceHandle &newResourceHandle) override;
    void compoundOperationFinished() override;
    SlxItem *owningItem() const override;
    bool isLoading() const override;
    bool finishLoading() override;
    // False when the chosen resource holds no 3D project, unless it is
    // still loading: such an item shows the failed-asset drawing.
    bool isItemValid() const override;
    OpenGL::Texture texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality) override;
    QSize optimalSize() const override;
    bool setColorForPartId(const QString &partId, Hueloom::Swatch *swatch) override;
    QString partIdAtPoint(const QVector2D &itemPos) override;
    bool hasPartId(const QString &partId) const override;

    Solum::ProjectSP getSolumProject() const;
    Solum::LookSP getSolumLook() const;
    Brookhold::Variant *looks() const { return m_looks.data(); }
    int partCount() const;
    int lightCount() const;
    TableSP table();
    // An export hands each state's renderer on to the next variation's
    // state of the same project and size, whose render then redraws only
    // the passes its changes reach; this ends those the calling thread's
    // export left, once it is done.
    static void releaseSpareRenderers();
    Q_INVOKABLE bool doesOriginalLookHaveNotDefaultMaterial() const;
    Q_INVOKABLE Hueloom::Solum::PartSP partAtPoint(const QVector2D &itemPos);

public slots:
    void queueRedrawTexture();

signals:
    void projectChanged(Hueloom::Canvas::SlxItemState *state);
    void lookChanged();
    void tableChanged();

protected:
    void onAssetChanged() override;
    void onStatesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states) override;
    void redrawForMaterials() override;

private slots:
    void onMaterialsChanged();
    void onSlxAssetChanged(Hueloom::Object *object, QString property);
    void updateCurrentProject();
    void updateCurrentLook();
    void updateLooksFilter();
    void notifyLooksChanged();
    void notifyTableChanged();

private:
    void connectSignals();
    void deleteProjectRenderer();
    QSize shownSize(const QMatrix4x4 &matrix, const QSize &full, OutputQuality quality,
                    QMatrix4x4 &textureMatrix) const;
    void updateLinkedItemsGroupLook();
    void followShownLook();
    QString logName() const;

    QPointer<SlxItem> m_owningItem;
    Brookhold::VariantSP m_looks;
    Solum::LookSP m_look;
    Solum::ProjectRenderer *m_fullSizeRenderer = nullptr;
    Solum::ProjectRenderer *m_scaledRenderer = nullptr;
    mutable bool m_isLoading = false;
    mutable bool m_loadingCheckPending = false;
    bool m_dirty = false;
    bool m_materialsChangePending = false;
    OpenGL::Texture m_cachedTexture;
    // What the cached picture was rendered for: its size and, when smaller
    // than the project's, the matrix that lays it on the item.
    QSize m_cachedSize;
    QMatrix4x4 m_cachedTextureMatrix;
    // Edits of the shown look, or of the project's looks and materials,
    // outdate the cached picture.
    QVector<QMetaObject::Connection> m_shownLookConnections;
};

using SlxItemStateSP = ObjectPointer<SlxItemState>;

} // namespace Canvas
} // namespace Hueloom
