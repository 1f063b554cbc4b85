#pragma once

#include "ui/models/ResourceListFilter.h"

#include <QPointer>
#include <QSet>

namespace Hueloom {
namespace Canvas {
class BaseItemState;
}
namespace Brookhold {

// A resource list filter over an item's variant list that tells, per row,
// whether the document's selected rule set allows the resource as the
// item's variant. It hides no row itself.
class ResourceListRulesetFilter : public ResourceListFilter
{
    Q_OBJECT
    Q_PROPERTY(QObject *baseItemState READ baseItemState WRITE setBaseItemState NOTIFY baseItemStateChanged)
    Q_PROPERTY(bool showInvalidVariants READ showInvalidVariants WRITE setShowInvalidVariants NOTIFY
                   showInvalidVariantsChanged)

public:
    explicit ResourceListRulesetFilter(QObject *parent = nullptr);

    QObject *baseItemState() const;
    void setBaseItemState(QObject *state);
    bool showInvalidVariants() const { return m_showInvalidVariants; }
    void setShowInvalidVariants(bool show);

    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void baseItemStateChanged();
    void showInvalidVariantsChanged();

public slots:
    void updateValidVariants();
    void redraw();
    void selectedRulesetChanged();

private:
    void connectRuleSetAsset();

    QPointer<Canvas::BaseItemState> m_state;
    QSet<QString> m_validVariants; // by string identifier
    bool m_showInvalidVariants = true;
};

} // namespace Brookhold
} // namespace Hueloom
