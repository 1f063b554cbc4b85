#pragma once

#include "model/brookhold/ResourceFilterRule.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace Hueloom {
namespace Brookhold {

class Resource;

// Which resources a listing shows: by type (optionally inverted), links by
// the type of their final target, broken links on request, and custom rules.
class ResourceFilter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<Hueloom::Brookhold::ResourceType> resourceTypes READ resourceTypes WRITE setResourceTypes NOTIFY
                   resourceTypesChanged)
    Q_PROPERTY(QList<int> resourceTypesInt READ resourceTypes WRITE setResourceTypes NOTIFY resourceTypesChanged)
    Q_PROPERTY(
        bool invertResourceType READ invertResourceType WRITE setInvertResourceType NOTIFY invertResourceTypeChanged)
    Q_PROPERTY(bool showEmbedded READ showEmbedded WRITE setShowEmbedded NOTIFY showEmbeddedChanged)
    Q_PROPERTY(bool showLinked READ showLinked WRITE setShowLinked NOTIFY showLinkedChanged)
    Q_PROPERTY(bool showBrokenLinks READ showBrokenLinks WRITE setShowBrokenLinks NOTIFY showBrokenLinksChanged)

public:
    typedef QSharedPointer<ResourceFilterRule> RuleSP;

    ResourceFilter(int resourceType, bool showEmbedded, QObject *parent = nullptr);
    explicit ResourceFilter(const QList<int> &resourceTypes = QList<int>(), bool showEmbedded = true,
                            QObject *parent = nullptr);
    // Shares the rule objects; takes no parent.
    ResourceFilter(const ResourceFilter &other);
    ~ResourceFilter() override;

    // Field by field through the setters, so that only real changes signal;
    // the QObject parent stays.
    ResourceFilter &operator=(const ResourceFilter &other);
    bool operator==(const ResourceFilter &other) const;
    bool operator!=(const ResourceFilter &other) const { return !(*this == other); }

    Q_INVOKABLE bool accepts(Hueloom::Brookhold::Resource *resource) const;
    Q_INVOKABLE bool acceptsFile(const QString &filesystemPath) const;

    QList<int> resourceTypes() const { return m_resourceTypes; }
    bool invertResourceType() const { return m_invertResourceType; }
    bool showEmbedded() const { return m_showEmbedded; }
    bool showLinked() const { return m_showLinked; }
    bool showBrokenLinks() const { return m_showBrokenLinks; }
    QList<RuleSP> rules() const { return m_rules; }

    void setResourceTypes(const QList<int> &resourceTypes);
    void setInvertResourceType(bool invert);
    void setShowEmbedded(bool show);
    void setShowLinked(bool show);
    void setShowBrokenLinks(bool show);

    void addRule(const RuleSP &rule);
    void removeRule(const RuleSP &rule);
    void clearRules();

signals:
    void resourceTypesChanged();
    void invertResourceTypeChanged();
    void showEmbeddedChanged();
    void showLinkedChanged();
    void showBrokenLinksChanged();
    void rulesChanged();
    void filterChanged();

private:
    bool typePasses(int type) const { return m_resourceTypes.contains(type) != m_invertResourceType; }

    QList<int> m_resourceTypes;
    bool m_invertResourceType = false;
    bool m_showEmbedded = true;
    bool m_showLinked = true;
    bool m_showBrokenLinks = false;
    QList<RuleSP> m_rules;
};

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceFilter)
Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceFilter *)
