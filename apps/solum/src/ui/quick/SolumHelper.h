#pragma once

#include <QList>
#include <QObject>

namespace Hueloom {
class Asset;
namespace Solum {
class Light;
class LightState;
class Look;
class Part;
class PartState;

namespace Quick {

// The QML singleton "SolumHelper": the per-look states of parts and lights,
// the leaf, collapsed and visible parts of a 3D project, and hiding or
// showing a branch of its part tree. It keeps no state; returned model
// objects stay owned by the model.
class Helper : public QObject
{
    Q_OBJECT

public:
    explicit Helper(QObject *parent = nullptr);
    ~Helper() override;

    Q_INVOKABLE Hueloom::Solum::PartState *stateForPart(Hueloom::Solum::Look *look, Hueloom::Solum::Part *part);
    Q_INVOKABLE Hueloom::Solum::LightState *stateForLight(Hueloom::Solum::Look *look, Hueloom::Solum::Light *light);
    Q_INVOKABLE QList<QObject *> getLeafParts(Hueloom::Asset *projectAsset, Hueloom::Solum::Part *part);
    Q_INVOKABLE QList<QObject *> getLeafParts(Hueloom::Asset *projectAsset);
    Q_INVOKABLE QList<QObject *> getLeafOrCollapsedParts(Hueloom::Asset *projectAsset, Hueloom::Solum::Part *part);
    Q_INVOKABLE QList<QObject *> getLeafOrCollapsedParts(Hueloom::Asset *projectAsset);
    Q_INVOKABLE QList<QObject *> getVisibleLeafOrCollapsedParts(Hueloom::Asset *projectAsset,
                                                                Hueloom::Solum::Part *part);
    Q_INVOKABLE QList<QObject *> getVisibleLeafOrCollapsedParts(Hueloom::Asset *projectAsset);
    Q_INVOKABLE void setHiddenForPartHierarchy(Hueloom::Solum::Part *part, bool isHidden);

private:
    enum class Kind
    {
        Leaf,
        LeafOrCollapsed,
        VisibleLeafOrCollapsed
    };
    static QList<QObject *> parts(Asset *projectAsset, Part *part, Kind kind);
};

} // namespace Quick
} // namespace Solum
} // namespace Hueloom
