/*
 * Builds a multi-part item whose part is decided purely by position, plus a fixture that creates
 * such items, live materials and linked groups inside the fixture's document. PartsItem makes
 * PartsState objects for its variations, and those answer the part lookups. The helpers rely on
 * the document that CanvasFixture::SetUp prepares, so they are for use in test bodies after SetUp.
 */
#pragma once

#include "CanvasTestSupport.h"

#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblivematerial.h"

#include <QSignalSpy>

namespace LinkedTest {

using namespace CanvasTest;

// Two parts, "left" and "right", split at x = 5.
class PartsState : public MultiPartItemState
{
    Q_OBJECT

public:
    using MultiPartItemState::MultiPartItemState;
    ObjectState *clone(ObjectWithState *owner, Variation *variation) const override
    {
        // The cast yields null when the new owner is not a MultiPartItem. finalizeClone runs only
        // once the copy is fully constructed.
        auto *copy = new PartsState(*this, qobject_cast<MultiPartItem *>(owner), variation);
        copy->finalizeClone(*this);
        return copy;
    }
    QString partIdAtPoint(const QVector2D &itemPos) override
    {
        // The boundary belongs to the right part: x = 4.9 gives "left", x = 5 gives "right". y is
        // ignored, and points outside the item still get one of the two ids.
        return itemPos.x() < 5 ? QStringLiteral("left") : QStringLiteral("right");
    }
};

class PartsItem : public MultiPartItem
{
    Q_OBJECT

public:
    explicit PartsItem(Document *document)
        : MultiPartItem(ResourceFilter(QList<int>(), false), document)
    {
    }
    PartsItem(const PartsItem &other, Document *document)
        : MultiPartItem(other, document)
    {
    }
    ObjectState *createState(Variation *variation) override { return new PartsState(this, variation); }
    PartsItem *clone(Document *document, SheetItem *targetSheet) const override
    {
        auto *copy = new PartsItem(*this, document);
        copy->finalizeClone(*this, targetSheet);
        return copy;
    }
};

using PartsItemSP = ObjectPointer<PartsItem>;

inline QString left()
{
    return QStringLiteral("left");
}
inline QString right()
{
    return QStringLiteral("right");
}

class LinkedFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // QSignalSpy finds argument types by the name spelled in the signal, so the namespaced
        // spellings are registered before a test creates a spy.
        qRegisterMetaType<MultiPartItem *>("Hueloom::Canvas::MultiPartItem*");
        qRegisterMetaType<LiveMaterial *>("Hueloom::Canvas::LiveMaterial*");
        qRegisterMetaType<LinkedItemsGroup *>("Hueloom::Canvas::LinkedItemsGroup*");
    }

    PartsItemSP addParts(BaseItem *parent, const QString &name)
    {
        PartsItemSP item(new PartsItem(document.data()));
        item->setName(name);
        item->insertToParent(parent, -1, false);
        return item;
    }

    LiveMaterialSP newMaterial(const QString &name = QString())
    {
        LiveMaterialSP material(new LiveMaterial(document.data()));
        material->setName(name);
        return material;
    }

    LinkedItemsGroupSP newGroup()
    {
        LinkedItemsGroupSP group(new LinkedItemsGroup(document.data()));
        // Unlike newMaterial, which only constructs its object, this also enters the group in the
        // document.
        document->addLinkedItemsGroup(group.data());
        return group;
    }

    static SwatchSP swatch(const QColor &color) { return SwatchSP(new Swatch(color)); }
    // A null swatch gives an invalid QColor, so comparing with a real colour fails instead of
    // crashing.
    static QColor colorOf(const SwatchSP &swatch) { return swatch ? swatch->color() : QColor(); }
};

} // namespace LinkedTest
