#pragma once

#include "model/base/Asset.h"

#include <QString>

namespace Hueloom {

// Stands for another resource. The target is an absolute string identifier
// ("/..."), a path from the root of the link's repository ("@..."), or a
// path from the folder that holds the link (may step up with "..").
class Link : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QString linkTarget READ linkTarget WRITE setLinkTarget NOTIFY linkTargetChanged)
    Q_PROPERTY(QString absoluteLinkTarget READ absoluteLinkTarget NOTIFY linkTargetChanged)

public:
    explicit Link(Brookhold::Resource *owningResource = nullptr);
    Link(const Link &other, Brookhold::Resource *owningResource = nullptr);
    ~Link() override;

    QString linkTarget() const;
    void setLinkTarget(const QString &linkTarget);
    // Empty when the target cannot be resolved (a broken link).
    QString absoluteLinkTarget() const;

    Link *clone(Brookhold::Resource *owningResource) const override;
    void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                         const Brookhold::ResourceHandle &newResourceHandle) override;

signals:
    void linkTargetChanged();

private:
    void setUp();

    QString m_linkTarget;
};

using LinkSP = ObjectPointer<Link>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::LinkSP)
