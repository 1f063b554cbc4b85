#pragma once

#include "model/base/Asset.h"
#include "model/base/CallList.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/obobjectwithstate.h"
#include "model/canvas/obtransform.h"

#include <QList>

#include <memory>
#include <utility>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class BaseItemState;
class Document;
class SheetItem;

namespace Private {

// The states of one item, which the item tells of its notices by a call each
// instead of a connection each (an item has a state in every variation of
// its sheet). Shared by the item and its states.
class ItemStates : public CallList<BaseItemState>
{ };

} // namespace Private

using BaseItemSP = ObjectPointer<BaseItem>;

// The base of every canvas item: what all variations of its sheet share
// (the resource filter, the brookhold, the flags, the local transform and
// the edge anchors). Each variation holds a BaseItemState for the rest.
class BaseItem : public ObjectWithState, private TransformOwner
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::SheetItem *owningSheet READ owningSheetPtr NOTIFY owningSheetChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceFilter filter READ filter CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceFilter *filterPtr READ filterPtr CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle brookhold READ brookhold WRITE setBrookhold NOTIFY brookholdChanged)
    Q_PROPERTY(bool isBrookholdEditable READ isBrookholdEditable NOTIFY brookholdChanged)
    Q_PROPERTY(bool isLocked READ isLocked WRITE setLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setHidden NOTIFY isHiddenChanged)
    Q_PROPERTY(Hueloom::Canvas::Transform *localTransform READ localTransform CONSTANT)
    Q_PROPERTY(QList<Hueloom::Canvas::EdgeAnchor *> edgeAnchors READ edgeAnchors NOTIFY edgeAnchorsChanged)
    Q_PROPERTY(QList<QObject *> edgeAnchorsObj READ edgeAnchorsObj NOTIFY edgeAnchorsChanged)

public:
    // What an item tells the states of its variations, by a call each from
    // its list of states (an item has a state in every variation of its
    // sheet, too many for a connection each).
    enum StateNotice
    {
        LocalTransformNotice,
        ParentTransformNotice,
        BrookholdNotice,
        SizeNotice,
        FixPivotToCenterNotice,
        AnimationNotice
    };

    BaseItem(const Brookhold::ResourceFilter &filter, Document *document);
    ~BaseItem() override;

    Q_INVOKABLE virtual Hueloom::Canvas::BaseItem *clone(Hueloom::Canvas::Document *owningDocument,
                                                         Hueloom::Canvas::SheetItem *targetSheet) const;
    virtual void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken);
    Q_INVOKABLE virtual Hueloom::AssetSP createSampleAsset() const;

    void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                             QList<Object *> &objects) override;
    void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles) override;
    void replaceResource(const Brookhold::ResourceHandle &oldHandle,
                         const Brookhold::ResourceHandle &newHandle) override;

    ObjectPointer<SheetItem> owningSheet() const;
    SheetItem *owningSheetPtr() const;
    BaseItemSP parentItem() const;
    QList<BaseItemSP> childrenItems() const;

    const Brookhold::ResourceFilter &filter() const { return m_filter; }
    Brookhold::ResourceFilter &filter() { return m_filter; }
    const Brookhold::ResourceFilter *filterPtr() const { return &m_filter; }
    Brookhold::ResourceFilter *filterPtr() { return &m_filter; }

    Brookhold::ResourceHandle brookhold() const;
    // Whether the item names a source, asked without copying its handle.
    bool hasBrookhold() const;
    void setBrookhold(const Brookhold::ResourceHandle &handle);
    bool isBrookholdEditable() const;
    bool isLocked() const;
    void setLocked(bool locked);
    bool isHidden() const;
    void setHidden(bool hidden);

    Transform *localTransform() { return &m_localTransform; }
    const Transform *localTransform() const { return &m_localTransform; }
    LocalTransform &localTransformRef() { return m_localTransform; }

    const std::shared_ptr<Private::ItemStates> &itemStates() const { return m_states; }

    Q_INVOKABLE Hueloom::Canvas::EdgeAnchor *createAndAddEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Edge edge);
    Q_INVOKABLE void removeEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Edge edge);
    EdgeAnchorSP getEdgeAnchor(EdgeAnchor::Edge edge) const;
    Q_INVOKABLE Hueloom::Canvas::EdgeAnchor *getEdgeAnchorPtr(Hueloom::Canvas::EdgeAnchor::Edge edge) const;
    QList<EdgeAnchor *> edgeAnchors() const;
    QList<QObject *> edgeAnchorsObj() const;
    QList<EdgeAnchorSP> edgeAnchorSPs() const;

signals:
    void owningSheetChanged();
    void parentTransformChanged(Hueloom::Canvas::BaseItem *parent);
    void brookholdChanged();
    void isLockedChanged();
    void isHiddenChanged();
    void edgeAnchorsChanged();
    // `parent` is the item whose transform changed, for ParentTransformNotice.
    void noticeForStates(int notice, Hueloom::Canvas::BaseItem *parent);

protected:
    BaseItem(const BaseItem &other, Document *document);

    QString embeddedSourceBaseName() const override;
    virtual void finalizeClone(const BaseItem &source, SheetItem *targetSheet);
    void movedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;
    void parentMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;
    // Tells the states, as the first receivers of noticeForStates, then
    // emits it.
    void announceToStates(StateNotice notice, BaseItem *parent);
    // Calls `tell` for each state of the item, in the order they were made,
    // unless the item's signals are blocked. A state made meanwhile is not
    // told, one gone meanwhile no more: as with a signal's receivers.
    template <typename Tell>
    void tellStates(Tell &&tell) const
    {
        if (!signalsBlocked())
            m_states->tellEach(std::forward<Tell>(tell));
    }

private slots:
    void notifyLocalTransformChanged();

private:
    void makeConnections();
    // Every item of a document has a transform: heard by a call, not a
    // connection.
    void ownTransformChanged(const QString &property) override;
    void notifyParentTransformChanged(BaseItem *parent);
    void cloneChildrenFrom(const BaseItem &source, SheetItem *targetSheet);
    void cloneStatesFrom(const BaseItem &source, SheetItem *targetSheet);

    Brookhold::ResourceFilter m_filter;
    Brookhold::ResourceHandle m_brookhold{false};
    bool m_isLocked = false;
    bool m_isHidden = false;
    LocalTransform m_localTransform;
    QList<EdgeAnchorSP> m_edgeAnchors;
    const std::shared_ptr<Private::ItemStates> m_states = std::make_shared<Private::ItemStates>();
};

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::BaseItemSP)
