/*
 * Supplies the fixtures and test items for checks of canvas operations. OpsFixture builds item
 * trees and reads z indices, and GLOpsFixture adds a GL context for tests that need rendered
 * pictures. HalfItem creates a HalfState for its variations; the state paints the picture and
 * reads the item's valid flag back through its owner, so a test can change the flag at any time.
 */
#pragma once

#include "CanvasTestSupport.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/obcomparisons.h"
#include "model/canvas/oboperations.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QOpenGLContext>
#include <QPainter>

#include <memory>

namespace OpsTest {

using namespace CanvasTest;

// The canvas fixture with a few helpers to build item trees.
class OpsFixture : public CanvasFixture
{
protected:
    GroupItemSP addGroup(BaseItem *parent)
    {
        GroupItemSP group(new GroupItem(document.data()));
        group->insertToParent(parent, -1, false);
        return group;
    }

    // The z index is set after insertion, so the given value is the one that stands.
    BoxItemSP addBoxAt(BaseItem *parent, float z, const QRectF &box = QRectF(0, 0, 10, 10))
    {
        BoxItemSP item = addBox(parent, box);
        item->localTransform()->setZIndex(z);
        return item;
    }

    static float worldZ(const BaseItem &item) { return Comparisons::worldZIndex(item); }
    static float localZ(const BaseItem &item) { return item.localTransform()->zIndex(); }
};

class HalfState;

// A rendered item whose picture is opaque on its left half and transparent
// on its right half; it can pretend to have no content.
class HalfItem : public RenderedItem
{
    Q_OBJECT

public:
    explicit HalfItem(Document *document)
        : RenderedItem(ResourceFilter(QList<int>(), false), document)
    {
    }
    // Defined further down, because it needs the complete HalfState type.
    ObjectState *createState(Variation *variation) override;

    bool valid = true;
};

class HalfState : public RenderedCachedItemState
{
    Q_OBJECT

public:
    HalfState(RenderedItem *item, Variation *variation)
        : RenderedCachedItemState(item, variation)
    {
    }
    // Yields no copy, so HalfItem suits only tests that do not clone its state.
    ObjectState *clone(ObjectWithState *, Variation *) const override { return nullptr; }
    // Twice as wide as high; an item of size 20 by 10 therefore maps one texture pixel to one
    // unit.
    QSize localTextureSize() const override { return QSize(20, 10); }
    bool isItemValid() const override
    {
        // Reads the flag on each call; an owner that is not a HalfItem counts as invalid.
        auto *item = qobject_cast<HalfItem *>(owningItem());
        return item && item->valid;
    }
    bool renderWithQPainter() const override { return true; }
    void renderTexture(QPainter &painter, const QSize &size, OutputQuality) override
    {
        // Source mode replaces pixels. With the default SourceOver, filling with transparent would
        // leave whatever the texture held before.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
        // Works from the requested size, so the edge stays in the middle at larger scales: 20 wide
        // gives 10 red columns, 60 gives 30. An odd width rounds the red half down.
        painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    }
};

inline ObjectState *HalfItem::createState(Variation *variation)
{
    return new HalfState(this, variation);
}

// A multi-part item without picture, only for its material map.
class PartsItem : public MultiPartItem
{
    Q_OBJECT

public:
    explicit PartsItem(Document *document)
        : MultiPartItem(ResourceFilter(QList<int>(), false), document)
    {
    }
};

using GLOpsFixture = WithGLContext<OpsFixture>;

} // namespace OpsTest
