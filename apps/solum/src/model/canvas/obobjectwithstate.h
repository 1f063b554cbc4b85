#pragma once

#include "model/base/Object.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QList>
#include <QPointer>

namespace Hueloom {
namespace Canvas {

class Document;
class ObjectState;
class Variation;

// The half of a canvas object that all variations of its sheet share. Its
// per-variation half is an ObjectState made by createState.
class ObjectWithState : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::Document *owningDocument READ owningDocument CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle embeddedSource READ embeddedSource WRITE setEmbeddedSource NOTIFY
                   embeddedSourceChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle embeddedSourceEnsureExists READ embeddedSourceEnsureExists NOTIFY
                   embeddedSourceChanged)

public:
    explicit ObjectWithState(Document *document);
    ~ObjectWithState() override;

    Q_INVOKABLE virtual Hueloom::Canvas::ObjectState *createState(Hueloom::Canvas::Variation *owningVariation);
    virtual void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects);
    virtual void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles);
    Q_INVOKABLE virtual void replaceResource(const Hueloom::Brookhold::ResourceHandle &oldResourceHandle,
                                             const Hueloom::Brookhold::ResourceHandle &newResourceHandle);

    // Null once the document is gone.
    Document *owningDocument() const;

    Brookhold::ResourceHandle embeddedSource() const;
    // Whether it names one, read without copying the handle.
    bool hasEmbeddedSource() const;
    void setEmbeddedSource(const Brookhold::ResourceHandle &handle);
    // May create the folder in the project's assets directory.
    Brookhold::ResourceHandle embeddedSourceEnsureExists() const;

signals:
    void embeddedSourceChanged();

protected:
    ObjectWithState(const ObjectWithState &other, Document *document);

    virtual QString embeddedSourceBaseName() const;

    void finalizeClone(const ObjectWithState &other);
    // The clone's own folder filled from other's; the caller has checked
    // that other has one.
    void cloneEmbeddedFolderFrom(const ObjectWithState &other);

private:
    QPointer<Document> m_owningDocument;
    mutable Brookhold::ResourceHandle m_embeddedSource{false};
};

using ObjectWithStateSP = ObjectPointer<ObjectWithState>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::ObjectWithStateSP)
