#pragma once

#include "model/base/PropertyReference.h"

#include <QPointer>
#include <QSet>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class Document;
class ObjectState;
class Variation;

// Follows a property of a canvas item named by document and identifier;
// "state." properties are read from the item's state in a tracked variation.
// The document and the variation are guarded: either may go first.
class BaseItemReference : public PropertyReference
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::Document *trackedItemDocument READ trackedItemDocument WRITE setTrackedItemDocument
                   NOTIFY trackedItemChanged)
    Q_PROPERTY(int trackedItemId READ trackedItemId WRITE setTrackedItemId NOTIFY trackedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::BaseItem *trackedItem READ trackedItem NOTIFY trackedItemChanged)
    Q_PROPERTY(Hueloom::Canvas::Variation *trackedVariation READ trackedVariation WRITE setTrackedVariation NOTIFY
                   trackedItemChanged)

public:
    BaseItemReference();
    BaseItemReference(const BaseItemReference &other);
    ~BaseItemReference() override;

    BaseItemReference *clone() const override;
    virtual BaseItem *trackedItem() const;

    Q_INVOKABLE void setTrackedItem(Hueloom::Canvas::Document *document, int itemId);
    void setTrackedItemDocument(Document *document);
    void setTrackedItemId(int itemId);
    void setTrackedVariation(Variation *variation);
    Document *trackedItemDocument() const;
    int trackedItemId() const;
    Variation *trackedVariation() const;

signals:
    void trackedItemChanged();

protected slots:
    void updateTrackedItem();
    virtual void onStatesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states);
    virtual void onStatesRemoved(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void onBaseItemMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                         int newIndex);

protected:
    void getActualTrackedObjectAndProperty(ObjectSP &object, QString &property) override;
    virtual void setTrackedItem(const ObjectSP &item);
    ObjectSP connectToDocument();
    void disconnectFromDocument();

private:
    void setUp();
    void onStatesChanged(const QSet<ObjectState *> &states);

    QPointer<Document> m_document;
    int m_itemId = -1;
    QPointer<Variation> m_variation;
};

using BaseItemReferenceSP = ObjectPointer<BaseItemReference>;

// Points an item's `member` at `reference` under the item's lock and moves the
// item's `contentChanged` listening along; the caller tells of the change
// once the lock is let go.
template <typename Owner>
void repointItemReference(Owner &owner, BaseItemReferenceSP &member, BaseItemReference *reference,
                          void (Owner::*contentChanged)())
{
    ObjectMutexLocker locker(owner.mutex());
    if (member)
        QObject::disconnect(member.data(), qOverload<const QString &>(&Object::objectChanged), &owner, contentChanged);
    if (reference != member.data())
        member = reference;
    if (member)
        QObject::connect(member.data(), qOverload<const QString &>(&Object::objectChanged), &owner, contentChanged,
                         Qt::DirectConnection);
}

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::BaseItemReferenceSP)
