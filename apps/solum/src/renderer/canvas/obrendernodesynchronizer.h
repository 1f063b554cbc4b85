#pragma once

#include "model/base/ObjectPointer.h"
#include "model/canvas/items/oboutputquality.h"
#include "renderer/opengl/Texture.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMatrix4x4>
#include <QSet>
#include <QSharedPointer>
#include <QSize>
#include <QSizeF>
#include <vector>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class BaseItemState;
class RenderedItemState;
class SheetItem;
class SheetItemState;
class Variation;
using BaseItemSP = ObjectPointer<BaseItem>;

// How one canvas item is drawn in a frame; also the outline record.
struct RenderNode
{
    enum Kind
    {
        NodeTexture = 0,
        NodeText = 1,
        NodeInvalid = 2,
        NodeLoading = 3,
    };

    bool visible = false;
    bool isSheet = false;
    double width = -1.0;
    double height = -1.0;
    QMatrix4x4 localToView;
    float depth = 0.0f;
    OpenGL::Texture texture;
    QMatrix4x4 textureMatrix;
    int kind = NodeTexture;
    int blendMode = 0;
    bool fromSRgb = false;
    bool premultiplied = false;
    float opacity = 1.0f;
    QColor tint = QColor(255, 255, 255, 255);

    // How the camera enters localToView, so that a camera move can place the
    // node again without asking its item: localToView is camera x world x
    // alignment, rounded to whole pixels unless the node is a sheet; the
    // node is culled when its (cullWidth x cullHeight) area lies off screen.
    bool placed = false;
    bool culled = false;
    // The texture is a proxy's, which its editor draws again in place: the
    // same texture may show other pixels in the next frame.
    bool fromProxy = false;
    QMatrix4x4 world;
    QMatrix4x4 alignment;
    double cullWidth = 0.0;
    double cullHeight = 0.0;
};

using RenderNodeSP = QSharedPointer<RenderNode>;

// Substitute content a caller asks the renderer to show for one item state.
struct BaseItemProxy
{
    BaseItemState *state = nullptr;
    OpenGL::Texture texture;
    bool overridesGeometry = false;
    bool forceOverflow = false;
    QSize textureSize = QSize(-1, -1);
    QSizeF targetSize = QSizeF(-1, -1);
    QMatrix4x4 localToView;
    QMatrix4x4 textureMatrix;
};

// Fills render nodes from item states for one synchronisation.
class RenderNodeUpdater
{
public:
    RenderNodeUpdater(const BaseItemProxy *proxy, const QMatrix4x4 &camera, const QMatrix4x4 &projection,
                      int outputQuality, bool singleItemMode);

    void update(RenderedItemState *state, RenderNode *node);
    void update(SheetItemState *state, RenderNode *node);
    void updateNode(BaseItemState *state, RenderNode *node);
    RenderNode *createNode(BaseItemState *state);

    // Maps the quad's texture coordinates onto the part of the texture the
    // item shows.
    static QMatrix4x4 textureFitMatrix(const QSizeF &targetSize, const QSizeF &textureSize, int fillMode,
                                       int displayMode, int alignMode);
    // Whole-pixel x and y translation (halves up).
    static void snapToPixels(QMatrix4x4 &matrix);
    // Whether an area of the given size, mapped to clip space, lies wholly
    // beyond one edge of the screen.
    static bool offScreen(const QMatrix4x4 &clipMatrix, const QSizeF &size);

private:
    RenderNode *node = nullptr;
    const BaseItemProxy *proxy;
    QMatrix4x4 camera;
    QMatrix4x4 projection;
    int outputQuality;
    bool singleItemMode;
};

// Keeps the render nodes from frame to frame, keyed by item.
class RenderNodeSynchronizer
{
public:
    RenderNodeSynchronizer();

    const std::vector<RenderNode *> &synchronize(const QList<BaseItemSP> &items, const BaseItemProxy *proxy,
                                                 const QMap<SheetItem *, Variation *> &sheetVariations,
                                                 const QMatrix4x4 &camera, const QMatrix4x4 &projection,
                                                 int outputQuality);

    // Places the nodes of the last walk for a new camera, when nothing else
    // changed; false (nodes untouched) when a node would come into view and
    // so needs its content, which only a walk asks for.
    bool moveCamera(const QMatrix4x4 &camera, const QMatrix4x4 &projection);

    // Walks again only the roots in `changed`; the others keep the nodes of
    // their last walk (for frames whose camera and settings are unchanged).
    const std::vector<RenderNode *> &
    synchronizeChanged(const QList<BaseItemSP> &items, const QSet<const BaseItem *> &changed,
                       const BaseItemProxy *proxy, const QMap<SheetItem *, Variation *> &sheetVariations,
                       const QMatrix4x4 &camera, const QMatrix4x4 &projection, int outputQuality);

    bool singleItemMode = false;

    int nodeCount() const { return nodes.size(); }
    const std::vector<RenderNode *> &lastDrawList() const { return drawList; }
    // The roots walked by the last synchronisation.
    const QList<const BaseItem *> &lastWalkedRoots() const { return walkedRoots; }

private:
    void walkRoot(BaseItem *root, Variation *variation, RenderNodeUpdater &updater,
                  QHash<BaseItem *, RenderNodeSP> &walked);

    QHash<BaseItem *, RenderNodeSP> nodes;
    QHash<const BaseItem *, std::vector<BaseItem *>> rootItems;
    QList<const BaseItem *> walkedRoots;
    std::vector<RenderNode *> drawList;
    // The camera of the last walk: the nodes' pictures were made for its scale.
    QMatrix4x4 walkCamera;
};

} // namespace Canvas
} // namespace Hueloom
